#!/bin/sh
# lintian on the package: no error and no warning (what the package overrides, with its reason,
# is not counted). Exit 77: lintian is not installed here.
command -v lintian >/dev/null || { echo "lintian is not installed: the package is not checked"; exit 77; }
out=$(lintian --fail-on error,warning "$1" 2>&1) || { echo "$out"; exit 1; }
echo "$out"
! echo "$out" | grep -E '^(E|W): '
