// The editor's text through the menu's EDIT as a person reaches it, when
// its work file was damaged between two starts: the lines the file still
// holds come back, the damaged file is kept aside and the message says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <set>

#include "launcher/tests/launch_support.h"
#include "platform/kit/files/tests/full_disk.h"
#include "testkit/program_pty.h"

namespace launch_test {
namespace {

constexpr std::size_t kRecord = 82;  // a work-file record: a count and 80 characters
constexpr std::size_t kStateFixed = 1150;

using Bytes = std::string;

Bytes read_bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const std::string& file, const Bytes& b) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
}

int word(const Bytes& b, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}

// The text a work file's saved state names (its index, then each line's
// record); nothing when the header names no state.
std::optional<std::vector<std::string>> saved_text(const Bytes& b) {
    if (b.size() < kRecord) return std::nullopt;
    const int start = word(b, 0), lines = word(b, 2);
    if (start < 1 || lines < 1) return std::nullopt;
    const std::size_t index = static_cast<std::size_t>(start) * kRecord + kStateFixed;
    if (index + 2 * static_cast<std::size_t>(lines) > b.size()) return std::nullopt;
    std::vector<std::string> text;
    for (int i = 0; i < lines; ++i) {
        const std::size_t at = static_cast<std::size_t>(word(b, index + 2 * static_cast<std::size_t>(i))) * kRecord;
        if (at + kRecord > b.size()) return std::nullopt;
        text.push_back(b.substr(at + 2, static_cast<std::size_t>(std::clamp(word(b, at), 0, 80))));
    }
    return text;
}

struct MenuEditor : ProgramDir {
    MenuEditor() : ProgramDir({"zolm90", "zolmmenu", "zolmgrp1", "zolmza1.ovl", "NEWS.FIL"}, {}) {}
    // The menu's EDIT in the work folder with keys; its exit code.
    int edit(const std::string& keys) { return run_line(prog("zolmmenu") + " 1", "<Down><Enter>" + keys, work.dir); }
    std::string work_file() const { return work.dir + "/ZOLMEDIT.TMP"; }
    TempFiles work{{}};
};

// The driver's road to the host's editor, with example.inp and its data
// in the work folder; each start of the host has a key script of its own.
struct HostEditor : MenuEditor {
    HostEditor() {
        fs::copy_file(fs::path(ZOLM_BIN_DIR) / "zolm", fs::path(dir.dir) / "zolm");
        // The editor's configuration as the menu leaves it at its first start.
        fs::copy_file(fs::path(ZOLM_BIN_DIR) / "ZOLMEDIT.DEF", fs::path(dir.dir) / "ZOLMEDIT.CFG");
        for (const char* f : {"example.inp", "example.dat"})
            fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "examples" / f, fs::path(work.dir) / f);
    }
    int zolm(const std::string& args, const std::vector<std::string>& scripts) {
        key_script_per_start({"zolmgrp1"}, scripts);
        return run_line(prog("zolm") + " " + args, "", work.dir, "DNEWS='" + dir.dir + "'");
    }
    testkit::ScreenDump shown(int start) const {
        return testkit::ScreenDump::read(path("dump." + std::to_string(start)));
    }
};

struct Damage {
    Bytes bytes;
    std::set<std::size_t> touched;  // byte places changed (a cut: every place from it on)
};

// The five kinds of damage, each at ten places spread over the file (the
// saved state's, the line records', anywhere), with a fixed seed; and the
// saved index naming a record twice or one that is not there.
std::vector<std::pair<std::string, Damage>> damages(const Bytes& whole) {
    const std::size_t size = whole.size();
    const std::size_t state = static_cast<std::size_t>(word(whole, 0)) * kRecord;
    const std::size_t lines = static_cast<std::size_t>(word(whole, 0)) - 1;
    std::mt19937 random(114);
    std::vector<std::pair<std::string, Damage>> out;
    const auto change = [&](const std::string& kind, std::size_t at, const Bytes& with) {
        Damage d{whole, {}};
        for (std::size_t i = 0; i < with.size() && at + i < size; ++i) {
            d.bytes[at + i] = with[i];
            if (with[i] != whole[at + i]) d.touched.insert(at + i);
        }
        out.emplace_back(kind + " @" + std::to_string(at), d);
    };
    for (std::size_t k = 0; k < 10; ++k) {
        const std::size_t at = 1 + (size - 2) * k / 9;
        Damage d{whole.substr(0, at), {}};
        for (std::size_t i = at; i < size; ++i) d.touched.insert(i);
        out.emplace_back("cut @" + std::to_string(at), d);
    }
    for (std::size_t k = 0; k < 10; ++k) change("NULs", (size - 6) * k / 9, Bytes(6, '\0'));
    for (std::size_t k = 0; k < 10; ++k) {
        const std::size_t at = state + 3 + (kStateFixed - 4) * k / 9;
        change("state byte", at, Bytes(1, static_cast<char>(whole[at] ^ 0x5A)));
    }
    for (std::size_t k = 0; k < 10; ++k) {
        const std::size_t at = (1 + k % lines) * kRecord;
        const int bad[] = {81, -1, 0, 0x7FFF, 200};
        const int w = bad[k % 5];
        change("line word", at, Bytes{static_cast<char>(w & 0xFF), static_cast<char>((w >> 8) & 0xFF)});
    }
    // The saved index naming one line's record for another's, or a record
    // that is not there.
    const std::size_t index = state + kStateFixed;
    const auto entry = [&](std::size_t line) { return whole.substr(index + 2 * line, 2); };
    change("duplicated index", index + 2 * 1, entry(6));
    change("duplicated index", index + 2 * 11, entry(0));
    const int out_of_range[] = {0, -1, static_cast<int>(lines) + 1, 0x7FFF};
    for (const int w : out_of_range)
        change("out-of-range index", index + 2 * 4,
               Bytes{static_cast<char>(w & 0xFF), static_cast<char>((w >> 8) & 0xFF)});
    for (std::size_t k = 0; k < 10; ++k) {
        const std::size_t at = random() % size;
        change("random byte", at, Bytes(1, static_cast<char>(random() % 256)));
    }
    return out;
}

// Whether want is a subsequence of of.
bool in_order(const std::vector<std::string>& want, const std::vector<std::string>& of) {
    std::size_t i = 0;
    for (const std::string& l : of)
        if (i < want.size() && want[i] == l) ++i;
    return i == want.size();
}

