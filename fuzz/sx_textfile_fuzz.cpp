// The editor's text-file reader: the input is the file. It is tested for
// being text (a NUL never is), read into a small line store at the cursor
// and written out again; every stored line must fit the window's width,
// hold no TAB, and the text must fit the index, without a crash or a hang.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/reset.h"
#include "platform/kit/screen/screen.h"
#include "sx/core/sxprim.h"
#include "sx/core/sxscreen.h"
#include "sx/editor/sxedit.h"
#include "sx/editor/sxfile.h"
#include "sx_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm;
    const std::string dir = sx_fuzz::fresh_library("/tmp/zsxtfuzz");
    if (dir.empty()) return 0;
    const std::string in = dir + "in.txt", out = dir + "out.txt";
    std::ofstream(in, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A NUL is never text.
    if (std::memchr(data, 0, size) != nullptr && sx_holds_text(in)) std::abort();
    SXEDWIN();
    sx_define_windows();
    std::vector<std::int16_t> index(60, 0);
    if (!sx_open_work()) return 0;
    SXVIEW& v = sxview();
    v.Rcut = static_cast<std::int32_t>(index.size()) + 1;
    v.Filsiz = 1;
    // The first byte places the cursor: column 1 inserts before the line,
    // a later column splits it.
    if (size > 0) v.Col = 1 + data[0] % 3;
    int action = 0, count = 0;
    SXGETFIL(index, in, false, action, count);
    SXUPDATR(index, 1, sxscreen().Maxrow);
    if (v.Filsiz < 1 || v.Filsiz > static_cast<int>(index.size())) std::abort();
    for (int i = 1; i <= v.Filsiz; ++i) {
        const std::string line = SXGETLIN(index, i);
        if (line.size() > static_cast<std::size_t>(sxscreen().Maxcol) || line.find('\t') != std::string::npos)
            std::abort();
    }
    SXPUTFIL(index, out, false, action, count);
    sx_close_work();
    return 0;
}
