// The converter's writer of the package's portable file: every column of
// the source is measured for an edit descriptor (F with a width and
// decimals for numbers, A with a width of 1 to 4 for texts), then the
// description (header, variable numbers, names, print formats and the
// data FORMAT) is written, then each case as one or more lines of at most
// 80 columns that follow the FORMAT's "/" breaks. The target is written as
// a new file and renamed over the old one when complete.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/port_cell.h"
#include "convert/progress.h"
#include "platform/kit/base/status.h"

namespace zolm::convert {

// The most columns a portable file of the converter takes.
inline constexpr std::int32_t kPortMaxColumns = 256;
// The widest field: a case line holds at most 80 columns.
inline constexpr std::int32_t kPortLine = 80;
// The widest F field the package's format reader takes.
inline constexpr std::int32_t kPortNumberWidth = 20;

struct PortColumn {
    std::string descriptor = "F1.0";
    std::int32_t width = 1;     // F: characters before the point; A: 1 to 4
    std::int32_t decimals = 0;  // F: digits after the point
    std::int32_t needed = 0;    // F: the decimals its values need to keep every digit the package holds
    std::int32_t own = 0;       // F: the decimals that give the source's own values back
    std::int32_t print = 0;     // the print-format item when the source gives one (0: from the descriptor)
    bool is_text() const { return descriptor[0] == 'A'; }
    // The field's width: the number of the descriptor (10 for F10.6).
    std::int32_t field_width() const;
    // The print-format item of the descriptor records: the source's own,
    // else from the descriptor (F10.6 gives 106, A4 gives -40; an E column
    // prints as wide an F as its values measured, up to 99 columns and 9
    // decimals).
    std::int32_t format_code() const;
};

// The package's missing code M (2 to the power 108): a value whose
// magnitude reaches it is not a value.
inline constexpr float kPackageMissing = 0x1p108f;

// Widens the column for one cell. A number gets the six decimals of "%f"
// and, beyond them,
// those of its own shortest form (up to the 9 a print format holds), and
// at least as many as keep every digit of the package's single-precision
// value; where the widest F field the package reads (20 columns, 9
// decimals) cannot hold those the column is written E16.9. A text, blank
// or empty ones too, makes the column a text column.
void measure_cell(PortColumn& col, const PortCell& cell);
// The cell's field: a number by the descriptor (Ew.d: the source's value
// with d significant digits; Fw.d: never more digits than its shortest
// form that reads back as the same double (a database's N(w,d) field: its
// d decimals), the decimals filled with zeros), a text cut to 4 characters
// in the column's width (a blank or empty text: blanks; a control
// character other than TAB: "?"), and "*" over the whole field for a
// missing value (an empty cell, a text that starts with a lone "*", and a
// text in a numeric column); an empty cell that stands for the code above
// the maximum or below the minimum is that code in an E field.
std::string cell_field(const PortColumn& col, const PortCell& cell);
// Whether a byte is a control character (below 32, or DEL).
inline bool is_control(char c) { return static_cast<unsigned char>(c) < 32 || c == '\x7f'; }
// Whether a byte may not stand in a text of a data file: a control
// character other than TAB, which is text (a line end would break the
// file's lines, ESC would command the terminal of whoever shows it).
inline bool is_text_control(char c) { return c != '\t' && is_control(c); }
// The name of column c (from 0) from its cell in the names row (null:
// none): the text, or the number as its field, without blanks around it
// (the writer cuts it to 8 characters, with a note); an empty name or one
// whose first 8 characters are "*" only becomes X(c + 1).
std::string port_name(const PortColumn& col, const PortCell* cell, std::size_t c);
// Makes the names all different, as the package's readers want them: a
// name cut to 8 characters that an earlier column has already is changed
// to its first characters and the number 2, 3, ... ("Point_ID" a second
// time becomes "Point_I2"), a number no other column's name holds.
void unique_port_names(std::vector<std::string>& names);
// The data FORMAT of the columns: descriptors separated by "," and by "/"
// where a record of 80 columns is full, padded with blanks to a multiple
// of 4 characters.
std::string port_format(std::span<const PortColumn> cols);

// What the writer converts: a source that measures its columns (or knows
// their descriptors) and gives its cases one after the other.
class PortSource {
public:
    virtual ~PortSource() = default;
    // Fills the column table and the names. 1, or -1 (error), -6 (empty
    // source), -7 (names but no data) with message.
    virtual int describe(std::vector<PortColumn>& cols, std::vector<std::string>& names, std::string& message) = 0;
    // The next case's cells: true with them, false at the end; a failure
    // says why.
    virtual kit::Result<bool> next_case(std::vector<PortCell>& cells) = 0;
    // The data set's label (up to 40 characters kept) when the source has
    // one, read by describe(); nothing: the header's label holds the date
    // and time of the conversion.
    virtual std::optional<std::string> label() const { return std::nullopt; }

    // Where describe() shows the source's size and the cell it measures;
    // none: nothing shown.
    void set_progress(Progress* p) { progress_ = p; }
    // What the source left out or changed on its way to the writer (the
    // writer adds them to its notes after the data).
    const std::vector<std::string>& source_notes() const { return notes_; }
    // Whether the writer notes the texts it cut or set missing: a source
    // whose reader notes them itself says no.
    virtual bool note_texts() const { return false; }
    // Whether the writer notes the numbers it writes with more digits than
    // the package's single precision keeps (one note for the file, as
    // NarrowedValues gives it): a source whose reader notes them itself
    // says no.
    virtual bool note_single_digits() const { return false; }
    // Whether a blank or empty text is written as the missing field (a
    // sheet's blank label, a database's blank character field or empty
    // memo: nothing was entered); else it is a blank text, as the package's
    // own and the transport files' blank texts are.
    virtual bool blank_texts_missing() const { return false; }

protected:
    Progress* progress_ = nullptr;
    std::vector<std::string> notes_;
};

// True when a data set's 40-character label is the date and time a
// conversion stamped in it ("MM/DD/YY", 16 blanks, "HH:MM:SS", 8 blanks):
// the data set has no label of its own.
bool is_conversion_stamp(std::string_view label);

// Writes the portable file target from source with the data set's code
// name: 1, or the negative result of describe(), -1 (an error while
// writing or reading, or Esc) or -8 (the target cannot be created), with
// message. now stamps the header (null: no date and time). The progress
// (none: nothing shown, never stopped) shows the column and the cell being
// written, is polled for Esc after each, and shows "*** Done ***" at the
// end; a stopped or failed conversion leaves the target as it was.
// What a case value becomes: a number beyond single precision, or at or
// above the missing code M, is missing; one below the smallest single-
// precision number is 0. Each such value gets a line in notes, naming its
// case and column ("CASE 3, VARIABLE X: THE VALUE 1E+40 IS ..."). A name
// holding control characters is written with "_" for each, and one cut
// to 8 characters or made different from another's is noted; texts
// holding them (TAB is text) with "?" for each, with a note. Texts
// in a numeric column (set missing) and texts cut to their column's 4
// characters get one line per column, with the count and the first case;
// the source's own notes follow. Numbers written with more digits than
// the package's single precision keeps get one note, when the source
// asks for it.
int WritePortFile(PortSource& source, const std::string& target, std::string_view code, std::string& message,
                  const std::tm* now, Progress* progress = nullptr, std::vector<std::string>* notes = nullptr);

}  // namespace zolm::convert
