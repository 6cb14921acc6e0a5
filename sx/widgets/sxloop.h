// The modal loop of the screen library's boxes, fields and lists: draw,
// read a key with SXSTDKEY, hand it to a handler, draw again, until the
// handler leaves or Escape is pressed.
#pragma once

#include <cstdint>
#include <functional>

namespace zolm {

// A key as SXSTDKEY reads it.
struct SxKey {
    std::uint8_t character = 0;
    int code = 0;      // the package's key code
    int function = 0;  // editor function; 0 a plain character
};

// A key handler's answer: draw and read the next key, read the next key
// with the screen left as it is, or end the loop.
enum class SxStep { redraw, keep, leave };

struct SxLoopOptions {
    bool leave_on_escape = true;  // Escape ends the loop before the handler sees it
    bool clear_message = false;   // a message on the message line goes at the next key
};

struct SxLoopEnd {
    bool escaped = false;  // ended by Escape rather than by the handler
    SxKey key;             // the key that ended the loop
};

// Runs the loop: draw (when given) before the first key and after every
// key the handler answers redraw.
SxLoopEnd sx_modal(const std::function<void()>& draw, const std::function<SxStep(const SxKey&)>& on_key,
                   SxLoopOptions options = {});

}  // namespace zolm
