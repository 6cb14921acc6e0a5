// The configuration and hand-over record /PCSTUFF/ with its companion
// PCSTUFX, the news record PCNEWS and the run's log words RUNLOG. Texts are
// fixed-width and blank-padded; a text that does not fit its field is
// refused, never cut. Directory and file names are kept whole, of any
// length the system takes (Name below).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/kit/base/trim.h"
#include "platform/kit/files/names.h"

namespace zolm {

template <std::size_t N>
using Text = std::array<char, N>;

// Puts value into a blank-padded field; false (field unchanged) when the
// value without trailing blanks is longer than the field.
template <std::size_t N>
bool put_text(Text<N>& field, std::string_view value) {
    value = kit::trim_right(value);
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
    return std::string(kit::trim_right(std::string_view(field.data(), N)));
}
template <std::size_t N>
bool is_blank(const Text<N>& field) {
    for (char c : field)
        if (c != ' ') return false;
    return true;
}

// A directory or file name kept whole, up to kit::kMaxPathName characters
// (without trailing blanks). N is the width that fixed layouts give the
// name (a record of a file, a field of a form): the name is never cut to
// it; a writer of such a layout asks fits() and refuses a name that does
// not fit with a message naming the width.
template <std::size_t N>
struct Name {
    static constexpr std::size_t width = N;
    std::string text;

    // Blanks the name (the character is a blank wherever a field is filled).
    void fill(char) { text.clear(); }
    bool fits() const { return text.size() <= N; }
    bool operator==(const Name&) const = default;
};

// Puts a name in; false (name unchanged) when the value without trailing
// blanks is longer than the system takes.
template <std::size_t N>
bool put_text(Name<N>& name, std::string_view value) {
    value = kit::trim_right(value);
    if (value.size() > kit::kMaxPathName) return false;
    name.text.assign(value);
    return true;
}
// The name blank-padded to its layout's width (longer when it is), and
// without its trailing blanks.
template <std::size_t N>
std::string full_text(const Name<N>& name) {
    std::string s = name.text;
    if (s.size() < N) s.resize(N, ' ');
    return s;
}
template <std::size_t N>
std::string trimmed(const Name<N>& name) {
    return name.text;
}
template <std::size_t N>
bool is_blank(const Name<N>& name) {
    return name.text.find_first_not_of(' ') == std::string::npos;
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
    Name<48> CWD;
    Name<48> HOME;
    Name<48> INPPATH;
    Name<48> OUTPATH;
    Name<48> PLTPATH;
    Name<48> SCRPATH;
    Name<48> PGMPATH;
    Name<48> EDITINI;
    Name<48> PLOTINI;
    Text<64> COLORS;
    Name<64> INFILE;
    Name<64> OUTFILE;
    Name<64> CFGFILE;
    Name<64> Xoutfile;
    Name<64> Runfile;
    std::array<std::int16_t, 8> SETRUN;
    std::int16_t RUNMODE;
    std::int16_t VIEWMODE;
    std::int16_t MENUMODE;
    std::int16_t EDITMODE;
};

struct PCSTUFX {
    Name<48> DATPATH;
    Text<4> DATTYPE;
};

// The news file: its name and its unit (0 while it is not open).
struct PCNEWS {
    Name<64> name;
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
