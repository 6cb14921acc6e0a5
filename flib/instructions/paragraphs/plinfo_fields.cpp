// The problem driver's checks of read and print formats.
#include "flib/instructions/paragraphs/plinfo_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "flib/instructions/paragraphs/problem_code.h"
#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

// Values one FIELD command may give: the sentence reader's own limit.
constexpr std::int32_t kMaxFields = 32765;

std::string name_of(const std::vector<Name8>& names, std::int32_t v) {
    if (v < 1 || static_cast<std::size_t>(v) > names.size()) return std::string(8, ' ');
    const Name8& n = names[static_cast<std::size_t>(v - 1)];
    return std::string(n.begin(), n.end());
}

// x in w columns with d decimals, asterisks when it does not fit.
std::string fixed(double x, int w, int d) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%*.*f", w, d, x);
    if (n < 0 || n > w) return std::string(static_cast<std::size_t>(w), '*');
    return buf;
}

void variable_warning(const std::string& name, std::string_view text) {
    LINUP(2, 0);
    GETSEM(kWarning, "/ VARIABLE//");
    listing_line(std::string(17, ' ') + name + std::string(text));
}

// A FIELD value as the user wrote it: width and decimals from w.d.
double as_field(std::int32_t code) {
    if (code < 0) return code / 10;
    return code / 10 + (code % 10) / 10.0;
}

}  // namespace

std::int32_t print_code_of(float field) {
    // Width and first decimal digit of w.d, as written (8.2 is held as
    // 8.19999...).
    const double f = std::fabs(static_cast<double>(field));
    if (!(f < 1.0e6)) return 0;
    const auto tenths = static_cast<std::int64_t>(std::floor(f * 10.0 + 1.0e-4));
    const auto width = static_cast<std::int32_t>(tenths / 10);
    const auto decimals = static_cast<std::int32_t>(tenths % 10);
    if (width < 1 || width > kMaxPrintWidth) return 0;
    if (field < 0) return -10 * width;
    if (decimals >= width) return 0;
    return 10 * width + decimals;
}

std::int32_t PrintFields::read() {
    const float missing = pcmiss().word[0];
    values_.assign(kMaxFields, missing);
    std::vector<std::int32_t> iv(1);
    std::vector<Name8> tv(1);
    std::int32_t subscript = 0, count = 0, status = 0;
    bool logical = false;
    GETME(name8("PRIN"), name8("FIELD"), subscript, 2, 0, count, logical, iv, values_, tv, -3, status);
    if (status != 0 && status != 9) count = 0;
    values_.resize(static_cast<std::size_t>(std::clamp(count, 0, kMaxFields)));
    return static_cast<std::int32_t>(values_.size());
}

void PrintFields::apply(const std::vector<std::int32_t>& read) const {
    const auto& pr = problm();
    const float missing = pcmiss().word[0];
    const auto names = ws::blanked_names(ws::VNAM);
    auto ints = ws::ints(ws::INTS);
    const auto total = static_cast<std::int32_t>(
        std::min({static_cast<std::size_t>(std::max(pr.ntotal, 0)), ints.size(), read.size()}));
    const auto given = [&](std::int32_t v) {
        return static_cast<std::size_t>(v) <= values_.size() && values_[static_cast<std::size_t>(v - 1)] != missing;
    };
    for (const std::int32_t l : pr.label) {
        if (l >= 1 && l <= total && !given(l) && ints[static_cast<std::size_t>(l - 1)] == 0) {
            ints[static_cast<std::size_t>(l - 1)] = kLabelPrintFormat;
        }
    }
    for (std::int32_t v = 1; v <= total; ++v) {
        if (!given(v)) continue;
        const float field = values_[static_cast<std::size_t>(v - 1)];
        const std::int32_t r = read[static_cast<std::size_t>(v - 1)];
        const std::string name = name_of(names, v);
        if (r > 0 && field < 0) variable_warning(name, " IS READ AS A NUMBER BUT IS PRINTED AS CHARACTERS.");
        if (r < 0 && field > 0) variable_warning(name, " IS READ AS CHARACTERS BUT IS PRINTED AS A NUMBER.");
        std::int32_t code = print_code_of(field);
        if (code == 0) {
            // A field that prints the variable: as text for text, else as
            // it is read when that is a number, else the default.
            code = field < 0 ? kLabelPrintFormat : r > 0 ? r : kDefaultPrintFormat;
            LINUP(2, 0);
            GETSEM(kWarning, "/ THE PRINT FIELD//");
            listing_line(std::string(17, ' ') + fixed(field, 7, 2) + " FOR VARIABLE " + name +
                         " IS BAD, AND IS REPLACED BY" + fixed(as_field(code), 6, 1));
        }
        ints[static_cast<std::size_t>(v - 1)] = code;
    }
    ws::assign(ws::INTS, ints);
}

