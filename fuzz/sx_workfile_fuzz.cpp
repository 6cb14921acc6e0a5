// The editor's work file with a saved state: the input is the file. The
// editor starts on it (taking the state over, starting fresh, or keeping a
// file it cannot read whole aside and recovering the lines it still
// holds), shows the text and saves its state again, without a crash or a
// hang. The recovery is also run on the bytes alone.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/pcgetcfg.h"
#include "platform/kit/screen/screen.h"
#include "sx/core/sxprim.h"
#include "sx/core/sxrecover.h"
#include "sx/core/sxscreen.h"
#include "sx/editor/sxedit.h"
#include "sx_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm;
    const std::string dir = sx_fuzz::fresh_library("/tmp/zsxfuzz");
    if (dir.empty()) return 0;
    PCSTUFF& p = pcstuff();
    put_text(p.EDITINI, dir + "none.cfg");
    put_text(p.COLORS, kStandardColors);
    std::ofstream(dir + "ZOLMEDIT.TMP", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::vector<std::int16_t> index(100, 0);
    bool toobig = false;
    SXINIT(index, 7, toobig);
    if (!sxscreen().Qfatal) {
        SXPAGE(index, -6, sxview().Row + sxview().Offset);
        std::int16_t step = 0;
        SXFINISH(index, step);
    }
    sx_close_work();
    (void)sx_recover_lines(std::span(data, size), 100);
    // The copies a damaged file was kept as go, so that the next input
    // finds the same names free.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".BAD") std::filesystem::remove(e.path(), ec);
    return 0;
}
