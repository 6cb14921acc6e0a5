/*
 * Runs the charts' variable picker and holds the value sort they use. PXVARLST reads Nvar names
 * into fixed 12-character menu entries and shows them with WXMMENU. After each exit it reads the
 * marks back from the entries' last character into Xvars/Nx or Yvars/Ny and the labels. refusal
 * decides whether the chart type Ptype accepts the selection, and the list reopens until it does
 * or Escape is pressed. QCKSRT is a partition sort with generated pivots and an explicit stack.
 */
#include "plot/program/charts/pxvarlst.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/kit/files/files.h"
#include "plot/program/sources/ptrecords.h"
#include "sx/core/sxfunctions.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {

namespace {

constexpr std::size_t kEntry = 12;  // an entry's width; its 12th character marks it

// The lines of the variable-name scratch file, Nvar of them, as entries.
bool read_entries(std::vector<std::string>& out) {
    // Fails when there are no variables or no file name, or when the file cannot be opened. The
    // whole file is then read in 64 KiB chunks, and any failed read fails the list.
    const std::int32_t nvar = ptvars().Nvar;
    kit::File f;
    if (nvar < 1 || is_blank(ptchar().Varfile) || !f.open(trimmed(ptchar().Varfile), kit::Access::read)) return false;
    std::string text, chunk(1 << 16, '\0');
    for (;;) {
        const auto got = f.read(std::as_writable_bytes(std::span(chunk)));
        if (!got) return false;
        if (*got == 0) break;
        text.append(chunk.data(), *got);
    }
    out.clear();
    std::size_t at = 0;
    // Each line gives one entry: its first 11 characters padded with blanks to 12, so the mark
    // position starts blank. Reading stops at Nvar lines, and having fewer lines than Nvar fails.
    while (static_cast<std::int32_t>(out.size()) < nvar && at < text.size()) {
        std::size_t nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size();
        std::string e = text.substr(at, std::min(nl - at, kEntry - 1));
        e.resize(kEntry, ' ');
        out.push_back(std::move(e));
        at = nl + 1;
    }
    return static_cast<std::int32_t>(out.size()) == nvar;
}

// The message for a selection of n variables in the list, or "" when the
// chart type takes it.
std::string refusal(int list, std::int32_t n, std::int32_t type) {
    // The single-variable chart types differ by list: 2, 3 and 10 for list 1, and 2, 3 and 6 for
    // list 2. Too many variables is checked first, then none, then more than 4.
    const bool one_only = list == 1 ? (type == 2 || type == 3 || type == 10) : (type == 2 || type == 3 || type == 6);
    if (one_only && n > 1)
        return list == 1 ? "Only one variable is allowed, please try again" : "Only 1 grouping variable is allowed";
    if (n == 0)
        return list == 2 && one_only ? "Grouping variable is not selected, please try again"
                                     : "No variables were selected, please try again";
    if (n > 4) return "At most 4 variables are allowed, please try again";
    return {};
}

}  // namespace

