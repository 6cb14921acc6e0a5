#include "platform/kit/screen/headless.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/kit/base/cp437.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/rewrite.h"

namespace zolm::kit {

namespace {

// True when a key name of the script is the given lower-case word, in any
// case.
bool key_name_is(std::string_view name, std::string_view word) {
    if (name.size() != word.size()) return false;
    for (std::size_t k = 0; k < name.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(name[k])) != word[k]) return false;
    return true;
}

// Writes the bytes as the whole file named as it stands: a new file renamed
// over the old one when complete, so that a reader never sees half a dump;
// a device or FIFO written straight through.
// Whether the file at path is a screen dump by its layout (screen_dump):
// 25 text rows, then 25 rows of 80 attributes in hex.
bool holds_screen_dump(const std::string& path) {
    // 25 rows of at most 80 characters of three bytes, 25 of 160: far less.
    constexpr std::size_t kMost = 32768;
    const auto text = read_regular_file(path, kMost + 1);
    if (!text || text->size() > kMost) return false;
    std::vector<std::string> lines;
    std::istringstream in(*text);
    for (std::string l; lines.size() <= 2 * kRows && std::getline(in, l);) lines.push_back(l);
    if (!in.eof() || lines.size() != 2 * kRows) return false;
    for (std::size_t r = kRows; r < lines.size(); ++r) {
        const std::string& l = lines[r];
        if (l.size() != 2 * kCols || l.find_first_not_of("0123456789ABCDEF") != std::string::npos) return false;
    }
    return true;
}

// A dump an earlier run left is replaced whatever its rows show (a
// listing's heading, a settings file's lines); any other file there is
// written as a person's file. Empty when written, else why not.
std::string write_whole(const std::string& path, std::string_view bytes) {
    SafeRewrite w;
    const FileKind kind = holds_screen_dump(path) ? FileKind::text : FileKind::person;
    if (const Status begun = w.begin_path(path, kind); !begun.ok)
        return begun.message.empty() ? "it cannot be created" : begun.message;
    if (!w.file().write(bytes)) return w.file().error() != 0 ? std::strerror(w.file().error()) : "it cannot be written";
    if (const Status done = w.commit(); !done.ok) return done.message.empty() ? "it cannot be kept" : done.message;
    return {};
}

}  // namespace

KeyScript parse_key_script(std::string_view text) {
    KeyScript out;
    std::size_t i = 0;
    auto fail = [&](std::string what, std::size_t at) {
        out.keys.clear();
        out.waits.clear();
        out.error = "key script: " + what + " at offset " + std::to_string(at);
    };
    if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;  // UTF-8 byte-order mark
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\r' || b == '\n') {
            ++i;
        } else if (b == '<') {
            const std::size_t close = text.find('>', i + 2);
            const std::size_t nl = text.find_first_of("\r\n<", i + 1);
            if (close == std::string_view::npos || (nl != std::string_view::npos && nl < close)) {
                fail("unclosed \"<\"", i);
                return out;
            }
            const std::string_view name = text.substr(i + 1, close - i - 1);
            if (key_name_is(name, "wait")) {
                if (out.waits.empty() || out.waits.back() != out.keys.size()) out.waits.push_back(out.keys.size());
                i = close + 1;
                continue;
            }
            const auto key = key_from_name(name);
            if (!key) {
                fail("unknown key <" + std::string(name) + ">", i);
                return out;
            }
            out.keys.push_back(*key);
            i = close + 1;
        } else if (b < 0x80) {
            out.keys.push_back(key_from_char(b));
            ++i;
        } else {
            // One UTF-8 character, taken into the PC character set.
            int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
            // A continuation byte (10xxxxxx) cannot start a character.
            char32_t cp = extra < 0 ? 0 : b & (0x3F >> extra);
            const std::size_t start = i++;
            for (int k = 0; k < extra; ++k, ++i) {
                if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
                    extra = -1;
                    break;
                }
                cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
            }
            const auto c = extra < 0 ? std::nullopt : unicode_to_cp437(cp);
            if (!c) {
                fail("character not in the PC character set", start);
                return out;
            }
            out.keys.push_back(key_from_char(*c));
        }
    }
    return out;
}

std::string screen_dump(const CellBuffer& cells) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(kRows * (kCols * 3 + 1) + kRows * (2 * kCols + 1));
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) cp437_append_utf8(cells.at(r, c).ch, out);
        out.push_back('\n');
    }
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const std::uint8_t a = cells.at(r, c).attr;
            out.push_back(kHex[a >> 4]);
            out.push_back(kHex[a & 15]);
        }
        out.push_back('\n');
    }
    return out;
}

HeadlessBackend::HeadlessBackend(std::vector<Key> keys, std::string dump_path)
    : keys_(std::move(keys)), typed_(keys_.size()), dump_path_(std::move(dump_path)) {}

HeadlessBackend::HeadlessBackend(KeyScript script, std::string dump_path)
    : keys_(std::move(script.keys)), waits_(std::move(script.waits)), dump_path_(std::move(dump_path)) {
    // The keys ahead of the first <Wait> are typed before the start.
    typed_ = waits_.empty() ? keys_.size() : std::min(waits_.front(), keys_.size());
}

