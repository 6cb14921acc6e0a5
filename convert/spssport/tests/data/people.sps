* Writes people.por: labels, missing values, strings, large and small numbers.
DATA LIST LIST /id (F4.0) name (A12) score (F8.2) big (F20.0) small (E12.4) pay (DOLLAR10.2) part (F6.3).
BEGIN DATA
1 "Ann" 12.5 123456789012 0.000123 1234.5 0.1
2 "Bob Smith" -3.25 -987654321 1.5E-10 0 -0.333
3 "" 99 0 -2.5E-7 99.99 1
4 "Dee" . 1E15 . 10 .
END DATA.
VARIABLE LABELS id 'Case number' score 'Test score'.
VALUE LABELS score 99 'Not taken' /name 'Ann' 'First'.
MISSING VALUES score (99) name ('') part (0 THRU 0.01).
DOCUMENT Fixture for the portable-file reader.
EXPORT OUTFILE='people.por'.
LIST.
