#!/usr/bin/env bash
# The duel between two nodes: CPU of the node waiting for the answer to its challenge and for the
# other's strike, DUEL_WAIT_SECONDS each (default 10), and the time from the striker's key to the
# hit on the other node's screen over DUEL_STRIKES strikes (default 40).
set -euo pipefail
. "$(dirname "$0")/common.sh"
need skarnoth skarndata skarn_duel_wait
"$BIN/skarn_duel_wait" "${DUEL_WAIT_SECONDS:-10}" "${DUEL_STRIKES:-40}"
