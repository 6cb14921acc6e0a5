/*
 * Runs a modal colour picker for one of the seven named colours. MXCOLOR splits the incoming
 * attribute into a background row and a foreground column, draws an 8-by-16 grid and passes each
 * key to mx_color_key. mx_color_key moves that shared cursor in place and returns a step. MXCOLOR
 * maps the step to a redraw, a leave, or a bad-key report through SXBADKEY. Only Enter writes the
 * chosen cell back as the attribute.
 */
#include "menu/mxcolor.h"

#include <array>
#include <string>

#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/widgets/sxloop.h"

namespace zolm {

namespace {

constexpr int kBackgrounds = 8;
constexpr int kForegrounds = 16;
constexpr int kGridRow = 6;     // screen row of background 0
constexpr int kGridColumn = 8;  // screen column of foreground 0
constexpr int kCellWidth = 4;

constexpr std::array<const char*, 7> kNames = {"Normal Text",  "Edit Mark",  "Menu Text", "Menu Hilight",
                                               "Menu Reverse", "Title Bars", "Error Msgs"};

// Keeps the result in 0..n-1 even for negative v: wrap(-1, 8) is (-1 % 8 + 8) % 8 = 7, so Up from
// background 0 lands on 7.
int wrap(int v, int n) { return (v % n + n) % n; }

}  // namespace

ColorStep mx_color_key(int function, int& background, int& foreground) {
    switch (function) {
        case fn::kEnter:
            return ColorStep::accept;
        case fn::kEscape:
            return ColorStep::leave;
        case fn::kUp:
            background = wrap(background - 1, kBackgrounds);
            break;
        case fn::kDown:
            background = wrap(background + 1, kBackgrounds);
            break;
        case fn::kLeft:
            foreground = wrap(foreground - 1, kForegrounds);
            break;
        case fn::kRight:
            foreground = wrap(foreground + 1, kForegrounds);
            break;
        case fn::kPgUp:
            background = 0;
            break;
        case fn::kPgDn:
            background = kBackgrounds - 1;
            break;
        case fn::kHome:
            background = 0;
            foreground = 0;
            break;
        case fn::kEnd:
            foreground = kForegrounds - 1;
            break;
        default:
            return ColorStep::invalid;
    }
    return ColorStep::moved;
}

void MXCOLOR(std::int32_t& attribute, int number, int& status) {
    // An attribute outside 0..127 starts the cursor at cell 0. Otherwise 37, for example, gives
    // background 37 / 16 = 2 and foreground 37 % 16 = 5.
    const int a = attribute >= 0 && attribute < kBackgrounds * kForegrounds ? attribute : 0;
    int background = a / kForegrounds;
    int foreground = a % kForegrounds;
    // A number outside 1..7 falls back to the first name, keeping the kNames index in range.
    const int n = number >= 1 && number <= 7 ? number : 1;
    // The name padded to its 12 characters.
    std::string name = kNames[static_cast<std::size_t>(n - 1)];
    name.resize(12, ' ');
    const std::string prompt = "Use arrow keys to select color for \"" + name + "\", then press ENTER";
    const int menu = sxscreen().attr(kMenu);

    const auto draw = [&] {
        // Clears rows 3 to 14, which hold the prompt on row 4 and the grid on rows 6 to 13.
        sx_clear_rows(kGridRow - 3, kGridRow + kBackgrounds, menu);
        sx_put(kGridRow - 2, kGridColumn, prompt, menu);
        for (int b = 0; b < kBackgrounds; ++b)
            for (int f = 0; f < kForegrounds; ++f) {
                const bool cursor = b == background && f == foreground;
                // Each cell is drawn in the attribute it stands for, b * 16 + f, so the grid shows
                // every colour pair.
                sx_put(kGridRow + b, kGridColumn + f * kCellWidth, cursor ? " XX " : " ** ", b * kForegrounds + f);
            }
    };
    // Stays 1 unless Enter is pressed, so leaving with Escape keeps the attribute unchanged.
    status = 1;
    sx_modal(draw, [&](const SxKey& key) {
        switch (mx_color_key(key.function, background, foreground)) {
            case ColorStep::accept:
                attribute = background * kForegrounds + foreground;
                status = 2;
                return SxStep::leave;
            case ColorStep::leave:
                return SxStep::leave;
            case ColorStep::moved:
                return SxStep::redraw;
            case ColorStep::invalid:
                SXBADKEY(key.code, key.function);
                return SxStep::keep;
        }
        return SxStep::keep;
    });
}

}  // namespace zolm
