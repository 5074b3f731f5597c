#!/usr/bin/env bash
# Many callers at once: NODES games (argument, default 100) in one game directory, each on its own
# terminal with its own DOOR32.SYS and node number, as a BBS runs them. Each first gets a character,
# one after another (99 at most: a game of 100 players is full, so a 100th caller stays new); then
# all are started together, brought to the title menu, and every one is sent "C" (the login: the
# users file searched, a slot taken, the character claimed, the mail checked) at the same instant.
# The figure is the time from that key to each one's next question, p50 and p99.
set -euo pipefail
. "$(dirname "$0")/common.sh"
NODES=${1:-100}

need skarnoth skarndata skarn_pty_bench
make_work
make_door32_game_dir "$WORK/game"
for ((n = 2; n <= NODES; n++)); do door32_node "$WORK/game" "$n"; done
ulimit -n 4096 2>/dev/null || true
cd "$WORK/game"
made=$((NODES < 99 ? NODES : 99))
SKARNOTH_SEED=1 "$BIN/skarn_pty_bench" storm "$NODES" "$made" "$HERE/steps/door32_main_menu.steps" \
  "$HERE/steps/door32_title_menu.steps" C ')ontinue? [|Alias you wish to use :' -- \
  "$BIN/skarnoth" '/N{n}' '/Pnode{n}' ||
  die "the callers did not get through"
