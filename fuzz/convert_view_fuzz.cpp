// Fuzzes the converter's view readers on one file: the portable-file view,
// the SPSS portable, SAS transport and Quattro Pro views, the filter
// library's view with a format, and the format checks they run.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/filters/dfile.h"
#include "convert/view/view.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm;
    static const bool started = filters::DFileStartup(0, 0) == 1;
    if (!started) return 0;
    // The views take a file by name: the bytes as a memory file.
    const int fd = memfd_create("view_fuzz", 0);
    if (fd < 0) return 0;
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    convert::Progress quiet;
    for (int which = 0; which < 5; ++which) {
        forms::TextBuffer buffer(convert::kViewRows, convert::kViewCols);
        convert::ViewContext view{buffer, quiet, {}};
        long total = 0;
        switch (which) {
            case 0:
                convert::ViewPortFile(name, total, view);
                break;
            case 1:
                convert::ViewSPSSFile(name, total, view);
                break;
            case 2:
                convert::ViewSASFile(name, total, view);
                break;
            case 3:
                convert::ViewWQ1File(name, total, view);
                break;
            default:
                convert::ViewDFile(name, "DBF3", total, view);
                break;
        }
    }
    close(fd);
    return 0;
}
