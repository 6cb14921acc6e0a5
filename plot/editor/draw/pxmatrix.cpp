#include "plot/editor/draw/pxmatrix.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/flunit.h"
#include "platform/kit/base/trim.h"
#include "plot/editor/draw/pxframe.h"
#include "plot/editor/draw/pxmarker.h"
#include "plot/editor/draw/pxmsgbar.h"
#include "plot/editor/draw/pxpltpts.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxhpglnm.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggdraw.h"
#include "plot/graphics/gghcopy.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscreen.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {

namespace {

// The layout box: screen rows 14-22, columns 13-68.
constexpr int kLayoutBox = 111;
constexpr int kZoomFunction = 48, kPrintFunction = 62, kMoved = 68;

// Asks one number from 1 to most at row of the layout box; 0 after
// Escape. The field starts with the default.
int ask_number(int row, std::string_view question, int dflt, int most, const char* subkey) {
    kit::Screen& scr = sx_kit();
    const auto colour = sxscreen().attr(kMenu);
    std::string text = std::to_string(dflt);
    for (;;) {
        scr.write_at(kLayoutBox, row, 1, question);
        int len = static_cast<int>(text.size()), function = 0, key = 0;
        WXINPUT(kLayoutBox, row, 32, 2, WXFLIP(colour), text, len, 1, function, key);
        text = std::string(sx_trim(text.substr(0, static_cast<std::size_t>(len))));
        if (function == fn::kEscape) return 0;
        if (QISHELP(function)) {
            kit::ScreenImage box{};
            scr.save(box);
            if (SXHELP(5, "MATRIX", subkey)) scr.restore(box);
            continue;
        }
        if (function != fn::kEnter || text.empty()) continue;
        int n = 0;
        bool ok = text.size() <= 2;
        for (char c : text) ok = ok && c >= '0' && c <= '9';
        if (ok) n = std::stoi(text);
        if (ok && n >= 1 && n <= most) return n;
        text = std::to_string(dflt);
        SXERR("Number between 1 and " + std::to_string(most) + " needed.");
    }
}

// The rows of a page: at most 4, at most 2 in a program matrix.
int default_rows(int maxppy, bool programMatrix) {
    const int n = std::min(4, maxppy);
    return programMatrix ? std::min(2, n) : n;
}

}  // namespace

void PXMATDIM(kit::ImageSpan screen, int keep, PxMatrixLayout& m, bool programMatrix, int& key) {
    kit::Screen& scr = sx_kit();
    scr.save(screen);
    scr.define_window(kLayoutBox, 14, 13, 22, 68, static_cast<std::uint8_t>(sxscreen().attr(kMenu)), kit::kFrameSingle);
    scr.clear_window(kLayoutBox);
    const bool fixed = m.maxppx > 0;
    m.nplot = std::max(m.nplot, 1);
    m.nppx = keep;
    if (fixed) {
        m.maxppy = std::max(m.nplot / m.maxppx, 1);
        m.nppy = default_rows(m.maxppy, programMatrix);
        if (keep <= 0) m.nppx = std::min(5, m.maxppx);
        const std::string px = std::to_string(m.nppx), py = std::to_string(m.nppy);
        scr.write_at(kLayoutBox, 0, 1,
                     "There is a matrix of " + std::to_string(m.maxppx) + " by " + std::to_string(m.maxppy) +
                         " plots to display.");
        scr.write_at(kLayoutBox, 1, 1,
                     "The default is to display them " + std::to_string(m.nppx * m.nppy) + " at a time, in");
        scr.write_at(kLayoutBox, 2, 1, py + " row(s), each row containing " + px + " plot frames.");
    } else {
        m.maxppx = m.nplot;
        if (keep <= 0) {
            m.nppx = std::min(m.nplot, 4);
            for (int d : {3, 4, 5, 6})
                if (m.nplot % d == 0) m.nppx = d;
        }
        scr.write_at(kLayoutBox, 0, 1,
                     "There are " + std::to_string(m.nplot) + " plot frames to display.  \"Frames per");
        scr.write_at(kLayoutBox, 1, 1, "row\" will determine the total number of rows needed.");
        scr.write_at(kLayoutBox, 2, 1, "You may display up to this many rows per screen.");
    }
    m.nppx = std::clamp(m.nppx, 1, m.maxppx);
    const int columns = m.maxppx;
    for (;;) {
        const int nppx = ask_number(4, "How many plot frames per row? ", m.nppx, columns, "PPROW");
        if (nppx == 0) {
            key = fn::kEscape;
            break;
        }
        m.nppx = nppx;
        if (!fixed) {
            m.maxppx = nppx;
            m.maxppy = (m.nplot - 1) / nppx + 1;
            m.nppy = default_rows(m.maxppy, programMatrix);
        }
        if (m.nppy <= 1) break;
        const int nppy = ask_number(6, "How many rows per display?    ", m.nppy, m.maxppy, "PPCOL");
        if (nppy > 0) {
            m.nppy = nppy;
            break;
        }
        scr.write_at(kLayoutBox, 6, 1, std::string(40, ' '));
        if (!fixed) m.maxppx = columns;
    }
    scr.restore(screen);
}