void PXVARLST(int row, int column, int list, int& result, kit::ImageSpan screen) {
    std::vector<std::string> entries;
    if (!read_entries(entries)) {
        SXERR("Cannot read the variable names: " + trimmed(ptchar().Varfile));
        result = 1;
        return;
    }
    const int n = static_cast<int>(entries.size());
    int rows = 0, top = 0;
    // With a negative row, up to 20 rows end at row 21, so 30 names fill rows 2..21. Otherwise the
    // top is capped at 21 and the list fills down to row 21 with at least one row.
    if (row < 0) {
        rows = std::min(n, 20);
        top = 22 - rows;
    } else {
        top = std::min(row, 21);
        rows = std::max(1, std::min(n, 22 - top));
    }
    const std::vector<int> hot(static_cast<std::size_t>(n), 0), keys(static_cast<std::size_t>(n), -1), bar;
    PTVARS& v = ptvars();
    int current = 1;
    // The help keys leave the list as keys of its bar (with no key code
    // returned); the help is shown and the list goes on.
    const std::vector<int> help{sxscreen().fkey(fn::kContextHelp), sxscreen().fkey(fn::kProgramHelp),
                                sxscreen().fkey(fn::kHelpMenu)};
    for (;;) {
        int key = 0;
        WXMMENU(entries, n, hot, keys, false, false, top, std::clamp(column, 0, 78), rows, 1, sxscreen().attr(kMenu),
                help, static_cast<int>(help.size()), current, result, key);
        // key 0 with result 1..3 means one of the help keys. The screen is saved and redrawn after
        // the help, and the list reopens with its marks kept.
        if (key == 0 && result >= 1 && result <= static_cast<int>(help.size())) {
            kit::ScreenImage list{};
            sx_kit().save(list);
            if (SXHELP(5, kVarListHelp, "*")) SXREDRAW(list);
            continue;
        }
        if (result == fn::kEscape) {
            SXMSGCLR();
            SXREDRAW(screen);
            return;
        }
        auto& vars = list == 1 ? v.Xvars : v.Yvars;
        std::int32_t& count = list == 1 ? v.Nx : v.Ny;
        // The count restarts from zero on each pass and counts every marked entry, but only the
        // first four are stored; a count above 4 is refused. Slots past the count keep their old
        // values.
        count = 0;
        for (int i = 0; i < n; ++i) {
            if (entries[static_cast<std::size_t>(i)][kEntry - 1] != '@') continue;
            ++count;
            if (count > 4) continue;
            vars[static_cast<std::size_t>(count - 1)] = i + 1;
            Text<64>& label = ptbuf().Label[static_cast<std::size_t>((list == 1 ? 0 : 4) + count - 1)];
            // The label takes the entry's first 8 characters, and the rest of the label is left
            // unchanged.
            std::copy_n(entries[static_cast<std::size_t>(i)].begin(), 8, label.begin());
        }
        const std::string message = refusal(list, count, v.Ptype);
        if (message.empty()) break;
        SXERR(message);
    }
    SXREDRAW(screen);
}

void QCKSRT(std::int32_t n, std::span<float> a) {
    n = std::min<std::int32_t>(n, static_cast<std::int32_t>(a.size()));
    if (n < 2) return;
    constexpr int kSmall = 7, kStack = 50;
    constexpr std::int64_t kFm = 7875, kFa = 211, kFc = 1663;
    // 1-based as the published routine.
    auto arr = [&](std::int32_t i) -> float& { return a[static_cast<std::size_t>(i - 1)]; };
    std::int32_t stack[kStack + 1] = {};
    int js = 0;
    std::int32_t l = 1, ir = n;
    std::int64_t fx = 0;
    for (;;) {
        // Ranges of up to 7 elements are insertion-sorted, and then the next range is popped from
        // the stack; an empty stack ends the sort.
        if (ir - l < kSmall) {
            for (std::int32_t j = l + 1; j <= ir; ++j) {
                const float x = arr(j);
                std::int32_t i = j - 1;
                for (; i >= 1 && arr(i) > x; --i) arr(i + 1) = arr(i);
                arr(i + 1) = x;
            }
            if (js == 0) return;
            ir = stack[js--];
            l = stack[js--];
            continue;
        }
        std::int32_t i = l, j = ir;
        // A linear congruential sequence picks the pivot in l..ir. The first fx is 1663, so for l
        // = 1 and ir = 100 the pivot is element 22.
        fx = (fx * kFa + kFc) % kFm;
        const auto iq = static_cast<std::int32_t>(l + (ir - l + 1) * (static_cast<double>(fx) / kFm));
        const float x = arr(iq);
        // The pivot value is held in x, leaving a hole at l. Elements fill the hole alternately
        // from the right and the left until the two scans meet, and x goes there.
        arr(iq) = arr(l);
        for (;;) {
            while (j > 0 && x < arr(j)) --j;
            if (j <= i) {
                arr(i) = x;
                break;
            }
            arr(i) = arr(j);
            ++i;
            while (i <= n && x > arr(i)) ++i;
            if (j <= i) {
                arr(j) = x;
                i = j;
                break;
            }
            arr(j) = arr(i);
            --j;
        }
        if (js + 2 > kStack) {
            // Never reached below 2^25 values; the stack is not written past its end.
            SXERR("NSTACK must be made larger.");
            std::sort(a.begin(), a.begin() + n);
            return;
        }
        js += 2;
        // The larger subrange is pushed and the smaller one is sorted next, which keeps the stack
        // depth logarithmic in n.
        if (ir - i >= i - l) {
            stack[js] = ir;
            stack[js - 1] = i + 1;
            ir = i - 1;
        } else {
            stack[js] = i - 1;
            stack[js - 1] = l;
            l = i + 1;
        }
    }
}

}  // namespace zolm
