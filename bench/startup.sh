#!/usr/bin/env bash
# Start-up: the time from starting the game for a caller (DOOR32.SYS, caller on standard
# input/output, as a Linux BBS runs it) to the first byte of the title on the terminal, against cat
# writing the same bytes, as the median of RUNS runs (default 50).
set -euo pipefail
. "$(dirname "$0")/common.sh"
RUNS=${RUNS:-50}

need skarnoth skarndata skarn_first_byte
make_work
make_game_dir "$WORK/game"
printf 'BBSTYPE DOOR32\r\nBBSNAME Bench\r\nCHARSET CP437\r\n' >"$WORK/game/zyr.ctl"
printf '0\r\n0\r\n38400\r\nBench\r\n1\r\nAnn Lee\r\nann\r\n100\r\n60\r\n1\r\n1\r\n' >"$WORK/game/DOOR32.SYS"
# One visit first, so the files every later start finds (settings, logs) are there as on a BBS.
(cd "$WORK/game" && SKARNOTH_SEED=1 "$BIN/skarn_first_byte" --runs 1 -- "$BIN/skarnoth" >/dev/null)
game=$(cd "$WORK/game" && SKARNOTH_SEED=1 "$BIN/skarn_first_byte" --runs "$RUNS" \
  --save "$WORK/first.bytes" -- "$BIN/skarnoth") || die "the game wrote nothing"
baseline=$("$BIN/skarn_first_byte" --runs "$RUNS" -- cat "$WORK/first.bytes") ||
  die "cat wrote nothing"
echo "first output: $(wc -c <"$WORK/first.bytes") bytes"
echo "skarnoth      $game"
echo "cat           $baseline"
