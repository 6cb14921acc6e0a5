/*
 * Builds variables, lays out their slots in a case record, converts numbers to and from slot
 * bytes, and gives the words the forms show for codes. setslots sizes each variable with slot_size
 * in list order, so a slot's offset is the sum of the sizes before it. slot_real and real_bytes
 * agree on an eight-byte little-endian double just after the status byte.
 */
#include "dataentry/store/kivars.h"

#include <bit>
#include <cctype>
#include <cstdint>

namespace zolm::ki {

Variable mkvar(std::string_view name, int slot) {
    Variable v;
    v.name = std::string(name);
    // The long name starts as 20 blanks.
    v.longname = std::string(20, ' ');
    v.slot = slot;
    return v;
}

int slot_size(const Variable& v) {
    switch (v.type) {
        case kText:
            // The status byte plus one byte per character: length 8 takes 9.
            return v.length + 1;
        case kCategory:
            // The status byte plus one 25-character item: 26.
            return static_cast<int>(kItemWidth) + 1;
        default:
            return 9;  // numeric value or date MMDDYYYY
    }
}

double slot_real(const std::string& rec, int at) {
    std::uint64_t bits = 0;
    // Bytes at+1..at+8 are taken from the last down, so at+1 ends up as the lowest byte.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(rec[static_cast<std::size_t>(at + 1 + i)]);
    return std::bit_cast<double>(bits);
}

std::string real_bytes(double v) {
    std::string s;
    auto bits = std::bit_cast<std::uint64_t>(v);
    // Lowest byte first, the order slot_real reads.
    for (int i = 0; i < 8; ++i, bits >>= 8) s += static_cast<char>(bits & 0xff);
    return s;
}

int setslots(DataFile& f) {
    int at = 0;
    for (auto& v : f.vars) {
        // Numeric, then text of length 12, then category get offsets 0, 9 and 22, and a record
        // length of 48.
        v.slot = at;
        at += slot_size(v);
    }
    return at;
}

std::string_view typnam(int type) {
    switch (type) {
        case kNumeric:
            return "numeric";
        case kText:
            return "text";
        case kDate:
            return "date";
        case kCategory:
            return "category";
        default:
            return " ";
    }
}

std::string_view stylnam(int style) {
    if (style == 0) return "as typed";
    if (style == 1) return "upper case";
    // Every style other than 0 and 1 reads as lower case.
    return "lower case";
}

// "no " is padded to the three letters of "yes".
std::string_view yesno(int flag) { return flag == 1 ? "yes" : "no "; }

std::string styled_text(const Variable& v, std::string text) {
    for (char& c : text)
        c = static_cast<char>(v.style == 1   ? std::toupper(static_cast<unsigned char>(c))
                              : v.style == 2 ? std::tolower(static_cast<unsigned char>(c))
                                             : c);
    return text;
}

}  // namespace zolm::ki
