// The graphics configuration file (PLOTINI, default "ZOLMPLOT.CFG"): 644
// bytes in three blocks: the device names and fonts (222 bytes), the screen
// record (324) and the plot-element settings GGSIZES (98).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zolm {

inline constexpr std::size_t kGgconfigBytes = 644;

// Codes of a failed access, as the message shows them.
enum GgconfigCode : int {
    kGgcfgOpen = 800,
    kGgcfgBlock1 = 801,
    kGgcfgBlock2 = 802,
    kGgcfgBlock3 = 803,
    kGgcfgWrite = 804,
    kGgcfgClose = 807,
};

// The file's bytes from GGNAMES, the screen record and GGSIZES.
std::array<std::uint8_t, kGgconfigBytes> gg_config_bytes();
// Takes a configuration's bytes into GGNAMES, the screen record (keeping
// its units and colours) and GGSIZES/GGSTATE; 0, or the code of the first
// block that is short or holds a field out of range (nothing taken then).
int gg_config_take(std::span<const std::uint8_t> bytes);

// Reads (MODE 0) or writes (otherwise) the file PLOTINI names; qerror true
// after a failure, which is shown with its code. A damaged file is kept
// aside (".BAD", for its owner alone); a written file replaces the old one
// only when complete. A write that fails names the file's whole path and
// the system's reason, and is tried again while the person asks (R); the
// settings held then stay this run's only.
// A file that holds no settings at all (gg_config_left) is neither renamed
// nor written: the write says so and fails, and the settings held are
// this run's only.
void GGCONFIG(std::int32_t mode, bool& qerror);

// Why the file PLOTINI names is left as it is by every reader and writer
// of the graphics configuration: a person's file or another of the
// package's own (kit::not_settings), in words ("a person's file"); nothing
// when it is settings, damaged settings, or no file yet.
std::optional<std::string> gg_config_left();

// Takes only the plot-element settings (GGSIZES, and GGSTATE's copy) of
// the file PLOTINI names, without a word on the screen and without
// touching the other records: for a run that keeps plots but draws none.
// False, and nothing taken, when the file cannot be read or its settings
// are damaged.
bool gg_config_sizes();

}  // namespace zolm
