// Internals shared by the FORMAT compiler's files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zolm::fmt_detail {

// One scanned element with the position of its first character.
struct Element {
    std::int32_t kind = 0;
    std::int32_t repeat = 1;
    std::int32_t width = 0;
    std::int32_t decimals = 0;
    std::int32_t scale = 0;
    std::int32_t start = 0;
    bool scaled = false;  // a kP (k possibly 0) came before it
};

// True for a blank or a tab.
bool is_blank(char c);

// Scans the element at pos (1-based) of text and advances pos past it.
Element scan(std::string_view text, std::int32_t& pos);

// An integer right-justified in w columns (asterisks when it does not fit).
std::string itoa_w(std::int64_t v, std::int32_t w);

}  // namespace zolm::fmt_detail
