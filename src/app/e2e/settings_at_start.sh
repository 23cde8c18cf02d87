#!/usr/bin/env bash
# Both programs settle the local conventions at start. A refused setting,
# whether on the command line, in the environment or in SETTINGS.CFG of the
# data directory, ends them at once with one line on standard error and
# exit code 2, before the program looks for a terminal (its input here is
# /dev/null, which would end it with 1). An accepted one reaches what they
# write: invtool's CSV with a decimal comma, the switch over the variable
# over the file.
# Usage: settings_at_start.sh INVENTORY INVTOOL
set -u
inventory=$1
invtool=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
here=$(pwd -P)
fail() {
  echo "FAIL: $*"
  exit 1
}

# refused MESSAGE COMMAND...: exit code 2 and exactly MESSAGE on stderr.
refused() {
  local want=$1
  shift
  local got
  got=$("$@" </dev/null 2>&1 >/dev/null)
  local status=$?
  [ "$status" = 2 ] || fail "$* ended with $status, not 2 ($got)"
  [ "$got" = "$want" ] || fail "$*: said '$got', not '$want'"
}

refused "inventory: --currency: the currency must be one character, not 'EUR' (3 characters)" \
  "$inventory" --currency=EUR
INV_DECIMAL=comma refused "inventory: --currency: the currency ',' is the decimal character" \
  "$inventory" --currency=,
refused "inventory: INV_DATE_ORDER: the date order must be mdy, dmy or ymd, not 'day-first'" \
  env INV_DATE_ORDER=day-first "$inventory"
refused "invtool: --currency: the currency '7' is a digit" "$invtool" --currency 7 check

printf 'decimal = comma\ncolour = red\n' >SETTINGS.CFG
refused "inventory: $here/SETTINGS.CFG line 2: unknown setting 'colour' (the settings are date-order, decimal and currency)" \
  "$inventory"
refused "invtool: $here/SETTINGS.CFG line 2: unknown setting 'colour' (the settings are date-order, decimal and currency)" \
  "$invtool" check

# The file's decimal comma: import reads 12,5 and dump writes "12,50".
printf '# the shop\ndecimal = comma\n' >SETTINGS.CFG
printf 'INV:PRODUCT_NO,INV:PURCH_PRICE\n1,"12,5"\n' >in.csv
"$invtool" import INVENTRY in.csv --allow-unknown >/dev/null || fail "import under the file's decimal comma"
"$invtool" dump INVENTRY | grep -q '^1,,,,,,0,"12,50",,,' || fail "dump under the file's decimal comma: $("$invtool" dump INVENTRY)"
INV_DECIMAL=point "$invtool" dump INVENTRY | grep -q '^1,,,,,,0,12.50,,,' || fail "INV_DECIMAL over the file"
INV_DECIMAL=comma "$invtool" --decimal point dump INVENTRY | grep -q '^1,,,,,,0,12.50,,,' ||
  fail "--decimal over INV_DECIMAL"
echo "settings at start: passed"
