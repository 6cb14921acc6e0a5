#include "platform/kit/screen/term.h"

#include "platform/kit/base/ending.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace zolm::kit {
namespace {

// A resize, or a continue after the program was stopped (the shell then
// had the terminal and set its own modes), is noticed at the next output or
// key wait: the handler marks it and wakes the key wait (ending.h's wake-up
// pipe), so that one that arrives between the wait's look at the marks and
// its poll() is not lost. The signals that end a program put the terminal
// back through ending.h.
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_continued = 0;
struct sigaction g_old_winch {};
struct sigaction g_old_cont {};

void on_resize(int) {
    g_resized = 1;
    wake_key_wait();
}
void on_continue(int) {
    g_continued = 1;
    wake_key_wait();
}

void watch_resize() {
    struct sigaction wa {};
    // Other calls restart; poll() returns all the same, so a key wait
    // notices the resize and redraws.
    wa.sa_handler = on_resize;
    wa.sa_flags = SA_RESTART;
    sigemptyset(&wa.sa_mask);
    ::sigaction(SIGWINCH, &wa, &g_old_winch);
    wa.sa_handler = on_continue;
    ::sigaction(SIGCONT, &wa, &g_old_cont);
}

// Families of terminals that take xterm's sequences (TERM up to its first
// '-' or '.', without regard to case). A plain video terminal (vt100 and
// its line, ansi) lacks the alternate screen, the colours and UTF-8 the
// screen sends: it is refused with the others.
constexpr const char* kXtermLike[] = {
    "xterm",     "screen", "tmux",    "linux",  "rxvt",   "putty", "konsole", "gnome", "vte",    "st",      "foot",
    "alacritty", "kitty",  "wezterm", "mintty", "cygwin", "iterm", "iterm2",  "eterm", "mlterm", "contour", "ms"};

bool terminal_size(int fd, int& cols, int& rows) {
    winsize ws{};
    if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return false;
    cols = ws.ws_col;
    rows = ws.ws_row;
    return true;
}

}  // namespace

int FdKeyStream::read_byte(int timeout_ms) {
    if (!back_.empty()) {
        const auto b = static_cast<unsigned char>(back_.front());
        back_.erase(0, 1);
        return b;
    }
    if (pos_ < len_) return buf_[pos_++];
    // The terminal, and the wake-up of a signal's mark: a mark set at any
    // moment ends the wait, and the caller looks at the marks again.
    pollfd p[2] = {{fd_, POLLIN, 0}, {wake_descriptor(), POLLIN, 0}};
    const int r = ::poll(p, p[1].fd >= 0 ? 2 : 1, timeout_ms < 0 ? -1 : timeout_ms);
    if (r < 0) return errno == EINTR ? kTimeout : kEnd;
    if (r == 0) return kTimeout;
    if (p[1].revents != 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        drain_wake();
        return kTimeout;
    }
    const ssize_t n = ::read(fd_, buf_, sizeof buf_);
    if (n > 0) {
        const int typed_before = std::min(line_mode_, static_cast<int>(n));
        for (int i = 0; i < typed_before; ++i)
            if (buf_[i] == '\n') buf_[i] = '\r';
        line_mode_ -= typed_before;
        len_ = static_cast<int>(n);
        pos_ = 1;
        return buf_[0];
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return kTimeout;
    return kEnd;
}

std::string terminal_type_message(const char* term) {
    const std::string_view t = term != nullptr ? term : "";
    if (t.empty())
        return "The screen needs a terminal: TERM is not set. Set it to the terminal's type (as "
               "TERM=xterm-256color) and start again.";
    // What TERM holds goes into the message only as plain characters.
    std::string shown;
    for (const char c : t.substr(0, 40)) shown += (c > ' ' && c < 127) ? c : '?';
    if (t == "dumb" || t == "unknown" || t == "network" || t == "dialup")
        return "The screen needs a terminal that can show a screen; TERM=" + shown +
               " cannot. Start the program in a terminal window.";
    // The family is the name up to its first '-' or '.' (xterm-256color,
    // screen.xterm-256color, rxvt-unicode).
    std::string family;
    for (const char c : t) {
        if (c == '-' || c == '.') break;
        family += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const char* known : kXtermLike)
        if (family == known) return {};
    return "The screen needs an xterm-like terminal; TERM=" + shown +
           " is not one it knows. Set TERM to the terminal's type (as TERM=xterm-256color) and start again.";
}

std::string terminal_size_message(int cols, int rows) {
    if (cols >= kCols && rows >= kRows) return {};
    return "The screen needs a terminal of at least 80 columns and 25 rows; "
           "this one has " +
           std::to_string(cols) + " columns and " + std::to_string(rows) + " rows. Enlarge it and start again.";
}

TerminalBackend::TerminalBackend() {
    fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = std::string("The screen needs a terminal: cannot open /dev/tty (") + std::strerror(errno) + ").";
        return;
    }
    if (::tcgetattr(fd_, &saved_) != 0) {
        error_ = "The screen needs a terminal: /dev/tty is not one.";
        return;
    }
    error_ = terminal_type_message(std::getenv("TERM"));
    if (!error_.empty()) return;
    int cols = kCols, rows = kRows;
    if (terminal_size(fd_, cols, rows)) error_ = terminal_size_message(cols, rows);
    if (!error_.empty()) return;
    source_ = std::make_unique<FdKeyStream>(fd_);
    decoder_ = std::make_unique<KeyDecoder>(*source_, saved_.c_cc[VERASE]);
    watch_terminal(fd_, saved_, TermWriter::leave());
    (void)wake_descriptor();  // made before a handler can write to it
    watch_resize();
    enter_raw();
}

