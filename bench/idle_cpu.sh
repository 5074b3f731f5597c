#!/usr/bin/env bash
# CPU while waiting: the game waits at the main menu for IDLE_SECONDS (default 60); what it used meanwhile,
# user + system time from /proc/PID/stat and voluntary context switches from /proc/PID/status.
# IDLE_REACH names the step file (see tools/drive.cpp) that brings the game to the waiting point.
set -euo pipefail
. "$(dirname "$0")/common.sh"
IDLE_SECONDS=${IDLE_SECONDS:-60}
IDLE_REACH=${IDLE_REACH:-$HERE/steps/reach_main_menu.steps}

need skarnoth skarndata skarn_drive
make_work
make_game_dir "$WORK/game"
{
  cat "$IDLE_REACH"
  echo "shell cat /proc/\$SKARN_PID/stat >$WORK/before.stat && cat /proc/\$SKARN_PID/status >$WORK/before.status"
  echo "hold $IDLE_SECONDS"
  echo "shell cat /proc/\$SKARN_PID/stat >$WORK/after.stat && cat /proc/\$SKARN_PID/status >$WORK/after.status"
  printf 'hangup\nexit\n'
} >"$WORK/idle.steps"
"$BIN/skarn_drive" --cp437 --cwd "$WORK/game" --env SKARNOTH_SEED=1 "$WORK/idle.steps" -- \
  "$BIN/skarnoth" /L >/dev/null || die "the game did not reach the waiting point ($IDLE_REACH)"

# utime and stime are fields 14 and 15; the name in field 2 may hold blanks, so count after ")".
ticks() { sed 's/^.*) //' "$1" | awk '{ print $12 + $13 }'; }
switches() { awk '/^voluntary_ctxt_switches:/ { print $2 }' "$1"; }
hz=$(getconf CLK_TCK)
cpu=$(($(ticks "$WORK/after.stat") - $(ticks "$WORK/before.stat")))
woke=$(($(switches "$WORK/after.status") - $(switches "$WORK/before.status")))
awk -v cpu="$cpu" -v hz="$hz" -v woke="$woke" -v s="$IDLE_SECONDS" 'BEGIN {
  printf "waited: %d s\n", s
  printf "cpu: %d ticks = %.0f ms (%.3f%% of one core)\n", cpu, cpu * 1000 / hz, cpu * 100 / hz / s
  printf "voluntary context switches: %d (%.1f per second)\n", woke, woke / s
}'
