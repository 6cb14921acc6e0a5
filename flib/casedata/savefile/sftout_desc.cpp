// The descriptive records of a data set: grouping tables, print formats
// and the default output FORMAT.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "flib/casedata/savefile/sf_core.h"
#include "flib/casedata/savefile/sftout_detail.h"
#include "flib/instructions/paragraphs/ingrp.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"

namespace zolm::sf {

namespace {

constexpr std::int32_t kAlphaType = 8;
constexpr std::int32_t kDefaultPrintFormat = 82;

std::int32_t at(const std::vector<std::int32_t>& v, std::int64_t i) {
    return i >= 1 && i <= static_cast<std::int64_t>(v.size()) ? v[static_cast<std::size_t>(i - 1)] : 0;
}

// The number of entries a block count stands for; -1 when it cannot.
std::int64_t block_count(double c, std::size_t room) {
    if (!std::isfinite(c)) return -1;
    const double a = std::trunc(std::fabs(c));
    return a <= static_cast<double>(room) ? static_cast<std::int64_t>(a) : -1;
}

// The code block (head, count, codes) whose first code is vals(c), or
// nothing when it does not lie within the table.
std::span<const float> code_block(const std::vector<float>& vals, std::int64_t c) {
    if (c < 3 || c - 1 > static_cast<std::int64_t>(vals.size())) return {};
    const std::int64_t n = block_count(vals[static_cast<std::size_t>(c - 2)], vals.size());
    if (n < 0 || c - 1 + n > static_cast<std::int64_t>(vals.size())) return {};
    return std::span<const float>(vals).subspan(static_cast<std::size_t>(c - 3), static_cast<std::size_t>(n + 2));
}

std::span<const Name8> name_block(const std::vector<Name8>& nams, std::int64_t q) {
    if (q < 3 || q - 1 > static_cast<std::int64_t>(nams.size())) return {};
    const std::int64_t n = block_count(nams_header_value(nams[static_cast<std::size_t>(q - 2)]), nams.size());
    if (n < 0 || q - 1 + n > static_cast<std::int64_t>(nams.size())) return {};
    return std::span<const Name8>(nams).subspan(static_cast<std::size_t>(q - 3), static_cast<std::size_t>(n + 2));
}

// Portable file: every code of an ALPHA-sentence variable stands as 1.1 M.
void alpha_codes(std::vector<float>& vals, const std::vector<std::int32_t>& lval) {
    const auto tind = ws::ints(ws::TIND);
    const float big = 1.1f * missing_code();
    for (std::size_t i = 0; i < lval.size() && i < tind.size(); ++i) {
        if (tind[i] != kAlphaType) continue;
        const std::int64_t c = std::abs(static_cast<std::int64_t>(lval[i]));
        const auto block = code_block(vals, c);
        for (std::size_t k = 2; k < block.size(); ++k) vals[static_cast<std::size_t>(c - 1) + k - 2] = big;
    }
}

// The name table holds as many entries as the code table: the reader takes
// it so.
void match_names(cases::Grouping& g) {
    g.names.resize(g.codes.size(), Name8{});
    g.head.resize(g.codes.size(), 0);
}

}  // namespace

void pack_groups(Desc& d, std::span<const std::int32_t> common, bool portable) {
    const auto lval = ws::ints(ws::LVAL), lnam = ws::ints(ws::LNAM);
    auto vals = ws::floats(ws::VALS);
    const auto nams = ws::names(ws::NAMS);
    if (portable) alpha_codes(vals, lval);
    d.set.grouped = true;
    cases::Grouping& g = d.set.groups;
    std::int32_t j = 0;
    for (const std::int32_t v : common) {
        ++j;
        const std::int32_t pv = at(lval, v), pn = at(lnam, v);
        const auto cb = code_block(vals, std::abs(static_cast<std::int64_t>(pv)));
        if (cb.empty()) {
            g.code_at.push_back(0);
        } else {
            g.code_at.push_back((pv < 0 ? -1 : 1) * static_cast<std::int32_t>(g.codes.size() + 3));
            g.codes.push_back(std::signbit(cb[0]) ? -static_cast<float>(j) : static_cast<float>(j));
            g.codes.insert(g.codes.end(), cb.begin() + 1, cb.end());
        }
        const auto nb = name_block(nams, std::abs(static_cast<std::int64_t>(pn)));
        if (nb.empty()) {
            g.name_at.push_back(0);
        } else {
            g.name_at.push_back((pn < 0 ? -1 : 1) * static_cast<std::int32_t>(g.names.size() + 3));
            g.names.push_back(nams_header(j));
            g.names.insert(g.names.end(), nb.begin() + 1, nb.end());
            g.head.resize(g.names.size(), 0);
            g.head[g.head.size() - nb.size()] = g.head[g.head.size() - nb.size() + 1] = 1;
        }
    }
    match_names(g);
}

void table_groups(Desc& d, std::int32_t ng, bool portable) {
    auto lval = ws::ints(ws::LVAL), lnam = ws::ints(ws::LNAM);
    cases::Grouping& g = d.set.groups;
    g.codes = ws::floats(ws::VALS);
    g.names = ws::names(ws::NAMS);
    if (portable) alpha_codes(g.codes, lval);
    lval.resize(static_cast<std::size_t>(ng), 0);
    lnam.resize(static_cast<std::size_t>(ng), 0);
    d.set.grouped = true;
    g.code_at = lval;
    g.name_at = lnam;
    match_names(g);
    for (const std::int32_t q : lnam) {
        const std::int64_t a = std::abs(static_cast<std::int64_t>(q));
        if (q == 0 || a < 3 || a - 1 > static_cast<std::int64_t>(g.head.size())) continue;
        g.head[static_cast<std::size_t>(a - 3)] = g.head[static_cast<std::size_t>(a - 2)] = 1;
    }
}

void print_formats(Desc& d) {
    const std::int32_t nints = ws::size(ws::INTS);
    bool beyond = false;
    auto& formats = d.set.formats;
    formats.clear();
    for (const std::int32_t v : d.vars) {
        if (v < 1 || v > nints) beyond = true;
        // A variable without a print format of its own (an added one) holds
        // 0 until a case listing stores the default there: the file gets
        // the default either way, whatever the listing did.
        const std::int32_t code = beyond ? 0 : wint(ws::INTS, v);
        formats.push_back(code == 0 ? kDefaultPrintFormat : code);
    }
    if (d.seqn) formats.push_back(kDefaultPrintFormat);
}

namespace {

// The room of an output FORMAT: 200 words of 4 characters.
constexpr std::size_t kMaxFormatText = 800;

// A line's fields, with repeat counts for runs of one kind when counts
// is set ("2F13.6,3E16.9,2(9X,A4)").
std::string counted_line(const std::vector<std::string_view>& items, bool counts) {
    std::string line;
    for (std::size_t i = 0; i < items.size();) {
        std::size_t run = 1;
        while (counts && i + run < items.size() && items[i + run] == items[i]) ++run;
        if (!line.empty()) line += ",";
        const bool group = items[i].find(',') != std::string_view::npos;
        if (run == 1) line += items[i];
        else if (group) line += std::to_string(run) + "(" + std::string(items[i]) + ")";
        else line += std::to_string(run) + std::string(items[i]);
        i += run;
    }
    return line;
}

// The output FORMAT with a field for each variable: E16.9 for those whose
// values F13.6 cannot keep, F13.6 or 9X,A4 for the others, as many to a
// line as fit in 80 columns, runs of one field within a line and of one
// line written with repeat counts, so that a wide data set keeps a short
// format. Where that would outgrow the FORMAT's room, every number is
// written E16.9 (which keeps an F13.6 value's digits as well) and runs of
// one field within a line are counted too: "(27(5E16.9/),5E16.9,(6F13.6))".
// Values beyond the list (SEQN) take F13.6.
std::string exact_format(std::span<const std::int32_t> vars, std::span<const std::int32_t> wide, const auto& is_char,
                         bool counts = false) {
    std::vector<std::string> lines;
    std::vector<std::string_view> items;
    std::size_t columns = 0;
    for (const std::int32_t v : vars) {
        const bool text_var = is_char(v);
        const bool exact = !text_var && (counts || std::find(wide.begin(), wide.end(), v) != wide.end());
        const std::size_t width = exact ? 16 : 13;
        if (columns + width > 80) {
            lines.push_back(counted_line(items, counts));
            items.clear();
            columns = 0;
        }
        items.push_back(text_var ? "9X,A4" : exact ? "E16.9" : "F13.6");
        columns += width;
    }
    if (!items.empty()) lines.push_back(counted_line(items, counts));
    std::string text = "(";
    // The last line stands alone: a group ending in "/" before the values
    // beyond the list would call for one more record.
    for (std::size_t i = 0; i + 1 < lines.size();) {
        std::size_t run = 1;
        while (i + run + 1 < lines.size() && lines[i + run] == lines[i]) ++run;
        text += run > 1 ? std::to_string(run) + "(" + lines[i] + "/)," : lines[i] + "/";
        i += run;
    }
    if (!lines.empty()) text += lines.back() + ",";
    text += "(6F13.6))";
    if (!counts && text.size() > kMaxFormatText) return exact_format(vars, wide, is_char, true);
    return text;
}

}  // namespace

std::string default_format(std::span<const std::int32_t> vars, std::span<const std::int32_t> wide) {
    static constexpr std::string_view kGroup = "F13.6,F13.6,F13.6,F13.6,F13.6,F13.6/";
    const std::int32_t nints = ws::size(ws::INTS);
    const auto& pr = problm();
    auto is_char = [&](std::int32_t v) {
        if (v >= 1 && v <= nints) return wint(ws::INTS, v) < 0;
        return v > nints && (v == pr.label[0] || v == pr.label[1]);
    };
    if (std::any_of(vars.begin(), vars.end(), [&](std::int32_t v) {
            return !is_char(v) && std::find(wide.begin(), wide.end(), v) != wide.end();
        }))
        return exact_format(vars, wide, is_char);
    std::string text = "(";
    std::size_t kept_to = 0;  // end of the last group that holds a character variable
    for (std::size_t g = 0; g < vars.size(); g += 6) {
        const std::size_t start = text.size();
        text += kGroup;
        bool marked = false;
        for (std::size_t k = 0; k < 6 && g + k < vars.size(); ++k) {
            if (!is_char(vars[g + k])) continue;
            text.replace(start + 6 * k, 5, "9X,A4");
            marked = true;
        }
        if (marked) {
            kept_to = text.size();
        } else {
            text.resize(start);
            text += "6F13.6/";
        }
    }
    if (kept_to == 0) return "(6F13.6)";
    text.resize(kept_to);
    return text + "(6F13.6))";
}

}  // namespace zolm::sf
