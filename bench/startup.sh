#!/usr/bin/env bash
# Start-up: the time from starting the game for a caller (DOOR32.SYS, caller on standard
# input/output, as a Linux BBS runs it) to the first byte of the title on its terminal, against cat
# sending the same bytes, the two started in turn RUNS times (default 300): p50 and p99 of each and
# the ratio pair by pair.
set -euo pipefail
. "$(dirname "$0")/common.sh"
RUNS=${RUNS:-300}

need skarnoth skarndata skarn_pty_bench
make_work
make_door32_game_dir "$WORK/game"
cd "$WORK/game"
# One visit first, so the files every later start finds (settings, logs) are there as on a BBS.
SKARNOTH_SEED=1 "$BIN/skarn_pty_bench" startup 1 -- "$BIN/skarnoth" /N1 /Pnode1 >/dev/null ||
  die "the game wrote nothing"
SKARNOTH_SEED=1 "$BIN/skarn_pty_bench" startup "$RUNS" -- "$BIN/skarnoth" /N1 /Pnode1
