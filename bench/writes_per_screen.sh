#!/usr/bin/env bash
# Writes per screen: the write system calls the game makes while a scripted caller walks through
# the city VISITS times (default 10), less those of the same session without the walks, per screen.
# REACH and VISIT name the step files (see tools/drive.cpp) that reach the start and walk once;
# SCREENS is how many screens one walk draws (12 for the default walk).
set -euo pipefail
. "$(dirname "$0")/common.sh"
REACH=${REACH:-$HERE/steps/reach_main_menu.steps}
VISIT=${VISIT:-$HERE/steps/walk_city.steps}
SCREENS=${SCREENS:-12}
VISITS=${VISITS:-10}

need skarnoth skarndata skarn_drive
command -v strace >/dev/null || die "strace is not installed (apt-get install -y strace)"
make_work

# One session under strace: reach the screen, visit it $2 times, hang up.
session() {
  local name=$1 visits=$2 i
  {
    cat "$REACH"
    for ((i = 0; i < visits; i++)); do cat "$VISIT"; done
    printf 'hangup\nexit\n'
  } >"$WORK/$name.steps"
  make_game_dir "$WORK/$name-game"
  "$BIN/skarn_drive" --cp437 --cwd "$WORK/$name-game" --env SKARNOTH_SEED=1 "$WORK/$name.steps" -- \
    strace -f -qq -e trace=write,writev -o "$WORK/$name.trace" "$BIN/skarnoth" /L >/dev/null ||
    die "the scripted caller did not get through $WORK/$name.steps"
}

# Calls and bytes written to the terminal (fds 0 to 2), then to anything.
count() {
  awk '/(write|writev)\(/ {
         bytes = match($0, /= [0-9]+$/) ? substr($0, RSTART + 2) : 0
         all++; allBytes += bytes
         if ($0 ~ /(write|writev)\([012],/) { tty++; ttyBytes += bytes }
       }
       END { printf "%d %d %d %d\n", tty, ttyBytes, all, allBytes }' "$1"
}

session base 0
session visits "$VISITS"
read -r bt btb ba bab < <(count "$WORK/base.trace")
read -r vt vtb va vab < <(count "$WORK/visits.trace")
awk -v n="$((VISITS * SCREENS))" -v walks="$VISITS" -v visit="$(basename "$VISIT")" -v bt="$bt" -v btb="$btb" -v ba="$ba" -v vt="$vt" -v vtb="$vtb" -v va="$va" '
  BEGIN {
    printf "walks: %d as %s, %d screens\n", walks, visit, n
    printf "terminal writes per screen: %.2f (%.0f bytes per screen)\n", (vt - bt) / n, (vtb - btb) / n
    printf "all writes per screen: %.2f\n", (va - ba) / n
  }'
