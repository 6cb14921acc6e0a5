/*
 * Classifies each variable's code list for printing by writing a kind code into kind (and
 * sometimes a default into field). For each variable, lval locates a head value within values, and
 * lnam locates the start of its names within names. Two negative values ending at the head mark an
 * alpha variable (kind 8). Otherwise the head is a signed count of codes, and the code values and
 * their names decide kinds 2 to 5.
 */
#include "hosts/datamgr/dmgroups.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/listing.h"

namespace zolm::dm {

namespace {

// Right-justifies v in 6 columns; a value wider than that, such as 1234567, gives "******".
std::string I6(std::int64_t v) {
    std::string s = std::to_string(v);
    return s.size() > 6 ? std::string(6, '*') : std::string(6 - s.size(), ' ') + s;
}

}  // namespace

void ADTIND(std::int32_t n, std::span<const float> values, std::span<const Name8> names,
            std::span<const std::int32_t> lval, std::span<const std::int32_t> lnam, std::span<std::int32_t> field,
            std::span<std::int32_t> kind) {
    const auto count = static_cast<std::size_t>(std::max(0, n));
    // A negative n gives no variables, and the shortest array bounds the count.
    const std::size_t vars = std::min({count, lval.size(), lnam.size(), field.size(), kind.size()});
    const auto nv = static_cast<std::int64_t>(values.size());
    const auto nn = static_cast<std::int64_t>(names.size());
    // Element e (from 1) of the code values.
    const auto value = [&](std::int64_t e) { return values[static_cast<std::size_t>(e - 1)]; };
    const Name8 zero{};
    for (std::size_t v = 0; v < vars; ++v) {
        const auto i = static_cast<std::int64_t>(v) + 1;
        // Kind 6 stays for every variable that is skipped below.
        kind[v] = 6;
        if (lval[v] == 0) continue;
        const std::int64_t k = std::abs(static_cast<std::int64_t>(lval[v])) - 1;
        // k of at least 2 is needed because value(k - 1) is read.
        if (k < 2 || k > nv) continue;
        if (value(k) < 0 && value(k - 1) < 0) {
            if (i > ws::size(ws::INTS)) {
                LINUP(0, 3);
                GETSEM(4, "* INTERNAL PROGRAMMING ERROR IN SUBROUTINE ADTIND. PLEASE REPORT IT TO ZOLM.**");
                return;
            }
            kind[v] = 8;
            // A zero field becomes -40; a positive one is kept but draws the warning.
            if (field[v] == 0) field[v] = -40;
            if (field[v] > 0) {
                LINUP(5, 0);
                listing_line("");
                listing_line(" *** WARNING *** F-FORMAT WILL BE USED IN PRINTING");
                listing_line(std::string(17, ' ') + "VALUES OF VARIABLE " + I6(i) + ", WHICH IS SPECIFIED");
                listing_line(std::string(17, ' ') + "IN THE ALPHA COMMAND OF THE GROUP PARAGRAPH.");
                listing_line(std::string(17, ' ') + "USE THE /PRINT FIELD = .. COMMAND TO OVERRIDE.");
                GETSER(1);
            }
            continue;
        }
        const float head = value(k);
        // The limit keeps the cast to an integer in range.
        if (!std::isfinite(head) || std::fabs(head) > 1e9f) continue;
        const auto codes = static_cast<std::int64_t>(head);
        const std::int64_t c = std::abs(codes);
        const std::int64_t q = std::abs(static_cast<std::int64_t>(lnam[v]));
        // The codes and their names must lie inside the tables.
        if (k + c > nv || (c > 0 && (q < 1 || q + c - 1 > nn))) continue;
        bool many = c > 10;
        const float first = c > 0 ? value(k + 1) : 0.0f;
        bool step1 = many && codes < 0 && std::fabs(first) < 32767.0f && std::trunc(first) == first;
        bool repeated = false;
        for (std::int64_t j = 2; j <= c; ++j) {
            const Name8& before = names[static_cast<std::size_t>(q + j - 3)];
            // A repeated name is one equal to its non-zero predecessor.
            if (before != zero && names[static_cast<std::size_t>(q + j - 2)] == before) repeated = true;
            const float d = value(k + j) - value(k + j - 1);
            if (d < 0) many = false;
            if (d != 1) step1 = false;
        }
        std::int32_t kd = 2;
        if (many) kd = 3;
        if (step1) kd = 4;
        // For example, a head of -12 with codes 1 to 12 gives 4, and a head of +3 gives 5; a
        // repeated name negates the kind.
        if (codes > 0 && !many) kd = 5;
        kind[v] = repeated ? -kd : kd;
    }
}

}  // namespace zolm::dm
