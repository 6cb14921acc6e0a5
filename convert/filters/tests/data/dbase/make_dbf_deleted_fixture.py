#!/usr/bin/python3
# Writes dbf_deleted_03.dbf with the dbf module of the Debian package
# python3-dbf: nine records, the seventh marked deleted (not packed away),
# with dates from both sides of the Gregorian switch of 1582. Beside it the
# cells the module was asked to write, one line a record, "*" first for a
# deleted one. Run from this folder; the outputs are committed.
import datetime
import dbf

out = "dbf_deleted_03.dbf"
rows = [
    ("alpha", 1.5, datetime.date(1991, 7, 4), True),
    ("beta", -2.0, datetime.date(1582, 10, 15), False),
    ("gamma", 3.25, datetime.date(2000, 2, 29), True),
    ("delta", 0.0, datetime.date(1900, 3, 1), False),
    ("epsilon", 12.5, datetime.date(1752, 9, 14), True),
    ("zeta", 99.75, datetime.date(1999, 12, 31), False),
    ("eta", 7.0, datetime.date(1970, 1, 1), True),
    ("theta", -0.5, datetime.date(1601, 1, 1), False),
    ("iota", 42.0, datetime.date(2024, 6, 30), True),
]
table = dbf.Table(out, "NAME C(10); AMOUNT N(6,2); WHEN D; OK L", dbf_type="db3")
table.open(dbf.READ_WRITE)
for r in rows:
    table.append(r)
dbf.delete(table[6])
table.close()
with open(out + ".expected.txt", "w") as f:
    for i, (name, amount, when, ok) in enumerate(rows):
        f.write("%s%s|%.2f|%s|%s\n" % ("*" if i == 6 else " ", name, amount, when.strftime("%Y%m%d"), "T" if ok else "F"))
