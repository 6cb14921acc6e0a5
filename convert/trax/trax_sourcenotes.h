// What a conversion through the data manager does not carry from an SPSS
// portable or SAS transport source into the target: a weight variable,
// variable labels, data sets after the first (the data manager notes the
// value labels it does not carry). Read from
// the source with the converter's own readers, one note each.
#pragma once

#include <string>
#include <vector>

namespace zolm::convert {

// The notes for the source file of format code ("SPSS" or "SAS") going to
// a target of format code target ("ZOLM", "SAS", "SPSS"): what the target
// has no place for; none for another code or a file the readers cannot
// take (the data manager says why).
std::vector<std::string> SourceNotes(const std::string& file, const std::string& code, const std::string& target);

}  // namespace zolm::convert
