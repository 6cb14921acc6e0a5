// The configuration and hand-over record /PCSTUFF/ with its companion
// PCSTUFX, the news record PCNEWS and the run's log words RUNLOG. Texts are
// fixed-width and blank-padded; a name that does not fit its field is
// refused, never cut.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zolm {

template <std::size_t N>
using Text = std::array<char, N>;

// Puts value into a blank-padded field; false (field unchanged) when the
// value without trailing blanks is longer than the field.
template <std::size_t N>
bool put_text(Text<N>& field, std::string_view value) {
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    if (value.size() > N) return false;
    field.fill(' ');
    value.copy(field.data(), value.size());
    return true;
}

// The field at full width, and without its trailing blanks.
template <std::size_t N>
std::string full_text(const Text<N>& field) {
    return std::string(field.data(), N);
}
template <std::size_t N>
std::string trimmed(const Text<N>& field) {
    std::size_t n = N;
    while (n > 0 && field[n - 1] == ' ') --n;
    return std::string(field.data(), n);
}
template <std::size_t N>
bool is_blank(const Text<N>& field) {
    for (char c : field)
        if (c != ' ') return false;
    return true;
}

struct PCSTUFF {
    Text<2> PGMID;
    Text<4> PRINTER;
    Text<4> INPTYPE;
    Text<4> OUTTYPE;
    Text<4> PLTTYPE;
    Text<4> SCRTYPE;
    Text<8> BUILDDATE;
    Text<12> Initfile;
    Text<48> CWD;
    Text<48> HOME;
    Text<48> INPPATH;
    Text<48> OUTPATH;
    Text<48> PLTPATH;
    Text<48> SCRPATH;
    Text<48> PGMPATH;
    Text<48> EDITINI;
    Text<48> PLOTINI;
    Text<64> COLORS;
    Text<64> INFILE;
    Text<64> OUTFILE;
    Text<64> CFGFILE;
    Text<64> Xoutfile;
    Text<64> Runfile;
    std::array<std::int16_t, 8> SETRUN;
    std::int16_t RUNMODE;
    std::int16_t VIEWMODE;
    std::int16_t MENUMODE;
    std::int16_t EDITMODE;
};

struct PCSTUFX {
    Text<48> DATPATH;
    Text<4> DATTYPE;
};

// The news file: its name and its unit (0 while it is not open).
struct PCNEWS {
    Text<64> name;
    std::int32_t unit;
};

// The run's log words (kept with the run's mode words): the log unit (0
// without a log), the batch flag, two cleared words and a word set to 16.
struct RUNLOG {
    std::int32_t log_unit;
    bool batch;
    std::int32_t word3;
    std::int32_t word4;
    std::int32_t word5;
};

// The interactive flag QINTER (RUNMODE equal to 1), set by PCSETUPS.
bool& QINTER();

PCSTUFF& pcstuff();
PCSTUFX& pcstufx();
PCNEWS& pcnews();
RUNLOG& runlog();
// Blank texts and zero numbers in all four records and QINTER false.

// The build date every host copies into /PCSTUFF/ first.
inline constexpr std::string_view kBuildDate = "04/09/91";

}  // namespace zolm
