// devout's player: plays the records of a device plot file through a device.
#pragma once

#include <functional>

#include "platform/gkit/devplot.h"
#include "plotout/device.h"

namespace zolm::plotout {

// Results of Play beyond the device's own negative results.
inline constexpr int kPlayTruncated = -5;
inline constexpr int kPlayBadOpcode = -6;
inline constexpr int kPlayReadError = -7;  // the plot file could not be read

// Waits after a picture: 0 not at all, n > 0 for n seconds, -1 bell and a
// key, below -1 a key.
using PauseFn = std::function<void(int seconds)>;

struct [[nodiscard]] PlayResult {
    int status = 0;  // 0, a device's negative result, or the codes above
    int opcode = 0;  // the bad opcode for kPlayBadOpcode
};

// Checks the plot file's signature against the driver's, then plays every
// record until opcode 1 or the end of the file. A screen device pauses before
// each end of picture; a hardcopy device pauses after it, or gets the picture
// again while its end-of-picture result is above 0.
PlayResult Play(kit::ByteSource& plot, const gkit::DevSignature& signature, PlotDevice& device, bool screen, int pause,
                const PauseFn& pauseFn);

// Waits as PauseFn describes, on the console.
void DevoutPause(int seconds);

}  // namespace zolm::plotout
