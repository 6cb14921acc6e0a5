// Fuzzes the separated-value text reader under each of its format codes
// (detection only ever picks "TAB" or "CSV"): the first byte picks the
// code, the rest is the file; then a walk over every cell and the notes
// (fields past the sheet's columns are reported there).
#include "convert/filters/dfile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace zolm::filters;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = DFileStartup(0, 0) == 1;
    if (!started || size == 0) return 0;
    static const char* const kCodes[] = {"TAB", "TXT", "CSV", "QSV", "ISV", "SSV", "SIV", "DIF"};
    const char* code = kCodes[data[0] % (sizeof kCodes / sizeof kCodes[0])];
    DFileHandle* h = nullptr;
    auto src = std::make_unique<zolm::kit::MemorySource>(std::vector<std::uint8_t>(data + 1, data + size));
    if (DFileOpenReadSource(&h, "fuzz.txt", std::move(src), code, 0) == 1) {
        char notes[512];
        DFileGetNotes(notes, sizeof notes);
        std::uint32_t rows = 0, cols = 0;
        DFileGetDimensions(h, &rows, &cols, nullptr);
        char text[1024];
        for (std::uint32_t r = 0; r < rows && r < 200; ++r)
            for (std::uint32_t c = 0; c < cols; ++c)
                if (DFileSetCursor(h, r, c, 0)) DFileCellGetAsText(h, text, sizeof text);
        DFileClose(h);
    }
    return 0;
}
