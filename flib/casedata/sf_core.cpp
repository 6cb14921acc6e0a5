/*
 * Gives the save-file routines bounds-checked access to workspace array elements, little-endian
 * encoding and decoding of binary records, case-folding text tests and one shared SFWORK. Every
 * element access goes through word_within, so an index outside 1..size reads as zero and writes
 * nothing. RecordIn moves its position only when a read has enough bytes left. A LibraryReset
 * entry returns SFWORK to its starting values.
 */
#include "flib/casedata/sf_core.h"

#include <cctype>
#include <cstring>

#include "flib/runtime/memory.h"
#include "flib/runtime/pcunits.h"
#include "flib/runtime/reset.h"
#include "flib/runtime/workspace.h"

namespace zolm::sf {

namespace {

// First workspace word of element i of array j, or -1 when i is outside it.
std::int64_t word_within(std::int32_t j, std::int64_t i) {
    // Elements are numbered from 1, and an empty array fails every index.
    if (i < 1 || i > ws::size(j)) return -1;
    return ws::word(j, i);
}

void put_le(std::vector<std::uint8_t>& b, std::uint32_t v) {
    // Low byte first: 0x01020304 is stored as 04 03 02 01.
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

std::uint32_t get_le(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

std::int32_t wint(std::int32_t j, std::int64_t i) {
    const std::int64_t w = word_within(j, i);
    return w < 0 ? 0 : memory().IB(static_cast<std::int32_t>(w));
}

float wreal(std::int32_t j, std::int64_t i) {
    const std::int64_t w = word_within(j, i);
    return w < 0 ? 0.0f : memory().RB(static_cast<std::int32_t>(w));
}

Name8 wname(std::int32_t j, std::int64_t i) {
    // An index out of range gives eight zero bytes.
    if (word_within(j, i) < 0) return Name8{};
    return ws::name(j, i);
}

std::span<const std::int32_t> wints_view(std::int32_t j) {
    const std::int64_t w = word_within(j, 1);
    // Empty when the array has no elements or its element type is not one word wide.
    if (w < 0 || pcunits().type_size(IVTYPE(j)) != 1) return {};
    return {&memory().IB(static_cast<std::int32_t>(w)), static_cast<std::size_t>(ws::size(j))};
}

void words_text(std::int32_t j, std::string& out) {
    out.clear();
    const std::int32_t n = ws::size(j);
    for (std::int32_t i = 1; i <= n; ++i) {
        const Tag t = memory().chars(static_cast<std::int32_t>(word_within(j, i)));
        // Each word gives its Tag's characters, with zero bytes turned into blanks.
        for (const char c : t) out += c == '\0' ? ' ' : c;
    }
}

void set_wint(std::int32_t j, std::int64_t i, std::int32_t v) {
    const std::int64_t w = word_within(j, i);
    if (w >= 0) memory().IB(static_cast<std::int32_t>(w)) = v;
}

void set_wreal(std::int32_t j, std::int64_t i, float v) {
    const std::int64_t w = word_within(j, i);
    if (w >= 0) memory().set_RB(static_cast<std::int32_t>(w), v);
}

void RecordOut::put_int(std::int32_t v) { put_le(bytes_, static_cast<std::uint32_t>(v)); }

void RecordOut::put_real(float v) {
    std::uint32_t u;
    // Copies the bit pattern, so every bit of the value, NaN or not, is written as it stands.
    std::memcpy(&u, &v, 4);
    put_le(bytes_, u);
}

void RecordOut::put_double(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    // Low 32 bits first, so the 8 bytes are little-endian as a whole.
    put_le(bytes_, static_cast<std::uint32_t>(u));
    put_le(bytes_, static_cast<std::uint32_t>(u >> 32));
}

void RecordOut::put_text(std::string_view s, std::size_t n) {
    // Text longer than n is cut at n bytes; shorter text is blank-padded.
    for (std::size_t i = 0; i < n; ++i) bytes_.push_back(static_cast<std::uint8_t>(i < s.size() ? s[i] : ' '));
}

bool RecordIn::get_int(std::int32_t& v) {
    // On a short record v is left unchanged and the position stays put.
    if (left() < 4) return false;
    v = static_cast<std::int32_t>(get_le(b_.data() + at_));
    at_ += 4;
    return true;
}

bool RecordIn::get_real(float& v) {
    if (left() < 4) return false;
    const std::uint32_t u = get_le(b_.data() + at_);
    std::memcpy(&v, &u, 4);
    at_ += 4;
    return true;
}

bool RecordIn::get_name(Name8& n) { return get_text(n.data(), 8); }

bool RecordIn::get_text(char* out, std::size_t n) {
    if (left() < n) return false;
    std::memcpy(out, b_.data() + at_, n);
    at_ += n;
    return true;
}

bool RecordIn::skip(std::size_t n) {
    if (left() < n) return false;
    at_ += n;
    return true;
}

bool first_word(std::span<const std::uint8_t> rec, std::int32_t& w) {
    RecordIn r(rec);
    return r.get_int(w);
}

float missing_code() { return pcmiss().word[0]; }

bool same_text(std::span<const char> a, std::span<const char> b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        // The shorter text counts as blank-padded, so "AB" and "ab  " agree for n 4.
        const char x = i < a.size() ? a[i] : ' ';
        const char y = i < b.size() ? b[i] : ' ';
        if (std::toupper(static_cast<unsigned char>(x)) != std::toupper(static_cast<unsigned char>(y))) return false;
    }
    return true;
}

bool content_is(const Name8& content, std::string_view word) {
    return same_text(content, std::span<const char>(word.data(), word.size()), 4);
}

bool blank_text(std::span<const char> s, std::size_t n) {
    // Only characters that s holds are checked, so an empty s counts as blank.
    for (std::size_t i = 0; i < n && i < s.size(); ++i)
        if (s[i] != ' ') return false;
    return true;
}

// A view on v's own bytes, valid only while v lives.
std::string_view real_chars(const float& v) { return std::string_view(reinterpret_cast<const char*>(&v), 4); }

SFWORK& sfwork() {
    // Made on first use and kept for the rest of the run.
    static SFWORK w;
    return w;
}

static void reset_sfwork() {
    SFWORK& w = sfwork();
    // Only these fields return to their starting values. out, fout_src, fout, values, line, field
    // and in keep their contents.
    w.rewrite.abandon();
    w.rewriting = false;
    w.target.clear();
    w.io_status = 0;
    w.kind = 0;
    w.fout_text.clear();
    w.fout_ok = false;
    w.weight = 7;
}
// Hands reset_sfwork to LibraryReset during static initialisation.
const LibraryReset sfwork_joins{reset_sfwork};

}  // namespace zolm::sf
