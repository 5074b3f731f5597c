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

# A game directory for callers handed over by DOOR32.SYS on standard input/output (comm type 0), as
# a Linux BBS runs the game: node 1's drop file in node1/. The terminals of the benchmarks do not
# answer the character-set question, so the control file names the set.
make_door32_game_dir() {
  make_game_dir "$1"
  printf 'BBSTYPE DOOR32\r\nBBSNAME Bench\r\nCHARSET CP437\r\n' >"$1/zyr.ctl"
  door32_node "$1" 1
}

# Node N's drop file in DIR/nodeN/: a caller named "Caller N".
door32_node() {
  mkdir -p "$1/node$2"
  printf '0\r\n0\r\n38400\r\nBench\r\n%d\r\nCaller %d\r\ncaller%d\r\n100\r\n60\r\n1\r\n%d\r\n' \
    "$2" "$2" "$2" "$2" >"$1/node$2/DOOR32.SYS"
}
