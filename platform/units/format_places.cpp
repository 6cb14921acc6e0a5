/*
 * Computes the line and column each of the first n data items would take, walking the compiled
 * format as run_format does but only moving counters. Groups repeat through a stack, and each
 * format end starts a new line at f.reversion. The walk stops at n items, at an item past
 * most_lines, at two ends with no item between them, or at the idle limit.
 */
#include <algorithm>

#include "platform/units/format.h"

namespace zolm::units {

std::vector<FieldPlace> place_fields(const Format& f, std::size_t n, std::size_t most_lines, std::size_t* trailing) {
    std::vector<FieldPlace> out;
    // Zeroed first, so every early return reports no trailing advances.
    if (trailing) *trailing = 0;
    if (!f.has_data) return out;
    struct Level {
        std::size_t begin;
        std::int32_t left;
    };
    std::vector<Level> stack;
    std::size_t line = 0, col = 0, ip = 0;
    int ends = 0;  // format ends passed without an item between them
    // Steps without an item: a format whose groups hold no item ends.
    constexpr long kMostIdle = 1L << 20;
    // After the n-th item (trailing asked for, the item's repeats used up):
    // the record advances counted up to the next item or the format's end.
    bool after = false;
    for (long idle = 0; (out.size() < n || after) && ip < f.code.size() && idle < kMostIdle; ++idle) {
        const FmtCode& c = f.code[ip];
        // Once after is set, an End or an op ordered at or below Alpha in FmtOp ends the walk.
        if (after && (c.op == FmtOp::End || c.op <= FmtOp::Alpha)) break;
        if (after && c.op == FmtOp::Slash) {
            *trailing += static_cast<std::size_t>(std::max(c.repeat, 1));
            ++ip;
            continue;
        }
        const auto w = static_cast<std::size_t>(std::max(c.w, 0));
        switch (c.op) {
            case FmtOp::GroupBegin:
                stack.push_back({ip, c.repeat});
                ++ip;
                break;
            case FmtOp::GroupEnd:
                if (!stack.empty() && --stack.back().left > 0) {
                    ip = stack.back().begin + 1;
                } else {
                    if (!stack.empty()) stack.pop_back();
                    ++ip;
                }
                break;
            case FmtOp::End:
                // A second end with no item in between means the reversion part places nothing, so
                // the walk stops.
                if (++ends > 1) return out;
                ++line;
                col = 0;
                stack.clear();
                ip = f.reversion;
                break;
            case FmtOp::Slash:
                // A repeat of 0 or less still counts one line.
                line += static_cast<std::size_t>(std::max(c.repeat, 1));
                col = 0;
                ++ip;
                break;
            case FmtOp::Skip:
            case FmtOp::TabRight:
                col += w;
                ++ip;
                break;
            case FmtOp::TabLeft:
                col -= std::min(col, w);
                ++ip;
                break;
            case FmtOp::Tab:
                // T counts columns from 1: T10 gives column 9, T0 gives 0.
                col = w > 0 ? w - 1 : 0;
                ++ip;
                break;
            case FmtOp::Text:
                col += c.text_len;
                ++ip;
                break;
            case FmtOp::Scale:
                ++ip;
                break;
            default:  // a data item
                if (line > most_lines) return out;
                std::int32_t r = 0;
                // Repeats stop when n is reached: 3I5 at column 0 with two items left places
                // columns 0 and 5.
                for (; r < c.repeat && out.size() < n; ++r) {
                    out.push_back({line, col, c.w, c.op, c.d});
                    col += w;
                }
                // Set only when the n-th item used up its whole repeat, so a repeat cut short
                // leaves trailing at 0.
                after = trailing && out.size() == n && r == c.repeat;
                ends = 0;
                idle = 0;
                ++ip;
        }
    }
    return out;
}

}  // namespace zolm::units
