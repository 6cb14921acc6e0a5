// The headless back end: an in-memory screen driven by a key script, for
// tests and unattended runs. It never touches a terminal.
//
// Key script: plain characters are typed as they stand (UTF-8 text, taken
// into the PC character set); a key name in angle brackets types that key:
// <Enter> <Esc> <Tab> <Shift-Tab> <Backspace> <Ctrl-Backspace> <Ctrl-Enter>
// <Home> <End> <PgUp> <PgDn> <Up> <Down> <Left> <Right> <Ins> <Del>, their
// Shift-, Ctrl- and Alt- forms (<Ctrl-Left>), <F1>..<F12> with Shift-,
// Ctrl- and Alt- forms, <Ctrl-A>..<Ctrl-Z>, <Alt-A>..<Alt-Z>,
// <Alt-0>..<Alt-9>, <Alt-->, <Alt-=>, <Space>, and <lt> and <gt> for the
// characters "<" and ">". Names ignore case. Line ends are ignored, so a
// script can be laid out on lines; type Enter as <Enter>.
//
// <Wait> marks the point where the program waits for a key: the keys after
// it are typed when the program next waits (wait_key()), all at once, as a
// person types at a prompt; until then no key is waiting. The keys ahead of
// the first <Wait> are typed ahead, before the program starts. Keys typed
// and not yet read are waiting, and discarding typed-ahead keys drops them,
// as a terminal's keyboard does (so "N<Wait>" at a page pause leaves no key
// waiting, while "Nx" types "x" during the continuous output after it).
// Several <Wait> in a row count as one.
//
// A script without <Wait> (the older form) counts as typed ahead whole: a
// key is waiting while keys are left, and discarding typed-ahead keys
// leaves the script alone (its keys are meant for the prompts to come).
//
// Screen dump: 50 lines, each ended by LF: the 25 text rows (80 cells
// each, CP437 glyphs as UTF-8), then the 25 attribute rows (80 cells each
// as two upper-case hex digits, 160 characters). The last graphics picture
// shown, if any, goes beside it as a PNG file: the dump's name and ".png".
//
// Played terminal: ZOLM_SCREEN_TERMINAL makes the back end play an 80 x 25
// terminal that answers the graphics query as a terminal with Sixel
// graphics does ("sixel": cells of 10 x 20 pixels), as one without them
// ("plain"), or not at all ("silent"). A picture shown is then also drawn
// as that terminal is sent it (ZOLM_GRAPHICS and TERM count as they do on a
// terminal), and the bytes of the last one go beside the dump: the dump's
// name and ".term".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/screen/screen_backend.h"
#include "platform/kit/screen/term_graphics.h"

namespace zolm::kit {

// Exit code of a program whose key script ran out.
inline constexpr int kScriptEndExit = 3;
// The exit code when the script ran out and its dump could not be written.
inline constexpr int kDumpFailedExit = 4;

struct KeyScript {
    std::vector<Key> keys;
    // Indexes into keys, ascending, of the keys each <Wait> stands before
    // (keys.size() for one at the end); empty for a script without <Wait>.
    std::vector<std::size_t> waits;
    std::string error;  // empty when the script was read
};
// Reads a key script; an unknown key name or an unclosed "<" is an error
// naming the offending text and its byte offset.
KeyScript parse_key_script(std::string_view text);

// The dump text of a screen (format above).
std::string screen_dump(const CellBuffer& cells);

class HeadlessBackend : public ScreenBackend {
public:
    // keys: a script without <Wait>; dump_path: the file for the dump (""
    // for none).
    HeadlessBackend(std::vector<Key> keys, std::string dump_path);
    HeadlessBackend(KeyScript script, std::string dump_path);
    // Writes the dump (unless it was written when the script ran out).
    ~HeadlessBackend() override;

    void show(CellBuffer& cells) override;
    // The next key of the script (typing the keys after a <Wait> it stands
    // at); when none is left, writes the dump and ends the program with
    // exit code 3 (4, with a message, when the dump cannot be written).
    Key wait_key(CellBuffer& cells) override;
    // The next key typed, if any.
    std::optional<Key> poll_key() override;
    // Drops the keys typed and not yet read (none in a script without
    // <Wait>).
    void discard_keys() override;
    bool keeps_typed_ahead() const override { return waits_.empty(); }
    void show_raster(const Raster& raster) override;
    // In cells only where a terminal is played whose mode shows them so;
    // the picture dumped as PNG is a pixel picture.
    bool pictures_in_cells() override;
    // Plays a terminal that gives answer to the graphics query (see above).
    void play_terminal(std::string answer);
    // The last graphics picture shown (width 0 when none).
    const Raster& raster() const { return raster_; }

    // The in-memory screen as last shown.
    const CellBuffer& shown() const { return shown_; }
    std::size_t keys_left() const { return keys_.size() - next_; }
    // Writes the dump file now; false (with a message) when it cannot.
    bool write_dump();
    // The programs one after another on one road share one script: each
    // takes the keys from where the one before stopped. place_file holds
    // that place (the script's length and fingerprint, the next key, the
    // keys typed): a program whose script is the one the file names goes
    // on from its place, and every key it reads or drops moves the place
    // on; an empty or missing file starts the script at its beginning. A
    // file that names another script is left alone (this program reads its
    // own script from the start). A place that cannot be read as one
    // (read_key_place: damaged) or cannot be written ends the program with
    // a message and exit code 4.
    void keep_place_in(std::string place_file);

private:
    // The canvas of the terminal played, asked as the terminal back end
    // asks it (once).
    const TermCanvas& played_canvas();
    // The first <Wait> after key index at (keys_.size() when none).
    std::size_t wait_after(std::size_t at) const;
    // Writes the place in the script to place_file_, when one is kept.
    void keep_place();

    std::vector<Key> keys_;
    std::vector<std::size_t> waits_;
    std::size_t next_ = 0;   // the next key to read
    std::size_t typed_ = 0;  // keys before this one have been typed
    std::string dump_path_;
    CellBuffer shown_;
    Raster raster_;
    std::optional<std::string> played_answer_;
    std::optional<TermCanvas> played_canvas_;
    std::string played_bytes_;  // the terminal bytes of the last picture
    bool dumped_ = false;
    std::string place_file_;   // "" while no place is kept
    std::string fingerprint_;  // the script's length and fingerprint, as the place file holds them
};

// What the first line of a key-place file says of a script with the
// fingerprint ("<keys> <waits> <hash>") and keys keys: nothing (empty),
// the place of another script, this script's place (next key, keys
// typed), or nothing it can be: not five decimal numbers, a number too
// large, or a place outside the script (why says what).
struct KeyPlace {
    enum class Kind { none, other, ours, damaged } kind = Kind::none;
    std::size_t next = 0, typed = 0;
    std::string why;
};
KeyPlace read_key_place(std::string_view text, std::string_view fingerprint, std::size_t keys);

// The headless back end as the environment describes it: ZOLM_KEYS holds
// the key script itself, ZOLM_KEYS_FILE names a file holding one (never
// both); ZOLM_KEYS_PLACE names the file in which the programs of one road
// keep their place in the script (the driver sets it, see HeadlessBackend::
// keep_place_in); ZOLM_SCREEN_DUMP names the dump file;
// ZOLM_SCREEN_TERMINAL the terminal played. A bad script, a key script file
// that cannot be read, both ways of giving the script, or an unknown
// terminal end the program with a message and exit code 4.
std::unique_ptr<HeadlessBackend> headless_from_env();

}  // namespace zolm::kit
