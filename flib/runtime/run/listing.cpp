/*
 * Keeps the paged listing. LINUP checks the lines wanted against the page length in pcunits and
 * calls PRTPAG when they would not fit. PRTPAG raises the page number and builds the heading in
 * the output line buffer. Depending on VIEWMODE it runs the pager, which may skip the rest of the
 * run, or shows the heading on screen. title_text reads the problem title word by word out of
 * workspace memory.
 */
#include "flib/runtime/run/listing.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/base/wsdetail.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/services.h"
#include "flib/runtime/run/tee.h"

namespace zolm {

namespace {

// The kind IPCLUN is given when it picks a free unit for the pager to read the output back.
constexpr std::int32_t kPagerUnitKind = 11;

// The first n characters of the problem title (blank-padded past the end
// of the title array); empty when there is no title array.
std::string title_text(std::int32_t n) {
    const std::int32_t loc = IVLOC(ws::TITL);
    if (loc == 0) return {};
    const std::int32_t type = IVTYPE(ws::TITL);
    // Words to read are the element count times the words per element of the title's type.
    const std::int64_t words = static_cast<std::int64_t>(IVSIZE(ws::TITL)) * detail::type_words(type);
    const std::int64_t first = detail::data_start(loc, type);
    std::string s;
    for (std::int64_t w = 0; w < words && static_cast<std::int32_t>(s.size()) < n; ++w) {
        const std::int64_t at = first + w;
        if (at < MEMORY::kFirst || at > MEMORY::kLast) break;  // a damaged table
        const Tag t = memory().chars(static_cast<std::int32_t>(at));
        s.append(t.data(), t.size());
    }
    // Pads or cuts the title to exactly n characters.
    s.resize(static_cast<std::size_t>(n), ' ');
    return s;
}

}  // namespace

// Only ndirect is counted here; the buffer's writer counts nbuf. For example, with 55 lines used
// of 60, LINUP(2, 4) needs 61, so PRTPAG runs and the count becomes the new page's count plus 2.
void LINUP(std::int32_t ndirect, std::int32_t nbuf) {
    const std::int64_t lines = static_cast<std::int64_t>(nbuf) + ndirect;
    if (lines <= 0) return;
    auto& u = pcunits();
    if (u.page_lines() + lines > u.page_length()) PRTPAG();
    u.page_lines() = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(u.page_lines()) + ndirect, INT32_MIN, INT32_MAX));
}

void PRTPAG() {
    auto& u = pcunits();
    auto& s = services().listing;
    // Past the first page, a page holding 3 lines or fewer is not followed by another page.
    if (u.page_lines() <= 3 && u.page_number() > 1) return;
    if (s.stop_flag()) return;
    u.page_number() += 1;
    u.page_lines() = 0;

    const bool heading = s.heading_line;
    const std::int32_t tl = u.title_units();
    const std::int64_t title_units = tl < 0 ? -static_cast<std::int64_t>(tl) : tl;
    // The title takes 8 characters per title unit, at least 1 and at most line_size - 13. For
    // example, 5 units on a 132-column line gives min(119, 40) = 40.
    const auto t = static_cast<std::int32_t>(
        std::max<std::int64_t>(1, std::min<std::int64_t>(u.line_size() - 13, 8 * title_units)));
    if (heading) {
        BLMVCH("Page", 1, 4);
        BLINTG(u.page_number(), 5, 4);
        const auto program = u.program_code();
        BLMVCH(std::string_view(program.data(), 2), 11, 2);
    }
    if (heading && tl > 0 && u.print_level() > 1) {
        const std::string title = title_text(t);
        if (!title.empty()) BLMVCH(title, 14, t);
    }

    // VIEWMODE of the run's settings: 1 page pauses, 3 the listing to its
    // file only, anything else continuous output.
    std::int16_t& viewmode = pcstuff().VIEWMODE;
    if (s.key_waiting()) {
        s.discard_keys();
        // When the listing was going to its file only, the file unit is closed and the tee to
        // OUTFILE starts, so output reaches the screen.
        if (viewmode == 3) {
            close_unit_checked(run_units(), u.listing_unit());
            console_tee().start(trimmed(pcstuff().OUTFILE));
        }
        viewmode = 1;
    }
    if (viewmode == 1) {
        // The pager never pauses before the first page.
        if (u.page_number() > 1) {
            std::int32_t back = -1;  // a free unit for reading the output back
            IPCLUN(back, kPagerUnitKind);
            const std::int32_t answer = s.pager(back);
            if (answer == 2) {
                skip_rest_of_run();
            } else if (answer == 3) {
                viewmode = 2;
            }
        }
    } else if (viewmode == 3) {
        // At most 79 characters of the heading or title are shown.
        const auto n = static_cast<std::size_t>(std::min(t + 13, 79));
        if (heading) s.show_heading(std::string_view(blbuf().line.data(), n));
        else s.show_heading(title_text(t).substr(0, n));
    }
    if (!heading) return;

    if (u.print_level() > 1) {
        BLRITE(100, 1);
        return;
    }
    // In a batch run, three blank lines stand in for the heading, and the page starts counted at
    // 3.
    if (!QINTER()) {
        for (int k = 0; k < 3; ++k) listing_line("");
        u.page_lines() = 3;
    }
    // The heading was not written, so the buffer is blanked for the next line.
    blbuf().line.fill(' ');
}

}  // namespace zolm
