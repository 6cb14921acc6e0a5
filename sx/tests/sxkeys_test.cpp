#include "sx/core/sxkeys.h"

#include <array>

#include "flib/runtime/base/pcstuff.h"
#include "sx/core/sxlines.h"
#include "sx/core/sxtext.h"
#include "sx/tests/sx_test_util.h"

namespace sx_test {
namespace {

std::string enter_sym() { return std::string{'\x11', '\xC4', '\xD9', ' '}; }

TEST(SxKeyName, EveryNamedCode) {
    struct Case {
        int code;
        std::string name;
    } cases[] = {{'a', "a"},
                 {'Z', "Z"},
                 {259, "F1"},
                 {267, "F9"},
                 {268, "F10"},
                 {284, "Shft-F1"},
                 {293, "Shft-F10"},
                 {294, "Ctrl-F1"},
                 {303, "Ctrl-F10"},
                 {304, "Alt- F1"},
                 {313, "Alt- F10"},
                 {314, "??F??"},
                 {333, "??F??"},
                 {258, ""},
                 {225, "\xE1"},  // a PC character past 199 (ß) is named as itself
                 {270, ""},
                 {527, "Ctrl-Bksp"},
                 {532, "Ctrl-PgUp"},
                 {408, "Bksp"},
                 {413, enter_sym()},
                 {427, "Esc"},
                 {409, "Tab"},
                 {415, "Shift-Tab"},
                 {471, "Home"},
                 {472, "\x18"},
                 {473, "PgUp"},
                 {474, "??E??"},
                 {475, "\x11\xC4\xC4"},
                 {476, "??E??"},
                 {477, "\xC4\xC4\x10"},
                 {478, "??E??"},
                 {479, "End"},
                 {480, "\x19"},
                 {481, "PgDn"},
                 {482, "Ins"},
                 {483, "Del"},
                 {515, "Ctrl-\x11\xC4\xC4"},
                 {516, "Ctrl-\xC4\xC4\x10"},
                 {517, "Ctrl-End"},
                 {518, "Ctrl-PgDn"},
                 {519, "Ctrl-Home"},
                 {601, "Ctrl-A"},
                 {626, "Ctrl-Z"},
                 {610, "Ctrl-" + enter_sym()},
                 {816, "Alt-Q"},
                 {850, "Alt-M"},
                 {832, "Alt-D"},
                 {920, "Alt-1"},
                 {929, "Alt-0"},
                 {930, "Alt--"},
                 {931, "Alt-="},
                 {851, "Alt-???"},
                 {2303, "Ctrl-F10"},
                 {1259, "F1"},
                 {-1, ""},
                 {-300, ""}};
    for (const auto& c : cases) EXPECT_EQ(SXKEYCOD(c.code), c.name) << c.code;
}

TEST(SxKeyName, HelpFunctions) {
    EXPECT_FALSE(QISHELP(0));
    EXPECT_FALSE(QISHELP(-1));
    EXPECT_FALSE(QISHELP(25));
    EXPECT_TRUE(QISHELP(26));
    EXPECT_TRUE(QISHELP(28));
    EXPECT_FALSE(QISHELP(29));
}

using SxKeys = SxScreenTest;

struct Read {
    int ch, code, function;
};

std::vector<Read> read_all(int n, bool std_keys = false) {
    std::vector<Read> out;
    for (int i = 0; i < n; ++i) {
        std::uint8_t ch = 0;
        int code = 0, f = 0;
        if (std_keys) SXSTDKEY(ch, code, f);
        else SXGETKEY(ch, code, f);
        out.push_back({ch, code, f});
    }
    return out;
}

TEST_F(SxKeys, CodesAndFunctionsFromTheKeyMap) {
    // The PC characters from 200 on are characters, not the extended keys
    // their codes would name (ß 225 is no Shift-Tab's function 25).
    start("a<Esc><Enter><F1><Shift-F1><Ctrl-F1><Alt-D><Ctrl-Enter><Shift-Tab><Ctrl-PgUp><Alt-F10><F11><Ctrl-B>Çß═");
    struct Want {
        int code, function;
    } want[] = {{'a', 0},  {427, 1},  {413, 2},  {259, 28}, {284, 27}, {294, 26}, {832, 29}, {610, 14},
                {415, 25}, {532, 16}, {313, 24}, {333, -1}, {602, -1}, {128, 0},  {225, 0},  {205, 0}};
    const auto got = read_all(16);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].code, want[i].code) << i;
        EXPECT_EQ(got[i].function, want[i].function) << i;
    }
    EXPECT_EQ(sxscreen().FKEY[81], 602);  // the sentinel was used
}

