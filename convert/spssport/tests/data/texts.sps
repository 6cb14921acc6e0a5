* Writes texts.por: strings with letters above 127 (written in the file as
* UTF-8, outside the file's character table) and a TAB.
DATA LIST LIST /id (F4.0) t (A12).
BEGIN DATA
1 "café"
2 "Müll"
3 "tab	here"
4 "ÄÖ"
5 "ão"
6 "± 5°"
END DATA.
EXPORT OUTFILE='texts.por'.
LIST.
