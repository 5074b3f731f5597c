#!/usr/bin/env bash
# The many-node stress test with its lock waits counted: builds the game linked dynamically in
# build-dyn/ (a preloaded library cannot reach into the static game), runs the stress test with
# tools/lockwaits.c preloaded into every node, and sums what the nodes report.
# Each run's line is followed by its waits by file (or hold), then how long the locks were held
# (HELD=0 leaves that out). BUILD_DYN names the build directory.
# Usage: STRESS_NODES=100 RUNS=5 bench/stress_locks.sh
set -euo pipefail
cd "$(dirname "$0")/.."
out=${BUILD_DYN:-build-dyn}
cmake -S . -B "$out" -DSKARNOTH_STATIC=OFF -DSKARNOTH_WERROR=ON >/dev/null
cmake --build "$out" -j"${JOBS:-4}" --target skarnoth skarndata stress_test skarn_lockwaits >/dev/null
nodes=${STRESS_NODES:-100}
for run in $(seq 1 "${RUNS:-3}"); do
  counts=$(mktemp)
  figures=$(STRESS_NODES=$nodes LOCKWAITS_FILE=$counts LD_PRELOAD="$PWD/$out/bench/libskarn_lockwaits.so" \
    "$out/bin/stress_test" | grep -E "nodes:|yesterday")
  awk -v f="$figures" '$1 != "file" && $1 != "held" {w += $1; ms += $2; if ($3 > l) l = $3}
    END {printf "%s; lock waits %d, %.1f ms waited in all, longest %.1f ms\n", f, w, ms, l}' "$counts"
  # By file: waits, time summed over the nodes, longest.
  awk -F'\t' '$1 ~ /^file / {split($2, v, " "); n = substr($1, 6); w[n] += v[1]; ms[n] += v[2]
      if (v[3] > l[n]) l[n] = v[3]}
    END {for (n in w) printf "  %5d waits %9.1f ms, longest %6.1f ms: %s\n", w[n], ms[n], l[n], n}' \
    "$counts" | sort -rn
  if [ "${HELD:-1}" != 0 ]; then
    # By file: times held, time summed over the nodes, longest hold.
    awk -F'\t' '$1 ~ /^held / {split($2, v, " "); n = substr($1, 6); w[n] += v[1]; ms[n] += v[2]
        if (v[3] > l[n]) l[n] = v[3]}
      END {for (n in w) printf "  %5d holds %9.1f ms, longest %6.1f ms held: %s\n", w[n], ms[n], l[n], n}' \
      "$counts" | sort -k6 -rn | head -8
  fi
  rm -f "$counts"
done
