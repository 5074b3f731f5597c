#!/usr/bin/env bash
# One login alone: a stored character's caller (DOOR32.SYS, as a Linux BBS runs the game) brought
# to the title menu and sent "C", RUNS times (default 20), each in a fresh game directory. The
# figures are the node's processor time from the key to the answer (the kernel's count,
# /proc/PID/schedstat) and the time to the answer, p50 and the range. With STRACE=1, one more
# login under strace -f: the system calls after the read of the key up to the answer's write, by
# kind (needs strace).
set -euo pipefail
. "$(dirname "$0")/common.sh"
RUNS=${RUNS:-20}

need skarnoth skarndata skarn_pty_bench
make_work

# One login in a new game directory; the program and its switches follow the "--".
login() {
  rm -rf "$WORK/game" "$WORK/game.log"
  make_door32_game_dir "$WORK/game"
  (cd "$WORK/game" && SKARNOTH_SEED=1 "$BIN/skarn_pty_bench" storm 1 1 \
    "$HERE/steps/door32_main_menu.steps" "$HERE/steps/door32_title_menu.steps" C \
    ')ontinue? [|Alias you wish to use :' -- "$@") || die "the caller did not get through"
}

for ((run = 0; run < RUNS; run++)); do
  login "$BIN/skarnoth" '/N{n}' '/Pnode{n}'
done | awk '
  /processor time/ { cpu[++c] = $(NF - 1) * 1000 }
  /key_to_prompt/ { sub(/.*p50_us=/, ""); sub(/ .*/, ""); lat[++l] = $0 + 0 }
  function report(name, v, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    printf "login %s: p50 %.1f us, %.1f to %.1f us (%d logins)\n", name, v[int((n + 1) / 2)], v[1], v[n], n
  }
  END { report("processor time", cpu, c); report("key to answer", lat, l) }'

if [[ ${STRACE:-0} == 1 ]]; then
  command -v strace >/dev/null || die "strace is not installed"
  login strace -f -o "$WORK/trace" "$BIN/skarnoth" '/N{n}' '/Pnode{n}' >/dev/null
  awk '/read\(0, "C"/ { on = 1; next } on && /write\(1,/ { n["write"]++; all++; exit } on { sub(/\(.*/, "", $2); n[$2]++; all++ }
    END { printf "system calls from the key to the answer: %d (", all
          s = ""; for (k in n) { printf "%s%s %d", s, k, n[k]; s = ", " } print ")" }' "$WORK/trace"
fi
