// Colours on paper.
#include "platform/gkit/paper.h"

namespace zolm::gkit {

namespace {
// The inks of the colours that print as themselves, in hundredths.
constexpr std::array<std::array<int, 3>, 16> kInk{{{0, 0, 0},
                                                   {0, 0, 70},
                                                   {0, 60, 0},
                                                   {0, 55, 60},
                                                   {80, 0, 0},
                                                   {60, 0, 60},
                                                   {50, 30, 0},
                                                   {30, 30, 30},
                                                   {30, 30, 30},
                                                   {0, 0, 0},
                                                   {0, 0, 0},
                                                   {0, 0, 0},
                                                   {0, 0, 0},
                                                   {0, 0, 0},
                                                   {0, 0, 0},
                                                   {0, 0, 0}}};
}  // namespace

// Folds any screen colour onto one of the colours that print as themselves, so PaperRgb can index
// its ink table directly.
int PaperColour(int colour) {
    // C++ keeps the sign in %, so the second modulo moves negatives into 0..15: -1 gives -1, then
    // 15, then 15.
    const int c = (colour % 16 + 16) % 16;
    // Colour 7 goes up to 8 rather than down, and 15 goes to 0.
    if (c == 7) return 8;
    if (c == 15) return 0;
    // Colours 9 to 14 drop by 8, so 12 gives 4; 0 to 6 and 8 stay as they are.
    return c > 8 ? c - 8 : c;
}

// The index always lies in 0..8.
std::array<int, 3> PaperRgb(int colour) { return kInk[static_cast<std::size_t>(PaperColour(colour))]; }

}  // namespace zolm::gkit
