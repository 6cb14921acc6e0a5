// Shared by the view readers: printf-style items and the texts of an
// interrupted view.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace zolm::convert {

// The code-page 437 bar that ends every view item.
inline constexpr char kBar = '\xB3';

inline constexpr const char* kViewAbort = "             ***** Abort: \"View\" process not completed! *****";
inline constexpr const char* kViewInterrupt = "          ***** Keyboard Interrupt - \"View\" not completed! *****";

// The printf text of the format and arguments.
[[gnu::format(printf, 1, 2)]] inline std::string printed(const char* format, ...) {
    char buf[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n < 0) return {};
    return std::string(buf, static_cast<std::size_t>(n < static_cast<int>(sizeof buf) ? n : sizeof buf - 1));
}

}  // namespace zolm::convert
