#!/bin/sh
# Writes shapelib_03.dbf with dbfcreate and dbfadd of the Debian package
# shapelib, and beside it the cells the tool was asked to write. An empty
# argument is a NULL value, which the tool writes as asterisks in numeric
# fields and blanks in character fields: a missing value.
# Run from this folder; the outputs are committed.
set -e
out=shapelib_03.dbf
rm -f "$out"
dbfcreate "$out" -s NAME 12 -n COUNT 6 0 -n PRICE 10 3 -s CODE 1
dbfadd "$out" "alpha" 12 3.25 "A"
dbfadd "$out" "" "" "" ""
dbfadd "$out" "Twelve chars" -40 -0.125 "Z"
dbfadd "$out" "x" 999999 99999.999 ""
cat > "$out.expected.csv" <<'CSV'
NAME,COUNT,PRICE,CODE
"alpha",12,3.25,"A"
,,,
"Twelve chars",-40,-0.125,"Z"
"x",999999,99999.999,
CSV
