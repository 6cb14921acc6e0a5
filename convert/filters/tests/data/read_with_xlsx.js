// Prints the cells of a file as the xlsx package reads them, one line per
// non-empty cell: "row col kind value" (kind num or text).
//   node read_with_xlsx.js <path of the xlsx module> <file>
const X = require(process.argv[2]);
const wb = X.readFile(process.argv[3], { raw: true });
const ws = wb.Sheets[wb.SheetNames[0]];
for (const ref of Object.keys(ws)) {
  if (ref[0] === "!") continue;
  const at = X.utils.decode_cell(ref), cell = ws[ref];
  if (cell.t === "n") console.log(`${at.r} ${at.c} num ${cell.v}`);
  else if (cell.t === "s") console.log(`${at.r} ${at.c} text ${cell.v}`);
  else if (cell.t === "b") console.log(`${at.r} ${at.c} num ${cell.v ? 1 : 0}`);
}
