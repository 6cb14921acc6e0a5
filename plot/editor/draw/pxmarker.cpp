/*
 * Implements the editor's graphics cursor by inverting pixels inside the device's drawable area,
 * whose bounds come from driver words 13-16. PXXORPIX, PXWPIX and PXRPIX work on single pixels.
 * PXMARK1 builds the cross, box and cross-hair figures from PXXORPIX, so drawing the same figure
 * twice restores the picture. PXMARKER draws its figure, reads a key and erases the figure again
 * before it moves the cursor, cycles palette or background, changes the step, or returns.
 * Positions go to device units through px_device_unit and back by dividing by GGres.
 */
#include "plot/editor/draw/pxmarker.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "plot/editor/draw/pxmsgbar.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscreen.h"
#include "sx/core/sxkeys.h"

namespace zolm {

namespace {

// The driver word that holds the current pen; PXWPIX reads it so that it can put the pen back
// afterwards.
constexpr int kPenWord = 19;
// Vertical step in device units for step sizes 1-9; the horizontal step is this times the aspect.
// Step 5 moves 20 rows.
constexpr std::array<int, 9> kRowSteps{1, 3, 5, 10, 20, 30, 50, 75, 100};
constexpr int kCtrlP = 616, kCtrlB = 602;

struct Area {
    int x0, y0, x1, y1;
};

// Inclusive bounds: each check rejects only coordinates below x0/y0 or above x1/y1.
Area area() {
    const gkit::DriverImage& d = ggkit().Geodev();
    return {d.GdWord(13), d.GdWord(14), d.GdWord(15), d.GdWord(16)};
}

}  // namespace

int px_device_unit(float v, float res) {
    // Rounds half up, e.g. v = 1.234 and res = 100 give floor(123.9) = 123. NaN is caught before
    // clamping, and the clamp keeps the int conversion inside the 16-bit range.
    const double d = std::floor(static_cast<double>(v) * res + 0.5);
    if (std::isnan(d)) return 0;
    return static_cast<int>(std::clamp(d, -32768.0, 32767.0));
}

void PXXORPIX(int x, int y) {
    const Area a = area();
    if (x < a.x0 || x > a.x1 || y < a.y0 || y > a.y1) return;
    gkit::Kit& kit = ggkit();
    // At least 1 pen, so pens - 1 is never negative. With 16 pens a colour is XORed with 15, and a
    // second XOR gives the colour back.
    const int pens = std::max(kit.Geodev().GdWord(9), 1);
    const int c = kit.ReadPixel(x, y);
    PXWPIX(x, y, (pens - 1) ^ c);
}

void PXWPIX(int x, int y, int pen) {
    gkit::Kit& kit = ggkit();
    const int previous = kit.Geodev().GdWord(kPenWord);
    kit.NewPen(pen);
    kit.WritePixel(x, y);
    kit.NewPen(previous);
}

int PXRPIX(int x, int y) {
    const Area a = area();
    if (x < a.x0 || x > a.x1 || y < a.y0 || y > a.y1) return 0;
    return ggkit().ReadPixel(x, y);
}

void PXMARK1(int x1, int y1, int x2, int y2, int sx, int sy, int mode) {
    if (mode == kCursorCross) {
        PXXORPIX(x1, y1);
        // Arms are dotted, with a gap of gx and a length of at least four dots. For example, sx =
        // 10 gives gx = 4 and rx = 16, so dots fall at 4, 8, 12 and 16 on each side.
        const int gx = std::min(3, sx / 2) + 1, rx = std::max(sx, 4 * gx);
        for (int d = gx; d <= rx; d += gx) {
            PXXORPIX(x1 - d, y1);
            PXXORPIX(x1 + d, y1);
        }
        const int gy = std::min(3, sy / 2) + 1, ry = std::max(sy, 4 * gy);
        for (int d = gy; d <= ry; d += gy) {
            PXXORPIX(x1, y1 - d);
            PXXORPIX(x1, y1 + d);
        }
        return;
    }
    // A box draws a horizontal line through y1 between the two x values and a vertical line
    // through x1 between the two y values. A hair stretches both lines over the whole area.
    int xa = std::min(x1, x2), xb = std::max(x1, x2), ya = std::min(y1, y2), yb = std::max(y1, y2);
    if (mode == kCursorHair) {
        const Area a = area();
        xa = a.x0;
        xb = a.x1;
        ya = a.y0;
        yb = a.y1;
    } else if (mode != kCursorBox) {
        return;
    }
    for (int x = xa; x <= xb; x += 3) PXXORPIX(x, y1);
    for (int y = ya; y <= yb; y += 3) PXXORPIX(x1, y);
}

void PXMARKER(int mode, float x, float y, float& x2, float& y2, int& step, int& function, int& key) {
    GGSTATE& g = ggstate();
    gkit::Kit& kit = ggkit();
    const Area a = area();
    const int ax = px_device_unit(x, g.GGres[0]), ay = px_device_unit(y, g.GGres[1]);
    int px = ax, py = ay;
    if (step < 1 || step > 9) step = 5;
    const int width = a.x1 - a.x0 + 1, height = std::max(a.y1 - a.y0 + 1, 1);
    // Rounded width-to-height ratio, at least 1; height is kept at 1 or more to avoid dividing by
    // zero. For a 640 by 200 area, (640 + 100) / 200 = 3.
    const int aspect = std::max((width + height / 2) / height, 1);
    // The cursor's arms are a symbol height long.
    const int sx = std::max(px_device_unit(g.Hchar[4], g.GGres[0]), 2),
              sy = std::max(px_device_unit(g.Hchar[4], g.GGres[1]), 2);

    // Toggles the anchor's hair once. Mode 2 draws it, while modes 3 and 4 expect it to be shown
    // and take it off.
    if (mode >= 2 && mode <= 4) PXMARK1(ax, ay, ax, ay, 0, 0, kCursorHair);
    if (mode == 4) {
        x2 = x;
        y2 = y;
        return;
    }
    const int figure = mode == 2 ? kCursorBox : kCursorCross;
    for (;;) {
        PXMARK1(px, py, ax, ay, sx, sy, figure);
        gg_show_picture();
        std::uint8_t ch = 0;
        SXSTDKEY(ch, key, function);
        // Lower-case letters become capitals, and key follows them: 'a' (97) becomes 'A' (65).
        if (function == 0 && ch > '_') {
            ch = static_cast<std::uint8_t>(ch - 32);
            key = ch;
        }
        PXMARK1(px, py, ax, ay, sx, sy, figure);
        // A message on the bar lasts until the next key: the picture it
        // covered shows again, the anchor's hairs taken off while it does.
        if (mode >= 2) PXMARK1(ax, ay, ax, ay, 0, 0, kCursorHair);
        px_msgbar_close();
        if (mode >= 2) PXMARK1(ax, ay, ax, ay, 0, 0, kCursorHair);
        // Step 5 with aspect 3 moves 20 rows or 60 columns.
        const int rows = kRowSteps[static_cast<std::size_t>(step - 1)], cols = rows * aspect;
        int dx = 0, dy = 0;
        switch (function) {
            case fn::kUp:
                dy = rows;
                break;
            case fn::kDown:
                dy = -rows;
                break;
            case fn::kLeft:
                dx = -cols;
                break;
            case fn::kRight:
                dx = cols;
                break;
            case fn::kHome:
                dx = -cols, dy = rows;
                break;
            case fn::kPgUp:
                dx = cols, dy = rows;
                break;
            case fn::kEnd:
                dx = -cols, dy = -rows;
                break;
            case fn::kPgDn:
                dx = cols, dy = -rows;
                break;
            default:
                break;
        }
        if (dx != 0 || dy != 0) {
            // The cursor stays inside the area, and the loop continues without returning.
            px = std::clamp(px + dx, a.x0, a.x1);
            py = std::clamp(py + dy, a.y0, a.y1);
            continue;
        }
        const gkit::DriverImage& d = kit.Geodev();
        if (key == kCtrlP) {
            if (d.GdWord(11) > 0) {
                // Cycles through the palettes the device counts in word 11. The result is stored
                // in both GGSTATE and GGSIZES. Backgrounds use word 10 in the same way.
                g.Palette = static_cast<std::int16_t>(kit.SetPalette((g.Palette + 1) % d.GdWord(11)));
                ggsizes().Palette = g.Palette;
            }
            continue;
        }
        if (key == kCtrlB) {
            if (d.GdWord(10) > 0) {
                g.Bcolor = static_cast<std::int16_t>(kit.SetBackground((g.Bcolor + 1) % d.GdWord(10)));
                ggsizes().Bcolor = g.Bcolor;
            }
            continue;
        }
        if (function == 0 && ch >= '1' && ch <= '9') {
            step = ch - '0';
            continue;
        }
        break;
    }
    // Back to plot units; a zero resolution gives 0.
    x2 = g.GGres[0] == 0 ? 0 : static_cast<float>(px) / g.GGres[0];
    y2 = g.GGres[1] == 0 ? 0 : static_cast<float>(py) / g.GGres[1];
}

}  // namespace zolm
