// One cell as the converter's readers give it to the portable-file writer:
// empty, a number or a text.
#pragma once

#include <string>

namespace zolm::convert {

struct PortCell {
    enum class Kind { empty, number, text } kind = Kind::empty;
    double number = 0;
    std::string text;
};

}  // namespace zolm::convert
