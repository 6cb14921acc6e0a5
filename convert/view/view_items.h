// Shared by the view readers: printf-style items and the texts of an
// interrupted view.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "convert/view/view.h"
#include "platform/kit/files/bytesource.h"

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

// Opens a file of one of the converter's own formats (code "ZOLM", "SPSS",
// "SAS" or "WQ1") for its view, read-only. Null, with the message in view,
// when the file cannot be opened or is of another kind (the message then
// names the kind it is).
std::unique_ptr<kit::FdSource> open_own_format(const std::string& name, std::string_view code, ViewContext& view);

}  // namespace zolm::convert