void PXMATMOV(int& key, int& ppx, int& ppy, const PxMatrixLayout& m) {
    const int xmax = std::max(1, m.maxppx - m.nppx + 1), ymax = std::max(1, m.maxppy - m.nppy + 1);
    for (;;) {
        std::uint8_t ch = 0;
        int code = 0, f = 0;
        // The page is shown before the key is read: on the screen a
        // picture appears when its device presents it.
        gg_show_picture();
        SXGETKEY(ch, code, f);
        const int x = ppx, y = ppy;
        bool refused = false;
        // A move that would leave the limits is refused like a help key.
        auto step = [&refused](int& v, int by, int lo, int hi) {
            if ((by < 0 && v <= lo) || (by > 0 && v >= hi)) {
                refused = true;
                return;
            }
            v = std::clamp(v + by, lo, hi);
        };
        if (f == 0 && (ch == 'p' || ch == 'P')) f = kPrintFunction;
        switch (f) {
            case fn::kEscape:
            case fn::kEnter:
            case fn::kSelect:
                key = f == fn::kEscape ? fn::kEscape : fn::kEnter;
                return;
            case fn::kHome:
                ppx = 1;
                break;
            case fn::kUp:
                step(ppy, -1, 1, ymax);
                break;
            case fn::kDown:
                step(ppy, 1, 1, ymax);
                break;
            case fn::kPgUp:
                step(ppy, -m.nppy, 1, ymax);
                break;
            case fn::kPgDn:
                step(ppy, m.nppy, 1, ymax);
                break;
            case fn::kLeft:
                step(ppx, -1, 1, xmax);
                break;
            case fn::kRight:
                step(ppx, 1, 1, xmax);
                break;
            case fn::kEnd:
                ppx = xmax;
                break;
            case fn::kCtrlHome:
                ppx = ppy = 1;
                break;
            case fn::kCtrlPgUp:
                ppy = 1;
                break;
            case fn::kCtrlPgDn:
                ppy = ymax;
                break;
            case fn::kCtrlLeft:
                step(ppx, -m.nppx, 1, xmax);
                break;
            case fn::kCtrlRight:
                step(ppx, m.nppx, 1, xmax);
                break;
            case fn::kCtrlEnd:
                ppx = xmax;
                ppy = ymax;
                break;
            case kPrintFunction:
            case kZoomFunction:
                key = f;
                return;
            default:
                if (f >= 24 && !QISHELP(f)) {
                    key = f;
                    return;
                }
                refused = true;
        }
        if (!refused) {
            key = kMoved;
            return;
        }
        ppx = x;
        ppy = y;
        GGBEEP(false);
        PXMSGBAR(SXKEYCOD(sxscreen().fkey(kZoomFunction)) + " Zoom, Print, Edit Keys, Escape, or Enter");
    }
}

