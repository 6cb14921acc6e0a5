// The terminal back end: the screen on the controlling terminal (opened as
// /dev/tty) through termios and xterm sequences, keys through the key
// decoder. The terminal is put back as it was on exit, on fatal signals,
// and while a command runs (suspend/resume).
#pragma once

#include <termios.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/kit/screen/keydec.h"
#include "platform/kit/screen/screen_backend.h"
#include "platform/kit/screen/term_graphics.h"
#include "platform/kit/screen/term_output.h"

namespace zolm::kit {

// Bytes from a file descriptor, waiting with poll(). A signal during a
// wait returns kTimeout so that the caller can look at what it flagged.
class FdKeyStream : public KeyByteStream {
public:
    explicit FdKeyStream(int fd) : fd_(fd) {}
    int read_byte(int timeout_ms) override;
    // Puts bytes back in front of those still to come.
    void unread(const std::string& bytes) { back_.insert(0, bytes); }
    // The next count bytes from the descriptor were typed while the
    // terminal was in line mode, which turned each Enter (CR) into LF:
    // an LF among them is read as the Enter it was.
    void typed_in_line_mode(int count) { line_mode_ = count; }

private:
    int fd_;
    std::string back_;
    unsigned char buf_[256];
    int len_ = 0, pos_ = 0;
    int line_mode_ = 0;
};

// The message for a terminal type (TERM) the screen cannot be shown on:
// none set, one without a screen (dumb), or one not known to take xterm's
// sequences. Empty for a known one.
std::string terminal_type_message(const char* term);
// The message for a terminal too small for the screen; empty when it fits.
std::string terminal_size_message(int cols, int rows);

class TerminalBackend : public ScreenBackend {
public:
    // Opens the terminal and enters screen mode. On failure (no terminal, a
    // terminal smaller than 80 x 25) the message is in error() and the
    // terminal is left untouched.
    TerminalBackend();
    ~TerminalBackend() override;
    const std::string& error() const { return error_; }

    void show(CellBuffer& cells) override;
    Key wait_key(CellBuffer& cells) override;
    std::optional<Key> poll_key() override;
    std::deque<Key> typed_before_shown() override;
    void discard_keys() override;
    void beep() override;
    void show_raster(const Raster& raster) override;
    bool pictures_in_cells() override;
    void suspend() override;
    void resume(CellBuffer& cells) override;

private:
    void write_all(const std::string& bytes);
    void set_raw_modes();  // the terminal modes only, the screen untouched
    void enter_raw();
    void leave_raw();
    // After a resize, or a stop and continue: sets the modes again (after a
    // continue) and redraws the screen (or the picture in view), or the
    // note when the terminal is now too small. show() does it too when a
    // resize came meanwhile, so output between key waits never goes into
    // a terminal too small for it.
    void check_resize(CellBuffer& cells);
    // Whether the terminal is now too small for the screen (the size
    // unknown counts as fitting).
    bool too_small() const;
    // Shows why nothing else is shown while the terminal is too small.
    void show_too_small();
    // The terminal's input has ended: the program ends in order.
    [[noreturn]] void input_ended();
    // A key from the terminal; keys typed while it is too small wait.
    std::optional<Key> next_key(int timeout_ms);
    // Reads the keys typed so far, before something new is shown: they
    // were typed before it (typed_before_shown).
    void read_typed_before();
    // How the terminal shows a picture now; the terminal is asked once.
    TermCanvas canvas();

    int fd_ = -1;
    std::string error_;
    termios saved_{};
    bool active_ = false;     // in screen mode
    bool small_ = false;      // in screen mode, but too small to show it
    std::deque<Key> held_;    // keys typed while too small
    std::deque<Key> before_;  // keys typed before the screen was last shown
    // The picture in view (no text shown since), drawn again after a resize.
    std::optional<Raster> picture_;
    std::unique_ptr<FdKeyStream> source_;
    std::unique_ptr<KeyDecoder> decoder_;
    TermWriter writer_;
    std::optional<TerminalAnswer> answer_;
    std::optional<GraphicsMode> forced_;
};

// Opens the terminal back end, or writes the message to standard error and
// ends the program with exit code 4.
std::unique_ptr<TerminalBackend> terminal_or_exit();

}  // namespace zolm::kit
