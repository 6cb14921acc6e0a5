// The character order of the sorts: the run-time library's character code
// (digits 0-9, letters 10-35, then fixed punctuation classes) with blank and
// TAB raised ahead of the digits and every character outside the named
// classes in one last class.
#include "flib/numerics/sort.h"

#include <cstring>

namespace zolm {

int CHARORDER(unsigned char c) {
    if (c == ' ' || c == '\t') return -1;
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return 10 + (c - 'A');
    if (c >= 'a' && c <= 'z') return 10 + (c - 'a');
    // Classes 37.. in the character code's order; apostrophe and grave accent
    // share one class.
    static constexpr char kPunct[] = "+-*/(),.'=$<>%#@:|_";
    if (c == '`') c = '\'';
    if (c != 0) {
        if (const char* p = std::strchr(kPunct, c)) return 37 + static_cast<int>(p - kPunct);
    }
    return 56;
}

}  // namespace zolm
