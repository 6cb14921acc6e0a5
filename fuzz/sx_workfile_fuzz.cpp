// The editor's work file with a saved state: the input is the file. The
// editor starts on it (taking the state over or starting fresh), shows the
// text and saves its state again, without a crash or a hang.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/pcgetcfg.h"
#include "platform/kit/screen/screen.h"
#include "sx/core/sxprim.h"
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
    return 0;
}
