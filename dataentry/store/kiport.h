// The port file: the package's 80-column portable text file, written from
// a data file (every variable becomes one or more output variables: a
// date three, a text one per four characters) and read back as the
// variables of a new data file.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dataentry/store/kistore.h"
#include "dataentry/store/kivars.h"
#include "platform/kit/base/clock.h"
#include "platform/kit/base/status.h"

namespace zolm::ki {

// One output variable of the port file.
struct PortVar {
    std::string name;       // at most 8 characters
    int width_code = 0;     // 10 x width + decimals; negative for text
    std::string item;       // its format item
    int field = 0;          // width of its data field
    std::size_t var = 0;    // the variable it comes from
    int part = 0;           // date: 0 month, 1 day, 2 year; text: the piece
    int decimals = 1;       // decimals of its data field (numeric and category)
    bool exponent = false;  // numeric: its field is in the exponent form (an E item)
};

// The output variables of f in order; names that would collide get the
// next free number at their end.
std::vector<PortVar> port_variables(const DataFile& f);

// The names given so far, and for each name asked for the number its
// search for a free name has reached (so that many alike names are given
// in one pass, not a search from 1 each).
struct UsedNames {
    std::unordered_set<std::string> names;
    std::unordered_map<std::string, int> next;
};

// The name, or when it is in use already the name with the next free
// number at its end (8 characters at most); it is added to used.
std::string unique_name(std::string name, UsedNames& used);

// The data set's CODE: the base name of the data file's name (after the
// last "\", "/" or ":", before the first "." that follows), at most 8.
std::string splitpath(std::string_view name);

// Chooses the cases written: given the logical number and the record.
using CaseFilter = std::function<bool(std::int64_t, const std::string&)>;

// The whole port file of f as text (lines end with CR LF); the cases come
// from the store (none when it is null), those the filter takes. The
// store's current case is kept.
kit::Result<std::string> port_text(const DataFile& f, CaseStore* store, const CaseFilter& filter,
                                   const kit::DateTime& when);
// Writes the port file through a new file renamed over the old one; gives
// the CODE written.
kit::Result<std::string> putport(const DataFile& f, CaseStore* store, const std::string& name,
                                 const CaseFilter& filter = {}, const kit::DateTime& when = kit::now());

}  // namespace zolm::ki

namespace zolm::ki {

// One item of a port file's format text.
struct FormatItem {
    int repeat = 0;  // further variables the item applies to
    int width = 10;
    int type = kNumeric;  // kNumeric or kText
    int decimals = 0;     // numeric: decimals; text: the length
};

// One line of a port file without its end (LF or CR LF), keeping at most
// max characters of it; false at the end of the file.
bool port_line(std::istream& in, std::string& line, std::size_t max = 200);
// The format text read on from the stream: the first line that begins
// with "(" and the lines after it up to its ")"; empty when there is none.
std::string port_format(std::istream& in);

// Reads one item of a format token (fmtitem); a token without F, E, D, G,
// I or A leaves the item as it was and gives false. E and D read as F.
bool fmtitem(std::string_view token, FormatItem& item);

// Where one value of a case stands in a port file: the line of the case
// (from 0), the column it starts at (from 0) and its field.
struct PortField {
    std::size_t line = 0, col = 0;
    int width = 0;
    int type = kNumeric;  // kNumeric or kText (an A item)
    int decimals = 0;     // numeric: decimals; text: the length
};

// The fields of the first n values of a case read through the format text,
// placed as the package's other programs write and read them: repeat
// counts, groups, X, T, "/" and reversion (a format that runs out of items
// starts a new line at its last group). The case's lines end with the
// line of its last field: items and slashes after it are not read.
// trailing, when given, receives the slashes after the last field before
// the format's next item or end: where an earlier writer left empty
// records that belong to the case. None when the text is not a format
// those programs take; empty when it holds no data item.
std::optional<std::vector<PortField>> port_layout(std::string_view format, std::size_t n,
                                                  std::size_t* trailing = nullptr);

// A new variable of a port file (mkportvar): its column width is the field
// width + 1 (at least 10 for a text), at most 79.
Variable mkportvar(std::string_view name, int slot, int width, int type, int decimals_or_length);

// Makes f's variables from the port file's header, names and format text
// (getport). state above 0 on entry: read the port file in; gives the
// number of name lines read, -1 when the file cannot be used (ten default
// variables) or -2 when its format text holds no item (default variables,
// as many as the header says). state 0 or less on entry: f's number of
// variables (its list's size, at least 1) of default variables " var1",
// " var2", ... . The record length becomes the sum of the slots.
void getport(DataFile& f, int& state, std::istream* port, int default_count = 10);
// The same, opening the port file by name (CR LF or LF line ends).
void getport(DataFile& f, int& state, const std::string& port_name, int default_count = 10);

}  // namespace zolm::ki
