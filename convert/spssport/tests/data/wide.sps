* Writes wide.por: a date variable, a print format wider than 30 columns,
* values whose base-30 fractions are long, a missing-value range up to
* HIGHEST and one down from LOWEST, a value beyond single precision and
* values that carry more decimals than their print format shows.
DATA LIST LIST /id (F2.0) when (DATE11) ratio (F31.10) score (F4.0) low (F6.1) huge (E10.2).
BEGIN DATA
1 14-OCT-1991 0.3333333333333333 -483.7 -5.25 1E40
2 01-JAN-2000 0.002 12.49 -0.5 2.5
3 29-FEB-2024 2.718281828459045 999 -7 -1E-3
END DATA.
COMPUTE ratio = ratio / 7.
COMPUTE tiny = (id + 0.1234567) / 9e5.
FORMATS tiny (F8.4).
MISSING VALUES score (999 THRU HIGHEST) low (LOWEST THRU -6).
EXPORT OUTFILE='wide.por'.
LIST.