TerminalBackend::~TerminalBackend() {
    if (active_) leave_raw();
    if (source_) {
        forget_terminal();
        ::sigaction(SIGWINCH, &g_old_winch, nullptr);
        ::sigaction(SIGCONT, &g_old_cont, nullptr);
    }
    if (fd_ >= 0) ::close(fd_);
}

void TerminalBackend::write_all(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        } else {
            return;  // the terminal is gone; nothing more can be shown
        }
    }
}

void TerminalBackend::set_raw_modes() {
    termios before{};
    const bool line_mode = ::tcgetattr(fd_, &before) == 0 && (before.c_lflag & ICANON) != 0 &&
                           (before.c_iflag & ICRNL) != 0 && (before.c_iflag & (IGNCR | INLCR)) == 0;
    termios t = saved_;
    t.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(fd_, TCSADRAIN, &t);
    // Keys typed before (while the program started, or while a command had
    // the terminal) wait in it as line mode took them, each Enter made an
    // LF: those bytes, all readable now, give their Enter back. A Ctrl-J
    // typed from here on stays a Ctrl-J.
    int waiting = 0;
    if (line_mode && source_ && ::ioctl(fd_, FIONREAD, &waiting) == 0) source_->typed_in_line_mode(waiting);
}

void TerminalBackend::enter_raw() {
    set_raw_modes();
    write_all(TermWriter::keyboard_modes() + writer_.enter());
    active_ = true;
    restore_terminal_on(true);
}

void TerminalBackend::leave_raw() {
    restore_terminal_on(false);
    active_ = false;
    write_all(TermWriter::leave());
    ::tcsetattr(fd_, TCSADRAIN, &saved_);
}

void TerminalBackend::show(CellBuffer& cells) {
    if (!active_) return;  // handed over: the changes wait for resume()
    if (g_continued) {
        // Stopped and continued: the modes and the screen are set again.
        g_continued = 0;
        set_raw_modes();
        write_all(TermWriter::keyboard_modes());
        g_resized = 1;
    }
    if (g_resized) {
        g_resized = 0;
        // Drawn into a smaller terminal the screen would wrap and scroll
        // into a jumble: a short note stands instead until it is enlarged.
        small_ = too_small();
        if (small_) {
            show_too_small();
            return;
        }
        write_all(writer_.enter());
        // A picture still in view is drawn again, to the new size.
        if (picture_ && !cells.any_changed()) {
            write_all(writer_.raster(*picture_, canvas()));
            return;
        }
        cells.mark_all();
    }
    if (small_) return;  // the changes wait for the terminal to be enlarged
    read_typed_before();
    picture_.reset();
    write_all(writer_.update(cells));
}

TermCanvas TerminalBackend::canvas() {
    if (!answer_) {
        forced_ = forced_graphics_mode(std::getenv("ZOLM_GRAPHICS"));
        answer_.emplace();
        // Only Sixel needs the terminal's answer (and its cell size).
        if (!forced_ || *forced_ == GraphicsMode::kSixel) {
            write_all(std::string(kGraphicsQuery));
            *answer_ = read_terminal_answer(*source_, kGraphicsAnswerMs);
            source_->unread(answer_->typed);
            answer_->typed.clear();
        }
    }
    TermCanvas c;
    int cols = kCols, rows = kRows;
    winsize ws{};
    if (::ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col >= kCols && ws.ws_row >= kRows) {
        cols = ws.ws_col;
        rows = ws.ws_row;
    }
    c.cols = cols;
    c.rows = rows;
    TerminalAnswer a = *answer_;
    // The terminal's own pixel size, where the system knows it, holds over
    // the answer (it follows a change of font).
    if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
        a.cell_width = ws.ws_xpixel / cols;
        a.cell_height = ws.ws_ypixel / rows;
    }
    c.cell_width = a.cell_width;
    c.cell_height = a.cell_height;
    const char* term = std::getenv("TERM");
    c.mode = choose_graphics_mode(forced_, a, term != nullptr ? term : "");
    return c;
}

