// The editor configuration file: the input is the file's bytes. The
// reader must accept it or refuse it with a status, never crash or hang;
// the input cut in three is also the three files of a merge.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "flib/runtime/base/reset.h"
#include "sx/editor/sxcfgmerge.h"
#include "sx/editor/sxedit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm;
    reset_library();
    SxConfigImage img;
    int slot = 0;
    (void)sx_parse_config(std::span(data, size), img, slot);
    if (size < 3) return 0;
    // Three configurations cut from the input, merged: when all three are
    // configuration files, so is what the merge gives.
    const std::span<const std::uint8_t> all(data, size);
    const std::size_t third = size / 3;
    const auto a = all.first(third), b = all.subspan(third, third), c = all.subspan(2 * third);
    SxConfigImage ia, ib, ic, merged;
    if (sx_parse_config(a, ia, slot) != 0 || sx_parse_config(b, ib, slot) != 0 || sx_parse_config(c, ic, slot) != 0)
        return 0;
    const std::vector<std::uint8_t> out = sx_merge_config(a, b, c);
    if (sx_parse_config(out, merged, slot) != 0) __builtin_trap();
    return 0;
}
