#!/usr/bin/env bash
# `make run` builds the program only: the test suite takes many times
# longer to compile and running the program needs none of it. Configures
# a scratch build directory, asks make for the build commands of `make run`
# and runs them in dry-run mode (-n prints the compile commands without
# running them, -k goes on past the libraries a dry run never makes): the
# program's main.cpp is among them, no test source is.
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$source_dir" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; echo "FAIL: cannot configure"; exit 1; }
make -n -C "$source_dir" run BUILD="$work/build" DATA_DIR="$work/data" >"$work/plan" 2>&1
# make -n prints the build commands of `make run`; run them in dry-run mode too.
grep -E '^cmake --build ' "$work/plan" >"$work/builds" || { cat "$work/plan"; echo "FAIL: no build step"; exit 1; }
while read -r line; do
  eval "$line -- -n -k" >>"$work/compiles" 2>&1
done <"$work/builds"
grep -q 'src/app/main.cpp' "$work/compiles" || { echo "FAIL: make run does not build the program"; exit 1; }
if grep -E '_test\.cpp|gtest' "$work/compiles" | head -3 | grep -q .; then
  echo "FAIL: make run builds tests:"
  grep -E '_test\.cpp' "$work/compiles" | head -3
  exit 1
fi
echo "make run builds the program only: passed"
