// Reports of a data file as plain text: the description of its variables
// ("Data File Summary"), the table listing of the cases (one line per case
// under a heading), the standard-form listing (one page per case), and the
// cases as a text file without heading. Files are written through a new
// file renamed over an old one; printing writes a scratch file in the
// current directory and hands a printer copy of it to the printer. Every
// file is written in UTF-8; the texts of the data file are in the PC set.
//
// What the message box shows comes back in the result; the prompts for a
// file name and for a printer that is not ready belong to the screens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataentry/logic/kiexpr.h"
#include "dataentry/store/kistore.h"
#include "dataentry/store/kivars.h"

namespace zolm::ki {

// Scratch files of the printed reports, in the current directory.
inline constexpr const char* kDescScratch = "descript.fil";
inline constexpr const char* kTableScratch = "datatabl.fil";
inline constexpr const char* kFormScratch = "dataform.fil";
// Lines of a page of the standard-form listing.
inline constexpr int kFormPage = 56;

struct [[nodiscard]] ReportResult {
    int result = 0;                     // 1 done, -1 failed, 0 nothing done
    std::vector<std::string> messages;  // for the message box, in order
    bool written = false;               // a printed report's scratch file was written
};

// The line breaker of the 80-column reports: when col + width passes 80 a
// line break goes to out (followed by 7 blanks when indent is 1) and col
// starts again; then col counts the field of width characters that the
// caller writes next.
void wrapcol(int& col, int width, int indent, std::string& out);
// Width of a date column: 8 for date styles 0 and 1, 18 for the others.
int datecolw(int style);

// One variable's lines of the description.
std::string descvar(const Variable& v);
// The whole description of f.
std::string desctext(const DataFile& f);
// Writes the description to the file name.
ReportResult descfile(const DataFile& f, const std::string& name);
// The description command with the typed file name: an empty name does
// nothing.
ReportResult descask(const DataFile& f, std::string_view typed);

// The heading line of the table listing.
std::string tablehead(const DataFile& f);
// The cases of the store as the table listing (mode 1) or as plain text
// (mode 0); with a compiled selection only the cases that meet it. The
// store's current case is kept. The plain text holds what was stored, so
// that the import reads it back: a number with more decimals than its
// variable shows keeps them, a date its four-digit year.
std::string tabletext(const DataFile& f, CaseStore* store, const Code* selection, int mode, ExprEnv& env);
// Writes tabletext to the file name.
ReportResult tabledata(const DataFile& f, CaseStore* store, const std::string& name, const Code* selection, int mode,
                       ExprEnv& env);
// The text export with the typed file name: an empty name is refused.
ReportResult saveascii(const DataFile& f, CaseStore* store, std::string_view typed, const Code* selection,
                       ExprEnv& env);

// One case as a standard form: a line per variable, a form feed after
// every kFormPage lines and at the end.
std::string formcase(const std::vector<Variable>& vars, const std::string& rec);
// Every case (those that meet a compiled selection) as standard forms.
std::string formtext(const DataFile& f, CaseStore* store, const Code* selection, ExprEnv& env);

// Copies a scratch file to the printer device: a carriage return before
// each line feed and a form feed at the end.
ReportResult prncopy(const std::string& scratch, std::string_view device = "PRN");
// The printed reports: the scratch file is written, then printed.
ReportResult descprint(const DataFile& f, std::string_view device = "PRN");
ReportResult printtable(const DataFile& f, CaseStore* store, const Code* selection, ExprEnv& env,
                        std::string_view device = "PRN");
ReportResult printform(const DataFile& f, CaseStore* store, const Code* selection, ExprEnv& env,
                       std::string_view device = "PRN");

}  // namespace zolm::ki
