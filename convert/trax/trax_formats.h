// The converter's format tables: the source formats the user picks from,
// the targets each source may go to, the package-file set, and the default
// extension a file name gets from its format's text.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "convert/formats/formats.h"

namespace zolm::convert {

// The source rows are the format checks' table (source_format_table()).
// The three fixed target rows: ZOLM, SAS, SPSS.
extern const std::array<SourceFormat, 3> kTargetFormats;

// True for the package's own file formats: "ZOLM", "SAS" and "SPSS".
bool is_PackageFormat(std::string_view code);

// The target rows offered for a source code: the other two package formats
// for a package format, the ZOLM row alone for any other.
std::vector<SourceFormat> TargetRows(std::string_view source_code);

// The file name with its format's default extension: when the name's last
// "." is missing or directly followed by a separator, "." and the three
// characters after the last "." of the format text are appended.
std::string WithDefaultExtension(std::string_view name, std::string_view format_text);

}  // namespace zolm::convert
