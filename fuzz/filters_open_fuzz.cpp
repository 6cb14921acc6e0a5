// Fuzzes opening a file through the filter library: format detection over
// every registered filter and, when one claims the bytes, its reader, then a
// walk over every cell of the handle; then the text of the last error and
// the notes, which name the place where a reader stopped.
#include "convert/filters/dfile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace zolm::filters;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = DFileStartup(0, 0) == 1;
    if (!started) return 0;
    DFileHandle* h = nullptr;
    auto src = std::make_unique<zolm::kit::MemorySource>(std::vector<std::uint8_t>(data, data + size));
    if (DFileOpenReadSource(&h, "fuzz.dat", std::move(src), nullptr, 0) == 1) {
        std::uint32_t rows = 0, cols = 0;
        DFileGetDimensions(h, &rows, &cols, nullptr);
        char text[1024];
        for (std::uint32_t r = 0; r < rows && r < 200; ++r)
            for (std::uint32_t c = 0; c < cols; ++c)
                if (DFileSetCursor(h, r, c, 0)) DFileCellGetAsText(h, text, sizeof text);
        DFileClose(h);
    }
    char said[512];
    DFileGetLastErrorText(said, sizeof said);
    DFileGetNotes(said, sizeof said);
    return 0;
}