KeyPlace read_key_place(std::string_view text, std::string_view fingerprint, std::size_t keys) {
    KeyPlace p;
    const std::string_view line = text.substr(0, text.find('\n'));
    if (line.empty()) return p;
    p.kind = KeyPlace::Kind::damaged;
    // "<keys> <waits> <hash> <next> <typed>", one blank between.
    std::uint64_t n[5] = {};
    std::size_t at = 0;
    for (int i = 0; i < 5; ++i) {
        if (i > 0) {
            if (at >= line.size() || line[at] != ' ') {
                p.why = "not five numbers";
                return p;
            }
            ++at;
        }
        const char* first = line.data() + at;
        const auto [end, ec] = std::from_chars(first, line.data() + line.size(), n[i]);
        if (ec == std::errc::result_out_of_range) {
            p.why = "a number too large";
            return p;
        }
        if (ec != std::errc() || end == first) {
            p.why = "not five numbers";
            return p;
        }
        at = static_cast<std::size_t>(end - line.data());
    }
    if (at != line.size()) {
        p.why = "more than five numbers";
        return p;
    }
    const std::size_t third = line.find(' ', line.find(' ', line.find(' ') + 1) + 1);
    if (line.substr(0, third) != fingerprint) {
        p.kind = KeyPlace::Kind::other;
        return p;
    }
    if (n[3] > n[4] || n[4] > keys) {
        p.why = "a place past the script's " + std::to_string(keys) + " keys";
        return p;
    }
    p.kind = KeyPlace::Kind::ours;
    p.next = static_cast<std::size_t>(n[3]);
    p.typed = static_cast<std::size_t>(n[4]);
    return p;
}

void HeadlessBackend::keep_place_in(std::string place_file) {
    // The script's fingerprint: its keys (every byte of each) and its waits,
    // FNV-1a over them.
    std::uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](std::uint64_t v) {
        for (int k = 0; k < 8; ++k, v >>= 8) h = (h ^ (v & 0xFF)) * 1099511628211ull;
    };
    for (const Key& k : keys_) mix(k.character | k.scan << 8 | k.klass << 16 | std::uint64_t{k.shift} << 24);
    mix(~std::uint64_t{0});
    for (const std::size_t w : waits_) mix(w);
    fingerprint_ = std::to_string(keys_.size()) + " " + std::to_string(waits_.size()) + " " + std::to_string(h);
    // A place file that is not there yet (or cannot be read) holds no place.
    if (const std::optional<std::string> held = read_regular_file(place_file)) {
        const KeyPlace place = read_key_place(*held, fingerprint_, keys_.size());
        switch (place.kind) {
            case KeyPlace::Kind::none:
                break;
            case KeyPlace::Kind::other:  // another script's place is not ours
                return;
            case KeyPlace::Kind::ours:
                next_ = place.next;
                typed_ = place.typed;
                break;
            case KeyPlace::Kind::damaged:
                std::fprintf(
                    stderr,
                    "ZOLM_KEYS_PLACE: %s holds no place in a key script (%s); remove it to start the script again\n",
                    place_file.c_str(), place.why.c_str());
                std::fflush(nullptr);
                std::exit(4);
        }
    }
    place_file_ = std::move(place_file);
    keep_place();
}

void HeadlessBackend::keep_place() {
    if (place_file_.empty()) return;
    // Written in place after every key: the place file is the script's
    // own, and one short write keeps it whole.
    File out;
    const std::string line = fingerprint_ + ' ' + std::to_string(next_) + ' ' + std::to_string(typed_) + '\n';
    if (!out.open_path(place_file_, Access::create) || !out.write(line) || !out.close()) {
        std::fprintf(stderr, "Cannot keep the place in the key script in %s\n", place_file_.c_str());
        std::fflush(nullptr);
        std::exit(4);
    }
}

std::size_t HeadlessBackend::wait_after(std::size_t at) const {
    for (const std::size_t w : waits_)
        if (w > at) return std::min(w, keys_.size());
    return keys_.size();
}

HeadlessBackend::~HeadlessBackend() {
    if (!dumped_) write_dump();
}

void HeadlessBackend::show(CellBuffer& cells) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (cells.changed(r, c)) shown_.put(r, c, cells.at(r, c));
    shown_.set_cursor(cells.cursor_row(), cells.cursor_col());
    shown_.set_cursor_visible(cells.cursor_visible());
    shown_.clear_changes();
    cells.clear_changes();
}

Key HeadlessBackend::wait_key(CellBuffer& cells) {
    // With no typed key left, the program now waits: the keys up to the
    // next <Wait> are typed.
    if (next_ == typed_ && next_ < keys_.size()) typed_ = wait_after(next_);
    if (next_ < typed_) {
        const Key k = keys_[next_++];
        keep_place();
        return k;
    }
    show(cells);
    // A dump that cannot be written would leave an older one in its place,
    // showing a screen this run never waited on: the run fails instead.
    const bool dumped = write_dump();
    std::fflush(nullptr);
    std::exit(dumped ? kScriptEndExit : kDumpFailedExit);
}

