// Two editors that share one configuration file: what one writes back
// keeps what the other wrote there since the first one read it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zolm {

// The configuration file to write: theirs (the file as it is now) with
// what mine changes against base (the file as this editor read or last
// wrote it, in the form it writes) laid over it: each setting and key this
// editor changed, and each macro it recorded or removed. A macro slot both
// editors changed keeps the other's macro, and this editor's moves to a
// free slot (kept without a key, 0, when the other's macros hold that key). When
// one of the three is not a configuration file, mine.
std::vector<std::uint8_t> sx_merge_config(std::span<const std::uint8_t> base, std::span<const std::uint8_t> mine,
                                          std::span<const std::uint8_t> theirs);

}  // namespace zolm
