// Conversion between two formats of the filter library (spreadsheets,
// databases, separated values): the source's dimensions, column attributes
// and cells are copied to a target written by the library. The converter's
// form never offers it; the package's own formats and Quattro Pro are
// refused.
#pragma once

#include <functional>
#include <string>

namespace zolm::convert {

// What a conversion shows and asks while it runs (each may be empty).
struct ConvertProgress {
    std::function<void(const std::string&)> show;  // "SIZE: ..." and "Processing (r,c)"
    std::function<bool()> escape;                  // true when the user pressed Esc
};

// Converts source of format code scode to target of format code tcode.
// 1 when the target was written, with the library's notes of what it left
// out of the source or changed in the target (such as a column name made
// distinct) in message, one per line; -1 interrupted (the target is left
// as it was) or refused; -9 when the target cannot be opened or written.
// message says why.
int ConvertDFile(const std::string& source, const std::string& scode, const std::string& target,
                 const std::string& tcode, std::string& message, const ConvertProgress& progress = {});

}  // namespace zolm::convert
