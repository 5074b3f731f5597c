# Shared by the benchmark scripts: where things are, and how to stop with a clear message.
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
BUILD=${BUILD:-$ROOT/build}
BIN=$BUILD/bin

die() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

# Every program named must be built.
need() {
  local program
  for program in "$@"; do
    [[ -x $BIN/$program ]] || die "$BIN/$program is not built (cmake -S $ROOT -B $BUILD && cmake --build $BUILD -j2, or set BUILD)"
  done
}

# A scratch directory removed when the script ends.
make_work() {
  WORK=$(mktemp -d /tmp/skarn-bench-XXXXXX)
  trap 'rm -rf "$WORK"' EXIT
}

# A fresh game directory from the content in data/, set up for a local logon.
make_game_dir() {
  "$BIN/skarndata" build "$ROOT/data" "$1" >"$1.log" 2>&1 ||
    die "skarndata could not build a game directory: $(tail -n 5 "$1.log")"
  # CP437 outright: the benchmarks' terminals do not answer the character-set question.
  [[ -e $1/zyr.ctl ]] || printf 'BBSTYPE LOCAL\r\nCHARSET CP437\r\n' >"$1/zyr.ctl"
}
