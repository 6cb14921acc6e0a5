// Key names as menus, the key legend and messages show them.
#include <array>
#include <string>
#include <string_view>

#include "platform/kit/base/trim.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"

namespace zolm {
namespace {

// The ENTER symbol: a left-pointing triangle, a line and a corner.
const std::string kEnterSymbol = {'\x11', '\xC4', '\xD9', ' '};

// The cursor-pad names by index 1..10; the arrows are shown as arrows.
std::string pad_name(int index) {
    static constexpr std::string_view kTable = "Home^   PgUp<-- --> End v   PgDnIns Del ";
    switch (index) {
        case 2:
            return "\x18";
        case 4:
            return "\x11\xC4\xC4";
        case 5:
            return "\xC4\xC4\x10";
        case 7:
            return "\x19";
        default: {
            return std::string(kit::trim_right(kTable.substr(static_cast<std::size_t>(4 * (index - 1)), 4)));
        }
    }
}

}  // namespace

std::string SXKEYCOD(int code) {
    // No key, or a kept macro's lost one.
    if (code <= 0) return "";
    const int c = code % 1000;
    const int k = c / 200;
    const int e = c % 200;
    switch (k) {
        case 0:
            return std::string(1, static_cast<char>(e));
        case 1: {
            if (e >= 114) return "??F??";
            // No extended key has a scan code under 59: the codes 200 to
            // 255 are the PC characters typed.
            if (c <= 255) return std::string(1, static_cast<char>(c));
            if (e >= 59 && e <= 68) return "F" + std::to_string(e - 58);
            if (e >= 84 && e <= 113) {
                static constexpr std::array<std::string_view, 3> kPrefix = {"Shft-", "Ctrl-", "Alt- "};
                const int group = (e - 84) / 10;
                return std::string(kPrefix[static_cast<std::size_t>(group)]) + "F" + std::to_string((e - 84) % 10 + 1);
            }
            return "";
        }
        case 2: {
            switch (e) {
                case 127:
                    return "Ctrl-Bksp";
                case 132:
                    return "Ctrl-PgUp";
                case 8:
                    return "Bksp";
                case 13:
                    return kEnterSymbol;
                case 27:
                    return "Esc";
                case 9:
                    return "Tab";
                case 15:
                    return "Shift-Tab";
                default:
                    break;
            }
            if (e >= 71 && e <= 83) {
                static constexpr std::array<int, 13> kIndex = {1, 2, 3, 0, 4, 0, 5, 0, 6, 7, 8, 9, 10};
                const int i = kIndex[static_cast<std::size_t>(e - 71)];
                return i == 0 ? "??E??" : pad_name(i);
            }
            if (e >= 115 && e <= 119) {
                static constexpr std::array<int, 5> kCtrl = {4, 5, 6, 8, 1};
                return "Ctrl-" + pad_name(kCtrl[static_cast<std::size_t>(e - 115)]);
            }
            return "";
        }
        case 3:
            if (e == 10) return "Ctrl-" + kEnterSymbol;
            return "Ctrl-" + std::string(1, static_cast<char>(e + 64));
        default: {
            static constexpr std::string_view kCaps = "*1234567890-=**QWERTYUIOP[]**ASDFGHJKL;'`*\\ZXCVBNM";
            const int s = e >= 120 ? e - 118 : e;
            if (s >= 1 && s <= 50) return "Alt-" + std::string(1, kCaps[static_cast<std::size_t>(s - 1)]);
            return "Alt-???";
        }
    }
}

namespace {

constexpr int kLastCommand = 70;  // functions 71 to 80 play the macros

bool key_word_ok(std::int32_t code) {
    if (code == -1) return true;
    if (code < 0 || code / 1000 > 10) return false;
    const int c = code % 1000;
    if (c / 200 == 0 && c < 32) return false;
    const std::string name = SXKEYCOD(c);
    return !name.empty() && name.find("??") == std::string::npos;
}

}  // namespace

bool sx_key_table_ok(const SXSCREEN& s, int fixed) {
    for (int f = 1; f <= 80; ++f) {
        const std::int16_t k = s.FKEY[static_cast<std::size_t>(f)];
        // A macro whose key another item took is kept without a key (0).
        if (k == 0 && f > kLastCommand) continue;
        if (!key_word_ok(k)) return false;
        if (k == -1 || f == fixed) continue;
        for (int g = f + 1; g <= 80; ++g)
            if (g != fixed && s.FKEY[static_cast<std::size_t>(g)] == k) return false;
    }
    return true;
}

}  // namespace zolm
