/*
 * Sorts the current plot's point records by up to four numeric keys and writes them again as a new
 * run at the end of the point work file. PXSORT collects the keys in a four-field dialog and
 * passes them to px_sort_points. px_sort_points reads the plot's points, builds a four-word key
 * row per point and orders the rows with PXINTSRT. It then writes the kinds 8 and 9, the sorted
 * points, an end record and a sentinel, starting where the old sentinel stood. Npdata and Maxdata
 * are set to the new run as it is written; a failure puts both back, and the header record is
 * written last.
 */
#include "plot/editor/menus/pxsort.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>

#include "platform/kit/base/trim.h"
#include "plot/editor/menus/pxlist.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxmsgbox.h"
#include "plot/editor/work/pxwork.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {

namespace {

// The words follow the key ids, so key k reads word k-1.
constexpr int kWidth = 4;  // X, Y, identifier, curve number

struct SortEntry {
    PXPOINT point;
    std::array<float, kWidth> words{};
};

// The stage number, 1 to 5, names which write failed: kept records, sorted points, end record,
// sentinel or header.
std::string stage_error(int stage) {
    char text[64];
    std::snprintf(text, sizeof text, "Error (%2d) on work file.  Sort aborted.", stage);
    return text;
}

}  // namespace

// n drops any words past the last whole entry, and width 0 gives an empty order. For example,
// entries {3,0,0,0, 2,0,0,0} with width 4 and keys {1} give {1,0}.
std::vector<int> PXINTSRT(std::span<const float> entries, int width, std::span<const int> keys) {
    const int n = width > 0 ? static_cast<int>(entries.size()) / width : 0;
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    auto word = [&](int e, int k) { return entries[static_cast<std::size_t>(e * width + k - 1)]; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int k : keys) {
            // Keys outside 1..width are skipped, so they never decide an order.
            if (k < 1 || k > width) continue;
            const float x = word(a, k), y = word(b, k);
            if (x < y) return true;
            if (y < x) return false;
        }
        return false;
    });
    return order;
}

