* Writes near.por: values within a thousandth of the package's missing code
* and of minus it, and minus the code itself.
DATA LIST LIST /id (F4.0) v (E16.8).
BEGIN DATA
1 1.5
2 3.24486098E32
3 -3.2451855E32
4 -3.2448E32
5 2.25
END DATA.
EXPORT OUTFILE='near.por'.
LIST.
