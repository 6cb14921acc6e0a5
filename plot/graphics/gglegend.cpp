// The legend box.
#include "plot/graphics/gglegend.h"

#include <algorithm>
#include <vector>

#include "plot/graphics/ggdraw.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggtext.h"

namespace zolm {

namespace {

// Draws a plot's legend: a frame at the box edges the header's axis array gives, then one row for
// each curve slot with a nonzero legend number, at most kMaxEntries rows, sorted by curve and then
// by slot. Each row has a line sample or a hatched bar, the slot's symbol and its text, all scaled
// by one character height that fits both the box's height and its widest text.
constexpr std::size_t kMaxEntries = 20;

struct Entry {
    int key;
    std::string text;
};

// Width in inches of text drawn horizontally at height h: the first of the two sizes GGTXTBOX
// returns.
float text_width(const std::string& text, float h) {
    float box[2] = {0, 0};
    std::vector<float> adv;
    GGTXTBOX(text, static_cast<int>(text.size()), 0, h, box, adv);
    return box[0];
}

std::string trimmed_text(std::string s) {
    s.resize(static_cast<std::size_t>(GGSTRLEN(s, static_cast<std::int32_t>(s.size()))));
    return s;
}

}  // namespace

void GGLEGEND(std::span<const std::string> legend, std::int16_t nleg, std::span<const float, 30> axis,
              const std::array<float, 2>& org, const std::array<float, 2>& size,
              std::span<const std::int32_t, 64> legendNumber, const LegendUnpack& unpack) {
    // Axis is column-major with 15 rows and 1-based indices, so a(7, 2) reads axis[21].
    auto a = [&axis](int row, int col) { return axis[static_cast<std::size_t>(row - 1 + 15 * (col - 1))]; };
    const float xl = a(7, 1) * size[0] + org[0], xr = a(8, 1) * size[0] + org[0];
    float yt = a(7, 2) * size[1] + org[1], yb = a(8, 2) * size[1] + org[1];
    const float W = xr - xl, H = yt - yb;
    if (!(W > 0) || !(H > 0) || nleg <= 0) return;
    const GGSTATE& g = ggstate();
    float h0 = ggkit().CharacterHeight();
    if (!(h0 > 0)) h0 = g.Hchar[3] > 0 ? g.Hchar[3] : 0.1f;

    std::vector<Entry> entries;
    float widest = 0;
    for (int c = 1; c <= 64 && entries.size() < kMaxEntries; ++c) {
        const int n = legendNumber[static_cast<std::size_t>(c - 1)];
        if (n == 0) continue;
        const LegendSlot slot = unpack(c);
        std::string text = n >= 1 && static_cast<std::size_t>(n) <= legend.size()
                               ? trimmed_text(legend[static_cast<std::size_t>(n - 1)].substr(0, 20))
                               : std::string();
        widest = std::max(widest, text_width(text, h0));
        // The key sorts by curve, then by slot: curve 3 and slot 12 give 312. upper_bound keeps
        // the vector sorted as each entry is inserted.
        const Entry e{slot.curve * 100 + c, std::move(text)};
        entries.insert(std::upper_bound(entries.begin(), entries.end(), e,
                                        [](const Entry& x, const Entry& y) { return x.key < y.key; }),
                       e);
    }
    const float mw = widest / h0;
    const float cw = text_width("W", h0) / h0;
    // Box height in quarter character heights: 1.25 h for each row plus 0.75 h; nleg 2 gives 13,
    // so a 1.3 inch box allows h = 0.4.
    const float lines = 5.0f * static_cast<float>(nleg) + 3.0f;
    const float h = std::min({4 * H / lines, W / (6 * cw + mw), g.Hchar[3]});
    const float hs = std::min(h, g.Hchar[4]);
    // The width left beside the widest text is split into six parts u: the sample spans u to 4u,
    // the symbol sits at 2.5u, and the text starts at 5u and ends u from the right edge.
    const float u = (W - h * mw) / 6;
    const float l = 1.25f * h;
    // A box whose top lies in the upper half of the frame keeps its top edge and gives up its
    // unused height at the bottom; any other box keeps its bottom edge.
    if (a(7, 2) > 0.5f) {
        yb = yt - lines * h / 4;
    } else {
        yt = yb + lines * h / 4;
    }

    gkit::Kit& kit = ggkit();
    if (kit.Geodev().GdWord(19) != g.Pencode[0]) kit.NewPen(g.Pencode[0]);
    GGMOVE(xl, yt, 0);
    GGDRAW(xr, yt, 0);
    GGDRAW(xr, yb, 0);
    GGDRAW(xl, yb, 0);
    GGDRAW(xl, yt, 0);

    float y = yt + 0.25f * h;
    for (const Entry& e : entries) {
        // Brought back into 0..99 even for a negative key: curve -1 with slot 5 gives -95, and
        // (-95 % 100 + 100) % 100 is 5.
        const int c = ((e.key % 100) + 100) % 100;
        const LegendSlot slot = unpack(c);
        y -= l;
        if (slot.Lintyp == 2) {
            GGBOX(xl + 2.5f * u, y + l / 3, 0, xl + u, y - l / 3, xl + u, xl + 4 * u,
                  static_cast<std::int16_t>(slot.Linpat), static_cast<std::int16_t>(slot.lincolor));
        } else if (slot.Linpat != 0) {
            GGMOVE(xl + u, y, 0);
            GGLINE(xl + 4 * u, y, 0, static_cast<std::int16_t>(slot.Linpat), static_cast<std::int16_t>(slot.lincolor));
        }
        GGMOVE(xl + 2.5f * u, y, 0);
        if (slot.Symcode != 0) {
            if (kit.Geodev().GdWord(19) != slot.Symcolor) kit.NewPen(slot.Symcolor);
            GGSYMB(slot.Symcode > 31 ? -slot.Symcode : slot.Symcode, hs);
        }
        GGMOVE(xl + 5 * u, y, 0);
        GGTEXT(h, 0, g.Pencode[4], e.text, static_cast<int>(e.text.size()), -1, 0);
    }
    GGMOVE(xr, yb, 0);
}

}  // namespace zolm
