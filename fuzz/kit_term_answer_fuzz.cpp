// The terminal's answer to the graphics query on arbitrary input: any
// bytes are read as an answer or kept as keys within the time-out, and the
// picture drawn for the terminal it describes stays within its bounds. The
// first byte chooses where the input pauses and the terminal's size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/screen/keydec.h"
#include "platform/kit/screen/term_graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm::kit;
    if (size == 0) return 0;
    const std::size_t step = 1 + (data[0] & 15);
    std::vector<std::string> chunks;
    for (std::size_t i = 1; i < size; i += step)
        chunks.emplace_back(reinterpret_cast<const char*>(data) + i, std::min(step, size - i));
    MemoryKeyStream in(std::move(chunks));
    const TerminalAnswer a = read_terminal_answer(in, 20);
    if (a.typed.size() > size) __builtin_trap();
    if (a.cell_width < 0 || a.cell_width > 1000 || a.cell_height < 0 || a.cell_height > 1000) __builtin_trap();
    // A small picture on the terminal the answer describes.
    Raster r(16, 12);
    for (std::size_t i = 0; i < size && i < r.pixels.size(); ++i) r.pixels[i] = data[i] & 15;
    const GraphicsMode mode = choose_graphics_mode(std::nullopt, a, (data[0] & 16) != 0 ? "linux" : "xterm");
    const TermCanvas canvas{mode, 80 + (data[0] >> 5), 25 + (data[0] >> 5), a.cell_width, a.cell_height};
    int w = 0, h = 0;
    sixel_size(r, canvas, w, h);
    if (w < 1 || h < 1 || w > kMaxSixelSide || h > kMaxSixelSide) __builtin_trap();
    if (term_picture(r, canvas).empty()) __builtin_trap();
    return 0;
}