std::optional<Key> HeadlessBackend::poll_key() {
    if (next_ >= typed_) return std::nullopt;
    const Key k = keys_[next_++];
    keep_place();
    return k;
}

// In a script without <Wait> every key is meant for a prompt to come, so
// discarding leaves them; otherwise the keys typed and not read go.
void HeadlessBackend::discard_keys() {
    if (waits_.empty() || next_ == typed_) return;
    next_ = typed_;
    keep_place();
}

void HeadlessBackend::play_terminal(std::string answer) { played_answer_ = std::move(answer); }

void HeadlessBackend::show_raster(const Raster& raster) {
    raster_ = raster;
    if (!played_answer_) return;
    played_bytes_ = term_picture(raster, played_canvas());
}

bool HeadlessBackend::pictures_in_cells() { return played_answer_ && played_canvas().mode != GraphicsMode::kSixel; }

const TermCanvas& HeadlessBackend::played_canvas() {
    if (!played_canvas_) {
        // The terminal is asked as the terminal back end asks it.
        const auto forced = forced_graphics_mode(std::getenv("ZOLM_GRAPHICS"));
        TerminalAnswer a;
        if (!forced || *forced == GraphicsMode::kSixel) {
            MemoryKeyStream in({*played_answer_});
            a = read_terminal_answer(in, kGraphicsAnswerMs);
        }
        const char* term = std::getenv("TERM");
        played_canvas_ = TermCanvas{choose_graphics_mode(forced, a, term != nullptr ? term : ""), kCols, kRows,
                                    a.cell_width, a.cell_height};
    }
    return *played_canvas_;
}

bool HeadlessBackend::write_dump() {
    dumped_ = true;
    if (dump_path_.empty()) return true;
    bool ok = true;
    if (const std::string why = write_whole(dump_path_, screen_dump(shown_)); !why.empty()) {
        std::fprintf(stderr, "Cannot write the screen dump %s: %s\n", dump_path_.c_str(), why.c_str());
        ok = false;
    }
    if (raster_.width > 0) {
        const Status st = write_png(dump_path_ + ".png", raster_);
        if (!st.ok) {
            std::fprintf(stderr, "%s\n", st.message.c_str());
            ok = false;
        }
    }
    if (!played_bytes_.empty()) {
        if (const std::string why = write_whole(dump_path_ + ".term", played_bytes_); !why.empty()) {
            std::fprintf(stderr, "Cannot write the screen dump %s.term: %s\n", dump_path_.c_str(), why.c_str());
            ok = false;
        }
    }
    return ok;
}

std::unique_ptr<HeadlessBackend> headless_from_env() {
    const auto set = [](const char* name) -> const char* {
        const char* v = std::getenv(name);
        return v != nullptr && *v ? v : nullptr;
    };
    // The script is given in one way only: a script held in ZOLM_KEYS is
    // never taken for a file name, whatever files there are.
    const char* keys = set("ZOLM_KEYS");
    const char* file = set("ZOLM_KEYS_FILE");
    if (keys != nullptr && file != nullptr) {
        std::fprintf(stderr, "ZOLM_KEYS and ZOLM_KEYS_FILE are both set: give the key script in one of them\n");
        std::exit(4);
    }
    std::string script = keys != nullptr ? keys : "";
    if (file != nullptr) {
        // Only a regular file: a directory, FIFO or device is no script.
        std::optional<std::string> read = read_regular_file(file);
        if (!read) {
            std::fprintf(stderr, "ZOLM_KEYS_FILE: cannot read the key script %s\n", file);
            std::exit(4);
        }
        script = std::move(*read);
    }
    KeyScript parsed = parse_key_script(script);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", file != nullptr ? "ZOLM_KEYS_FILE" : "ZOLM_KEYS", parsed.error.c_str());
        std::exit(4);
    }
    const char* dump = std::getenv("ZOLM_SCREEN_DUMP");
    auto backend = std::make_unique<HeadlessBackend>(std::move(parsed), dump != nullptr ? dump : "");
    if (const char* place = set("ZOLM_KEYS_PLACE")) backend->keep_place_in(place);
    if (const char* played = std::getenv("ZOLM_SCREEN_TERMINAL"); played != nullptr && *played) {
        static constexpr struct {
            const char* name;
            const char* answer;
        } kPlayed[] = {
            {"sixel", "\x1b[6;20;10t\x1b[?64;1;2;4;6;9;15;18;21;22c"},
            {"plain", "\x1b[?64;1;2;6;9;15;18;21;22c"},
            {"silent", ""},
        };
        const auto* it = std::find_if(std::begin(kPlayed), std::end(kPlayed),
                                      [&](const auto& p) { return std::strcmp(p.name, played) == 0; });
        if (it == std::end(kPlayed)) {
            std::fprintf(stderr, "ZOLM_SCREEN_TERMINAL: \"%s\" is none of sixel, plain, silent\n", played);
            std::exit(4);
        }
        backend->play_terminal(it->answer);
    }
    return backend;
}

}  // namespace zolm::kit