namespace {

// One page of the matrix: its bands and frame sizes (plot units) from the
// settings it started with.
constexpr float kLeastMatrixText = 0.08f;
class MatrixPages {
    // The least height of a matrix's texts, in inches: 7 device units (a
    // character cell of the screen) and never below kLeastMatrixText, so
    // that the texts stay legible on a plotter's or printer's fine units.
    static float least_text(float res) { return std::max(7 / res, kLeastMatrixText); }

public:
    MatrixPages(std::span<const std::int16_t> pindex, const PxMatrixLayout& m, bool program)
        : pindex_(pindex), m_(m), program_(program), base_(ggstate()) {
        GGSTATE& g = ggstate();
        // A terminal that shows the screen's picture in character cells
        // (80 by 25 over the page) writes each text in characters a cell
        // each: the frames' texts keep apart at that size there. Pixels
        // (and every export and printer) keep the strokes' sizes.
        if (ggluns().Kpdev == 1 && !g.Qexport && sx_kit().pictures_in_cells()) {
            cell_ = {g.GGsize[0] / 80, g.GGsize[1] / 25};
        }
        GGSIZES s = base_;
        const float xband = s.hchar(1) + s.hchar(2) + s.hchar(3) + 3 * s.Vspace;
        const bool sized = s.Sizeflag == 2;
        float top = 0;
        if (s.Titloc == -1) {
            title_y_ = s.Vspace;
            bottom_ = sized ? 2 * s.Vspace + s.hchar(4) : s.axsiz(1, 2);
        } else {
            title_y_ = g.GGsize[1] - s.hchar(4) - s.Vspace;
            top = s.hchar(4) + 2 * s.Vspace;
            bottom_ = sized ? 0 : s.axsiz(1, 2);
        }
        if (!program_) {
            top += s.hchar(1);
            if (sized) bottom_ += xband;
        } else if (pxheader().Nptype <= 4) {
            top += 2 * s.hchar(3) + s.Vspace;
        }
        // The title (and a program matrix's legend heading) over the page:
        // the first row's texts (a Y factor over its axis) stay under it.
        heading_ = s.Titloc == -1 ? 1.0e30f : g.GGsize[1] - top + (program_ ? 0 : s.hchar(1));
        own_ = !axes_shared();
        xband_ = sized || own_ ? xband : 0;
        height_ = (sized ? g.GGsize[1] - top - bottom_ : s.axsiz(2, 2)) / static_cast<float>(m.nppy);
        width_ = (2 * s.axsiz(3, 1) + s.axsiz(2, 1)) / static_cast<float>(m.nppx);
        left_ = s.axsiz(1, 1);
        page_ = s;
        if (sized) {
            const float res = g.GGres[1] > 0 ? g.GGres[1] : 100;
            const float least = least_text(res), most = static_cast<float>(std::max(m.nppx, m.nppy));
            auto shrink = [](float& v, float by, float floor) { v = std::max(v / by, floor); };
            if (page_.hchar(5) > least) shrink(page_.hchar(5), most, least);
            if (page_.hchar(1) > 0) shrink(page_.hchar(1), most, 2 / res);
            if (!program_ && page_.hchar(3) > least) {
                shrink(page_.hchar(2), static_cast<float>(m.nppy), least);
                shrink(page_.hchar(3), static_cast<float>(m.nppy), least);
            }
        }
        if (own_) {
            const float res = g.GGres[1] > 0 ? g.GGres[1] : 100;
            const float least = least_text(res), most = static_cast<float>(std::max(m.nppx, m.nppy));
            for (int i : {1, 2, 3})
                if (page_.hchar(i) > least) page_.hchar(i) = std::max(page_.hchar(i) / most, least);
            // Every frame has its own bands for its labels: under it the X
            // tick labels and X label, left of it the Y tick labels (six
            // characters) and the Y label, in the sizes the page gives them.
            const float r = g.GGres[0] > 0 ? g.GGres[1] / g.GGres[0] : 1;
            const float gap = page_.Vspace / most;
            xband_ = page_.hchar(1) + page_.hchar(2) + page_.hchar(3) + 3 * page_.Vspace;
            yband_ = std::min(s.axsiz(1, 1), (6 * page_.hchar(2) + page_.hchar(3) + page_.hchar(1)) * r + 3 * gap);
            // A frame ends a character short of the next frame's band, so
            // that the Y label at the band's left edge stands beside its own
            // frame, clear of this one's side and its ticks.
            apart_ = std::max(page_.hchar(2) * r + gap, 2 * cell_[0]);
            width_ = (s.axsiz(1, 1) + 2 * s.axsiz(3, 1) + s.axsiz(2, 1)) / static_cast<float>(m.nppx);
            left_ = 0;
        }
    }
    ~MatrixPages() { static_cast<GGSIZES&>(ggstate()) = base_; }

