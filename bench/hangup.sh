#!/usr/bin/env bash
# A hang-up: the caller's terminal closes at the main menu; the time until the game's process is
# gone (its exit routine run: the slot freed, the character saved, the bulletins looked at), RUNS
# times (default 50), in turn with cat on a terminal closed the same way. p50, p99 and the worst.
# The line closes 1.1 s after the start, as a caller's would: a visit under a second is logged.
set -euo pipefail
. "$(dirname "$0")/common.sh"
RUNS=${RUNS:-50}

need skarnoth skarndata skarn_pty_bench
make_work
make_door32_game_dir "$WORK/game"
cd "$WORK/game"
# The character is made once; every run is the caller coming back.
SKARNOTH_SEED=1 "$BIN/skarn_pty_bench" keys 0 x x "$HERE/steps/door32_main_menu.steps" -- \
  "$BIN/skarnoth" /N1 /Pnode1 >/dev/null || die "the caller did not get through"
SKARNOTH_SEED=1 "$BIN/skarn_pty_bench" hangup "$RUNS" "$HERE/steps/door32_return.steps" -- \
  "$BIN/skarnoth" /N1 /Pnode1 || die "the caller did not get back to the main menu"
