* Writes limits.por: values a single-precision number of the package cannot
* hold as they are, a user-missing value and a string longer than 4.
DATA LIST LIST /id (F4.0) v (E12.4) name (A12).
BEGIN DATA
1 3.2451855E32 "Ann"
2 6.49E32 "Bob Smith"
3 1E33 ""
4 -6.49E32 "Dee"
5 3E38 "Eve"
6 1E-300 "Fay"
7 5.4E-79 "Gil"
8 1.5 "Hal"
9 2.25 "Ivy"
END DATA.
MISSING VALUES v (1.5).
EXPORT OUTFILE='limits.por'.
LIST.