TEST_F(SxKeys, StandardKeysSurviveARebinding) {
    sxscreen().fkey(fn::kEscape) = 313;  // Esc rebound to Alt-F10
    sxscreen().fkey(24) = 427;
    start("<Esc><Esc><Alt-F10>");
    const auto g = read_all(1);
    EXPECT_EQ(g[0].function, 24);
    const auto s = read_all(1, true);
    EXPECT_EQ(s[0].function, fn::kEscape);
    const auto a = read_all(1, true);
    EXPECT_EQ(a[0].function, fn::kEscape);  // Alt-F10 is below 400: the map holds
}

// The editor's work file, opened in a directory of the test's own; its
// 82-byte records put and read back by byte position.
class WorkFile {
public:
    WorkFile() {
        put_text(pcstuff().SCRPATH, tmp_.path() + "/");
        put_text(pcstuff().SCRTYPE, ".TMP");
        opened_ = static_cast<bool>(sx_open_work());
        EXPECT_TRUE(opened_) << sx_work_name();
    }
    ~WorkFile() { sx_close_work(); }
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;
    void put(std::int64_t pos, const std::array<std::uint8_t, 82>& rec) {
        EXPECT_EQ(sx_write_work(pos, rec), 0) << pos;
    }
    std::array<std::uint8_t, 82> get(std::int64_t pos) {
        std::array<std::uint8_t, 82> rec{};
        EXPECT_EQ(sx_read_work(pos, rec), 0) << pos;
        return rec;
    }
    bool opened() const { return opened_; }

private:
    testkit::TempDir tmp_{"sxkeys", "/tmp"};
    bool opened_ = false;
};

TEST_F(SxKeys, RecordingChainsRecordsAndPlaybackFollowsThem) {
    WorkFile wf;
    ASSERT_TRUE(wf.opened());
    sxview().Nexrec = 3;
    // 45 entries: 44 letters then ESCAPE, which ends a recording.
    std::string script;
    for (int i = 0; i < 43; ++i) script += static_cast<char>('a' + i % 26);
    script += "\u00df<Up><Esc>";  // a character whose code is past 199
    start(script);
    SXMACRO(0, fn::kRecord);
    EXPECT_TRUE(sxscreen().Qrecord);
    EXPECT_EQ(sxview().Macrec, 3);
    read_all(46);
    // The command loop ends the recording: end entry, write the last record.
    SXSCREEN& s = sxscreen();
    s.Qrecord = false;
    s.macbuf(sxview().Macptr + 1) = 0;
    std::array<std::uint8_t, 82> rec{};
    for (int w = 1; w <= 41; ++w) {
        rec[2 * (w - 1)] = static_cast<std::uint8_t>(s.macbuf(w) & 0xFF);
        rec[2 * (w - 1) + 1] = static_cast<std::uint8_t>((s.macbuf(w) >> 8) & 0xFF);
    }
    wf.put(sxview().Lastmrec * 82, rec);
    EXPECT_EQ(wf.get(3 * 82)[0], 4);  // word 1 of the first record: the second record
    EXPECT_EQ(sxview().Lastmrec, 4);
    s.Macros[1] = 3;  // saved as macro 2

    // Rebind Up: playback gives the function with the key bound now.
    s.fkey(fn::kUp) = 800 + 17;
    SXMACRO(2000, fn::kPlayMacro);
    EXPECT_TRUE(s.Qmacro);
    const auto got = read_all(47);
    for (int i = 0; i < 43; ++i) EXPECT_EQ(got[i].code, 'a' + i % 26) << i;
    EXPECT_EQ(got[43].code, 225);  // ß comes back as itself
    EXPECT_EQ(got[43].ch, 225);
    EXPECT_EQ(got[43].function, 0);
    EXPECT_EQ(got[44].function, fn::kUp);
    EXPECT_EQ(got[44].code, 817);
    EXPECT_EQ(got[45].function, fn::kEscape);  // the recorded ESCAPE
    EXPECT_EQ(got[46].code, 427);              // the end of the macro
    EXPECT_FALSE(s.Qmacro);
}

