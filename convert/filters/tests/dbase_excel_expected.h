// Expected cells of a fixture, kept beside it as CSV: text quoted, numbers
// bare, TRUE/FALSE for logicals, YYYY-MM-DD for dates, and an empty field
// (or an empty quoted text) for a missing value. Compared with the cells a
// reader stored.
#pragma once

#include "convert/filters/dfile.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zolm::filters::test {

struct CsvField {
    bool quoted = false;
    std::string text;
};
using CsvRows = std::vector<std::vector<CsvField>>;

// Reads a CSV file (quoted fields may hold commas, quotes and line ends).
CsvRows ReadCsv(const std::string& path);

struct CompareOptions {
    std::size_t skipRows = 0;     // heading rows of the CSV
    std::size_t skipColumns = 0;  // leading CSV columns with no cell (e.g. "_deleted")
    bool trimText = false;        // blanks around texts are not compared
    std::set<int> ignoreColumns;  // cell columns not compared
    // Cells (row, column) where the tool that made the expected cells is
    // known to misread the file, with the value the file holds.
    std::map<std::pair<int, int>, CsvField> corrections;
};

// "" when every expected field matches the cell at its place (and the
// handle holds no further cell with a value); else the first mismatches.
std::string CompareCells(DFileHandle* h, const CsvRows& rows, const CompareOptions& options);

// Output of a shell command (tests of outside readers on fixed file names).
std::string Shell(const std::string& command);
// A python3 that can import the module, or "" when there is none.
std::string PythonWith(const std::string& module);

}  // namespace zolm::filters::test
