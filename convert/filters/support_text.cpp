// Texts, bits, environment and clock of the support layer.
#include "convert/filters/support.h"
#include "flib/runtime/base/reset.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace zolm::filters {

// One state for the whole program, made on first use.
DFileSupport& DFileSupportState() {
    static DFileSupport state;
    return state;
}
// Gives LibraryReset a callable that puts the state back to its defaults: counter 0 and fatal
// printing off.
static const LibraryReset support_joins{[] { DFileSupportState() = DFileSupport{}; }};

// Example: length 4 and text "hello" leave "hel" and give 4; a null text leaves "" and gives 1.
int DFileCopyText(char* buffer, const char* text, int length) {
    if (buffer == nullptr || length <= 0) return 0;
    int n = 0;
    if (text != nullptr)
        while (n < length - 1 && text[n] != '\0') {
            buffer[n] = text[n];
            ++n;
        }
    buffer[n] = '\0';
    return n + 1;
}

// Folds only ASCII A..Z; other bytes are taken unsigned, so bytes of 128 and up sort after ASCII.
static int Fold(char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : static_cast<unsigned char>(c); }

// Gives -1, 0 or 1. A shorter text sorts first, since its zero is below any folded character: "ab"
// against "AbC" gives -1.
int DFileCompareNoCase(const char* a, const char* b) {
    if (a == nullptr) a = "";
    if (b == nullptr) b = "";
    for (;; ++a, ++b) {
        const int x = Fold(*a), y = Fold(*b);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

bool DFileEqualNoCase(const char* a, const char* b) { return DFileCompareNoCase(a, b) == 0; }

// Kept characters are moved down over removed ones: "a-b-c" with set "-" becomes "abc" and gives
// 3. A null set removes nothing.
int DFileRemoveChars(char* text, const char* set) {
    if (text == nullptr) return 0;
    if (set == nullptr) return static_cast<int>(std::strlen(text));
    char* out = text;
    for (const char* p = text; *p != '\0'; ++p)
        if (std::strchr(set, *p) == nullptr) *out++ = *p;
    *out = '\0';
    return static_cast<int>(out - text);
}

// The zero byte is refused, since strchr would find the terminator.
bool DFileHasChar(const char* text, char c) { return text != nullptr && c != '\0' && std::strchr(text, c) != nullptr; }

bool DFileHasAnyOf(const char* text, const char* set) {
    if (text == nullptr || set == nullptr) return false;
    for (const char* s = set; *s != '\0'; ++s)
        if (DFileHasChar(text, *s)) return true;
    return false;
}

// A null text or set counts as having none.
bool DFileHasNoneOf(const char* text, const char* set) { return !DFileHasAnyOf(text, set); }

// A null or empty set is held by any text, even a null one; a nonempty set with a null text is
// not.
bool DFileHasAllOf(const char* text, const char* set) {
    if (set == nullptr) return true;
    for (const char* s = set; *s != '\0'; ++s)
        if (!DFileHasChar(text, *s)) return false;
    return true;
}

int DFileCountChar(const char* text, char c) {
    int n = 0;
    if (text != nullptr)
        for (const char* p = text; *p != '\0'; ++p) n += (*p == c);
    return n;
}

int DFileReplaceChar(char* text, char c, char d) {
    int n = 0;
    if (text != nullptr)
        for (char* p = text; *p != '\0'; ++p)
            if (*p == c) {
                *p = d;
                ++n;
            }
    return n;
}

// Only the first run counts: "ab--c-" with '-' gives 2.
int DFileRunLength(const char* text, char c) {
    if (text == nullptr || c == '\0') return 0;
    const char* p = std::strchr(text, c);
    int n = 0;
    while (p != nullptr && *p == c) {
        ++n;
        ++p;
    }
    return n;
}

// A null or empty text passes with all outputs 0. sign becomes 1 for a '+' or '-' anywhere, and
// decimals counts every character after the first point: "12.5e3" gives decimals 3 and exponent 1.
// On failure the outputs hold what was scanned up to the bad character.
int DFileLooksNumeric(const char* text, int* sign, int* exponent, int* decimals) {
    int s = 0, e = 0, d = 0;
    bool pointSeen = false;
    bool ok = true;
    if (text != nullptr) {
        for (const char* p = text; *p != '\0'; ++p) {
            const char c = *p;
            if (pointSeen) ++d;
            if (c >= '0' && c <= '9') continue;
            if (c == '+' || c == '-') {
                s = 1;
                continue;
            }
            if (c == '.') {
                pointSeen = true;
                continue;
            }
            // p[1] is at most the terminator, so the look-ahead stays inside the text.
            if ((c == 'E' || c == 'e') && p != text && p[-1] >= '0' && p[-1] <= '9' &&
                ((p[1] >= '0' && p[1] <= '9') || p[1] == '+' || p[1] == '-')) {
                e = 1;
                continue;
            }
            ok = false;
            break;
        }
    }
    if (sign) *sign = s;
    if (exponent) *exponent = e;
    if (decimals) *decimals = d;
    return ok ? 1 : 0;
}

void DFileBitSet(std::uint8_t* array, unsigned index, int flag) {
    if (array == nullptr) return;
    // Bits run from high to low within a byte: index 10 is byte 1, mask 0x20.
    const auto mask = static_cast<std::uint8_t>(1u << (7 - index % 8));
    if (flag) array[index / 8] |= mask;
    else array[index / 8] &= static_cast<std::uint8_t>(~mask);
}

void DFileBitGet(const std::uint8_t* array, unsigned index, int* out) {
    if (array == nullptr || out == nullptr) return;
    *out = (array[index / 8] >> (7 - index % 8)) & 1;
}

// An unset name leaves an empty buffer and gives 0; a longer value is cut to length-1 characters.
int DFileGetEnv(const char* name, char* buffer, int length) {
    const char* v = name ? std::getenv(name) : nullptr;
    if (v == nullptr) {
        DFileCopyText(buffer, "", length);
        return 0;
    }
    DFileCopyText(buffer, v, length);
    return 1;
}

void DFileToday(int* day, int* month, int* year) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    if (day) *day = tm.tm_mday;
    // Month and year come as std::tm holds them: month 0 to 11, year counted from 1900.
    if (month) *month = tm.tm_mon;
    if (year) *year = tm.tm_year;
}

std::uint32_t DFileMilliseconds() {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    // Only the low 32 bits are kept, so the count wraps about every 49.7 days; only differences
    // between calls are meaningful.
    return static_cast<std::uint32_t>(ms.count());
}

std::string DFileFatal(const char* file, int line, int code) {
    char text[400];
    // The name is cut at 255 characters, so the text fits in 400 bytes; it is given back whether
    // or not it is printed.
    std::snprintf(text, sizeof text, "FILE=[%.255s] LINE=[%d] CODE=[%d]\n", file ? file : "", line, code);
    if (DFileSupportState().fatalPrint) std::fprintf(stderr, "FATAL ERROR = %s", text);
    return text;
}

}  // namespace zolm::filters