    // Draws the page whose top-left frame is matrix column ppx, row ppy on
    // the current device; the index of its last frame, or 0 after a read
    // error (reported).
    int draw(int ppx, int ppy) {
        const int p11 = (ppy - 1) * m_.maxppx + ppx - 1;
        int pick = p11;
        // Every page is fitted to the device from the settings the matrix
        // started with, not from the last frame of the page before: the
        // pages of one export share one scale.
        static_cast<GGSIZES&>(ggstate()) = base_;
        GGON(ptflags().Topost);
        if (ggluns().Kpdev == 0 || !ggstate().Qgraph) return pick;
        for (int ipy = 1; ipy <= m_.nppy && ppy + ipy - 1 <= m_.maxppy; ++ipy) {
            for (int ipx = 1; ipx <= m_.nppx && ppx + ipx - 1 <= m_.maxppx; ++ipx) {
                const int k = p11 + (ipy - 1) * m_.maxppx + ipx;
                if (k > m_.nplot) return pick;
                pick = k;
                last_ = {k, p11, ppx, ppy, ipx, ipy};
                if (!frame(ppx, ppy, ipx, ipy, k, last_row(ppy, ipy, k))) return 0;
            }
        }
        return pick;
    }
    // PICK, P11, PPX, PPY, IPX and IPY of the last frame drawn.
    const std::array<int, 6>& last() const { return last_; }
    // The frame under a point of the page (plot units), within the page.
    int pick_at(float x, float y, int ppx, int ppy) const {
        const int ipx = std::clamp(static_cast<int>((x - left_) / width_ + 1), 1, m_.nppx);
        const int ipy = std::clamp(m_.nppy - static_cast<int>((y - bottom_) / height_), 1, m_.nppy);
        return (ppy - 1) * m_.maxppx + ppx - 1 + (ipy - 1) * m_.maxppx + ipx;
    }
    std::array<float, 2> first_frame_centre() const { return {left_ + 0.5f * width_, bottom_ + 0.5f * height_}; }

private:
    // Whether the frame of index k in page row ipy is the last of its
    // matrix column on the page: it carries the X tick labels.
    bool last_row(int ppy, int ipy, int k) const {
        return ipy == m_.nppy || ppy + ipy - 1 == m_.maxppy || k + m_.maxppx > m_.nplot;
    }
    // The rooms of a frame's tick labels: its X labels end one character
    // before the first X label of the frame to its right, and its Y labels
    // half a line below the first Y label of the frame above, so that the
    // labels of neighbouring frames never run together.
    std::array<AxisLabelRoom, 2> label_rooms(int ppx, int ppy, int ipx, int ipy, int k) const {
        GGSTATE& g = ggstate();
        const float h = g.Hchar[1];
        std::array<AxisLabelRoom, 2> rooms{};
        rooms[0].cell = rooms[1].cell = cell_;
        rooms[0].floor = row_floor(ipy);
        PXHEADER next;
        // The first plot of the next matrix column, whose labels the frame
        // to the right writes.
        const auto next_column = static_cast<std::size_t>(ppx + ipx - 1);
        const bool right = ipx < m_.nppx && ppx + ipx <= m_.maxppx && k + 1 <= m_.nplot && last_row(ppy, ipy, k + 1) &&
                           next_column < pindex_.size() && next_column < static_cast<std::size_t>(m_.nplot);
        const std::int16_t column = right ? pindex_[next_column] : 0;
        if (right && column >= 1 && column <= pxglobal().Maxplt && read_header_record(column, next)) {
            const auto& t = next.TICLAB[0];
            std::string first(t.begin(), t.end());
            first.resize(kit::trim_right(first).size());
            if (!first.empty()) {
                const float tick = static_cast<float>(ipx) * width_ + left_ + g.axsiz(3, 1);
                rooms[0].hi = tick - gg_text_box(first, h, cell_)[0] / 2 - gg_text_box("0", h, cell_)[0];
            }
        }
        if (ipy > 1) {
            const float tick = static_cast<float>(m_.nppy - ipy + 1) * height_ + bottom_ + xband_ + g.axsiz(3, 2);
            rooms[1].hi = tick - gg_text_box("0", h, cell_)[1] / 2 - std::max(0.5f * h, cell_[1] / 2);
        } else {
            rooms[1].top = heading_over(ppx, ppy, ipx);
        }
        return rooms;
    }
    // The foot of page row ipy, where the frame below ends: the texts under
    // a frame above the last row stay over it, by half a tick label's
    // height (a character's strokes reach a little below its box).
    float row_floor(int ipy) const {
        if (ipy >= m_.nppy) return -1.0e30f;
        return static_cast<float>(m_.nppy - ipy) * height_ + bottom_ + 0.5f * ggstate().Hchar[1];
    }
    // Whether the plots share their axes the way the layout shares them:
    // every plot has the X variable (its X label) of the plot heading its
    // column, and the Y variable of the plot heading its row. A matrix of
    // plots of several variables laid out in other rows than those it was
    // written in does not: each frame is then drawn with its own axes and
    // labels, never with another variable's scale.
    bool axes_shared() const {
        const int n = std::min<int>(m_.nplot, static_cast<int>(pindex_.size()));
        std::vector<PXHEADER> h(static_cast<std::size_t>(std::max(n, 0)));
        for (int k = 0; k < n; ++k) {
            const std::int16_t plot = pindex_[static_cast<std::size_t>(k)];
            if (plot < 1 || plot > pxglobal().Maxplt || !read_header_record(plot, h[static_cast<std::size_t>(k)]))
                return true;  // reported when the frame is drawn
        }
        for (int k = 0; k < n; ++k) {
            const PXHEADER& p = h[static_cast<std::size_t>(k)];
            const PXHEADER& column = h[static_cast<std::size_t>(k % m_.maxppx)];
            const PXHEADER& row = h[static_cast<std::size_t>(k - k % m_.maxppx)];
            if (p.Xlabel != column.Xlabel) return false;
            if (px_axis(p, 11, 2) == 0 && px_axis(row, 11, 2) == 0 && p.Ylabel != row.Ylabel) return false;
        }
        return true;
    }
    // The rooms of a frame's tick labels when every frame has its own: its
    // X labels end before the band of the frame to its right, its Y labels
    // below the X band of the frame above.
    std::array<AxisLabelRoom, 2> own_rooms(int ppx, int ppy, int ipx, int ipy) const {
        const float h = ggstate().Hchar[1];
        std::array<AxisLabelRoom, 2> rooms{};
        rooms[0].cell = rooms[1].cell = cell_;
        rooms[0].floor = row_floor(ipy);
        if (ipx < m_.nppx) rooms[0].hi = static_cast<float>(ipx) * width_ + left_ + 0.5f * yband_;
        if (ipy > 1)
            rooms[1].hi = static_cast<float>(m_.nppy - ipy + 1) * height_ + bottom_ - std::max(0.5f * h, cell_[1]);
        else rooms[1].top = heading_over(ppx, ppy, ipx);
        return rooms;
    }
    // How high a first-row frame's Y texts (its factor over the axis) may
    // reach: under the page's title where the title (with a character's
    // room each side) stands over the band left of the frame's Y axis,
    // under a program matrix's legend heading anywhere.
    float heading_over(int ppx, int ppy, int ipx) const {
        const float under = heading_ - cell_[1] / 2;
        if (program_) return under;
        const int first = (ppy - 1) * m_.maxppx + ppx;
        PXHEADER h;
        if (!read(first, h)) return under;
        const std::string title = px_used(h.Title);
        if (title.empty()) return 1.0e30f;
        const int columns = std::max(std::min({m_.nppx, m_.maxppx - ppx + 1, m_.nplot - first + 1}), 1);
        const float centre = left_ + 0.5f * width_ * static_cast<float>(columns);
        const float half =
            0.5f * gg_text_box(title, page_.Hchar[3], cell_)[0] + gg_text_box("0", page_.Hchar[3], cell_)[0];
        const float lo = static_cast<float>(ipx - 1) * width_, hi = lo + left_ + yband_;
        return lo < centre + half && hi > centre - half ? under : 1.0e30f;
    }
    bool read(int index, PXHEADER& h) const {
        const std::int16_t n = pindex_[static_cast<std::size_t>(index - 1)];
        if (n >= 1 && n <= pxglobal().Maxplt && read_header_record(n, h)) return true;
        gg_clear_rows(0, 24);
        char text[64];
        std::snprintf(text, sizeof text, "READ ERROR in PXMATRIX,      CODE =%5d", static_cast<int>(n));
        gg_write(0, 0, text);
        gg_write(1, 0, "Press any key...");
        gg_wait_key();
        return false;
    }
    // Copies an axis' range (rows 1-4), exponent rows and tick labels.
    static void share(PXHEADER& to, int toCol, const PXHEADER& from, int fromCol) {
        for (int r : {1, 2, 3, 4, 9, 10}) px_axis(to, r, toCol) = px_axis(from, r, fromCol);
        for (std::size_t k = 0; k < 16; ++k)
            to.TICLAB[16 * static_cast<std::size_t>(toCol - 1) + k] =
                from.TICLAB[16 * static_cast<std::size_t>(fromCol - 1) + k];
    }
    bool frame(int ppx, int ppy, int ipx, int ipy, int k, bool lastRow) {
        GGSTATE& g = ggstate();
        PXHEADER xs, ys, own;
        if (!read(ppx + ipx - 1, xs) || !read((ppy + ipy - 2) * m_.maxppx + 1, ys) || !read(k, own)) return false;
        PXHEADER& h = pxheader();
        h = own;
        if (!own_) {
            share(h, 1, xs, 1);
            if (px_axis(own, 11, 2) == 0) share(h, 2, ys, px_axis(ys, 11, 2) != 0 ? 1 : 2);
        }
        static_cast<GGSIZES&>(g) = page_;
        g.axsiz(1, 1) = static_cast<float>(ipx - 1) * width_ + left_ + yband_;
        g.axsiz(1, 2) = static_cast<float>(m_.nppy - ipy) * height_ + bottom_ + xband_;
        g.axsiz(2, 1) = width_ - yband_ - apart_ - 2 * g.axsiz(3, 1);
        g.axsiz(2, 2) = height_ - xband_ - 2 * g.axsiz(3, 2);
        const PxFrame f = px_frame();
        px_frame_sides(f);
        const std::int16_t numpts = h.Numpts;
        PXPLTPTS(h.Ncurve == 0, f.origin, f.size);
        unsigned parts = 0;
        if (ipx == 1 || own_) parts |= kTextYTicks | kTextYLabel;
        if (lastRow || own_) parts |= kTextXTicks | kTextXLabel;
        if (ipy == 1) parts |= kTextLegend;
        if (own_) px_frame_texts(f, parts, own_rooms(ppx, ppy, ipx, ipy), static_cast<float>(ipx - 1) * width_, true);
        else px_frame_texts(f, parts, label_rooms(ppx, ppy, ipx, ipy, k), -1, true);
        if (program_ && h.Nptype <= 4) rgv_x_line(f, lastRow || own_);
        if (ipy == 1 && ipx == 1) heading(f, std::min({m_.nppx, m_.maxppx - ppx + 1, m_.nplot - k + 1}));
        // The plot keeps its own axes and settings; curves counted now
        // are stored.
        if (own.Ncurve != h.Ncurve || numpts != h.Numpts) {
            PXHEADER counted = own;
            counted.Ncurve = h.Ncurve;
            counted.Symbol = h.Symbol;
            counted.Numpts = h.Numpts;
            counted.Axis = own.Axis;
            write_header_record(own.Nplot, counted);
        }
        h = own;
        return true;
    }
    // A program plot keeps its X text in RGV-X: it goes under each frame,
    // where an ordinary plot has its X label (in the last row only when
    // the plot has no X label of its own there).
    static void rgv_x_line(const PxFrame& f, bool lastRow) {
        GGSTATE& g = ggstate();
        const PXHEADER& h = pxheader();
        if (lastRow && !px_used(h.Xlabel).empty()) return;
        std::string text;
        for (std::size_t i = 0; i < 8; ++i) text.append(h.RGV[i].begin(), h.RGV[i].end());
        text.resize(kit::trim_right(text).size());
        if (text.empty()) return;
        const float x = f.origin[0] + g.axsiz(3, 1) + 0.5f * g.axsiz(2, 1);
        px_label(x, px_xlabel_baseline(f), g.hchar(3), 0, g.pencode(3), text, 0, 1);
    }
    // The title over the page, centred on the columns of frames the page
    // shows (a last page may show fewer than the others), and, in a
    // program matrix, the legend heading with the curves' symbols.
    void heading(const PxFrame& f, int columns) {
        GGSTATE& g = ggstate();
        const PXHEADER& h = pxheader();
        const float left = left_, right = left + width_ * static_cast<float>(std::max(columns, 1));
        // The title's baseline is title_y_; its text hangs from its top.
        px_label(0.5f * (left + right), title_y_ + g.hchar(4), g.hchar(4), 0, g.pencode(4), px_used(h.Title), 0, 1);
        if (!program_ || h.Nptype > 4) return;
        std::string rgvt;
        for (std::size_t i = 10; i < 18; ++i) rgvt.append(h.RGV[i].begin(), h.RGV[i].end());
        rgvt.resize(kit::trim_right(rgvt).size());
        std::string text;
        switch (h.Nptype) {
            case 1:
                text = " Group Means -- Symbols for " + rgvt + " are:";
                break;
            case 2:
                text = " Variable Means -- Symbols are:";
                break;
            case 3:
                text = " Repeated Measures -- Symbols for " + rgvt + " are:";
                break;
            default:
                if (!rgvt.empty()) text = " Symbols for " + rgvt + " are:";
        }
        const float ht = g.hchar(3), top = f.origin[1] + f.size[1];
        const std::array<float, 2> lines{top + 2 * ht + g.Vspace, top + ht + 0.5f * g.Vspace};
        float box[2] = {0, 0};
        std::vector<float> adv;
        auto measure = [&](const std::string& s) {
            GGTXTBOX(s, static_cast<int>(s.size()), 0, ht, box, adv);
            return box[0];
        };
        int line = 0;
        float x = left;
        if (!text.empty()) {
            px_label(x, lines[0], ht, 0, g.pencode(3), text, -1, 1);
            x += measure(text + " ");
        }
        const float sym = ht;
        for (int c = 1; c <= std::min<int>(h.NLEG, 20); ++c) {
            const std::string name = "   = " + px_used(h.Legend[static_cast<std::size_t>(c - 1)]);
            const float w = sym + measure(name);
            if (x + w >= g.GGsize[0]) {
                if (line == 1) break;
                line = 1;
                x = left;
                if (x + w >= g.GGsize[0]) break;
            }
            const LegendSlot slot = px_legend_slot(h, c);
            gg_new_pen(slot.Symcolor > 0 ? slot.Symcolor : g.pencode(3));
            GGMOVE(x + 0.5f * sym, lines[static_cast<std::size_t>(line)] + 0.5f * ht, 0);
            GGSYMB(slot.Symcode, ht);
            px_label(x + sym, lines[static_cast<std::size_t>(line)], ht, 0, g.pencode(3), name, -1, 1);
            x += w;
        }
    }

