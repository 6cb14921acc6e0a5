// Writes worksheets with the npm package xlsx (0.18.5) in its book types
// "biff2", "biff3" and "biff4", and beside each the cells the tool was asked
// to write (text quoted, numbers bare, TRUE/FALSE, an error cell empty: a
// missing value). Also writes its "dbf" book type, which is a table of a
// later database program (version byte 0x30, binary fields), not dBASE II to
// IV, to ../dbase/xlsx_vfp.dbf.
// Run from this folder with NODE_PATH pointing at the package:
//   NODE_PATH=<repo>/.npm-tools/node_modules node make_xlsx_fixtures.js
const X = require("xlsx");
const fs = require("fs");

const rows = [
  ["name", "count", "ratio", "flag"],
  ["alpha", 1, 2.5, true],
  ["beta", -3, 1e10, false],
  ["gamma", 40000, 0.125, { t: "e", v: 0x2A }],
  ["delta", 32767, -1.5e-7, { t: "e", v: 0x07 }],
  ["", 0, 123456.789, true],
];

const ws = {};
rows.forEach((row, r) => row.forEach((v, c) => {
  const ref = X.utils.encode_cell({ r, c });
  if (v !== null && typeof v === "object") ws[ref] = v;
  else if (typeof v === "string") ws[ref] = { t: "s", v };
  else if (typeof v === "boolean") ws[ref] = { t: "b", v };
  else ws[ref] = { t: "n", v };
}));
ws["!ref"] = X.utils.encode_range({ s: { r: 0, c: 0 }, e: { r: rows.length - 1, c: 3 } });
const wb = X.utils.book_new();
X.utils.book_append_sheet(wb, ws, "Sheet1");

const csv = rows.map(row => row.map(v => {
  if (v !== null && typeof v === "object") return "";
  if (typeof v === "string") return v === "" ? "" : '"' + v.replace(/"/g, '""') + '"';
  if (typeof v === "boolean") return v ? "TRUE" : "FALSE";
  return String(v);
}).join(",")).join("\n") + "\n";

for (const type of ["biff2", "biff3", "biff4"]) {
  fs.writeFileSync(`xlsx_${type}.xls`, X.write(wb, { type: "buffer", bookType: type }));
  fs.writeFileSync(`xlsx_${type}.xls.expected.csv`, csv);
}

const table = X.utils.aoa_to_sheet([["NAME", "N"], ["alpha", 1], ["beta", 2.5]]);
const db = X.utils.book_new();
X.utils.book_append_sheet(db, table, "T");
fs.writeFileSync("../dbase/xlsx_vfp.dbf", X.write(db, { type: "buffer", bookType: "dbf" }));
