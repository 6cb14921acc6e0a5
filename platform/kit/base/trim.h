// Trimming blanks off the ends of a text: the one rule for the package's
// fixed-width fields, typed answers and lines read from files. A blank is
// a space unless the caller names its own set (" \t", " \r", ...).
#pragma once

#include <string_view>

namespace zolm::kit {

constexpr std::string_view trim_right(std::string_view s, std::string_view blanks = " ") {
    const std::size_t end = s.find_last_not_of(blanks);
    return end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1);
}

constexpr std::string_view trim_left(std::string_view s, std::string_view blanks = " ") {
    const std::size_t from = s.find_first_not_of(blanks);
    return from == std::string_view::npos ? std::string_view{} : s.substr(from);
}

constexpr std::string_view trim(std::string_view s, std::string_view blanks = " ") {
    return trim_right(trim_left(s, blanks), blanks);
}

}  // namespace zolm::kit