void check_text_in_computations(const std::vector<std::int32_t>& read) {
    if (program_code() == "XF") return;
    const auto& block = tranbk().entry.front();
    const auto n = std::min(static_cast<std::size_t>(std::max(block.ncode, 0)), block.code.size());
    std::vector<bool> used(read.size() + 1, false);
    // Operands -1 .. -10000 read case variables; assignments, constants,
    // names and the case numbers of OMIT and DELETE lie outside that range.
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t w = block.code[i];
        if (w < 0 && w >= -10000 && static_cast<std::size_t>(-w) <= read.size())
            used[static_cast<std::size_t>(-w)] = true;
    }
    const auto names = ws::blanked_names(ws::VNAM);
    const auto nvars = std::min(read.size(), static_cast<std::size_t>(std::max(problm().ntotal, 0)));
    std::vector<std::int32_t> listed;
    for (std::size_t v = 1; v <= nvars; ++v) {
        if (used[v] && read[v - 1] < 0) listed.push_back(static_cast<std::int32_t>(v));
    }
    if (listed.empty()) return;
    LINUP(3, 0);
    GETSEM(kWarning,
           "/ VARIABLE(S) LISTED BELOW ARE READ VIA A-FORMAT BUT ARE USED IN COMPUTATIONS.  "
           "OVERFLOW OR UNDERFLOW MAY RESULT.//");
    // Names of 8 characters, two blanks apart, from column 18.
    const std::int32_t last = std::min(pcunits().line_size(), 132);
    std::int32_t col = 18;
    for (const std::int32_t v : listed) {
        if (col + 8 > last) {
            LINUP(1, 0);
            BLRITE(0, 0);
            col = 18;
        }
        BLMVCH(name_of(names, v), col, 8);
        col += 10;
    }
    LINUP(1, 0);
    BLRITE(0, 0);
}

void check_label_reads(const std::vector<std::int32_t>& read) {
    const auto& pr = problm();
    const auto names = ws::blanked_names(ws::VNAM);
    for (const std::int32_t l : pr.label) {
        if (l < 1 || static_cast<std::size_t>(l) > read.size() || read[static_cast<std::size_t>(l - 1)] <= 0) continue;
        LINUP(2, 0);
        GETSEM(kWarning, "/ LABEL VARIABLE//");
        listing_line(std::string(17, ' ') + name_of(names, l) + " IS READ AS A NUMBER BUT IS PRINTED AS CHARACTERS.");
    }
}

void size_record_buffer() {
    const auto& pr = problm();
    // In 64 bits: a record length near the largest integer must reach the
    // workspace's refusal, not overflow into a size of no meaning.
    const std::int64_t chars = std::max(pr.reclen, 1);
    const std::int64_t per_word = std::max(pcunits()[2], 1);
    std::int64_t words = (chars + per_word - 1) / per_word;
    if (chars <= pcunits().line_size()) words *= 2;
    ws::resize(ws::RBUF, static_cast<std::int32_t>(words));
}

}  // namespace zolm
