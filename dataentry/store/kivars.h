// The data-entry program's model of an open data file: the data file
// record, its variables (each with its type block and category items),
// the cross checks, and the slot layout of a case record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolm::ki {

enum VarType : int { kNumeric = 0, kText = 2, kDate = 3, kCategory = 4 };

// Limits of the records and of the definition file.
inline constexpr int kMaxVariables = 250;
inline constexpr std::size_t kMaxFileName = 20;      // the data file name in the definition file
inline constexpr std::size_t kMaxVarName = 80;       // name, long name and comment
inline constexpr std::size_t kMaxMissingCode = 10;   // the missing-value text
inline constexpr std::size_t kSelectionWidth = 240;  // the case-selection text
inline constexpr std::size_t kItemWidth = 25;        // one category item
inline constexpr std::size_t kCondWidth = 320;       // a cross check's IF condition
inline constexpr std::size_t kSetWidth = 240;        // SET texts of a cross check
inline constexpr std::size_t kMessageWidth = 70;     // messages of a cross check
inline constexpr int kMaxRecord = 32767;             // case record length, a 16-bit number

// Status byte of a slot.
inline constexpr std::uint8_t kSlotEmpty = 1, kSlotPresent = 2;

struct Variable {
    std::string name;
    std::string longname;
    std::string comment;
    int missing_ok = 1;  // 1: a blank value is allowed
    std::string missing_code = "***";
    int id = 0;      // 1: identifies a case for verification
    int width = 10;  // table column width, 1..80 (the attribute form shows and takes it less 1)
    int type = kNumeric;
    int slot = 0;    // byte position of the slot in a case record
    int colpos = 0;  // character position of the column in the table line
    // Type block.
    double maximum = 150000000.0, minimum = -150000000.0;  // numeric
    int decimals = 0;                                      // numeric, 0..20
    int style = 0;                   // text: 0 as typed, 1 upper, 2 lower; date: 0..4; category: display choice
    int length = 8;                  // text: number of characters
    std::vector<std::string> items;  // category: items of 25 characters, blank-padded
};

// One cross check as the definition file holds it; absent texts are empty.
struct CrossCheck {
    std::string cond;  // the IF condition: 320 bytes as held
    std::string set, message, unknown_set, unknown_message;
};

// The data file record. The variable list is held in list order; current
// is an index into it.
struct DataFile {
    std::string name;  // base name, may carry a directory
    int no_cases = 1;
    // The number of cases the case file held when it was saved with this
    // definition file (-1: not known, a file written elsewhere).
    std::int64_t cases = -1;
    int changed = 0;    // definitions changed since the definition file was written
    int direction = 1;  // 1 horizontal, 0 vertical entry
    int verify = 0;
    int reclen = 0;  // bytes of one case record
    std::size_t current = 0;
    std::vector<Variable> vars;
    std::vector<CrossCheck> checks;
    std::string selection = std::string(kSelectionWidth, ' ');
    // Why the definition file could not be read whole (empty when it was):
    // what was read is shown, and never written back in its place.
    std::string damaged;
};

// A new numeric variable with the standard attributes.
Variable mkvar(std::string_view name, int slot);

// Bytes of a variable's slot: status byte and value.
int slot_size(const Variable& v);
// The number in the slot at byte at of a case record (little-endian, after
// the status byte); the caller makes sure the slot lies inside rec.
double slot_real(const std::string& rec, int at);
// The eight bytes a slot holds for the number.
std::string real_bytes(double v);
// Gives every variable its slot offset in list order from 0; returns the
// sum of the slot sizes.
int setslots(DataFile& f);

// Words for codes, as the attribute form and the reports show them.
std::string_view typnam(int type);
std::string_view stylnam(int style);
std::string_view yesno(int flag);

// A text value as the variable's text style gives it: as typed, upper or
// lower case. Every view, listing and file written shows a text so.
std::string styled_text(const Variable& v, std::string text);

}  // namespace zolm::ki
