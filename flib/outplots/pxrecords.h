// The plot editor's header block (/PXHEADER/, one record of the header work
// file) and point record (PXPOINT, one record of the point work file), with
// their byte layouts: 1,644 and 26 bytes, little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "flib/runtime/base/pcstuff.h"

namespace zolm {

inline constexpr std::size_t kPxHeaderBytes = 1644;
inline constexpr std::size_t kPxPointBytes = 26;
inline constexpr std::size_t kPlotSetBytes = 98;

struct PXHEADER {
    Text<64> Title{};
    Text<64> Xlabel{};
    Text<24> Ylabel{};
    std::array<Text<8>, 32> TICLAB{};  // (16,2): 16 X-axis labels, then 16 Y-axis labels
    std::array<Text<8>, 18> RGV{};
    Text<64> Note{};
    std::array<Text<20>, 20> Legend{};
    std::array<float, 30> Axis{};  // (15,2) column by column
    std::int32_t Npdata = 0;
    std::array<std::uint8_t, kPlotSetBytes> PLOTSET{};  // the plot's settings, GGSIZES' layout
    std::array<std::int16_t, 192> Symbol{};             // (64,3) column by column
    std::array<std::int16_t, 2> Npmini{};
    std::int16_t Numpts = 0;
    std::int16_t Nplot = 0;
    std::int16_t Nptype = 0;
    std::int16_t Ltitle = 0;
    std::int16_t Lxlab = 0;
    std::int16_t Lylab = 0;
    std::int16_t Lnote = 0;
    std::int16_t Ncurve = 0;
    std::int16_t NLEG = 0;

    bool operator==(const PXHEADER&) const = default;
};

struct PXPOINT {
    std::int16_t Plotnum = 0;
    std::int16_t Dataflag = 0;
    std::int16_t Linecode = 0;
    float Xval = 0;
    float Yval = 0;
    Text<4> Psymb{};
    Text<8> Ptag{};

    bool operator==(const PXPOINT&) const = default;
};

// Byte offset of Keepflag within PLOTSET.
inline constexpr std::size_t kPlotSetKeepflag = 92;

std::array<std::uint8_t, kPxHeaderBytes> pack_pxheader(const PXHEADER& h);
PXHEADER unpack_pxheader(std::span<const std::uint8_t, kPxHeaderBytes> bytes);
std::array<std::uint8_t, kPxPointBytes> pack_pxpoint(const PXPOINT& p);
PXPOINT unpack_pxpoint(std::span<const std::uint8_t, kPxPointBytes> bytes);

// Little-endian byte helpers shared by the plot-file codec.
namespace pxbytes {
void put_i16(std::uint8_t* at, std::int16_t v);
void put_i32(std::uint8_t* at, std::int32_t v);
void put_r4(std::uint8_t* at, float v);
std::int16_t get_i16(const std::uint8_t* at);
std::int32_t get_i32(const std::uint8_t* at);
float get_r4(const std::uint8_t* at);
}  // namespace pxbytes

}  // namespace zolm
