/*
 * Packs and unpacks the plot editor's header and point records to and from their fixed
 * little-endian byte layouts. One templated walker visits the fields in record order and writes or
 * reads each one, so walk_header and walk_point fix a single field order for both directions.
 * Integers and reals go byte by byte through the pxbytes helpers; text and byte arrays are copied
 * as they stand.
 */
#include "flib/outplots/pxrecords.h"

#include <bit>
#include <cstring>

namespace zolm {

namespace pxbytes {
// Low byte first: -2 is 0xFFFE as unsigned, stored as 0xFE then 0xFF.
void put_i16(std::uint8_t* at, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    at[0] = static_cast<std::uint8_t>(u);
    at[1] = static_cast<std::uint8_t>(u >> 8);
}
void put_i32(std::uint8_t* at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
// The float goes by its bit pattern, so unpacking gives back the same bits.
void put_r4(std::uint8_t* at, float v) { put_i32(at, std::bit_cast<std::int32_t>(v)); }
// The bytes are joined as an int and narrowed, which restores the sign: 0xFE, 0xFF gives 0xFFFE,
// read as -2.
std::int16_t get_i16(const std::uint8_t* at) { return static_cast<std::int16_t>(at[0] | (at[1] << 8)); }
std::int32_t get_i32(const std::uint8_t* at) {
    std::uint32_t u = 0;
    // Starts from the highest byte so that each shift moves earlier bytes up, leaving byte 0
    // lowest.
    for (int i = 3; i >= 0; --i) u = (u << 8) | at[i];
    return static_cast<std::int32_t>(u);
}
float get_r4(const std::uint8_t* at) { return std::bit_cast<float>(get_i32(at)); }
}  // namespace pxbytes

namespace {

using namespace pxbytes;

// Walks a record field by field; the same walk packs (Pack) and unpacks.
template <bool Pack>
struct Walk {
    std::uint8_t* b;
    // Running byte offset. The header fields add up to exactly 1,644 bytes and the point fields to
    // 6 + 8 + 4 + 8 = 26, so a full walk ends on the record's last byte.
    std::size_t at = 0;
    // A text or byte array, copied as it stands.
    template <std::size_t N>
    void raw(std::array<char, N>& t) {
        copy(t.data(), N);
    }
    template <std::size_t N>
    void raw(std::array<std::uint8_t, N>& t) {
        copy(t.data(), N);
    }
    void copy(void* field, std::size_t n) {
        if constexpr (Pack) std::memcpy(b + at, field, n);
        else std::memcpy(field, b + at, n);
        at += n;
    }
    void i16(std::int16_t& v) {
        if constexpr (Pack) put_i16(b + at, v);
        else v = get_i16(b + at);
        at += 2;
    }
    void i32(std::int32_t& v) {
        if constexpr (Pack) put_i32(b + at, v);
        else v = get_i32(b + at);
        at += 4;
    }
    void r4(float& v) {
        if constexpr (Pack) put_r4(b + at, v);
        else v = get_r4(b + at);
        at += 4;
    }
};

template <class W>
void walk_header(W& w, PXHEADER& h) {
    w.raw(h.Title);
    w.raw(h.Xlabel);
    w.raw(h.Ylabel);
    for (auto& t : h.TICLAB) w.raw(t);
    for (auto& t : h.RGV) w.raw(t);
    w.raw(h.Note);
    for (auto& t : h.Legend) w.raw(t);
    for (auto& v : h.Axis) w.r4(v);
    w.i32(h.Npdata);
    w.raw(h.PLOTSET);
    for (auto& v : h.Symbol) w.i16(v);
    for (auto& v : h.Npmini) w.i16(v);
    // The nine counts go in this order, after Npmini.
    for (auto* v : {&h.Numpts, &h.Nplot, &h.Nptype, &h.Ltitle, &h.Lxlab, &h.Lylab, &h.Lnote, &h.Ncurve, &h.NLEG})
        w.i16(*v);
}

template <class W>
void walk_point(W& w, PXPOINT& p) {
    w.i16(p.Plotnum);
    w.i16(p.Dataflag);
    w.i16(p.Linecode);
    w.r4(p.Xval);
    w.r4(p.Yval);
    w.raw(p.Psymb);
    w.raw(p.Ptag);
}

}  // namespace

std::array<std::uint8_t, kPxHeaderBytes> pack_pxheader(const PXHEADER& h) {
    std::array<std::uint8_t, kPxHeaderBytes> out{};
    // The walker takes fields by reference for both directions, so packing walks a copy of the
    // const record.
    PXHEADER copy = h;
    Walk<true> w{out.data()};
    walk_header(w, copy);
    return out;
}

PXHEADER unpack_pxheader(std::span<const std::uint8_t, kPxHeaderBytes> bytes) {
    PXHEADER h;
    // Walk<false> only reads through b, so the cast-away const buffer is never written.
    Walk<false> w{const_cast<std::uint8_t*>(bytes.data())};
    walk_header(w, h);
    return h;
}

std::array<std::uint8_t, kPxPointBytes> pack_pxpoint(const PXPOINT& p) {
    std::array<std::uint8_t, kPxPointBytes> out{};
    PXPOINT copy = p;
    Walk<true> w{out.data()};
    walk_point(w, copy);
    return out;
}

PXPOINT unpack_pxpoint(std::span<const std::uint8_t, kPxPointBytes> bytes) {
    PXPOINT p;
    Walk<false> w{const_cast<std::uint8_t*>(bytes.data())};
    walk_point(w, p);
    return p;
}

}  // namespace zolm
