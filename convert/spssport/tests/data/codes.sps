* Writes codes.por: ordinary values, a system-missing value, blank strings.
DATA LIST LIST /id (F4.0) x (F8.2) t (A4).
BEGIN DATA
1 12.5 "ABCD"
2 . ""
3 99 ""
4 -99 "WXYZ"
END DATA.
FILE LABEL 'Four cases of codes'.
EXPORT OUTFILE='codes.por'.
LIST.
