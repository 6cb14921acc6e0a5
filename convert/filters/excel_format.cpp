// Excel filter: number-format strings to format flags, RK numbers, and the
// format code of a handle.
#include "convert/filters/dfile.h"
#include "convert/filters/excel.h"

#include <cstring>

namespace zolm::filters {

// A negative index, or one whose format code can't be looked up, gives None, as does any code
// other than the three named here.
ExcelKind ExcelKindOf(int formatIndex) {
    char code[25] = {};
    if (formatIndex < 0 || !DFileGetFormatCodeByIndex(formatIndex, code, sizeof code)) return ExcelKind::None;
    if (std::strcmp(code, "XLS2") == 0) return ExcelKind::Biff2;
    if (std::strcmp(code, "XLS3") == 0) return ExcelKind::Biff3;
    if (std::strcmp(code, "XLS4") == 0) return ExcelKind::Biff4;
    return ExcelKind::None;
}

// Each flag is set when its character occurs anywhere in the string. The date and time kinds
// depend on which of d, m, y, h and s occur: "m/d/yy" gives DateDMY, "h:mm:ss" gives TimeHMS, and
// "m/d/yy h:mm:ss" gives only DateTime. A null string counts as empty and gives no flags and 0
// decimals.
std::uint32_t FormatStringFlags(const char* s, int* decimals) {
    if (s == nullptr) s = "";
    const auto has = [s](char c) { return std::strchr(s, c) != nullptr; };
    const bool d = has('d'), m = has('m'), y = has('y'), sec = has('s'), hr = has('h');
    std::uint32_t f = 0;
    if (has('G')) f |= kFmtGeneral;
    if (has('E')) f |= kFmtScientific;
    if (has(',')) f |= kFmtComma;
    if (has('%')) f |= kFmtPercent;
    if (has('$')) f |= kFmtCurrency;
    if (d && m && !y && !sec && !hr) f |= kFmtDateDM;
    if (m && y && !d && !sec && !hr) f |= kFmtDateMY;
    if (d && m && y && !sec && !hr) f |= kFmtDateDMY;
    if ((d || y) && (hr || sec)) f |= kFmtDateTime;
    if ((sec || hr) && !d && !y) f |= kFmtTimeHMS;
    int n = 0;
    // Decimals are the run of zeros that starts at the first '0' after the point: "0.00%" gives
    // Fixed, Percent and 2.
    if (const char* point = std::strchr(s, '.')) {
        f |= kFmtFixed;
        if (const char* zero = std::strchr(point, '0'))
            while (zero[n] == '0') ++n;
    }
    if (decimals) *decimals = n;
    return f;
}

// With bit 1 set, the upper 30 bits are a signed integer. Otherwise they are the upper 30 bits of
// a double whose low 32 bits are zero. Example: 0x5E1F has both low bits set, so 0x5E1C >> 2 =
// 6023, and dividing by 100 gives 60.23.
double ExcelRkValue(std::uint32_t rk) {
    double v = 0;
    if (rk & 0x2) {
        v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    // Divided by 100 rather than multiplied by 0.01, which is not exact in
    // binary: 6023 * 0.01 is 60.230000000000004, 6023 / 100 is 60.23.
    if (rk & 0x1) v /= 100.0;
    return v;
}

}  // namespace zolm::filters