void TerminalBackend::show_raster(const Raster& raster) {
    picture_ = raster;
    if (!active_ || small_) return;
    read_typed_before();
    write_all(writer_.raster(raster, canvas()));
}

bool TerminalBackend::pictures_in_cells() { return canvas().mode != GraphicsMode::kSixel; }

bool TerminalBackend::too_small() const {
    int cols = kCols, rows = kRows;
    return terminal_size(fd_, cols, rows) && !terminal_size_message(cols, rows).empty();
}

void TerminalBackend::show_too_small() {
    int cols = kCols, rows = kRows;
    terminal_size(fd_, cols, rows);
    // Short lines, so that even a narrow terminal shows them whole.
    write_all("\x1b[0m\x1b[H\x1b[2J\x1b[?25l" + std::string("The screen needs 80 x 25;\r\nthis terminal has ") +
              std::to_string(cols) + " x " + std::to_string(rows) + ".\r\nEnlarge it to go on.");
}

void TerminalBackend::check_resize(CellBuffer& cells) {
    if (g_resized || g_continued) show(cells);
}

void TerminalBackend::input_ended() {
    // A hang-up comes as the signal too: it ends the program in order.
    // Without it (ignored) the user's work is kept all the same.
    end_if_signalled();
    run_ending_actions();
    end_if_signalled();  // the hang-up came while they ran
    leave_raw();
    std::fprintf(stderr, "The terminal was closed.\n");
    std::exit(4);
}

std::optional<Key> TerminalBackend::next_key(int timeout_ms) {
    if (!small_ && !before_.empty()) {
        const Key k = before_.front();
        before_.pop_front();
        return k;
    }
    if (!small_ && !held_.empty()) {
        const Key k = held_.front();
        held_.pop_front();
        return k;
    }
    auto k = decoder_->next(timeout_ms);
    if (k && small_) {
        held_.push_back(*k);
        return std::nullopt;
    }
    return k;
}

Key TerminalBackend::wait_key(CellBuffer& cells) {
    if (!active_) {
        // Handed over (a command's output in view): one key is read as it
        // is typed, and the terminal stays as the command left it.
        set_raw_modes();
        std::optional<Key> k;
        while (!k && !decoder_->ended()) {
            end_if_signalled();
            k = decoder_->next(-1);
        }
        ::tcsetattr(fd_, TCSADRAIN, &saved_);
        if (k) return *k;
    }
    for (;;) {
        end_if_signalled();
        check_resize(cells);
        if (auto k = next_key(-1)) return *k;
        if (decoder_->ended()) input_ended();
    }
}

void TerminalBackend::read_typed_before() {
    // Keys held while the terminal was too small came first.
    before_.insert(before_.end(), held_.begin(), held_.end());
    held_.clear();
    while (auto k = decoder_->next(0)) before_.push_back(*k);
}

std::deque<Key> TerminalBackend::typed_before_shown() {
    // Keys typed while the terminal was too small were typed before what
    // it shows now, too.
    std::deque<Key> keys = std::move(before_);
    before_.clear();
    keys.insert(keys.end(), held_.begin(), held_.end());
    held_.clear();
    return keys;
}

std::optional<Key> TerminalBackend::poll_key() {
    auto k = next_key(0);
    // A program that only looks for keys would otherwise look for ever.
    if (!k && decoder_->ended()) input_ended();
    return k;
}

void TerminalBackend::discard_keys() {
    held_.clear();
    before_.clear();
    decoder_->discard();
    while (decoder_->next(0)) {
    }
}

void TerminalBackend::beep() {
    if (active_) write_all("\a");
}

void TerminalBackend::suspend() {
    if (active_) leave_raw();
}

void TerminalBackend::resume(CellBuffer& cells) {
    if (active_) return;
    enter_raw();
    cells.mark_all();
    // The terminal may have been resized while the command had it.
    small_ = too_small();
    if (small_) show_too_small();
    picture_.reset();
    show(cells);
}

std::unique_ptr<TerminalBackend> terminal_or_exit() {
    auto t = std::make_unique<TerminalBackend>();
    if (!t->error().empty()) {
        std::fprintf(stderr, "%s\n", t->error().c_str());
        std::exit(4);
    }
    return t;
}

}  // namespace zolm::kit
