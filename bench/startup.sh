#!/usr/bin/env bash
# Start-up: the time from starting the game in local mode to its first byte on the terminal, against
# cat writing the same bytes, as the median of RUNS runs (default 50).
set -euo pipefail
. "$(dirname "$0")/common.sh"
RUNS=${RUNS:-50}

need skarnoth skarndata skarn_first_byte
make_work
make_game_dir "$WORK/game"
game=$(cd "$WORK/game" && SKARNOTH_SEED=1 "$BIN/skarn_first_byte" --runs "$RUNS" \
  --save "$WORK/first.bytes" -- "$BIN/skarnoth" /L) || die "the game wrote nothing"
baseline=$("$BIN/skarn_first_byte" --runs "$RUNS" -- cat "$WORK/first.bytes") ||
  die "cat wrote nothing"
echo "first output: $(wc -c <"$WORK/first.bytes") bytes"
echo "skarnoth /L   $game"
echo "cat           $baseline"
