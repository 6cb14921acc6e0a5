// The graphics layer's records and their reset.
#include "plot/graphics/ggrecords.h"

#include <bit>
#include <cstring>

#include "flib/runtime/base/reset.h"

namespace zolm {

namespace {

// Keeps the graphics layer's records as function-local statics that are built on first use and
// reset together, and converts GGSIZES to and from a fixed byte layout. Packer and Unpacker move
// one running offset through a byte span in little-endian order: floats as their IEEE bit pattern,
// 16-bit values low byte first. pack_ggsizes and unpack_ggsizes walk the fields in the same order,
// so a field added to one must go in the same place in the other.
class Packer {
public:
    explicit Packer(std::span<std::uint8_t> out) : out_(out) {}
    // The float's bits are written as one 32-bit word.
    void real(float v) { word32(std::bit_cast<std::uint32_t>(v)); }
    void half(std::int16_t v) {
        out_[at_++] = static_cast<std::uint8_t>(v & 0xff);
        out_[at_++] = static_cast<std::uint8_t>((v >> 8) & 0xff);
    }
    void word32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_[at_++] = static_cast<std::uint8_t>(v >> (8 * i));
    }

private:
    std::span<std::uint8_t> out_;
    std::size_t at_ = 0;
};

class Unpacker {
public:
    explicit Unpacker(std::span<const std::uint8_t> in) : in_(in) {}
    float real() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in_[at_++]) << (8 * i);
        return std::bit_cast<float>(v);
    }
    std::int16_t half() {
        // Bytes 0xFF, 0xFF give 65535, which the 16-bit cast turns into -1.
        const auto v = static_cast<std::int16_t>(in_[at_] | (in_[at_ + 1] << 8));
        at_ += 2;
        return v;
    }

private:
    std::span<const std::uint8_t> in_;
    std::size_t at_ = 0;
};

}  // namespace

std::array<std::uint8_t, kGgsizesBytes> pack_ggsizes(const GGSIZES& s) {
    std::array<std::uint8_t, kGgsizesBytes> out{};
    Packer p(out);
    for (float v : s.Axsiz) p.real(v);
    p.real(s.Xfactor);
    for (float v : s.Hchar) p.real(v);
    p.real(s.Vspace);
    for (auto v : s.Pencode) p.half(v);
    p.half(s.Bcolor);
    p.half(s.Palette);
    for (auto v : s.AXunits) p.half(v);
    for (auto v : s.Hunits) p.half(v);
    for (auto v : {s.Titloc, s.FontID, s.Keepflag, s.HCflag, s.Sizeflag}) p.half(v);
    return out;
}

GGSIZES unpack_ggsizes(std::span<const std::uint8_t, kGgsizesBytes> bytes) {
    GGSIZES s;
    Unpacker u(bytes);
    for (float& v : s.Axsiz) v = u.real();
    s.Xfactor = u.real();
    for (float& v : s.Hchar) v = u.real();
    s.Vspace = u.real();
    for (auto& v : s.Pencode) v = u.half();
    s.Bcolor = u.half();
    s.Palette = u.half();
    for (auto& v : s.AXunits) v = u.half();
    for (auto& v : s.Hunits) v = u.half();
    for (auto* v : {&s.Titloc, &s.FontID, &s.Keepflag, &s.HCflag, &s.Sizeflag}) *v = u.half();
    return s;
}

Text<2> font_code(std::int16_t fontId) {
    // The low byte is the first character: font_id({'S','R'}) is 'S' | 'R' << 8, and font_code
    // turns it back into {'S','R'}.
    return {static_cast<char>(fontId & 0xff), static_cast<char>((fontId >> 8) & 0xff)};
}

std::int16_t font_id(const Text<2>& code) {
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(code[0]) | (static_cast<std::uint8_t>(code[1]) << 8));
}

namespace {
// Text fields start as blanks and every font as "SR", matching the FontID of a fresh GGSTATE.
GGNAMES fresh_names() {
    GGNAMES n;
    for (auto& d : n.GGdriver) d.fill(' ');
    n.GGhcfile.fill(' ');
    n.GGhpglfile.fill(' ');
    for (auto& d : n.GGdevcode) d.fill(' ');
    for (auto& f : n.Fonts) f = {'S', 'R'};
    n.GGpsfile.fill(' ');
    return n;
}
GGSTATE fresh_state() {
    GGSTATE s;
    s.FontID = font_id({'S', 'R'});
    return s;
}
}  // namespace

GGSTATE& ggstate() {
    static GGSTATE r = fresh_state();
    return r;
}
GGSIZES& ggsizes() {
    static GGSIZES r;
    return r;
}
GGNAMES& ggnames() {
    static GGNAMES r = fresh_names();
    return r;
}
GGCFGFLAGS& ggcfgflags() {
    static GGCFGFLAGS r;
    return r;
}
GGHCWORK& gghcwork() {
    static GGHCWORK r;
    return r;
}
gkit::Kit& ggkit() {
    static gkit::Kit r;
    return r;
}

// Puts every record back to its first-use value, releases the work file lock and replaces the
// scratch file with an empty one; graphics_records_joins hands this function to LibraryReset.
static void reset_graphics_records() {
    ggstate() = fresh_state();
    ggsizes() = GGSIZES{};
    ggnames() = fresh_names();
    ggcfgflags() = GGCFGFLAGS{};
    ggkit() = gkit::Kit{};
    gghcwork().lock.release();
    gghcwork().scratch = kit::ScratchFile{};
}
const LibraryReset graphics_records_joins{reset_graphics_records};

}  // namespace zolm