bool px_sort_points(std::span<const int> keys) {
    PXHEADER& h = pxheader();
    PXGLOBAL& g = pxglobal();
    const std::int32_t oldNpdata = h.Npdata;
    const std::int32_t oldMaxdata = g.Maxdata;
    bool byCurve = false;
    // Words 2 and 3 are filled only when some key, of either sign, names 3 or 4; otherwise they
    // stay 0 and no curve lookup is made.
    for (int k : keys) byCurve = byCurve || std::abs(k) >= 3;
    // The sorted list goes over the end record of the points: a list that
    // could not be written whole puts it back and leaves the plot as it was.
    PXPOINT oldEnd;
    // The record at Maxdata is read before the new run overwrites it, so a failed write can put it
    // back.
    const bool hadEnd = read_point_record(oldMaxdata, oldEnd);
    auto fail = [&](const std::string& message) {
        SXERR(message);
        h.Npdata = oldNpdata;
        g.Maxdata = oldMaxdata;
        return false;
    };
    // A write the system refused: the work file and its reason named.
    auto write_failed = [&](int stage) {
        const std::string why = plot_work_file_failure();
        h.Npdata = oldNpdata;
        g.Maxdata = oldMaxdata;
        if (hadEnd) write_point_record(oldMaxdata, oldEnd);
        message_box({why, stage_error(stage)});
        return false;
    };

    SXERR("Extracting Keys ...");
    std::vector<PXPOINT> kept;  // kinds 8 and 9
    std::vector<SortEntry> entries;
    // The curve numbers come from a copy of the curve table: sorting moves
    // points and changes no curve.
    ListedCurves curves(h);
    // The scan stops before Maxdata, the sentinel's record, with the same stops as the listing.
    for (std::int32_t rec = std::max<std::int32_t>(oldNpdata, 1); rec < oldMaxdata; ++rec) {
        PXPOINT p;
        if (!read_point_record(rec, p)) break;
        if (p.Linecode == 9999) break;
        if (p.Plotnum != h.Nplot) continue;
        if (p.Linecode == -1) break;
        // Kinds 8 and 9 keep their order and are written ahead of the sorted points; every other
        // kind of the plot is sorted.
        if (p.Linecode == 8 || p.Linecode == 9) {
            kept.push_back(p);
            continue;
        }
        SortEntry e{p, {p.Xval, p.Yval, 0, 0}};
        if (byCurve) {
            // The identifier is compared by the unsigned byte value of the symbol's first
            // character.
            e.words[2] = static_cast<unsigned char>(p.Psymb[0]);
            e.words[3] = static_cast<float>(curves.curve(p));
        }
        entries.push_back(e);
        // The count is checked after the push, so the 501st point aborts the sort before anything
        // is written.
        if (static_cast<int>(entries.size()) > kMaxSortPoints)
            return fail("Too many points to sort.  Maximum is" + std::string(" 500") + ".");
    }
    // The list is written from the work file's end record on.
    h.Npdata = g.Maxdata;
    std::int32_t at = g.Maxdata;
    for (const PXPOINT& p : kept)
        if (!write_point_record(at++, p)) return write_failed(1);

    std::vector<float> words;
    for (SortEntry& e : entries) {
        for (int k : keys)
            if (k < 0) e.words[static_cast<std::size_t>(-k - 1)] *= -1;
        words.insert(words.end(), e.words.begin(), e.words.end());
    }
    char sorting[48];
    std::snprintf(sorting, sizeof sorting, "  Sorting%4d points...", static_cast<int>(entries.size()));
    SXERR(sorting);
    std::vector<int> positions;
    // The signs are already in the words, so PXINTSRT gets the key positions only.
    for (int k : keys) positions.push_back(std::abs(k));
    for (int i : PXINTSRT(words, kWidth, positions)) {
        PXPOINT p = entries[static_cast<std::size_t>(i)].point;
        p.Plotnum = h.Nplot;
        if (!write_point_record(at++, p)) return write_failed(2);
    }
    PXPOINT end;
    // The -1 end record and the 9999 sentinel after it are what every scan of the points stops on.
    end.Plotnum = end.Dataflag = h.Nplot;
    end.Linecode = -1;
    end.Xval = end.Yval = -1;
    end.Psymb = {'$', 'E', 'O', 'D'};
    end.Ptag = {'$', 'E', 'O', 'D', '$', 'E', 'O', 'D'};
    if (!write_point_record(at++, end)) return write_failed(3);
    PXPOINT sentinel = end;
    sentinel.Linecode = 9999;
    sentinel.Xval = sentinel.Yval = 9999;
    sentinel.Psymb = {'$', 'E', 'O', 'F'};
    sentinel.Ptag = {'$', 'E', 'O', 'F', '$', 'E', 'O', 'F'};
    if (!write_point_record(at, sentinel)) return write_failed(4);
    // Maxdata points at the sentinel, so the next sort writes its run over it.
    g.Maxdata = at;
    if (!write_header_record(h.Nplot, h)) return write_failed(5);
    SXERR("");
    return true;
}

namespace {

// The sort box: screen rows 8-22, columns 9-70.
constexpr int kSortBox = 111;
// The input column of each key field; the label columns are in kKeyLabels, and both are window
// columns.
constexpr std::array<int, 4> kKeyColumns{14, 27, 40, 53};
constexpr std::array<std::pair<int, const char*>, 4> kKeyLabels{
    {{1, "Primary Key:"}, {18, "2nd Key:"}, {31, "3rd Key:"}, {44, "4th Key:"}}};

}  // namespace