TEST_F(SxKeys, RecordingEndsWhenRecordNumbersRunOut) {
    WorkFile wf;
    ASSERT_TRUE(wf.opened());
    start(std::string(41, 'k') + "z");
    sx_define_windows();
    sxview().Nexrec = 32766;  // the last record number a work file can take
    SXMACRO(0, fn::kRecord);
    ASSERT_TRUE(sxscreen().Qrecord);
    read_all(41);  // the 41st key needs a second record: none is left
    EXPECT_FALSE(sxscreen().Qrecord);
    EXPECT_EQ(sxview().Nexrec, 32767);
    EXPECT_NE(row(0).find("Work file full"), std::string::npos) << row(0);
    // The record ends the macro cleanly: no link, an end entry last.
    const auto rec = wf.get(32766LL * 82);
    EXPECT_EQ(rec[0] | (rec[1] << 8), 0xFFFF);
    EXPECT_EQ(rec[80] | (rec[81] << 8), 0);
    EXPECT_EQ(rec[78], 'k');
    // No recording starts without a record for it.
    sxview().Nexrec = 32767;
    SXMACRO(0, fn::kRecord);
    EXPECT_FALSE(sxscreen().Qrecord);
}

TEST_F(SxKeys, MacroKeysWhileRecordingAndIdle) {
    SXSCREEN& s = sxscreen();
    s.fkey(72) = 303;  // macro 2 on Ctrl-F10
    s.fkey(fn::kRecord) = 304;
    start("<Ctrl-F10><Ctrl-F10><Alt-F1>");
    WorkFile wf;
    ASSERT_TRUE(wf.opened());
    s.Macros[1] = 7;
    wf.put(7 * 82, {});  // an empty macro: word 2 is 0
    auto g = read_all(1);
    EXPECT_EQ(g[0].function, fn::kPlayMacro);
    EXPECT_EQ(g[0].code, 2303);
    SXMACRO(g[0].code, fn::kPlayMacro);
    g = read_all(1);  // the empty macro ends at once with ESCAPE
    EXPECT_EQ(g[0].function, fn::kEscape);
    SXMACRO(0, fn::kRecord);
    g = read_all(2);
    EXPECT_EQ(g[0].function, fn::kMacroWhileRecording);
    EXPECT_EQ(g[1].function, fn::kRecordWhileRecording);
    EXPECT_EQ(sxview().Macptr, 1);  // neither was recorded
}

class SxBadKey : public SxScreenTest {
protected:
    void SetUp() override {
        SxScreenTest::SetUp();
        sx_define_windows();
    }
};

TEST_F(SxBadKey, Messages) {
    struct Case {
        int code, function;
        std::string text;
    } cases[] = {{259, 28, "Sorry, no Help available at this level"},
                 {483, 12, "\"Del\" invalid in this context"},
                 {602, -1, "\"Ctrl-B\" not defined."},
                 {2303, -2, "Macro (Ctrl-F10) not permitted during Keystroke Record."},
                 {304, -3, "Macro Recording already on.  Command Ignored."}};
    for (const auto& c : cases) {
        SXBADKEY(c.code, c.function);
        EXPECT_EQ(sxscrc().text, c.text);
        EXPECT_EQ(row(0, 1, static_cast<int>(c.text.size())), c.text);
    }
    SXMACRO(0, fn::kRecord);
    SXMACRO(0, fn::kRecord);
    EXPECT_EQ(sxscrc().text, "Macro Recording already on.  Command Ignored.");
}

TEST_F(SxBadKey, WorkFileErrorDuringPlaybackEndsTheMacro) {
    start("x");
    sx_define_windows();
    sxscreen().Qmacro = true;
    sxview().Macptr = 41;  // the next entry needs the next record, which fails
    auto g = read_all(1);
    EXPECT_EQ(g[0].function, fn::kEscape);
    EXPECT_FALSE(sxscreen().Qmacro);
    ASSERT_EQ(backend->waits.size(), 1u);
    EXPECT_EQ(row_text(backend->waits[0], 0, 0, 35), "  Work file error (6) in SXGETKEY  <");
}

}  // namespace
}  // namespace sx_test

namespace sx_test {
namespace {

TEST_F(SxKeys, LoopingChainFromADamagedWorkFileEnds) {
    WorkFile wf;
    ASSERT_TRUE(wf.opened());
    std::array<std::uint8_t, 82> rec{};
    rec[0] = 5;  // record 5 names itself as the next record
    for (int w = 2; w <= 41; ++w) rec[2 * (w - 1)] = 'k';
    wf.put(5 * 82, rec);
    sxscreen().Macros[0] = 5;
    SXMACRO(1000, fn::kPlayMacro);
    long n = 0;
    std::uint8_t ch = 0;
    int code = 0, f = 0;
    while (sxscreen().Qmacro && n < 3'000'000) SXGETKEY(ch, code, f), ++n;
    EXPECT_FALSE(sxscreen().Qmacro);
    EXPECT_LE(n, 32768L * 40 + 1);  // every record of the 16-bit range once, then the end
    EXPECT_EQ(f, fn::kEscape);
}

}  // namespace
}  // namespace sx_test
