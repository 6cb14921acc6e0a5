// Writes the fixtures made by outside programs for the Lotus, DIF and
// separated-value tests, each beside a text file of the cells it holds.
//   node make_outside_fixtures.js   (from this folder; needs the npm package
//   xlsx in <repo>/.npm-tools and, for the Gnumeric file, ssconvert)
// Expected-cell files: one line per cell, "row col kind value", kind num or
// text (the text is the rest of the line after one blank). Cells not listed
// are empty.
const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");
const X = require(path.join(__dirname, "../../../../.npm-tools/node_modules/xlsx"));

const rows = [
  ["Name", "Score", "Ratio"],
  ["alpha", 12, 0.5],
  ["be,ta", -7, 1.25],
  ["gamma", 40000, null],
  ["say \"hi\"", 3.14159, -0.001],
  ["big", 123456789, 1e-10],
  [null, -32768, 2.5e7],
];

// DIF writers put empty cells as empty text items. DIF has no rule for a
// double quote inside a text: xlsx doubles it, which the reader keeps as
// it stands; Gnumeric writes it as it is and its numbers with 6 digits.
function expected(opt = {}) {
  const out = [];
  (opt.rows || rows).forEach((r, i) => r.forEach((v, j) => {
    if (v === null) { if (opt.emptyAsText) out.push(`${i} ${j} text `); return; }
    if (typeof v === "number") out.push(`${i} ${j} num ${opt.digits ? Number(v.toPrecision(opt.digits)) : v}`);
    else out.push(`${i} ${j} text ${opt.doubleQuotes ? v.replace(/"/g, '""') : v}`);
  }));
  return out.join("\n") + "\n";
}

const wb = X.utils.book_new();
X.utils.book_append_sheet(wb, X.utils.aoa_to_sheet(rows), "Sheet1");
for (const [type, dir, opt] of [["wk1", "lotus", {}],
                                ["dif", "dif", { emptyAsText: true, doubleQuotes: true }]]) {
  const file = path.join(__dirname, dir, `xlsx.${type}`);
  X.writeFile(wb, file, { bookType: type });
  fs.writeFileSync(file + ".cells", expected(opt));
}

// xlsx 0.18.5 writes the 10-byte reals of most fractions below 1 wrongly
// (0.1 goes out as 0.35): the release 3 sheet keeps to values it writes
// exactly.
const rowsWk3 = rows.map(r => r.map(v => (v === -0.001 ? -1.5 : v === 1e-10 ? 1e10 : v)));
const wb3 = X.utils.book_new();
X.utils.book_append_sheet(wb3, X.utils.aoa_to_sheet(rowsWk3), "Sheet1");
X.writeFile(wb3, path.join(__dirname, "lotus", "xlsx.wk3"), { bookType: "wk3" });
fs.writeFileSync(path.join(__dirname, "lotus", "xlsx.wk3.cells"), expected({ rows: rowsWk3 }));

// Gnumeric's DIF export, from the same sheet; it writes empty cells as
// empty text items.
const xlsxFile = path.join(__dirname, "dif", "gnumeric-source.xlsx");
X.writeFile(wb, xlsxFile);
try {
  execFileSync("ssconvert", [xlsxFile, path.join(__dirname, "dif", "gnumeric.dif")], { stdio: "ignore" });
  fs.writeFileSync(path.join(__dirname, "dif", "gnumeric.dif.cells"), expected({ emptyAsText: true, digits: 6 }));
} catch (e) {
  console.error("ssconvert not available: gnumeric.dif left as it is");
}
fs.unlinkSync(xlsxFile);
