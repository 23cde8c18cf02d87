#!/usr/bin/env bash
# Checks that every #include of the project's own headers points down the
# layers (or within its folder), tests and test helpers included. Each line
# of the table names a folder and the folders it may include from; a folder
# not listed (bench/, fuzz/) may include anything. The operating-system
# adapters (platform/posix) are for programs' mains, end-to-end helpers,
# tests and their worlds only. Prints each offending line and exits 1.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A may_use=(
  [src/platform]="platform"
  [src/platform/posix]="platform"
  [src/storage]="platform storage"
  [src/screen]="platform storage screen"
  [src/sys]="platform storage screen sys"
  [src/help]="platform storage screen help"
  [src/browse]="platform storage screen sys help browse"
  [src/report]="platform storage screen sys report"
  [src/app]="platform storage screen sys help browse report app"
  [tools]="platform storage tools"
  # The tools' tests compare what the tools write with what the program's
  # own forms and reports show, so they stand above both.
  [tools:test]="platform storage screen sys help browse report tools"
)

may_use_posix() {
  case "$1" in
    src/platform/posix/*|*/main.cpp|*/e2e/*|*_test.cpp|*_world.h) return 0 ;;
  esac
  return 1
}

status=0
while IFS=: read -r file line target; do
  dir=${file%/*}
  [ "$dir" = src/platform/posix/e2e ] && dir=src/platform/posix
  [ "$dir" = src/app/e2e ] && dir=src/app
  case "$file" in *_test.cpp|*_world.h) [ -n "${may_use[$dir:test]+x}" ] && dir="$dir:test" ;; esac
  [ -n "${may_use[$dir]+x}" ] || continue
  layer=${target%%/*}
  [ "$layer" = "$target" ] && continue  # a header beside the file, not a layer path
  if [ "${target#platform/posix/}" != "$target" ] && ! may_use_posix "$file"; then
    echo "$file:$line: includes the operating-system adapter $target"
    status=1
    continue
  fi
  case " ${may_use[$dir]} " in
    *" $layer "*) ;;
    *) echo "$file:$line: ${dir%:test} may not include $target (points up or across the layers)"
       status=1 ;;
  esac
done < <(grep -rn --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src tools |
           sed -E 's/^([^:]+):([0-9]+):[^"]*"([^"]+)".*/\1:\2:\3/' | sort)
exit $status