bool PXSORT() {
    kit::Screen& scr = sx_kit();
    const SXSCREEN& s = sxscreen();
    kit::ScreenImage saved{};
    scr.save(saved);
    const std::int32_t colour = s.attr(kMenu);
    scr.define_window(kSortBox, 8, 9, 22, 70, static_cast<std::uint8_t>(colour), kit::kFrameSingle);
    scr.clear_window(kSortBox);
    const std::array<std::pair<int, const char*>, 7> lines{
        {{0, " Key Id        Sort Field"},
         {2, "1        X-Coordinate of Points."},
         {3, "2        Y-Coordinate of Points."},
         {4, "3        ZOLM Identifier"},
         {5, "4        Curve Number"},
         {7, "Enter 1 to 4 \"Key Id\" values.  Enter negative value for"},
         {8, "descending sort order."}}};
    for (const auto& [row, text] : lines) scr.write_at(kSortBox, row, 1, text);
    scr.write_at(kSortBox, 10, 1, "Primary Key: XX  2nd Key: XX  3rd Key: XX  4th Key: XX");
    std::array<std::string, 4> text{};
    std::array<int, 4> value{};
    // The fields start blank: their blanks are written as they are (a
    // negative window number), never trimmed away.
    for (int c : kKeyColumns) WXBLDW(-kSortBox, 10, c, "  ", WXFLIP(colour));
    int field = 0, nkeys = 0;
    bool sorted = false;
    for (;;) {
        const auto& [lc, label] = kKeyLabels[static_cast<std::size_t>(field)];
        // The field being edited has its label shown bright, and the label is dimmed again once
        // input ends.
        WXBLDW(kSortBox, 10, lc, label, WXBRIT(colour));
        std::string t = text[static_cast<std::size_t>(field)];
        int len = static_cast<int>(t.size()), function = 0, key = 0;
        WXINPUT(kSortBox, 10, kKeyColumns[static_cast<std::size_t>(field)], 2, WXFLIP(colour), t, len, -1, function,
                key);
        WXBLDW(kSortBox, 10, lc, label, colour);
        // len can come back negative, so it is clamped before the text is cut to it.
        t = t.substr(0, static_cast<std::size_t>(std::max(len, 0)));
        t = std::string(kit::trim(t));
        // Escape leaves without sorting, even when keys were typed.
        if (function == fn::kEscape) break;
        if (!t.empty()) {
            char* end = nullptr;
            const long v = std::strtol(t.c_str(), &end, 10);
            // Only a whole integer from -4 to 4, other than 0, is taken; "5" or "1a" shows Bad
            // Number and the same field is asked again.
            if (end != t.c_str() + t.size() || v < -4 || v > 4 || v == 0) {
                SXERR("Bad Number");
                continue;
            }
            text[static_cast<std::size_t>(field)] = t;
            value[static_cast<std::size_t>(field)] = static_cast<int>(v);
            nkeys = std::max(nkeys, field + 1);
        } else {
            // A blank field clears itself and every later field, so the keys always run unbroken
            // from the first field. For example, with three keys given, blanking the 2nd leaves
            // nkeys 1.
            for (int f = field; f < 4; ++f) {
                text[static_cast<std::size_t>(f)].clear();
                WXBLDW(-kSortBox, 10, kKeyColumns[static_cast<std::size_t>(f)], "  ", WXFLIP(colour));
            }
            nkeys = field;
        }
        // Enter sorts when given on a blank field or on the 4th field; elsewhere it moves to the
        // next field.
        if (function == fn::kEnter && (t.empty() || field == 3)) {
            if (nkeys == 0) {
                SXERR("No Sort Keys Given");
                continue;
            }
            sorted = px_sort_points(std::span<const int>(value.data(), static_cast<std::size_t>(nkeys)));
            // A sorted plot counts as changed, so giving it up asks whether to save it.
            if (sorted) sxscreen().Qchanged = true;
            break;
        }
        switch (function) {
            case fn::kEnter:
            case fn::kRight:
            case fn::kDown:
            case fn::kPgDn:
            case fn::kCtrlRight:
            case fn::kCtrlPgDn:
                // Moving past the 4th field wraps round to the first, and moving back from the
                // first goes to the 4th.
                field = (field + 1) % 4;
                break;
            case fn::kLeft:
            case fn::kUp:
            case fn::kPgUp:
            case fn::kCtrlLeft:
            case fn::kCtrlPgUp:
                field = (field + 3) % 4;
                break;
            case fn::kHome:
            case fn::kCtrlHome:
                field = 0;
                break;
            case fn::kEnd:
            case fn::kCtrlEnd:
                field = 3;
                break;
            default:
                // The help screen is drawn over a saved image of the dialog, which is redrawn
                // afterwards.
                if (QISHELP(function)) {
                    kit::ScreenImage here{};
                    scr.save(here);
                    SXHELP(5, "SORT", "DETAIL");
                    SXREDRAW(here);
                } else {
                    SXBADKEY(key, function);
                }
        }
    }
    SXREDRAW(saved);
    return sorted;
}

}  // namespace zolm
