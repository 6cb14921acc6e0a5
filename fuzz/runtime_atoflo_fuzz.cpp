// ATOFLO on arbitrary text: it never reads outside the text, leaves the
// position inside it (or just past its end), and a value it reads is the
// one strtof gives for the characters it took.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// The characters ATOFLO took, in the notation strtof reads: blanks after
// the exponent letter dropped, "D" made "E".
std::string as_c_number(const char* p, std::size_t n) {
    std::string s;
    bool in_exponent = false;
    for (std::size_t k = 0; k < n; ++k) {
        char c = p[k];
        if ((c == ' ' || c == '\t') && (in_exponent || s.empty())) continue;
        if (c == 'D' || c == 'd' || c == 'E' || c == 'e') {
            c = 'E';
            in_exponent = true;
        }
        s += c;
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    // A copy of exactly the input's size, so reading past it is caught.
    std::vector<char> buf(data, data + size);
    const float missing = std::numeric_limits<float>::quiet_NaN();
    zolm::pcmiss().word[0] = missing;
    const std::int32_t ilast = static_cast<std::int32_t>(size);
    for (std::int32_t start = 1; start <= ilast + 1; start += 1 + ilast / 8) {
        std::int32_t ipos = start;
        float val = 0.0f;
        zolm::ATOFLO(std::span<const char>(buf.data(), buf.size()), ilast, ipos, val);
        check(ipos >= start && ipos <= ilast + 1);
        if (std::isnan(val)) continue;
        // A number was read: it must be finite and agree with strtof.
        check(std::isfinite(val));
        const std::size_t from = static_cast<std::size_t>(start - 1);
        const std::string text = as_c_number(buf.data() + from, static_cast<std::size_t>(ipos - start));
        char* end = nullptr;
        const float want = std::strtof(text.c_str(), &end);
        check(end == text.c_str() + text.size());
        check(want == val || (want == 0.0f && val == 0.0f));
    }
    return 0;
}