// A text typed and left by QUIT; then, for each damage, the work file so
// damaged and EDIT again. Either the editor takes the file as sound (no
// message, nothing kept aside, the lines the damage did not touch as
// they were) or it says the file is damaged, keeps it aside byte for byte
// and brings back every line whose record the damage left whole, in order
// but for those it says it put at the end or names as damaged. The table the test prints is the record of what it saw.
TEST(EditorKeep, DamagedWorkFilesGiveBackTheirLines) {
    MenuEditor d;
    std::vector<std::string> typed;
    std::string keys;
    for (int i = 1; i <= 12; ++i) {
        typed.push_back("line " + std::to_string(i) + " of the text to keep");
        keys += typed.back() + (i < 12 ? "<Enter>" : "");
    }
    ASSERT_EQ(d.edit(keys + "<F7>n<Esc>"), 0) << d.console;
    const Bytes whole = read_bytes(d.work_file());
    ASSERT_EQ(saved_text(whole), typed);
    const std::size_t state = static_cast<std::size_t>(word(whole, 0)) * kRecord;
    std::string table = "damage             outcome                   kept aside  message\n";
    for (const auto& [what, damage] : damages(whole)) {
        SCOPED_TRACE(what);
        for (const auto& e : fs::directory_iterator(d.work.dir))
            if (e.path().extension() == ".BAD") fs::remove(e.path());
        write_bytes(d.work_file(), damage.bytes);
        ASSERT_EQ(d.edit(""), 3) << d.console;
        const testkit::ScreenDump shown = testkit::ScreenDump::read(d.path("dump.txt"));
        const bool message = shown.shows("Work file damaged:");
        const bool kept = fs::exists(d.work_file() + ".BAD");
        auto now = saved_text(read_bytes(d.work_file()));
        ASSERT_TRUE(now.has_value()) << shown.text();
        if (*now == std::vector<std::string>{""}) now->clear();  // no line: the one empty line of a new text
        // The line records the damage left whole.
        std::vector<std::string> whole_lines;
        for (std::size_t l = 0; l < typed.size(); ++l) {
            const std::size_t at = (l + 1) * kRecord;
            const bool hit = std::any_of(damage.touched.begin(), damage.touched.end(),
                                         [&](std::size_t p) { return p >= at && p < at + kRecord; });
            if (!hit) whole_lines.push_back(typed[l]);
        }
        std::string outcome;
        if (message) {
            EXPECT_TRUE(kept);
            if (kept) {
                EXPECT_EQ(read_bytes(d.work_file() + ".BAD"), damage.bytes);
            }
            // The lines put at the end, and those said damaged (whose
            // text may be part of a line, or another's), aside: the rest
            // keep the text's order. Every line whose record is whole is
            // back, and every line that is none typed is said damaged.
            const std::string said = shown.text();
            std::size_t at_end = 0, said_damaged = 0;
            std::set<std::size_t> named;
            if (const auto p = said.find(" put at the end"); p != std::string::npos)
                at_end = std::stoul(said.substr(said.rfind(", ", p) + 2));
            if (const auto p = said.find(", line "); p != std::string::npos)
                named.insert(std::stoul(said.substr(p + 7)));
            if (const auto p = said.find(", lines "); p != std::string::npos) {
                named.insert(std::stoul(said.substr(p + 8)));
                named.insert(std::stoul(said.substr(said.find(" and ", p) + 5)));
            }
            if (const auto p = said.find(" damaged from line "); p != std::string::npos)
                said_damaged = std::stoul(said.substr(said.rfind(", ", p) + 2));
            said_damaged = std::max(said_damaged, named.size());
            std::vector<std::string> placed;
            std::size_t untyped = 0;
            for (std::size_t l = 0; l + at_end < now->size(); ++l) {
                const bool typed_line = std::find(typed.begin(), typed.end(), (*now)[l]) != typed.end();
                untyped += !typed_line;
                if (typed_line && !named.contains(l + 1)) placed.push_back((*now)[l]);
            }
            EXPECT_TRUE(in_order(placed, typed)) << said;
            EXPECT_LE(untyped, said_damaged) << said;
            for (const std::string& l : whole_lines)
                EXPECT_NE(std::find(now->begin(), now->end(), l), now->end()) << l << "\n" << said;
            outcome = "recovered " + std::to_string(now->size()) + " of 12";
        } else {
            EXPECT_FALSE(kept);
            ASSERT_EQ(now->size(), typed.size()) << shown.text();
            for (std::size_t l = 0; l < typed.size(); ++l)
                if (std::find(whole_lines.begin(), whole_lines.end(), typed[l]) != whole_lines.end()) {
                    EXPECT_EQ((*now)[l], typed[l]);
                }
            outcome = *now == typed ? "sound, text whole" : "sound, a character changed";
            // A line's count out of its range, or a change to where the
            // state lies, is never taken as sound.
            for (std::size_t p : damage.touched) {
                const bool line_word = what.starts_with("line word") && p >= kRecord && p < state;
                EXPECT_FALSE(line_word || p < 6) << "place " << p;
            }
        }
        what.size() < 19 ? table += what + std::string(19 - what.size(), ' ') : table += what + " ";
        table += outcome + std::string(outcome.size() < 26 ? 26 - outcome.size() : 1, ' ') + (kept ? "yes" : "no ") +
                 "         " + (message ? "yes" : "no") + "\n";
    }
    std::cout << table;
}

// A line record as the line store writes it.
Bytes line_record(const std::string& text) {
    return Bytes{static_cast<char>(text.size()), '\0'} + text + Bytes(80 - text.size(), ' ');
}

