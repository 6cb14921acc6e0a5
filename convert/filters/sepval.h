// Separated-value text filter "ASV": formats "TAB" and "TXT" (tab), "CSV",
// "QSV" and "ISV" (comma), "SSV" and "SIV" (blank). Each line is a row; the
// double quote protects separators inside a field.
#pragma once

#include "convert/filters/dfile_handle.h"

#include <string>
#include <vector>

namespace zolm::filters {

int SepvalProbe(DFileFileObject& file, int formatIndex);
int SepvalRead(DFileHandle* h);
int SepvalWrite(DFileHandle* h);

// When the reader turns a field into a number.
enum class SepvalNumbers { Never, Always, Unquoted };

struct SepvalFormat {
    char separator = ',';
    SepvalNumbers numbers = SepvalNumbers::Never;
    bool quoteText = false;  // the writer quotes every text cell
};
// The rules of a format code of this filter; false for any other code.
bool SepvalFormatOf(const char* code, SepvalFormat& format);

struct SepvalField {
    std::string text;  // at most 511 characters
    bool quoted = false;
    bool empty = false;  // nothing at all between the separators
};
// Splits a line into fields (at most 256; the rest are left out). Gives
// the line's number of fields, those left out included.
std::size_t SepvalSplit(const std::string& line, char separator, std::vector<SepvalField>& fields);

// True when the whole text is a number: it passes the library's number
// test and reads as a number to its last character.
bool SepvalIsNumber(const std::string& text, double* value);

}  // namespace zolm::filters