    std::span<const std::int16_t> pindex_;
    PxMatrixLayout m_;
    bool program_;
    GGSIZES base_;
    GGSIZES page_;
    std::array<int, 6> last_{};
    bool own_ = false;  // each frame with its own axes and labels
    float title_y_ = 0, bottom_ = 0, left_ = 0, xband_ = 0, yband_ = 0, height_ = 1, width_ = 1;
    float apart_ = 0;                  // room kept right of each frame
    float heading_ = 1.0e30f;          // the bottom of the texts over the page
    std::array<float, 2> cell_{0, 0};  // a character cell of the screen, or none
};

// The debugging lines of the matrix (debug level above 2) on the console.
void debug_line(const std::string& head, std::span<const int> values) {
    std::string line = head;
    char buf[16];
    for (int v : values) {
        std::snprintf(buf, sizeof buf, "%6d", v);
        line += buf;
    }
    run_units().write_line(pcunits()[6], line);
}

void debug_entry(const PxMatrixLayout& m, std::span<const std::int16_t> pindex, const std::array<int, 3>& zoom) {
    debug_line(" PXMATRIX: NPPX,NPPY,MAXPPX,MAXPPY =", std::array<int, 4>{m.nppx, m.nppy, m.maxppx, m.maxppy});
    debug_line(" ZOOM(1..3)        =", zoom);
    run_units().write_line(pcunits()[6], " PINDEX(1.." + std::to_string(m.nplot) + ") =");
    for (int i = 0; i < m.nplot; i += 10) {
        std::vector<int> ten;
        for (int k = i; k < std::min(m.nplot, i + 10); ++k) ten.push_back(pindex[static_cast<std::size_t>(k)]);
        debug_line("", ten);
    }
}

// Prints the page shown on the hardcopy device and shows it again.
void print_page(MatrixPages& pages, int ppx, int ppy) {
    GGSTATE& g = ggstate();
    GGOFF();
    if (g.Hardcopy == 0) {
        gg_clear_rows(0, 24);
        gg_write(0, 0, "Hardcopy Print Not available.   Press any key to continue...");
        gg_wait_key();
    } else {
        GGLODDRV(g.Hardcopy);
        if (ggluns().Kpdev == g.Hardcopy) {
            gg_clear_rows(0, 24);
            sx_kit().set_cursor(1, 1);
            pages.draw(ppx, ppy);
            GGFLUSH(ptflags().Topost);
        }
        GGLODDRV(1);
    }
}

}  // namespace

