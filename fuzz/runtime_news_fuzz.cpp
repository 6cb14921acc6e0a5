// The news file NEWS.FIL listed into the problem heading, on arbitrary
// bytes: the lines meant for the running program are listed, each as one
// record of the listing no longer than a print line, and the file is
// closed at its end. The first byte
// picks the program code and the page length; the file's text follows.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/print/prthed.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/pcfiles.h"
#include "fuzz/fuzz_folder.h"

namespace {

const std::string& news_file() {
    static const std::string name = fuzz_support::fuzz_folder("zolm-fuzz-news") + "/NEWS.FIL";
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm;
    if (size == 0) return 0;
    reset_library();
    close_run_files();
    FLINIT(kStandardUnits, kMaxKinds);
    BLINIT();
    services().runtime.write_record = [](std::int32_t, char, std::string_view text) {
        if (text.size() > 132) __builtin_trap();
    };
    services().runtime.screen_write = [](std::string_view) {};
    static constexpr const char* kCodes[] = {"XA", "XD", "ZA", "YK"};
    put_text(pcstuff().PGMID, kCodes[data[0] & 3]);
    pcunits()[14] = 20 + (data[0] >> 2);
    {
        std::ofstream out(news_file(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    put_text(pcnews().name, news_file());
    PRTNWS();
    // The file is there: it is read, and closed unless a read failed.
    if (pcnews().unit < 0) __builtin_trap();
    close_run_files();
    reset_library();
    return 0;
}