// A text whose lines were written out of its order (a line inserted
// between two kept ones), left as a crash leaves the work file, and EDIT
// again: the lines come back in the text's order as far as the saved line
// index gives it (the state found where it lies when the header no longer
// names it), and the lines whose place is lost follow them, said so on the
// message line; a text emptied by NeW leaves no line of the old one to
// come back with the new.
TEST(EditorKeep, RecoveredLinesKeepTheTextsOrder) {
    MenuEditor d;
    ASSERT_EQ(d.edit("one<Enter>two<Enter>three<Up><Up><End><Enter>inserted<Down><Down><End><Enter>four"), 3)
        << d.console;
    const Bytes whole = read_bytes(d.work_file());
    const auto typed = saved_text(whole);
    ASSERT_TRUE(typed.has_value());
    const std::vector<std::string> text = {"one", "two", "inserted", "three", "four"};
    ASSERT_EQ(*typed, text);
    const std::size_t state = static_cast<std::size_t>(word(whole, 0)) * kRecord;
    ASSERT_EQ(state, 6 * kRecord);  // the lines' records 1 to 5, "inserted" the fourth
    // A line written over the state's start since it was saved, the header
    // no longer naming the state as whole (a crash in the middle of a key).
    Bytes since = whole;
    since[4] = since[5] = '\0';
    since.replace(state, kRecord, line_record("five"));
    // A copy of the state behind the file, saying that it lies there.
    const std::size_t copy = (whole.size() / kRecord + 1) * kRecord;
    Bytes twice = whole + Bytes(copy - whole.size(), '\0') + whole.substr(state);
    twice[copy + 324 + 16] = static_cast<char>(copy / kRecord);
    twice[copy + 324 + 17] = static_cast<char>(copy / kRecord >> 8);
    struct Case {
        const char* damage;
        Bytes bytes;
        std::vector<std::string> back;
        const char* said;
    };
    const Case cases[] = {
        {"index cut in its third entry",
         whole.substr(0, state + kStateFixed + 5),
         {"one", "two", "three", "inserted", "four"},
         "5 lines recovered, 3 put at the end;"},
        {"a line written since the state",
         since,
         {"one", "two", "inserted", "three", "four", "five"},
         "6 lines recovered, 1 put at the end;"},
        // With the header's words lost, the state is found where it lies
        // by its own record of where that is.
        {"header gone",
         Bytes(6, '\0') + whole.substr(6),
         {"one", "two", "inserted", "three", "four"},
         "5 lines recovered; old file kept"},
        {"header naming lines for the state",
         Bytes{3, 0, 2, 0, 0, 0} + whole.substr(6),
         {"one", "two", "inserted", "three", "four"},
         "5 lines recovered; old file kept"},
        {"header gone, a line written since",
         Bytes(6, '\0') + since.substr(6),
         {"one", "two", "inserted", "three", "four", "five"},
         "6 lines recovered, 1 put at the end;"},
        // Two states that each name themselves: which was saved last
        // cannot be told, and neither order is taken.
        {"header gone, two states",
         Bytes(6, '\0') + twice.substr(6),
         {"one", "two", "three", "inserted", "four"},
         "5 lines recovered in written order;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        write_bytes(d.work_file(), c.bytes);
        ASSERT_EQ(d.edit(""), 3) << d.console;
        const testkit::ScreenDump shown = testkit::ScreenDump::read(d.path("dump.txt"));
        EXPECT_TRUE(shown.shows(std::string("Work file damaged: ") + c.said)) << shown.text();
        EXPECT_EQ(saved_text(read_bytes(d.work_file())), c.back) << shown.text();
    }
    // Twenty lines, NeW without saving them, two new lines; the header then
    // lost: only the new lines come back.
    std::string keys;
    for (int i = 1; i <= 20; ++i) keys += "old " + std::to_string(i) + "<Enter>";
    fs::remove(d.work_file());
    ASSERT_EQ(d.edit(keys + "<F2>wnnew 1<Enter>new 2"), 3) << d.console;
    Bytes emptied = read_bytes(d.work_file());
    emptied.replace(0, 6, Bytes(6, '\0'));
    write_bytes(d.work_file(), emptied);
    ASSERT_EQ(d.edit(""), 3) << d.console;
    const testkit::ScreenDump shown = testkit::ScreenDump::read(d.path("dump.txt"));
    // The whole row is the note's: nothing of the status line beside it.
    const std::string note = shown.trimmed_row(0);
    EXPECT_TRUE(note.starts_with(" Work file damaged: 2 lines recovered; old file kept as ZOLMEDIT.TMP") &&
                note.ends_with(".BAD"))
        << shown.text();
    EXPECT_EQ(saved_text(read_bytes(d.work_file())), (std::vector<std::string>{"new 1", "new 2"})) << shown.text();
}

// A text whose lines were written out of its order, two of them alike,
// and one record damaged at a time: the saved index still gives the order
// of every whole line, the damaged one keeps its place with what can be
// read of it and is named on the message line; an index entry naming a
// record another entry names too leaves both lines said damaged and the
// record it no longer names at the end.
TEST(EditorKeep, ADamagedRecordKeepsItsPlaceAndIsNamed) {
    MenuEditor d;
    ASSERT_EQ(d.edit("alpha<Enter>beta<Enter>gamma<Enter>beta<Enter>delta<Up><Up><Up><Up><End><Enter>inserted"), 3)
        << d.console;
    const Bytes whole = read_bytes(d.work_file());
    const std::vector<std::string> text = {"alpha", "beta", "inserted", "gamma", "beta", "delta"};
    ASSERT_EQ(saved_text(whole), text);
    // Records 1 to 6: alpha, beta, gamma, beta, delta, inserted.
    ASSERT_EQ(word(whole, 0), 7);
    const std::size_t index = 7 * kRecord + kStateFixed;
    struct Case {
        const char* damage;
        std::size_t at;
        Bytes with;
        std::vector<std::string> back;
        const char* said;
    };
    const Case cases[] = {
        {"NULs in inserted's text",
         6 * kRecord + 4,
         Bytes(4, '\0'),
         {"alpha", "beta", "in    ed", "gamma", "beta", "delta"},
         "6 lines recovered, line 3 damaged; kept as ZOLMEDIT.TMP.BAD"},
        {"NULs over all of alpha",
         1 * kRecord + 2,
         Bytes(5, '\0'),
         {"", "beta", "inserted", "gamma", "beta", "delta"},
         "6 lines recovered, line 1 damaged; kept as ZOLMEDIT.TMP.BAD"},
        {"delta's length word above 80",
         5 * kRecord,
         Bytes{81, 0},
         {"alpha", "beta", "inserted", "gamma", "beta", "delta"},
         "6 lines recovered, line 6 damaged; kept as ZOLMEDIT.TMP.BAD"},
        {"a padding byte of gamma's",
         3 * kRecord + 2 + 79,
         Bytes(1, 'x'),
         {"alpha", "beta", "inserted", "gamma", "beta", "delta"},
         "6 lines recovered, line 4 damaged; kept as ZOLMEDIT.TMP.BAD"},
        {"the second beta's index entry naming the first beta",
         index + 2 * 4,
         Bytes{2, 0},
         {"alpha", "beta", "inserted", "gamma", "", "delta", "beta"},
         "7 lines recovered, 1 put at the end, lines 2 and 5 damaged; kept as ZOLMEDIT.TMP.BAD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        for (const auto& e : fs::directory_iterator(d.work.dir))
            if (e.path().extension() == ".BAD") fs::remove(e.path());
        Bytes damaged = whole;
        damaged.replace(c.at, c.with.size(), c.with);
        write_bytes(d.work_file(), damaged);
        ASSERT_EQ(d.edit(""), 3) << d.console;
        const testkit::ScreenDump shown = testkit::ScreenDump::read(d.path("dump.txt"));
        // A note longer than the message line goes on in the rows below it,
        // the kept file's name whole; nothing the row held before stays.
        EXPECT_NE(
            testkit::unwrapped(shown.text()).find(testkit::unwrapped(std::string("Work file damaged: ") + c.said)),
            std::string::npos)
            << shown.text();
        for (int r = 0; r < 25; ++r) {
            if (const std::string row = shown.trimmed_row(r); row.find("Work file damaged") != std::string::npos) {
                EXPECT_EQ(row.find("  ", row.find("Work")), std::string::npos) << shown.text();
            }
        }
        EXPECT_EQ(saved_text(read_bytes(d.work_file())), c.back) << shown.text();
        EXPECT_EQ(read_bytes(d.work_file() + ".BAD"), damaged);
    }
}

}  // namespace
}  // namespace launch_test

