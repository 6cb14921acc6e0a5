* Writes weight.por: a file weighted by the variable w.
DATA LIST LIST /x (F4.0) w (F4.1).
BEGIN DATA
1 2.5
2 1
3 0.5
END DATA.
WEIGHT BY w.
EXPORT OUTFILE='weight.por'.
LIST.
