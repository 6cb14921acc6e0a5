// Shared records of the current problem and run that the start-up
// (SETUPS, PCSETUPS) and the problem frame (PRTHED, ENDSUB) set and read.
// Numbered words count from 1, as the library addresses them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "flib/runtime/base/pcstuff.h"

namespace zolm {

template <typename T, std::size_t N>
struct WordRecord {
    std::array<T, N> word{};
    T& operator[](int n) { return word[static_cast<std::size_t>(n - 1)]; }
    T operator[](int n) const { return word[static_cast<std::size_t>(n - 1)]; }
};

// The problem option the frame reads: keep the title after the problem.
struct PROBKEEP {
    bool keep_title = false;
};
// The problem's texts: the date field and the time field of the heading.
struct PROBHEAD {
    Text<24> date;
    Text<16> time;
};
// The heading-suppression word of the error state: non-zero, no problem
// heading is written.
struct CTLHED {
    std::int32_t suppress = 0;
};
// Program state (word 14: the restart word, 0 on a fresh run).
struct PCPROGW : WordRecord<std::int32_t, 32> {};
// The case counts of the transformation run-time: cases read, and cases left
// after the negative-USE and after the zero-USE steps.
struct TRANCNT {
    std::int32_t read = 0;
    std::int32_t after_negative_use = 0;
    std::int32_t after_zero_use = 0;
};
// Printer-plot settings: 1 width, 2 height, 3 statistic, 4 LINE, 5 TILE,
// 6-8 counts of X variables, Y variables and groups, 9-12 last rows of the
// plot table's four sections, 13-20 flags (MAT, PAIR, CROSS, XCOM, YCOM,
// GCOM, COUNT, NAME) held in the first byte of their word.
struct LPPLOT : WordRecord<std::int32_t, 20> {
    bool flag(int n) const { return (static_cast<std::uint32_t>((*this)[n]) & 0xFFu) != 0; }
    void set_flag(int n, bool v) {
        (*this)[n] = static_cast<std::int32_t>((static_cast<std::uint32_t>((*this)[n]) & ~0xFFu) | (v ? 1u : 0u));
    }
};
// The graphics layer's units and the current plot-file name.
struct GGLUNS {
    std::int32_t LunGG = 0;
    std::int32_t LUNSAV = 0;
    std::int32_t Kpdev = 0;
    bool Qttplt = false;
    Name<64> plotfile{};
};
// The plot program's chart flags.
struct PTFLAGS {
    bool Chartmode = false;  // a data file, not a plot file, is open for charts
    bool Topost = false;     // an export goes to PostScript, not HP-GL
    bool Chartout = false;   // a chart is about to be printed or exported
    bool Inhard = false;     // a chart is being redrawn for print or export
    bool Fileopen = false;   // a plot file or data file is open
};

PROBKEEP& probkeep();
PROBHEAD& probhead();
CTLHED& ctlhed();
PCPROGW& pcprogw();
TRANCNT& trancnt();
LPPLOT& lpplot();
GGLUNS& ggluns();
PTFLAGS& ptflags();
// Zeroes every record above (texts blank).

}  // namespace zolm
