#!/usr/bin/env bash
# A key to the first byte of the answer: a scripted caller at the main menu presses "?" (the menu
# is drawn again) RUNS times (default 200); median and worst time from the key to the answer.
set -euo pipefail
. "$(dirname "$0")/common.sh"
RUNS=${RUNS:-200}

need skarnoth skarndata skarn_drive
make_work
make_game_dir "$WORK/game"
{
  cat "$HERE/steps/reach_main_menu.steps"
  echo "latency $RUNS ?"
  printf 'hangup\nexit\n'
} >"$WORK/latency.steps"
"$BIN/skarn_drive" --cp437 --cwd "$WORK/game" --env SKARNOTH_SEED=1 "$WORK/latency.steps" -- \
  "$BIN/skarnoth" /L | grep key_to_first_byte || die "the scripted caller did not get through"
