// The graphics layer's shared records: the drawing state GGSTATE, the saved
// plot-element settings GGSIZES, the device names and fonts GGNAMES, and the
// graphics kit with its loaded driver (/GEODEV/). GGLUNS (units and the
// current device Kpdev) is the run-time library's record.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "flib/runtime/base/pcstuff.h"
#include "platform/gkit/kit.h"
#include "platform/kit/files/scratch.h"
#include "platform/kit/files/workfile.h"

namespace zolm {

// The plot-element settings, Axsiz through Sizeflag: the GGSIZES record and
// the tail of GGSTATE. Axsiz and AXunits are (3,2) arrays held column by
// column: element (i, j) at index (i - 1) + 3 x (j - 1).
struct GGSIZES {
    std::array<float, 6> Axsiz{};
    float Xfactor = 0;
    std::array<float, 5> Hchar{};
    float Vspace = 0;
    std::array<std::int16_t, 5> Pencode{};
    std::int16_t Bcolor = 0;
    std::int16_t Palette = 0;
    std::array<std::int16_t, 6> AXunits{};
    std::array<std::int16_t, 5> Hunits{};
    std::int16_t Titloc = 0;
    std::int16_t FontID = 0;  // two character bytes, the first in the low byte
    std::int16_t Keepflag = 0;
    std::int16_t HCflag = 0;
    std::int16_t Sizeflag = 0;

    float& axsiz(int i, int j) { return Axsiz[static_cast<std::size_t>(i - 1 + 3 * (j - 1))]; }
    float& hchar(int k) { return Hchar[static_cast<std::size_t>(k - 1)]; }
    std::int16_t& pencode(int k) { return Pencode[static_cast<std::size_t>(k - 1)]; }
};

// GGSIZES as the 98 bytes of the graphics configuration file's third block.
inline constexpr std::size_t kGgsizesBytes = 98;
std::array<std::uint8_t, kGgsizesBytes> pack_ggsizes(const GGSIZES& s);
GGSIZES unpack_ggsizes(std::span<const std::uint8_t, kGgsizesBytes> bytes);

// The drawing state; its settings part is the GGSIZES base.
struct GGSTATE : GGSIZES {
    std::array<float, 3> GGcur{};
    std::array<float, 3> GGorg{};
    std::array<float, 3> GGdel{1, 1, 1};
    std::array<float, 2> GGold{};
    std::array<float, 2> GGxy{};
    std::array<float, 2> GGres{};
    std::array<float, 2> GGsize{};
    std::array<float, 2> HCsize{};
    std::int32_t Textmode = 3;
    std::int16_t Hardcopy = 0;
    std::array<std::int16_t, 2> GGpix{};
    bool Qgraph = false;
    bool Qexport = false;
};

struct GGNAMES {
    std::array<Text<64>, 3> GGdriver{};
    Name<64> GGhcfile{};
    Name<64> GGhpglfile{};
    std::array<Text<8>, 3> GGdevcode{};
    std::array<Text<2>, 3> Fonts{};
    Name<64> GGpsfile{};
};

// The font code held in FontID, and back.
Text<2> font_code(std::int16_t fontId);
std::int16_t font_id(const Text<2>& code);

// The two flags of the screen record that the graphics configuration uses:
// modified (settings changed since the configuration was last read or
// written) and changed (a new device set-up to be written at the end).
struct GGCFGFLAGS {
    bool modified = false;
    bool changed = false;
};

GGSTATE& ggstate();
GGCFGFLAGS& ggcfgflags();
GGSIZES& ggsizes();
GGNAMES& ggnames();
// The hardcopy work file GGhcfile names: the scratch directory's
// "ZOLMPLOT&" file, held while the program runs and kept after it for a
// person to play again; or, when another program holds that one or there
// is no scratch directory, a private scratch file deleted at the end.
struct GGHCWORK {
    kit::WorkLock lock;
    kit::ScratchFile scratch;
};
GGHCWORK& gghcwork();
// The graphics kit: the loaded driver (/GEODEV/) and the open device.
gkit::Kit& ggkit();

}  // namespace zolm
