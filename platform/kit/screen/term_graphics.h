// Graphics pictures on a text terminal. The terminal is asked what it can
// show (the device-attributes query, read back with a short time-out), and
// a picture is drawn as Sixel graphics where the terminal has them, else in
// braille cells of 2 x 4 dots, else in half-block cells of 1 x 2 dots.
// Everything here builds bytes or reads them from a byte stream; the back
// ends write and read the terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/kit/pictures/raster.h"
#include "platform/kit/screen/keydec.h"

namespace zolm::kit {

enum class GraphicsMode { kSixel, kBraille, kHalfBlock };

// The mode that ZOLM_GRAPHICS forces: "sixel", "braille" or "blocks" (in
// any case); nullopt for an unset, empty or other value ("auto"), when the
// terminal is asked.
std::optional<GraphicsMode> forced_graphics_mode(const char* value);

// The question put to the terminal: the size of a character cell in
// pixels (answered by many terminals, ignored by others), then the primary
// device attributes, which every terminal of the xterm family answers last.
inline constexpr std::string_view kGraphicsQuery = "\x1b[16t\x1b[c";
// How long the answer may take, in ms.
inline constexpr int kGraphicsAnswerMs = 300;

struct TerminalAnswer {
    bool answered = false;  // the device attributes came in time
    bool sixel = false;     // ... and name Sixel graphics (attribute 4)
    int cell_width = 0;     // pixels of a character cell; 0 when not told
    int cell_height = 0;
    std::string typed;  // other bytes read meanwhile: keys, kept for the key decoder
};
// Reads the terminal's answer to kGraphicsQuery from in, waiting at most
// timeout_ms in all; never waits longer, whatever comes or does not come.
// The time is read from clock (the steady clock when none is given), so a
// test can run the wait on a clock of its own.
using AnswerClock = std::function<std::chrono::milliseconds()>;
TerminalAnswer read_terminal_answer(KeyByteStream& in, int timeout_ms, const AnswerClock& clock = {});

// How a terminal shows pictures: the forced mode, else Sixel when the
// terminal answered that it has them and told its cell size, else braille,
// except on the Linux console (TERM "linux"), whose font has the block
// characters but no braille.
GraphicsMode choose_graphics_mode(std::optional<GraphicsMode> forced, const TerminalAnswer& answer,
                                  std::string_view term);

// Where a picture goes: the terminal's size in cells and, for Sixel, the
// pixel size of a cell (0 when unknown: 8 x 16 is taken).
struct TermCanvas {
    GraphicsMode mode = GraphicsMode::kHalfBlock;
    int cols = 80, rows = 25;
    int cell_width = 0, cell_height = 0;
};

// The bytes that show a raster over the whole terminal (cursor hidden,
// screen cleared first). Half-blocks and braille cover every cell, the
// picture stretched over them; a Sixel image keeps the raster's shape and
// fills as much of the terminal as it can above the last row (an image
// reaching the last row would scroll the screen).
std::string term_picture(const Raster& raster, const TermCanvas& canvas);

// The largest side of a Sixel image, in pixels.
inline constexpr int kMaxSixelSide = 4096;

// The pieces, for tests: the pixel size of the Sixel image for a raster on
// a canvas (at most kMaxSixelSide each way), and a raster scaled to a size, where each pixel takes the
// colour drawn most in the pixels it covers (the background only where
// nothing else was drawn), so that thin lines survive a reduction.
void sixel_size(const Raster& raster, const TermCanvas& canvas, int& width, int& height);
Raster scaled_raster(const Raster& raster, int width, int height);
// The colour a raster is drawn on: the one most of its pixels hold.
std::uint8_t raster_background(const Raster& raster);

}  // namespace zolm::kit
