// One cell as the converter's readers give it to the portable-file writer:
// empty, a number or a text.
#pragma once

#include <string>

namespace zolm::convert {

struct PortCell {
    enum class Kind { empty, number, text } kind = Kind::empty;
    double number = 0;
    std::string text;
    // An empty cell from a source that tells why a value is missing: +1 it
    // lies above the variable's maximum, -1 below its minimum (the
    // package's codes 2M and -2M); 0 plain missing.
    int beyond = 0;
};

}  // namespace zolm::convert
