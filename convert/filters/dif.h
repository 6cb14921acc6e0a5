// DIF filter "DIF": the Data Interchange Format, a text format of header
// topics and data items in pairs of lines.
#pragma once

#include "convert/filters/dfile_handle.h"

#include <string>

namespace zolm::filters {

// Yes when the first line is "TABLE" and the second begins with "0".
int DifProbe(DFileFileObject& file, int formatIndex);
// Reads the header and turns every data item into a cell.
int DifRead(DFileHandle* h);
// Writes the handle's cells; number cells carry their format in their text.
int DifWrite(DFileHandle* h);

// Header values a reader keeps in the handle's work buffer.
struct DifHeader {
    std::string title;  // at most 63 characters
    int vectors = 0;
    int tuples = 0;
};
DifHeader DifGetHeader(const DFileHandle* h);

// The cell of a number item: value text V and indicator S.
DFileCell DifNumberCell(const std::string& value, const std::string& indicator);

}  // namespace zolm::filters
