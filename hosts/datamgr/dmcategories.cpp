#include "hosts/datamgr/dmcategories.h"

#include <cmath>
#include <cstdlib>

#include "convert/single.h"
#include "flib/instructions/paragraphs/ingrp.h"
#include "flib/runtime/base/wsarrays.h"
#include "platform/kit/base/trim.h"

namespace zolm::dm {

namespace {

// A name as a label: zero bytes and trailing blanks cut; "" for the empty
// name.
std::string name_text(const Name8& n) {
    std::string s(n.begin(), n.end());
    for (char& c : s)
        if (c == '\0') c = ' ';
    s.resize(kit::trim_right(s).size());
    return s;
}

// The block count at the slot before position p, or -1 when the slot or
// the count lies outside the table of the given size.
std::int64_t count_within(double c, std::int64_t p, std::size_t size) {
    if (!std::isfinite(c) || std::fabs(c) > static_cast<double>(size)) return -1;
    const auto n = static_cast<std::int64_t>(std::fabs(c));
    return p - 1 + n <= static_cast<std::int64_t>(size) ? n : -1;
}

}  // namespace

std::vector<Categories> categories(std::int32_t n, std::span<const float> vals, std::span<const Name8> nams,
                                   std::span<const std::int32_t> lval, std::span<const std::int32_t> lnam, float m) {
    std::vector<Categories> out(static_cast<std::size_t>(std::max(n, 0)));
    for (std::size_t v = 0; v < out.size() && v < lval.size() && v < lnam.size(); ++v) {
        const std::int64_t p = std::abs(static_cast<std::int64_t>(lval[v]));
        const std::int64_t q = std::abs(static_cast<std::int64_t>(lnam[v]));
        // Each block has its variable and its count in the two slots before it.
        if (p < 3 || q < 3 || p - 1 > static_cast<std::int64_t>(vals.size()) ||
            q - 1 > static_cast<std::int64_t>(nams.size()))
            continue;
        const float head = vals[static_cast<std::size_t>(p - 3)];
        const float count = vals[static_cast<std::size_t>(p - 2)];
        const std::int64_t codes = count_within(count, p, vals.size());
        const std::int64_t names =
            count_within(nams_header_value(nams[static_cast<std::size_t>(q - 2)]), q, nams.size());
        if (codes < 0 || names < 0) continue;
        if (head < 0 && count < 0) continue;  // ALPHA: the codes are the names
        Categories& c = out[v];
        // Codes (a negative count) name values; cut points (a positive
        // count) and a stacked variable's cells name ranges or cells.
        for (std::int64_t k = 0; k < names; ++k) {
            const std::string name = name_text(nams[static_cast<std::size_t>(q - 1 + k)]);
            if (name.empty()) continue;
            if (count > 0) {
                c.unkept = true;
                break;
            }
            if (k >= codes) break;
            const float x = vals[static_cast<std::size_t>(p - 1 + k)];
            if (x == m || std::fabs(x) == 2 * m || !std::isfinite(x)) continue;
            c.labels.emplace_back(convert::single_as_double(x), name);
        }
    }
    return out;
}

std::vector<Categories> store_categories(std::int32_t n, float m) {
    return categories(n, ws::floats(ws::VALS), ws::names(ws::NAMS), ws::ints(ws::LVAL), ws::ints(ws::LNAM), m);
}

}  // namespace zolm::dm