void PXMATRIX(std::span<const std::int16_t> pindex, const PxMatrixLayout& layout, bool programMatrix,
              std::array<int, 3>& zoom, int& key) {
    GGSTATE& g = ggstate();
    PxMatrixLayout m = layout;
    m.nplot = std::clamp(m.nplot, 0, static_cast<int>(pindex.size()));
    m.maxppx = std::max(m.maxppx, 1);
    m.maxppy = std::max(m.maxppy, 1);
    m.nppx = std::clamp(m.nppx, 1, m.maxppx);
    m.nppy = std::clamp(m.nppy, 1, m.maxppy);
    key = fn::kEscape;
    if (m.nplot == 0) return;
    const std::int16_t current = pxheader().Nplot;
    const std::int16_t device = ggluns().Kpdev;
    int ppx = 1, ppy = 1;
    if (zoom[0] > 0) {
        zoom[0] = 0;
        ppx = std::clamp(zoom[1], 1, m.maxppx);
        ppy = std::clamp(zoom[2], 1, m.maxppy);
    }
    const bool debug = pcunits().ndebug() > 2;
    std::array<int, 6> lastFrame{};
    if (debug) debug_entry(m, pindex, zoom);
    px_load_stroke_font();
    const bool screen = !g.Qexport && device == 1;
    // An export of several pages writes one file per page.
    Name<64>& exported = ptflags().Topost ? ggnames().GGpsfile : ggnames().GGhpglfile;
    const Name<64> exportName = exported;
    const int files = (m.nplot - 1) / (m.nppx * m.nppy) + 1;
    std::string name = trimmed(exported), extension;
    int position = 0;
    if (g.Qexport && files > 1) {
        PXHPGLNM(m.nplot, files, name, position, extension, 1);
        put_text(exported, name);
    }
    {
        MatrixPages pages(pindex, m, programMatrix);
        if (!screen) {
            gg_clear_rows(0, 24);
            sx_kit().set_cursor(1, 1);
        }
        for (;;) {
            const int last = pages.draw(ppx, ppy);
            if (last == 0) {
                key = fn::kEscape;
                break;
            }
            if (!screen) {
                GGFLUSH(ptflags().Topost);
                key = 2;
                if (last >= m.nplot) break;
                ppx += m.nppx;
                if (ppx > m.maxppx) ppx = 1, ppy += m.nppy;
                if (g.Qexport) {
                    PXHPGLNM(m.nplot, files, name, position, extension, 2);
                    put_text(exported, name);
                }
                continue;
            }
            bool redraw = false;
            while (!redraw) {
                PXMATMOV(key, ppx, ppy, m);
                if (key == kMoved) {
                    redraw = true;
                } else if (key == fn::kEnter) {
                    if (last >= m.nplot) break;
                    ppx += m.nppx;
                    if (ppx > m.maxppx) ppx = 1, ppy += m.nppy;
                    redraw = true;
                } else if (key == kPrintFunction) {
                    print_page(pages, ppx, ppy);
                    redraw = true;
                } else if (key == kZoomFunction) {
                    const auto c = pages.first_frame_centre();
                    float x = c[0], y = c[1];
                    int step = 5, function = 0, k = 0;
                    PXMARKER(1, x, y, x, y, step, function, k);
                    if (function == fn::kEscape || QISHELP(function)) continue;
                    const int pick = pages.pick_at(x, y, ppx, ppy);
                    if (pick < 1 || pick > m.nplot) {
                        GGBEEP(false);
                        continue;
                    }
                    zoom = {pick, ppx, ppy};
                    key = kMoved;
                    break;
                } else {
                    break;
                }
            }
            if (!redraw) break;
            GGOFF();
        }
        lastFrame = pages.last();
    }
    exported = exportName;
    GGOFF();
    if (debug) {
        debug_line(" NPLOT, NPPX, NPPY, MAXPPX, MAXPPY =",
                   std::array<int, 5>{m.nplot, m.nppx, m.nppy, m.maxppx, m.maxppy});
        debug_line(" PICK, P11,  PPX, PPY, IPX, IPY    =", lastFrame);
        run_units().write_line(pcunits()[6], "Press any key...");
        gg_wait_key();
    }
    PXGETBUF(current);
    if (ggluns().Kpdev != device) GGLODDRV(device);
}

}  // namespace zolm
