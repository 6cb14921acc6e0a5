/*
 * Keeps one run-wide line buffer of 136 columns. The BL put routines place text and numbers at
 * columns counted from 1, and a field reaching past column 136 is dropped whole. BLWRIT or BLNOCR
 * then writes the line as 8-character pieces through the layout text built by BLINIT, and blanks
 * it again. Writes to the listing unit add to its page line counter. A LibraryReset restores the
 * buffer to blanks.
 */
#include "flib/runtime/base/blbuf.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/layout.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"

namespace zolm {

namespace {

constexpr std::int32_t kCols = 136;
constexpr std::int32_t kPiece = 8;

BLBUF blank_buffer() {
    BLBUF b;
    b.line.fill(' ');
    b.layout.fill(' ');
    return b;
}

// A field must end by column 136: column 130 with width 7 fits (137 <= 137), width 8 does not.
bool inside(std::int32_t icol, std::int64_t width) { return icol >= 1 && icol + width <= kCols + 1; }

std::span<char> line() { return std::span<char>(blbuf().line); }

void blank_line() { blbuf().line.fill(' '); }

// Count of pieces up to the last one that is not all blanks and tabs.
std::int32_t used_pieces(std::int32_t cols) {
    // LNBC counts tabs as blanks too. The piece count rounds up and is at least 1: a last
    // non-blank in column 9 gives 2 pieces, and an empty line still writes one piece.
    const std::int32_t last = LNBC(blbuf().line, cols);
    return std::max<std::int32_t>(1, (last + kPiece - 1) / kPiece);
}

void write_pieces(std::int32_t unit, std::int32_t pieces) {
    const auto& b = blbuf();
    // The layout text is parsed again on each write, so changes to its carriage-control character
    // take effect on the next line.
    const Layout layout = parse_layout(std::string_view(b.layout.data(), b.layout.size()));
    write_items(unit, layout, b.line, pieces, kPiece);
}

void empty_lines(std::int32_t unit, std::int32_t n) {
    for (std::int32_t k = 0; k < n; ++k) write_record(unit, ' ', {});
}

}  // namespace

BLBUF& blbuf() {
    // Built blank on first use and shared by every routine here.
    static BLBUF b = blank_buffer();
    return b;
}

const LibraryReset blbuf_joins{[] { blbuf() = blank_buffer(); }};

void BLINIT() {
    blank_line();
    MKAFMT(kPiece, pcunits().line_size(), 1, 5, blbuf().layout);
}

void BLMVCH(std::string_view str, std::int32_t icol, std::int32_t n) {
    if (n <= 0 || !inside(icol, n)) return;
    // A string shorter than N is padded with blanks up to N columns.
    for (std::int32_t k = 0; k < n; ++k) {
        blbuf().line[static_cast<std::size_t>(icol - 1 + k)] =
            static_cast<std::size_t>(k) < str.size() ? str[static_cast<std::size_t>(k)] : ' ';
    }
}

void BLMVST(std::span<const char> buf, std::int32_t k, std::int32_t icol, std::int32_t n) {
    if (n <= 0 || !inside(icol, n)) return;
    MOVEST(n, k, buf, icol, line());
}

void BLMVCM(std::string_view str, std::int32_t icol, std::int32_t nch, std::int32_t nrep) {
    // The total width NCH*NREP is computed in 64 bits, and all the copies together must fit, or
    // none is placed.
    if (nch <= 0 || nrep <= 0 || !inside(icol, static_cast<std::int64_t>(nch) * nrep)) return;
    for (std::int32_t r = 0; r < nrep; ++r) BLMVCH(str, icol + r * nch, nch);
}

void BLINTG(std::int32_t ival, std::int32_t icol, std::int32_t iw) {
    if (iw <= 0 || !inside(icol, iw)) return;
    ITOA(line(), ival, icol, iw);
}

void BLIHEX(std::int32_t ival, std::int32_t icol, std::int32_t iw) {
    if (iw <= 0 || !inside(icol, iw)) return;
    ITOAZ(line(), ival, icol, iw);
}

void BLREAL(float x, std::int32_t icol, std::int32_t iw, std::int32_t nd) {
    BLDBLE(static_cast<double>(x), icol, iw, nd);
}

void BLDBLE(double d, std::int32_t icol, std::int32_t iw, std::int32_t nd) {
    // The field width is |IW|; the sign of IW only chooses exponent form.
    const std::int32_t w = iw < 0 ? -iw : iw;
    if (w <= 0 || !inside(icol, w)) return;
    if (iw < 0) {
        DTOAF(line(), d, icol, w, -1);
    } else if (nd >= 0) {
        DTOAF(line(), d, icol, w, nd);
    } else {
        DTOA(line(), d, icol, w);
    }
}

void BLRITE(std::int32_t icc, std::int32_t nskip) { BLWRIT(pcunits().listing_unit(), icc, nskip); }

void BLWRIT(std::int32_t unit, std::int32_t icc, std::int32_t nskip) {
    auto& b = blbuf();
    // The carriage control is the layout's fourth character. It is set for this one line and put
    // back to blank after the write.
    if (icc == 100) {
        b.layout[3] = '1';
    } else if (icc == -1) {
        b.layout[3] = '+';
    } else if (icc > 0) {
        empty_lines(unit, icc);
    }
    write_pieces(unit, used_pieces(kCols));
    empty_lines(unit, nskip);
    auto& u = pcunits();
    const bool listing = unit == u.listing_unit();
    // An overprinted line takes no line of its own.
    if (listing) u.page_lines() += (icc == -1 ? 0 : std::max(icc, 0) + 1) + std::max(nskip, 0);
    if (icc == 100) {
        b.layout[3] = ' ';
        // A new page restarts the count at the line just written plus the lines skipped after it.
        if (listing) u.page_lines() = nskip + 1;
    } else if (icc == -1) {
        b.layout[3] = ' ';
    }
    blank_line();
}

void BLNOCR(std::int32_t unit) {
    // Only columns 1 to 79 count when finding the last non-blank; the listing gains one line.
    write_pieces(unit, used_pieces(79));
    auto& u = pcunits();
    if (unit == u.listing_unit()) u.page_lines() += 1;
    blank_line();
}

}  // namespace zolm
