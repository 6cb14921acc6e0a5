// What a conversion through the data manager does not carry from an SPSS
// portable or SAS transport source into the target: value labels, a
// weight variable, variable labels, data sets after the first. Read from
// the source with the converter's own readers, one note each.
#pragma once

#include <string>
#include <vector>

namespace zolm::convert {

// The notes for the source file of format code ("SPSS" or "SAS"); none for
// another code or a file the readers cannot take (the data manager says
// why).
std::vector<std::string> SourceNotes(const std::string& file, const std::string& code);

}  // namespace zolm::convert
