#!/bin/bash
# `make install DESTDIR=...` into a temporary directory: both programs land
# in bin/, both manual pages in share/man/man1, the installed programs run,
# and man renders each page without a warning (groff -ww: every warning).
# Usage: install_test.sh SOURCE_DIR BUILD_DIR
set -u
src=$1
build=$2
for tool in man groff; do
  command -v $tool >/dev/null || { echo "FAIL: $tool is missing (install man-db and groff-base)"; exit 1; }
done
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail=0
check() { if ! eval "$1"; then echo "FAIL: $2"; fail=1; fi; }

make -s -C "$src" install BUILD="$build" DESTDIR="$root" PREFIX=/opt/inv >"$root.log" 2>&1 ||
  { cat "$root.log"; rm -f "$root.log"; echo "FAIL: make install"; exit 1; }
rm -f "$root.log"
prefix=$root/opt/inv
for program in inventory invtool; do
  check "[ -x '$prefix/bin/$program' ]" "$program not installed in bin/"
  page=$prefix/share/man/man1/$program.1
  check "[ -f '$page' ]" "$program.1 not installed in share/man/man1/"
  [ -f "$page" ] || continue
  warnings=$(MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)
  check "[ -z \"\$warnings\" ]" "man -l $program.1 warns: $warnings"
  check "MANWIDTH=80 man -l '$page' 2>/dev/null | grep -q '^NAME'" "man -l $program.1 shows no NAME section"
done
# Nothing lands outside DESTDIR, and the installed programs are the real ones.
check "[ -z \"\$(ls -A '$root' | grep -v '^opt$')\" ]" "files installed outside PREFIX"
check "'$prefix/bin/inventory' --help | grep -q -- '--print-format'" "installed inventory --help"
check "'$prefix/bin/invtool' 2>&1 | grep -q 'usage: invtool'" "installed invtool usage"
[ $fail = 0 ] && echo "PASS: make install into $root"
exit $fail
