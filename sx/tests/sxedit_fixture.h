// Test support for the editor: a private directory for its work file and
// configuration file, a run of SX on a key script, and a reader of the
// saved state written independently of the editor's own code.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/run/pcgetcfg.h"
#include "sx/core/sxtext.h"
#include "sx/editor/sxedit.h"
#include "sx/tests/sx_test_util.h"

namespace sx_test {

inline int u16(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8);
}
inline int i16(const std::string& b, std::size_t at) { return static_cast<std::int16_t>(u16(b, at)); }

// The saved state of a work file, read by the layout: header, then at
// record S the screen record, /SXVIEW/, the texts and the line index.
struct SavedState {
    bool valid = false;
    int start = 0, filsiz = 0;
    std::string screen, view, chars;
    std::vector<std::string> lines;
    int view_word(int byte) const { return i16(view, static_cast<std::size_t>(byte)); }
};

inline SavedState read_saved(const std::string& path) {
    SavedState s;
    const std::string b = read_text_file(path);
    if (b.size() < 82 || u16(b, 4) != 21845) return s;
    s.start = u16(b, 0);
    s.filsiz = u16(b, 2);
    const std::size_t p = static_cast<std::size_t>(s.start) * 82;
    if (b.size() < p + 1150 + 2 * static_cast<std::size_t>(s.filsiz)) return s;
    s.screen = b.substr(p, 324);
    s.view = b.substr(p + 324, 250);
    s.chars = b.substr(p + 574, 576);
    for (int i = 0; i < s.filsiz; ++i) {
        const int rec = u16(b, p + 1150 + 2 * static_cast<std::size_t>(i));
        const std::size_t at = static_cast<std::size_t>(rec) * 82;
        s.lines.push_back(b.substr(at + 2, static_cast<std::size_t>(u16(b, at))));
    }
    s.valid = true;
    return s;
}

class SxEditTest : public SxScreenTest {
protected:
    void SetUp() override {
        SxScreenTest::SetUp();
        static int n = 0;
        dir = "/tmp/zsx" + std::to_string(::getpid()) + "_" + std::to_string(++n) + "/";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        set_paths();
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        SxScreenTest::TearDown();
    }
    // /PCSTUFF/ as a run gives it to the editor, with every file in dir.
    void set_paths() {
        PCSTUFF& p = pcstuff();
        ASSERT_TRUE(put_text(p.SCRPATH, dir));
        ASSERT_TRUE(put_text(p.HOME, dir));
        put_text(p.SCRTYPE, ".TMP");
        put_text(p.INPTYPE, ".INP");
        put_text(p.PGMID, "  ");
        ASSERT_TRUE(put_text(p.EDITINI, config()));
        put_text(p.COLORS, kStandardColors);
        p.MENUMODE = 1;
    }
    // Starts again as a new call of the program would: a fresh library.
    void restart() {
        reset_library();
        set_paths();
    }
    // A new start with no work file and no configuration file.
    void fresh() {
        restart();
        std::filesystem::remove(work());
        std::filesystem::remove(config());
    }
    // Runs the editor on a key script that must end the editor.
    std::int32_t edit(const std::string& keys, int nmax = 4000) {
        start(keys);
        index.assign(static_cast<std::size_t>(nmax), 0);
        std::int32_t quit = 0;
        pgmcode = "  ";
        SX(index, quit, pgmcode, group, 7);
        EXPECT_EQ(backend->left(), 0u) << "keys left over";
        return quit;
    }
    // The screen as shown when the last key was read.
    const kit::CellBuffer& last_screen() const { return backend->waits.back(); }
    std::string shown(int row, int from = 0, int to = 79) const { return row_text(last_screen(), row, from, to); }
    std::string shown_trim(int row) const { return std::string(sx_trim(shown(row))); }

    std::string work() const { return dir + "ZOLMEDIT.TMP"; }
    std::string config() const { return dir + "ZOLMEDIT.CFG"; }

    std::string dir;
    std::vector<std::int16_t> index;
    // What the last edit() gave back after "Run Analysis".
    std::string pgmcode;
    std::int16_t group = 0;
};

}  // namespace sx_test