namespace launch_test {
namespace {

// The menu's EDIT in a folder that can be read but not written (a
// read-only mount): the editor says at once why it cannot run there, and
// the key after it brings the menu back.
TEST(EditorKeep, AReadOnlyFolderIsSaidAtOnce) {
    if (std::system("unshare -m true > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no mount namespace for a read-only mount";
    MenuEditor d;
    d.write("ro/example.inp", "/PROBLEM TITLE IS 'RO'.\n/END\n");
    const std::string ro = d.path("ro");
    const auto in_ro = [&](const std::string& keys) {
        return d.run_line("unshare -m sh -c " + testkit::shell_quote("mount --bind -o ro " + ro + " " + ro + " && " +
                                                                     d.prog("zolmmenu") + " 1"),
                          "<Down><Enter>" + keys, ro);
    };
    EXPECT_EQ(in_ro(""), 3);
    const testkit::ScreenDump said = testkit::ScreenDump::read(d.path("dump.txt"));
    EXPECT_EQ(said.trimmed_row(0), "The editor cannot run in this folder: it cannot write its work file there.")
        << said.text();
    EXPECT_EQ(said.trimmed_row(2), "Reason: " + std::string(std::strerror(EROFS))) << said.text();
    EXPECT_EQ(in_ro("<Wait><Enter>"), 3);
    EXPECT_TRUE(testkit::ScreenDump::read(d.path("dump.txt")).shows("Exit from ZOLM System"));
}

// A file of 150 lines opened onto a full disk (no file may grow past
// 8,192 bytes): the editor shows the file's lines and says why its work
// file does not hold them; QUIT of the unchanged file says so again and
// goes back to the menu; the next EDIT finds the text the work file holds
// (the empty one of the start), never damage. A disk with no room at all
// leaves nothing in the work file, and the editor says so.
TEST(EditorKeep, AFullDiskKeepsTheWorkFile) {
    MenuEditor d;
    std::string lines;
    for (int i = 1; i <= 150; ++i) lines += "line " + std::to_string(i) + "\n";
    testkit::write_text(d.work.dir + "/big.txt", lines);
    const auto full = [&](const std::string& after) {
        fs::remove(d.work_file());
        return d.run_line(
            "sh -c " + testkit::shell_quote("trap '' XFSZ; ulimit -f 16; exec " + d.prog("zolmmenu") + " 1"),
            "<Down><Enter><F2>obig.txt<Enter><Wait>" + after, d.work.dir);
    };
    const std::string too_large = std::strerror(EFBIG);
    const struct {
        const char* after;
        std::string said;
        int row;  // a row of the text in view under the message
    } steps[] = {
        {"", "Work file error (27) in SXGETFIL: " + too_large + ". The text is here, not in ZOLMEDIT.TMP", 3},
        {"<F7><Wait>",
         "Work file error (27) keeping the text: " + too_large +
             ". ZOLMEDIT.TMP does not hold this text.  <Press any key>",
         3},
    };
    for (const auto& st : steps) {
        EXPECT_EQ(full(st.after), 3);
        const std::string shown = d.dump_text("dump.txt");
        EXPECT_EQ(testkit::unwrapped(shown).find(testkit::unwrapped(st.said)), 0u) << shown;
        EXPECT_EQ(d.dump_row(st.row), "line " + std::to_string(st.row)) << shown;
    }
    EXPECT_EQ(full("<F7><Wait><Enter><Wait>"), 3);
    EXPECT_TRUE(testkit::ScreenDump::read(d.path("dump.txt")).shows("RUN               Run a ZOLM Program"));
    ASSERT_TRUE(fs::exists(d.work_file()));
    EXPECT_EQ(d.edit(""), 3);
    const testkit::ScreenDump again = testkit::ScreenDump::read(d.path("dump.txt"));
    EXPECT_FALSE(again.shows("damaged")) << again.text();
    EXPECT_FALSE(again.shows("line 1")) << again.text();
    EXPECT_FALSE(fs::exists(d.work_file() + ".BAD"));
    // A disk with no room at all (a small file system filled up): the
    // editor stays and says why; leaving it with its empty text, it says
    // that the work file holds nothing of it.
    if (std::system("unshare -m true > /dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespace for a filled disk";
    const std::string filled = d.path("filled");
    fs::create_directories(filled);
    const std::string fill = "mount -t tmpfs -o size=16k tmpfs " + filled + " && dd if=/dev/zero of=" + filled +
                             "/x bs=1k count=64 2>/dev/null; cd " + filled + " && " + d.prog("zolmmenu") + " 1";
    const std::string no_space = std::strerror(ENOSPC);
    EXPECT_EQ(d.run_line("unshare -m sh -c " + testkit::shell_quote(fill), "<Down><Enter><Wait>", filled), 3);
    EXPECT_TRUE(d.dump_row(0).starts_with("  Work file error (28) ")) << d.dump_text("dump.txt");
    EXPECT_NE(testkit::unwrapped(d.dump_text("dump.txt"))
                  .find(testkit::unwrapped(": " + no_space + ". The text is here, not in ZOLMEDIT.TMP")),
              std::string::npos)
        << d.dump_text("dump.txt");
    EXPECT_EQ(d.run_line("unshare -m sh -c " + testkit::shell_quote(fill), "<Down><Enter><Wait><F7><Wait>", filled), 3);
    EXPECT_NE(testkit::unwrapped(d.dump_text("dump.txt"))
                  .find(testkit::unwrapped("Work file error (28) keeping the text: " + no_space +
                                           ". ZOLMEDIT.TMP does not hold this text.  <Press any key>")),
              std::string::npos)
        << d.dump_text("dump.txt");
}

// A text left in the work file unsaved, then a file opened over it on a
// disk without room for the new lines: the editor holds them, no record of
// the old text is written over, the status line says why, and with room
// again the next EDIT brings the old text back whole.
TEST(EditorKeep, AFullDiskNeverWritesOverTheTextKept) {
    MenuEditor d;
    testkit::write_text(d.work.dir + "/example.inp", "/PROBLEM TITLE IS 'KEPT'.\n/END\n");
    ASSERT_EQ(d.edit("<Wait><F2>o<Wait>example.inp<Enter><Wait>XYZ<F7><Wait>n<Wait>"), 3);
    const Bytes kept = read_bytes(d.work_file());
    ASSERT_GT(kept.size(), kRecord);
    std::string lines;
    for (int i = 1; i <= 1500; ++i) lines += "line " + std::to_string(i) + "\n";
    const std::string disk = d.path("disk");
    fs::create_directories(disk);
    const int rc = zolm::disktest::on_full_disk(
        disk, 48 * 1024,
        [&] {
            write_bytes(disk + "/ZOLMEDIT.TMP", kept);
            testkit::write_text(disk + "/big.txt", lines);
            const std::string menu = d.prog("zolmmenu") + " 1";
            d.run_line(menu, "<Wait><Down><Enter><Wait><F2>o<Wait>n<Wait>big.txt<Enter><Wait>", disk);
            // The editor's own start and end rewrite a few words of the
            // state; the text it names must be the one kept.
            if (saved_text(read_bytes(disk + "/ZOLMEDIT.TMP")) != saved_text(kept)) return 1;
            if (testkit::unwrapped(d.dump_text("dump.txt"))
                    .find(testkit::unwrapped("Work file error (28) in SXGETFIL: " + std::string(std::strerror(ENOSPC)) +
                                             ". The text is here, not in ZOLMEDIT.TMP")) == std::string::npos)
                return 2;
            fs::remove(disk + "/filler");
            d.run_line(menu, "<Wait><Down><Enter><Wait>", disk);
            const testkit::ScreenDump again = testkit::ScreenDump::read(d.path("dump.txt"));
            return again.shows("XYZ") && !again.shows("damaged") && !again.shows("line 1") ? 0 : 3;
        },
        "256k");
    if (rc == 77) GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(rc, 0) << "1: the work file changed, 2: not said why, 3: the old text not brought back whole";
}

// A text of 300 lines kept in the work file (line 1 is 80 letters
// without a word, so that a character typed before them wraps a tail into
// a new line).
struct KeptText : MenuEditor {
    KeptText() {
        std::string text = std::string(80, 'A') + "\n";
        for (int i = 1; i < 300; ++i) text += "/REMARK line " + std::to_string(i) + " filler filler filler filler\n";
        testkit::write_text(work.dir + "/big.inp", text);
        testkit::write_text(work.dir + "/ins.inp", "/REMARK inserted\n");
        EXPECT_EQ(edit("<Wait><F2>o<Wait>big.inp<Enter><Wait><F7><Wait>"), 3);
        kept = read_bytes(work_file());
    }
    Bytes kept;
};

// Under a file-size limit below the text kept, no key writes over it: a
// changed line is said not to be kept, in words, and the editing goes on;
// Insert File is refused alone; a line that must leave the window stays in
// the editor, which says why and is not left with the change unsaved. The
// work file keeps the text as it was, and the next start brings it back
// whole.
TEST(EditorKeep, AFileSizeLimitNeverWritesOverTheTextKept) {
    KeptText d;
    ASSERT_GT(d.kept.size(), 16u * 1024);
    ASSERT_TRUE(saved_text(d.kept));
    const std::string too_large = std::strerror(EFBIG);
    const struct {
        const char* keys;
        std::string row0;
    } steps[] = {
        {"<Down>N<Wait>Q<Wait>", "  Work file error (27) keeping the text: " + too_large},
        {"<F2>i<Wait>ins.inp<Enter><Wait>", "  Work file error (27) in SXGETFIL: " + too_large},
        {"<Down>N<Wait><PgDn><Wait>", "  Work file error (27) in SXPUTLIN: " + too_large + ". The text is here, not"},
        {"<Down>N<Wait><PgDn><Wait><F7><Wait>N<Wait>",
         "  Work file error (27) keeping the text: " + too_large + ". The text is here, not"},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(st.keys);
        write_bytes(d.work_file(), d.kept);
        d.run_line("sh -c " + testkit::shell_quote("trap '' XFSZ; ulimit -f 16; exec " + d.prog("zolmmenu") + " 1"),
                   "<Down><Enter><Wait>" + std::string(st.keys), d.work.dir);
        const testkit::ScreenDump shown = testkit::ScreenDump::read(d.path("dump.txt"));
        // The message whole, and no changed mark beside it for a refused
        // insert.
        EXPECT_TRUE(shown.trimmed_row(0).starts_with(st.row0)) << shown.text();
        EXPECT_FALSE(shown.trimmed_row(0).find("* LINE") != std::string::npos) << shown.text();
        EXPECT_EQ(saved_text(read_bytes(d.work_file())), saved_text(d.kept));
        // Quit with the change held and unsaved: the editor stays.
        if (std::string(st.keys).ends_with("<F7><Wait>N<Wait>")) {
            EXPECT_TRUE(shown.shows("saved nowhere yet.") && shown.shows("    F1        F2")) << shown.text();
        }
    }
    // The editing went on after the first key: the second one is typed.
    EXPECT_EQ(d.edit(""), 3);
    const testkit::ScreenDump again = testkit::ScreenDump::read(d.path("dump.txt"));
    EXPECT_FALSE(again.shows("damaged")) << again.text();
    EXPECT_EQ(again.trimmed_row(1), std::string(80, 'A'));
    EXPECT_FALSE(fs::exists(d.work_file() + ".BAD"));
}

// A line changed on a full disk or under a file-size limit stays in the
// window until a command: Quit, and Run with its program chosen, find it
// there, and the editor is not left with it saved nowhere: Quit asks
// whether to save it, and "No" keeps the editor. The message names the
// reason and takes the next key for its own (an answer typed for a
// question never becomes a character of the text); the work file keeps
// the text it held.
TEST(EditorKeep, ALineTheWorkFileCannotTakeIsNeverLeftBehind) {
    KeptText d;
    const std::string changed = "NEW /REMARK line 4 filler filler filler filler";
    const struct {
        const char* keys;
        const char* said;
    } roads[] = {
        {"<F7><Wait>", "Save Current File?"},
        {"<F7><Wait>N<Wait>", "saved nowhere yet."},
        {"<F6><Wait><Down><Down><Enter><Wait>N<Wait>", "Run not begun"},
    };
    // What each road leaves: 0 when the editor stayed with the changed
    // line, the reason said and the work file's text as it was.
    const auto check = [&](const std::string& dir, int error, const char* said) {
        const testkit::ScreenDump shown = testkit::ScreenDump::read(d.path("dump.txt"));
        const std::string words = testkit::unwrapped(shown.text());
        if (words.find(testkit::unwrapped(std::strerror(error))) == std::string::npos ||
            words.find(testkit::unwrapped(said)) == std::string::npos)
            return 1;
        if (shown.trimmed_row(5) != changed || !shown.shows("    F1        F2")) return 2;
        return saved_text(read_bytes(dir + "/ZOLMEDIT.TMP")) == saved_text(d.kept) ? 0 : 3;
    };
    const std::string type = "<Down><Enter><Wait><Down><Down><Down><Down>NEW <Wait>";
    for (const auto& road : roads) {
        SCOPED_TRACE(road.keys);
        write_bytes(d.work_file(), d.kept);
        d.run_line("sh -c " + testkit::shell_quote("trap '' XFSZ; ulimit -f 16; exec " + d.prog("zolmmenu") + " 1"),
                   type + road.keys, d.work.dir);
        EXPECT_EQ(check(d.work.dir, EFBIG, road.said), 0)
            << "1: reason not said, 2: the editor left or the line changed, 3: the work file changed\n"
            << d.dump_text("dump.txt");
        const std::string disk = d.path("disk");
        fs::create_directories(disk);
        const int rc = zolm::disktest::on_full_disk(
            disk, static_cast<long>((d.kept.size() + 4095) / 4096 * 4096 + 4096),
            [&] {
                write_bytes(disk + "/ZOLMEDIT.TMP", d.kept);
                d.run_line(d.prog("zolmmenu") + " 1", "<Wait>" + type + road.keys, disk);
                return check(disk, ENOSPC, road.said);
            },
            "128k");
        if (rc == 77) continue;
        EXPECT_EQ(rc, 0) << "on a full disk; 1: reason not said, 2: the editor left or the line changed, 3: the "
                            "work file changed\n"
                         << d.dump_text("dump.txt");
    }
}

// Quit with a changed line the work file cannot take, "Yes" to saving it:
// the text goes whole to the file the person names, and the editor is
// left, saying that the work file does not hold that text.
TEST(EditorKeep, SavedAtQuitTheHeldTextGoesToThePersonsFile) {
    KeptText d;
    ASSERT_GT(d.kept.size(), 16u * 1024);
    // Room for the text in a file of its own, none for the work file's
    // records behind the first 16 KiB.
    d.run_line("sh -c " + testkit::shell_quote("trap '' XFSZ; ulimit -f 32; exec " + d.prog("zolmmenu") + " 1"),
               "<Down><Enter><Wait><Down><Down><Down><Down>NEW <Wait><F7><Wait>y<Wait><Ctrl-Y>saved.inp<Enter><Wait>",
               d.work.dir);
    const testkit::ScreenDump shown = testkit::ScreenDump::read(d.path("dump.txt"));
    EXPECT_TRUE(testkit::unwrapped(shown.text()).find(testkit::unwrapped("ZOLMEDIT.TMP does not hold this text")) !=
                std::string::npos)
        << shown.text();
    std::string expected = read_text_file(d.work.dir + "/big.inp");
    expected.insert(expected.find("/REMARK line 4 "), "NEW ");
    EXPECT_EQ(read_text_file(d.work.dir + "/saved.inp"), expected);
    EXPECT_EQ(saved_text(read_bytes(d.work_file())), saved_text(d.kept));
}

// A run asked for from an unchanged text whose state the work file cannot
// take at the editor's end (a file-size limit with room for the run file): the end says why, no run
// begins, and the next EDIT says the run was not begun, never that it
// ended.
TEST(EditorKeep, ARunTheEditorsEndStoppedIsSaidNotBegun) {
    KeptText d;
    // Room for the run file, none for the state behind the text.
    ASSERT_LT(d.kept.size(), 28u * 1024);
    write_bytes(d.work_file(), d.kept);
    d.run_line("sh -c " + testkit::shell_quote("trap '' XFSZ; ulimit -f 28; exec " + d.prog("zolmmenu") + " 1"),
               "<Down><Enter><Wait><F6><Wait><Down><Down><Enter><Wait> <Wait><Enter><Wait>", d.work.dir);
    const testkit::ScreenDump shown = testkit::ScreenDump::read(d.path("dump.txt"));
    EXPECT_NE(shown.trimmed_row(0).find("Run not begun: "), std::string::npos) << shown.text();
    EXPECT_FALSE(shown.shows("Run ended")) << shown.text();
    EXPECT_EQ(shown.trimmed_row(1), std::string(80, 'A')) << shown.text();
}

// On a disk that is all but full a character typed before a line without
// a word wraps its tail into a new line: the next start finds a whole
// text, the one kept or the new one, never one line's head without its
// tail.
TEST(EditorKeep, AWrapOnAFullDiskLeavesTheTextKeptWhole) {
    KeptText d;
    const std::string disk = d.path("disk");
    fs::create_directories(disk);
    const int rc = zolm::disktest::on_full_disk(
        disk, static_cast<long>((d.kept.size() + 4095) / 4096 * 4096 + 4096),
        [&] {
            write_bytes(disk + "/ZOLMEDIT.TMP", d.kept);
            const std::string menu = d.prog("zolmmenu") + " 1";
            d.run_line(menu, "<Wait><Down><Enter><Wait>N<Wait> <Wait><Enter><Wait>", disk);
            const auto text = saved_text(read_bytes(disk + "/ZOLMEDIT.TMP"));
            if (!text || text->size() < 2) return 1;
            const bool old = text->at(0) == std::string(80, 'A');
            const bool now = text->at(0) + text->at(1) == "N" + std::string(80, 'A');
            if (!old && !now) return 2;
            fs::remove(disk + "/filler");
            d.run_line(menu, "<Wait><Down><Enter><Wait>", disk);
            return testkit::ScreenDump::read(d.path("dump.txt")).shows("damaged") ? 3 : 0;
        },
        "128k");
    if (rc == 77) GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(rc, 0) << "1: no whole text named, 2: a line cut, 3: the next start found damage";
}

// Two lines typed, cut and pasted sixty times onto a disk that fills up:
// the editor keeps every line and says why the work file does not; Quit is
// refused while the changes are saved nowhere, and Save As onto the full
// disk is not said to have saved. Room made from the editor (Alt-D), the
// next key writes the whole text into the work file, and the next EDIT
// brings it back.
TEST(EditorKeep, AFullDiskLeavesTheTextInTheEditor) {
    MenuEditor d;
    std::string keys = "<Wait><Down><Enter><Wait>first line<Enter>second line<Enter><Up><Up><Alt-m><Down><Down><Alt-c>";
    for (int i = 0; i < 60; ++i) keys += "<Wait><Alt-p>";
    keys += "<Wait>";
    std::vector<std::string> text;
    for (int i = 0; i < 60; ++i) text.insert(text.end(), {"first line", "second line"});
    text.emplace_back();
    const std::string no_space = std::strerror(ENOSPC);
    const struct {
        std::string after, said;
    } steps[] = {
        {"", "Work file error (28) keeping the text: " + no_space +
                 ". The text is here, not in ZOLMEDIT.TMP: save it elsewhere or make room."},
        {"<F7><Wait>n<Wait>", "make room. Not left: the changes are saved nowhere yet."},
        {"<F2>a<Wait><Ctrl-Y>out.inp<Enter><Wait>", "out.inp: " + no_space},
        {"<Alt-D>rm filler<Enter><Wait><Enter><Wait>",
         "The work file has room again: the text is kept in ZOLMEDIT.TMP."},
    };
    const std::string disk = d.path("disk");
    fs::create_directories(disk);
    const int rc = zolm::disktest::on_full_disk(
        disk, 8 * 1024,
        [&] {
            const std::string menu = d.prog("zolmmenu") + " 1";
            for (std::size_t i = 0; i < std::size(steps); ++i) {
                fs::remove(disk + "/ZOLMEDIT.TMP");
                d.run_line(menu, keys + steps[i].after, disk);
                const testkit::ScreenDump shown = testkit::ScreenDump::read(d.path("dump.txt"));
                // Still in the editor, the pasted lines in view.
                if (testkit::unwrapped(shown.text()).find(testkit::unwrapped(steps[i].said)) == std::string::npos ||
                    shown.trimmed_row(21) != "second line" || !shown.shows("    F1        F2"))
                    return static_cast<int>(10 + i);
                if (i < 3 && (fs::exists(disk + "/out.inp") || saved_text(read_bytes(disk + "/ZOLMEDIT.TMP"))))
                    return static_cast<int>(20 + i);
            }
            // Room made: the text is the work file's, and the next EDIT shows it.
            if (saved_text(read_bytes(disk + "/ZOLMEDIT.TMP")) != text) return 4;
            d.run_line(menu, "<Wait><Down><Enter><Wait>", disk);
            const testkit::ScreenDump again = testkit::ScreenDump::read(d.path("dump.txt"));
            return again.trimmed_row(21) == "second line" &&
                           again.trimmed_row(0).find("* LINE:  121") != std::string::npos
                       ? 0
                       : 5;
        },
        "64k");
    if (rc == 77) GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(rc, 0) << "1x: step x not said or the editor left, 2x: a file said to hold what it does not, "
                        "4: the text not in the work file, 5: the next EDIT lacks it";
}

}  // namespace
}  // namespace launch_test

namespace launch_test {
namespace {

const std::string kIntoEditor = "<Wait><Enter><Wait><Enter><Wait>";  // the banner, the page pause

const std::string kCustomize = "<F5>c<Wait><Enter><Enter><End><Enter><Enter><Wait>";  // shortcuts off, saved
const std::string kRunPauses = "<Wait><Enter><Wait><Enter><Wait><Enter><Wait>";

// A changed text run with F6 after a change in Customize, "No" to saving
// the settings: the configuration file stays as it was, and the editor
// comes back after the run with the text, its file's name and its changed
// mark, so that F7 asks to save it.
TEST(EditorKeep, NoToSavingSettingsAtRunKeepsTheText) {
    HostEditor d;
    const std::string keys = kIntoEditor + "<Ctrl-End><End><Enter>" + kCustomize + "<F6><Wait>n" + kRunPauses;
    EXPECT_EQ(d.zolm("ZA example.inp /I", {keys + "<F7><Wait>"}), 3);
    EXPECT_EQ(d.read("ZOLMEDIT.CFG"), read_text_file(std::string(ZOLM_BIN_DIR) + "/ZOLMEDIT.DEF"));
    const testkit::ScreenDump shown = d.shown(1);
    EXPECT_TRUE(shown.shows("Save Current File?")) << shown.text();
    const std::string status = " ZOLM ZA  File: " + d.work.dir + "/example.inp";
    EXPECT_EQ(shown.row(0).substr(0, status.size()), status) << shown.text();
    EXPECT_EQ(shown.trimmed_row(1), "/PROBLEM  TITLE IS 'HEIGHT AND WEIGHT OF TWELVE PUPILS'.");
}

// A Yes typed with the keys that changed the text and quit, before "Save
// Current File?" showed, answers nothing: the question waits (the key
// script runs out there), no Save as prompt came.
TEST(EditorKeep, AYesTypedBeforeSaveCurrentFileShowsDoesNotAnswerIt) {
    HostEditor d;
    EXPECT_EQ(d.zolm("ZA example.inp /I", {kIntoEditor + "<Ctrl-End><End><Enter><F7>Y<Wait>"}), 3);
    const testkit::ScreenDump shown = d.shown(1);
    EXPECT_TRUE(shown.shows("Save Current File?")) << shown.text();
    EXPECT_FALSE(shown.shows("Save as File:")) << shown.text();
}

// Bypass Editor chosen in the host's editor and saved at the question
// that comes on either road out of it, a run or QUIT: the configuration
// file holds it, and the next start runs the text with no editor.
TEST(EditorKeep, YesToSavingSettingsWritesThemOnBothRoads) {
    const std::string def = read_text_file(std::string(ZOLM_BIN_DIR) + "/ZOLMEDIT.DEF");
    const std::string bypass = "<F5>c<Wait><End><Enter><Enter><Enter><Enter><Wait>";
    for (const std::string& road : {"<F6><Wait>y" + kRunPauses, std::string("<F7><Wait>y<Wait>")}) {
        SCOPED_TRACE(road);
        HostEditor d;
        EXPECT_EQ(d.zolm("ZA example.inp /I", {kIntoEditor + bypass + road}), 3);
        EXPECT_NE(d.read("ZOLMEDIT.CFG"), def);
        d.run_line(d.prog("zolm") + " ZA example.inp /I", "", d.work.dir, "DNEWS='" + d.dir.dir + "'");
        EXPECT_FALSE(d.shown(2).shows(" ZOLM ZA  File:")) << d.shown(2).text();
    }
}

std::vector<std::string> example_text_lines() {
    std::vector<std::string> lines;
    std::istringstream in(read_text_file(std::string(ZOLM_SOURCE_DIR) + "/examples/example.inp"));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Bypass Editor, then a text that ends with /FINISH run with F6: the
// FINISH ends the run (no editor comes back to read it as the next
// problem), and the text stays in the work file: the menu's EDIT shows it.
TEST(EditorKeep, BypassEditorHonoursFinishAndKeepsTheText) {
    HostEditor d;
    std::string typed;
    for (const std::string& l : example_text_lines()) typed += l + "<Enter>";
    const std::string bypass = "<Wait><F5>c<Wait><End><Enter><Enter><Enter><Enter><Wait>";
    EXPECT_EQ(d.zolm("ZA /I", {bypass + typed + "<F6>" + kRunPauses + "<Enter><Wait><Enter><Wait>"}), 3);
    const std::string listing = read_text_file(d.work.dir + "/ZOLMOUT&.OUT");
    const auto finish = listing.find("/FINISH");
    ASSERT_NE(finish, std::string::npos) << listing;
    EXPECT_NE(listing.find("PROGRAM TERMINATED", finish), std::string::npos) << listing;
    EXPECT_EQ(listing.find("PROGRAM INSTRUCTIONS (from Editor)", finish), std::string::npos) << listing;
    const testkit::ScreenDump shown = d.shown(1);
    EXPECT_FALSE(shown.shows("Run ended")) << shown.text();
    EXPECT_FALSE(shown.shows(" ZOLM ZA  File:")) << shown.text();
    EXPECT_EQ(d.edit(""), 3);
    const testkit::ScreenDump again = testkit::ScreenDump::read(d.path("dump.txt"));
    const std::vector<std::string> lines = example_text_lines();
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(again.trimmed_row(static_cast<int>(i) + 1), lines[i]);
}

// The same from the menu's editor: the input file opened there, Bypass
// Editor chosen and saved, RUN ZA from its Run menu. The host reads the
// text as its own editor's: FINISH ends the run; without it the next
// problem comes from the console, and no editor comes back either way.
TEST(EditorKeep, BypassEditorHoldsForARunFromTheMenusEditor) {
    struct Case {
        const char* file;
        bool finish;
    };
    for (const Case c : {Case{"example.inp", true}, Case{"nofinish.inp", false}}) {
        SCOPED_TRACE(c.file);
        HostEditor d;
        std::string text;
        for (const std::string& l : example_text_lines())
            if (l != "/FINISH") text += l + "\n";
        testkit::write_text(d.work.dir + "/nofinish.inp", text);
        const std::string menu = std::string("<Wait><Down><Enter><Wait><Alt-O><Wait>") + c.file +
                                 "<Enter><Wait><F5><Wait>C<Wait><Right><Right><Down><Down><Down><Enter><Wait>"
                                 "<F6><Wait><Down><Down><Enter><Wait>Y<Wait>";
        d.key_script_per_start({"zolmmenu", "zolmgrp1"}, {menu, kRunPauses});
        d.run_line(d.prog("zolm"), "", d.work.dir, "DNEWS='" + d.dir.dir + "'");
        const testkit::ScreenDump host = d.shown(2);
        EXPECT_FALSE(host.shows("Run ended")) << host.text();
        EXPECT_FALSE(host.shows(" ZOLM ZA  File:")) << host.text();
        const std::string listing = read_text_file(d.work.dir + "/ZOLMOUT&.OUT");
        const auto first = listing.find("PROGRAM INSTRUCTIONS (from Editor)");
        ASSERT_NE(first, std::string::npos) << listing;
        EXPECT_EQ(listing.find("PROGRAM INSTRUCTIONS (from Editor)", first + 1), std::string::npos) << listing;
        if (c.finish) {
            EXPECT_NE(listing.find("PROGRAM TERMINATED", first), std::string::npos) << listing;
        } else {
            EXPECT_TRUE(host.shows("ZOLM>")) << host.text();
        }
    }
}

// Bypass Editor on and a changed text run; then a run that brings its
// own input file: with the editor bypassed the file runs with no editor
// and no "Save Current File?", and the key script ends in the run. The
// editor's work file is left sound: the menu's EDIT shows the text run
// before with no word of damage.
TEST(EditorKeep, ABypassedRunAsksNothingAndLeavesTheWorkFileSound) {
    HostEditor d;
    std::string typed;
    for (const std::string& l : example_text_lines())
        if (l != "/FINISH") typed += l + "<Enter>";
    const std::string bypass = "<Wait><F5>c<Wait><End><Enter><Enter><Enter><Enter><Wait>";
    EXPECT_EQ(d.zolm("ZA /I", {bypass + typed + "<F6>" + kRunPauses, kIntoEditor}), 3);
    d.run_line(d.prog("zolm") + " ZA example.inp /I", "", d.work.dir, "DNEWS='" + d.dir.dir + "'");
    EXPECT_FALSE(d.shown(2).shows("Save Current File?")) << d.shown(2).text();
    EXPECT_FALSE(d.shown(2).shows(" ZOLM ZA  File:")) << d.shown(2).text();
    EXPECT_EQ(d.edit(""), 3);
    const testkit::ScreenDump again = testkit::ScreenDump::read(d.path("dump.txt"));
    EXPECT_FALSE(again.shows("damaged")) << again.text();
    EXPECT_FALSE(fs::exists(d.work_file() + ".BAD"));
    const std::vector<std::string> lines = example_text_lines();
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(again.trimmed_row(static_cast<int>(i) + 1), lines[i]) << again.text();
}

// An input file named in another case than the disk's: the status line
// names the file on disk.
TEST(EditorKeep, TheNameShownIsTheNameOnDisk) {
    HostEditor d;
    EXPECT_EQ(d.zolm("ZA EXAMPLE.INP /I", {kIntoEditor + "<Down><Up>"}), 3);
    const std::string row = d.shown(1).row(0);
    EXPECT_NE(row.find("example.inp"), std::string::npos) << row;
    EXPECT_EQ(row.find("EXAMPLE.INP"), std::string::npos) << row;
}

// Save As a name in another case than a file's on disk: the question, the
// file written and the message line after it are that file's.
TEST(EditorKeep, SaveAsOverAFileFoundWithoutCaseNamesIt) {
    MenuEditor d;
    testkit::write_text(d.work.dir + "/example.dat", "kept\n");
    const std::string save_as = "<Wait><F2>a<Wait><Ctrl-Y>EXAMPLE.DAT<Enter><Wait>";
    ASSERT_EQ(d.edit("one<Enter>two" + save_as), 3) << d.console;
    const testkit::ScreenDump asked = testkit::ScreenDump::read(d.path("dump.txt"));
    EXPECT_TRUE(asked.shows("/example.dat?")) << asked.text();
    EXPECT_FALSE(asked.shows("EXAMPLE.DAT")) << asked.text();
    ASSERT_EQ(d.edit(save_as + "<Left><Enter><Wait>"), 3) << d.console;
    const std::string said = testkit::ScreenDump::read(d.path("dump.txt")).row(0);
    EXPECT_NE(said.find("2 lines output to"), std::string::npos) << said;
    EXPECT_NE(said.find("/example.dat"), std::string::npos) << said;
    EXPECT_EQ(read_text_file(d.work.dir + "/example.dat"), "one\ntwo\n");
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(d.work.dir))
        if (e.path().extension() != ".TMP" && e.path().extension() != ".LCK") files.push_back(e.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"example.dat"});
}

// A working folder's configuration that names another file as the
// editor's settings: a damaged settings file is kept aside, but the
// package's own files and a person's text are left as they are, said by
// name, and the editor starts with the standard settings.
TEST(EditorKeep, OnlySettingsAreKeptAsideWhenTheyCannotBeRead) {
    struct Case {
        const char* editini;
        std::string held;  // written first; empty: the run's own file
        bool aside;
        const char* words;
    };
    const std::string binary("\x55\x55\x00\x07garbage\x00\x01", 14);
    for (const Case& c : {Case{"ZOLMINIT.INI", "", false, "the start-up file of the package"},
                          Case{"example.dat", "", false, "a person's file"}, Case{"mine.cfg", binary, true, ""}}) {
        SCOPED_TRACE(c.editini);
        HostEditor d;
        const std::string cfg = std::string("# ZOLM configuration\nEDITINI:") + c.editini + "\n";
        testkit::write_text(d.work.dir + "/ZOLM90.CFG", cfg);
        if (!c.held.empty()) testkit::write_text(d.work.dir + "/" + c.editini, c.held);
        const std::string before = read_text_file(d.work.dir + "/example.dat");
        d.zolm("ZA example.inp /I", {"<Wait><Wait>N<Wait><Wait>"});
        const std::string bad = d.work.dir + "/" + c.editini + ".BAD";
        EXPECT_EQ(fs::exists(bad), c.aside) << d.shown(1).text();
        EXPECT_EQ(fs::exists(d.work.dir + "/" + c.editini), !c.aside);
        EXPECT_EQ(read_text_file(d.work.dir + "/example.dat"), before);
        if (!c.aside) {
            const std::string said = std::string("File left as it is: ") + c.editini + " is " + c.words;
            EXPECT_NE(d.shown(1).text().find(said), std::string::npos) << d.shown(1).text();
        }
    }
}

// The same configuration on the menu's EDIT: a key given another
// function holds for the session, and QUIT's "Yes" to saving it says the
// file cannot take it; the file stays as it is.
// A link that leads to the run's log, made yet or not, is that log.
TEST(EditorKeep, SettingsAreNeverWrittenOverAFileThatHoldsNone) {
    const struct {
        const char* editini;
        const char* link_to;  // nullptr: the file itself
        bool made;            // the file (or the link's end) is there
        const char* words;
    } cases[] = {{"notes.txt", nullptr, true, "a person's file"},
                 {"ZOLM.LOG", nullptr, true, "the run log of the package"},
                 {"ed.cfg", "ZOLM.LOG", true, "the run log of the package"},
                 {"ed.cfg", "ZOLM.LOG", false, "the run log of the package"}};
    for (const auto& [editini, link_to, made, words] : cases) {
        SCOPED_TRACE(std::string(editini) + (made ? " made" : " not made"));
        MenuEditor d;
        testkit::write_text(d.work.dir + "/ZOLM90.CFG", std::string("# ZOLM configuration\nEDITINI:") + editini + "\n");
        const std::string file = d.work.dir + "/" + (link_to ? link_to : editini);
        if (link_to) fs::create_symlink(link_to, d.work.dir + "/" + editini);
        const std::string before = "my own lines\nof text\n";
        if (made) testkit::write_text(file, before);
        // The reader's note (a file not made gives none); Save given
        // Alt-J; QUIT, "Yes".
        EXPECT_EQ(d.edit(std::string(made ? "<Wait><Enter>" : "") +
                         "<Wait><Alt-K><Wait><Right><Down><Down><Enter><Wait><Alt-J><Wait><Esc><Wait>"
                         "<Esc><Wait><F7><Wait>Y<Wait>"),
                  3);
        if (made) EXPECT_EQ(read_text_file(file), before);
        else EXPECT_FALSE(fs::exists(file));
        const std::string said = std::string("Cannot write file: ") + editini + " is " + words;
        EXPECT_NE(d.dump_text("dump.txt").find(said), std::string::npos) << d.dump_text("dump.txt");
    }
}

}  // namespace
}  // namespace launch_test
