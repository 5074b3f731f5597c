#!/usr/bin/env bash
# A key to the first byte of the answer: a caller handed over by DOOR32.SYS on standard
# input/output reaches the main menu and presses "?" (the menu is drawn again) RUNS times (default
# 500); in turn with each, a byte to cat on a terminal of its own, the floor. p50 and p99 of each.
set -euo pipefail
. "$(dirname "$0")/common.sh"
RUNS=${RUNS:-500}

need skarnoth skarndata skarn_pty_bench
make_work
make_door32_game_dir "$WORK/game"
cd "$WORK/game"
SKARNOTH_SEED=1 "$BIN/skarn_pty_bench" keys "$RUNS" '?' 'Your Command :' \
  "$HERE/steps/door32_main_menu.steps" -- "$BIN/skarnoth" /N1 /Pnode1 ||
  die "the caller did not get through"
