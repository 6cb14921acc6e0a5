#include "plot/editor/draw/pxtagpt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "flib/runtime/base/numconv.h"
#include "platform/kit/base/trim.h"
#include "plot/editor/draw/pxfindpt.h"
#include "plot/editor/draw/pxmarker.h"
#include "plot/editor/draw/pxmsgbar.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggdraw.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscreen.h"
#include "plot/graphics/ggtext.h"
#include "plot/graphics/pltndx.h"
#include "sx/core/sxkeys.h"

namespace zolm {

namespace {

std::string used(std::string_view s) { return std::string(kit::trim_right(s)); }

std::string six(float v) {
    std::array<char, 6> buf{};
    buf.fill(' ');
    FTOA(buf, v, 1, 6);
    return std::string(buf.begin(), buf.end());
}

// The symbol code of a point's curve, without changing the header.
int symbol_of(const PXPOINT& p) {
    PXHEADER& h = pxheader();
    auto symbol = h.Symbol;
    std::int16_t ncurve = h.Ncurve;
    return PLTNDX(p.Psymb, symbol, ncurve, 16, h.Ncurve == 0).Symcode;
}

// Writes a tag text at the point in the pen position's plot, beside its
// symbol or centred on it.
void draw_tag(float px, float py, bool symbol, const std::string& text, int pen) {
    const GGSTATE& g = ggstate();
    if (text.empty()) return;
    const float h = g.Hchar[4];
    GGMOVE(symbol ? px + 0.5f * GGWIDTH(h) : px, py, 0);
    GGTEXT(h, 0, pen, text, static_cast<int>(text.size()), symbol ? -1 : 0, 0);
    GGMOVE(px, py, 0);
}

}  // namespace

bool px_placeholder_tag(std::string_view tag) { return tag.size() >= 8 && tag[0] == '(' && tag[7] == ')'; }

void PXGETTAG(std::string_view message, std::string& tag, int& count, int& function) {
    GGSTATE& g = ggstate();
    tag.assign(8, ' ');
    count = 0;
    with_bitmap_font([&] {
        PXMSGBAR("");
        const float h = kBitmapCharHeight;
        float box[2] = {0, 0};
        std::vector<float> adv;
        GGTXTBOX("W", 1, 0, h, box, adv);
        const float w = box[0];
        const float y = 0.5f * h + g.Vspace;
        GGMOVE(w, y, 0);
        // Where GGTEXT notes the message's box (left-justified: from the
        // pen, half a character on and back).
        const float left = (g.GGxy[0] + adv[1]) - adv[1], row = g.GGxy[1];
        GGTEXT(h, 0, g.Pencode[2], message, static_cast<int>(message.size()), -1, 0);
        const float end = g.GGxy[0];
        auto draw = [&](int i, int pen) {
            GGMOVE(end + static_cast<float>(i) * w, y, 0);
            gg_new_pen(pen);
            GGSYMB(-static_cast<unsigned char>(tag[static_cast<std::size_t>(i - 1)]), h);
        };
        // For a screen that shows texts in character cells, the message
        // and the tag as typed so far go as one text in the place of the
        // message's own (the same start and row): characters are wider
        // than the strokes, and a tag noted apart from the message would
        // land on the message's last characters.
        const std::string shown = gg_cell_text(message);
        auto note = [&] {
            gg_new_pen(g.Pencode[2]);
            const auto typed = static_cast<std::size_t>(count);
            ggkit().NoteLabel(left, row - box[1] / 2, typed > 0 ? end + (static_cast<float>(typed) + 0.5f) * w : end,
                              row + box[1] / 2, false, typed > 0 ? shown + " " + tag.substr(0, typed) : shown);
        };
        for (;;) {
            std::uint8_t ch = 0;
            int code = 0;
            gg_show_picture();
            SXGETKEY(ch, code, function);
            if (function == fn::kEscape) {
                tag.assign(8, ' ');
                count = 0;
                PXMSGBAR("Nothing Tagged");
                return;
            }
            if (function == fn::kEnter) return;
            if (function == 0 && ch >= ' ' && count < 8) {
                tag[static_cast<std::size_t>(count)] = static_cast<char>(ch);
                ++count;
                draw(count, g.Pencode[2]);
                note();
            } else if (function == fn::kBackspace && count >= 1) {
                draw(count, 0);
                gg_new_pen(g.Pencode[2]);
                tag[static_cast<std::size_t>(count - 1)] = ' ';
                --count;
                note();
            } else {
                GGBEEP(false);
            }
        }
    });
}

void px_tag_point(std::span<const std::int16_t> selection, std::span<std::int32_t> ptcount, int npick, int thisplot,
                  std::int32_t jdfirst, float& x, float& y, TagAnswers answers) {
    GGSTATE& g = ggstate();
    const FoundPoint f = PXFINDPT(selection, ptcount, npick, thisplot, jdfirst, x, y, 2);
    if (f.record <= 0 || f.in_legend) {
        PXMSGBAR("No Points to Tag");
        return;
    }
    PXPOINT p = pxpoint();
    const std::int16_t shownPlot = pxheader().Nplot;
    PXGETBUF(p.Plotnum);
    const std::string_view old(p.Ptag.data(), p.Ptag.size());
    std::string shownOld(old);
    if (px_placeholder_tag(old)) {
        char num[16];
        std::snprintf(num, sizeof num, "%4d", static_cast<int>(std::clamp(f.number, -999, 9999)));
        shownOld = "PT# " + std::string(num);
    }
    // The group hosts' viewer names the point "PT#(x, y)"; either way a
    // placeholder, which is no tag of the user's, shows as the point's
    // number.
    const bool host = answers == TagAnswers::erase_on_empty;
    const std::string message =
        (host ? "PT#(" : "(") + six(p.Xval) + ", " + six(p.Yval) + ")  OLD TAG: " + shownOld + "   NEW TAG:";

    GGPOST(p.Xval, p.Yval, 1);
    x = g.GGxy[0];
    y = g.GGxy[1];
    const int px = px_device_unit(x, g.GGres[0]), py = px_device_unit(y, g.GGres[1]);
    const int size = std::clamp(px_device_unit(3 * g.Hchar[4], g.GGres[1]), 0, 1000);
    // The picture under the bar is kept before the cursor is drawn, so
    // that the bar, when the prompt goes, gives it back without the cursor.
    px_msgbar_keep();
    PXMARK1(px, py, px, py, size, size, kCursorCross);
    std::string typed;
    int count = 0, function = 0;
    PXGETTAG(message, typed, count, function);
    PXMARK1(px, py, px, py, size, size, kCursorCross);
    if (function != fn::kEnter) {
        PXGETBUF(shownPlot);
        return;
    }
    // The tag is taken: its prompt goes, and the plot under the bar shows
    // again.
    px_msgbar_close();
    std::string tag = typed, drawn;
    std::int16_t kind = 11;
    if (answers == TagAnswers::erase_on_empty && used(typed).empty()) {
        tag.clear();
        kind = 10;
        drawn.assign(used(old).size(), 'X');
        PXMSGBAR("(Erased)");
    } else if (count == 0) {
        tag = shownOld;
        drawn = used(shownOld);
    } else if (used(typed).empty()) {
        tag = "(Erased)";
        kind = 10;
        drawn.assign(used(old).size(), 'X');
    } else {
        drawn = used(typed);
    }
    // The tag drawn at the point now, which a new tag replaces (an erased
    // one is struck out with X's instead).
    const std::string shown =
        kind == 11 && p.Linecode == 11 && !px_placeholder_tag(old) ? std::string(used(old)) : std::string();
    p.Ptag = Text<8>{};
    p.Ptag.fill(' ');
    std::copy_n(tag.begin(), std::min<std::size_t>(tag.size(), 8), p.Ptag.begin());
    p.Linecode = kind;
    if (!write_point_record(f.record, p)) {
        PXGETBUF(shownPlot);
        return;
    }
    draw_tag(x, y, symbol_of(p) != 0, shown, 0);
    draw_tag(x, y, symbol_of(p) != 0, drawn, g.Pencode[4]);

    // The same point of the other selected plots.
    if (thisplot > 0) {
        const int n = std::min<int>({npick, static_cast<int>(selection.size()), static_cast<int>(ptcount.size())});
        std::vector<std::int32_t> counter(static_cast<std::size_t>(std::max(n, 0)), 0);
        int walk = n;
        PXPOINT q;
        for (std::int32_t rec = std::max(jdfirst, 1); walk > 0 && rec < pxglobal().Maxdata; ++rec) {
            if (!read_point_record(rec, q) || q.Linecode == 9999) break;
            const int slot = PXUSEPT(q.Plotnum, selection, n, 0);
            if (slot == 0) continue;
            if (q.Linecode == -1) {
                --walk;
                continue;
            }
            if (slot == thisplot || ptcount[static_cast<std::size_t>(slot - 1)] == -1) continue;
            if (q.Linecode != 10 && q.Linecode != 11) continue;
            if (++counter[static_cast<std::size_t>(slot - 1)] != f.number) continue;
            q.Ptag = p.Ptag;
            q.Linecode = kind;
            if (!write_point_record(rec, q)) break;
        }
    }
    PXGETBUF(shownPlot);
}

void PXTAGPT(std::span<const std::int16_t> selection, std::span<std::int32_t> ptcount, int npick, int thisplot,
             std::int32_t jdfirst, float& x, float& y) {
    px_tag_point(selection, ptcount, npick, thisplot, jdfirst, x, y, TagAnswers::keep_on_empty);
}

}  // namespace zolm
