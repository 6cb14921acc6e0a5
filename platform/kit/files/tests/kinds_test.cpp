#include "platform/kit/files/kinds.h"

#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/files/writepath.h"
#include "testkit/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <optional>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace zolm::kit;
using testkit::read_text;
using testkit::ScopedCwd;
using testkit::TempDir;

namespace {

namespace fs = std::filesystem;

// Bytes of the package's kinds, as their writers make them.
const std::string kSave("\x10\xFF\xFF\xFF\xFF\x14", 6);  // one framed record holding -1
std::string plot_record() {
    std::string r(32, '\0');
    r[0] = r[4] = r[8] = 1;
    r.replace(20, 4, "V2.0");
    return std::string(1, static_cast<char>(32 * 4)) + r + std::string(1, static_cast<char>(33 * 4));
}
const std::string kDevicePlot("ZPLOTPS1\x02\x05\x00\x00\x00\x00\x01", 15);
const std::string kPortable =
    "   1   2                                                           0   0   0   0\r\nX       Y\r\n";
const std::string kDefinition(
    "\x04\x00"
    "demo\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x08\x00",
    18);
const std::string kListing = "ZOLM Instruction File   : run.inp\n\nZOLM Program Output File: run.out\n";
// A whole definition as data entry writes it: the data file's name, the
// counts, and one numeric variable "age" of width 3 (its limits after).
std::string whole_definition() {
    const auto word = [](int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; };
    std::string b = word(4) + "demo" + word(1) + word(0) + word(0) + word(0) + word(0) + word(8);
    b += word(3) + "age" + word(0) + word(0) + word(0) + word(0);  // names, the missing flag and code
    for (const int v : {1, 3, 0, 10, 0}) b += word(v);             // id, width, slot, column, type
    return b + std::string(18, '\0');
}

struct Fixture {
    const char* name;
    std::string bytes;
    FileKind kind;
};

std::vector<Fixture> fixtures() {
    return {
        {"w.sav", kSave, FileKind::save_file},
        {"w.prt", kPortable, FileKind::portable_file},
        {"plots.PLT", plot_record(), FileKind::plot_file},
        {"p.dev", kDevicePlot, FileKind::device_plot_file},
        // devout's copy of a plot file without a picture: the signature alone.
        {"none.dev", "ZPLOTHP1", FileKind::device_plot_file},
        {"survey.DCH", kDefinition, FileKind::data_file},
        {"survey.KIA", std::string("\x01\x02\x03\x04", 4), FileKind::data_file},
        // The copy a save keeps of the definition.
        {"survey.DAK", kDefinition, FileKind::data_file},
        {"run.out", kListing, FileKind::listing},
        // pageout's and penout's outputs by the openings they write; a
        // person's PostScript or text that begins alike is a person's.
        {"out.ps", "%!PS-Adobe-3.0\n%%Creator: pageout\n%%Pages: (atend)\n", FileKind::postscript},
        {"mine.ps", "%!PS-Adobe-3.0\n%%Creator: my editor\n", FileKind::person},
        {"out.hgl", "SP1;IP0,0,10300,7650;PU;PA120,40;PD300,40;LBTitre \x90t\xe9\x03;SP0;", FileKind::hpgl},
        {"sp.txt", "SP1; a note on pen one\n", FileKind::person},
        // A copy of a definition is known by its content under any name.
        {"report.txt", whole_definition(), FileKind::data_file},
        {"ZOLM90.CFG", "# ZOLM configuration\nPRINTER:LPT1\n", FileKind::configuration},
        // Settings copied under other names: only tagged lines, and data
        // entry's settings by their layout; notes that mention a tag are text.
        {"my.cfg", "SETRUN : 2Input  2Output 2Rmode  2Vmode  0Omode  0Unused 0Unused 0Unused\n",
         FileKind::configuration},
        {"k.txt", "1 1 0 12288 1792 4096 1792 20480 0 28672 1792 20480 0 28672\ndemo\n\n.TMP\n112 23 48 112 87\n",
         FileKind::configuration},
        {"tag.txt", "SETRUN : sets the run modes\nmy notes\n", FileKind::person},
        {"notes.txt", "my notes\n", FileKind::person},
        {"empty.txt", "", FileKind::none},
    };
}

// Each kind is known by its content (a .KIA or .DAK by its family's definition
// file, settings by their names), through a symbolic link, a hard link and
// a name in another case too.
TEST(FileKinds, EachKindIsKnownByEveryName) {
    TempDir dir;
    for (const Fixture& f : fixtures()) dir.put(f.name, f.bytes);
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(file_kind(dir / f.name), f.kind);
        fs::create_symlink(dir / f.name, dir / ("soft-" + std::string(f.name)));
        EXPECT_EQ(file_kind(dir / ("soft-" + std::string(f.name))), f.kind);
        if (f.kind != FileKind::none) {
            fs::create_hard_link(dir / f.name, dir / ("hard-" + std::string(f.name)));
            EXPECT_EQ(file_kind(dir / ("hard-" + std::string(f.name))), f.kind);
        }
    }
    EXPECT_EQ(file_kind(dir / "absent"), FileKind::none);
    // The same bytes of a definition under another type are a person's.
    dir.put("defs.bin", kDefinition);
    EXPECT_EQ(file_kind(dir / "defs.bin"), FileKind::person);
}

// A settings reader keeps aside only what is settings or could be damaged
// settings: never the package's own files of another kind, a file of
// another of its kinds, or a person's text.
TEST(FileKinds, OnlySettingsMayBeKeptAsideAsDamaged) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    const struct {
        const char* name;
        std::string bytes;
        std::optional<std::string> words;
    } cases[] = {
        {"ZOLMINIT.INI", "ZA01G02R01V01M00E01D\nrun.inp\nrun.out\n", "the start-up file of the package"},
        {"ZOLM.LCK", "", "the run lock of the package"},
        {"ZOLM.LOG", "a run\n", "the run log of the package"},
        {"example.dat", "  1  62  56\n", kind_words(FileKind::person)},
        {"w.sav", kSave, kind_words(FileKind::save_file)},
        {"run.out", kListing, kind_words(FileKind::listing)},
        {"ZOLMEDIT.CFG", "not settings\n", std::nullopt},
        {"mine.cfg", std::string("\x55\x55\x00\x07junk", 8), std::nullopt},
        {"empty.cfg", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.put(c.name, c.bytes);
        EXPECT_EQ(not_settings(c.name), c.words);
    }
    EXPECT_EQ(not_settings("absent.cfg"), std::nullopt);

    // For the editor and the plot program, whose settings are binary, a
    // person's text under their settings' names is no settings at all;
    // what could be their settings damaged or cut short is not said so.
    const struct {
        const char* name;
        SettingsOf mine;
        std::string bytes;
        std::optional<std::string> words;
    } binary[] = {
        {"ZOLMEDIT.CFG", SettingsOf::editor, "Dear diary...\n", kind_words(FileKind::person)},
        {"ZOLMEDIT.CFG", SettingsOf::editor, "garbage", std::nullopt},  // written over, no line of text
        {"ZOLMEDIT.CFG", SettingsOf::editor, std::string("\x16\x00\x50\x00", 4), std::nullopt},
        {"ZOLMPLOT.CFG", SettingsOf::graphics, "my plot notes\nsecond line\n", kind_words(FileKind::person)},
        {"ZOLMPLOT.CFG", SettingsOf::graphics, std::string(100, 'N'), std::nullopt},  // its names, cut short
    };
    for (const auto& c : binary) {
        SCOPED_TRACE(c.bytes);
        dir.put(c.name, c.bytes);
        EXPECT_EQ(not_settings(c.name, c.mine), c.words);
    }
}

// What ZOLMCFG may name: the configuration's text, damaged or not, under any
// name, or a name free to take; never a person's text of not one
// configuration line, another of the package's files by its name (there or
// not) or of another kind.
TEST(FileKinds, OnlyAConfigurationIsTakenForTheConfiguration) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    const struct {
        const char* name;
        std::optional<std::string> bytes;  // nothing: no such file
        std::optional<std::string> words;
    } cases[] = {
        {"shared.cfg", "# ZOLM Configuration File created: 01/02/03 at 04:05:06\nPRINTER:PRN\n", std::nullopt},
        {"damaged.cfg", "# a note\nPRINTER:PRN\nBADTAG: x\n", std::nullopt},
        {"comments.cfg", "# only a comment\n", std::nullopt},
        {"ZOLM90.CFG", "PRINTER:PRN\n", std::nullopt},
        {"new.cfg", std::nullopt, std::nullopt},
        {"empty.cfg", "", std::nullopt},
        {"example.inp", "TITLE IS 'A RUN'.\n/INPUT VARIABLES ARE 3.\n# SETRUN : 2\n", kind_words(FileKind::person)},
        {"binary.cfg", std::string("\x55\x55\x00\x07junk", 8), kind_words(FileKind::person)},
        {"run.out", kListing, kind_words(FileKind::listing)},
        {"w.sav", kSave, kind_words(FileKind::save_file)},
        {"ZOLMINIT.INI", "ZA01G02R01V01M00E01D\nrun.inp\nrun.out\n", "the start-up file of the package"},
        {"zolm.log", std::nullopt, "the run log of the package"},
        {"KIDEF.KI", std::nullopt, kind_words(FileKind::configuration)},
        {"ZOLMPLOT.CFG", std::nullopt, kind_words(FileKind::configuration)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes) dir.put(c.name, *c.bytes);
        EXPECT_EQ(not_configuration(c.name), c.words);
    }
}

// The rule: a writer takes its own kind, a person's file only for text,
// and never another of the package's kinds, whose kind the refusal names.
TEST(FileKinds, WritersTakeOnlyTheirOwnKind) {
    struct Case {
        FileKind have, writes;
        bool takes;
    };
    const std::vector<Case> cases = {
        {FileKind::none, FileKind::save_file, true},
        {FileKind::save_file, FileKind::save_file, true},
        {FileKind::save_file, FileKind::person, false},
        {FileKind::save_file, FileKind::listing, false},
        {FileKind::listing, FileKind::listing, true},
        {FileKind::listing, FileKind::person, false},
        {FileKind::listing, FileKind::text, true},
        {FileKind::person, FileKind::person, true},
        {FileKind::person, FileKind::listing, true},
        {FileKind::person, FileKind::save_file, true},
        {FileKind::listing, FileKind::configuration, false},
        {FileKind::data_file, FileKind::text, false},
        {FileKind::configuration, FileKind::text, true},
        {FileKind::plot_file, FileKind::device_plot_file, false},
        {FileKind::portable_file, FileKind::text, false},
        {FileKind::device_plot_file, FileKind::person, false},
        {FileKind::postscript, FileKind::postscript, true},
        {FileKind::postscript, FileKind::person, false},
        {FileKind::postscript, FileKind::text, false},
        {FileKind::postscript, FileKind::listing, false},
        {FileKind::hpgl, FileKind::hpgl, true},
        {FileKind::hpgl, FileKind::postscript, false},
        {FileKind::hpgl, FileKind::text, false},
        {FileKind::hpgl, FileKind::save_file, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kind_words(c.have) + " <- " + kind_words(c.writes));
        EXPECT_EQ(kind_takes(c.have, c.writes), c.takes);
    }
    TempDir dir;
    dir.put("w.sav", kSave);
    const auto said = kind_refusal((dir / "w.sav"), dir / "w.sav", FileKind::person);
    ASSERT_TRUE(said);
    EXPECT_EQ(*said, (dir / "w.sav") + " is a save file of the package: nothing was written");
    dir.put("out.ps", "%!PS-Adobe-3.0\n%%Creator: pageout\n");
    const auto ps = kind_refusal((dir / "out.ps"), dir / "out.ps", FileKind::listing);
    ASSERT_TRUE(ps);
    EXPECT_EQ(*ps, (dir / "out.ps") + " is PostScript of the package (pageout's): nothing was written");
}

// The write path keeps the rule for every writer that says nothing of its
// kind: SafeRewrite, hold_for_write and check_write (before any question)
// refuse a file of another kind and leave it whole; the writer of the kind
// replaces it.
TEST(FileKinds, TheWritePathRefusesAnotherKindByDefault) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    dir.put("w.sav", kSave);
    SafeRewrite rw;
    const Status begun = rw.begin("w.sav");
    EXPECT_FALSE(begun);
    EXPECT_NE(begun.message.find("is a save file of the package: nothing was written"), std::string::npos);
    EXPECT_FALSE(rewrite_file("w.sav", std::string_view("PostScript")));
    WorkLock lock;
    const WriteHold held = hold_for_write(lock, (dir / "w.sav"));
    EXPECT_FALSE(held);
    EXPECT_TRUE(held.wrong_kind);
    bool asked = false;
    KeepRule rule;
    const WriteCheck check = check_write("w.sav", rule, [&](const std::string&) { return asked = true; });
    EXPECT_FALSE(check);
    EXPECT_FALSE(asked);
    EXPECT_EQ(read_text(dir / "w.sav"), kSave);
    EXPECT_TRUE(rewrite_file("w.sav", std::string_view(kSave), FileKind::save_file));
}

// No writer writes onto a file this program reads or shows, by any name.
TEST(FileKinds, NothingIsWrittenOntoTheFileBeingRead) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    dir.put("shown.txt", "line 1\nline 2\n");
    fs::create_hard_link(dir / "shown.txt", dir / "other.txt");
    {
        const ReadingFile shown((dir / "shown.txt"));
        for (const char* name : {"shown.txt", "SHOWN.TXT", "other.txt"}) {
            SCOPED_TRACE(name);
            const Status s = rewrite_file(name, std::string_view("line 1\n"), FileKind::text);
            EXPECT_FALSE(s);
            EXPECT_NE(s.message.find("is the file being read"), std::string::npos) << s.message;
        }
        EXPECT_EQ(read_text(dir / "shown.txt"), "line 1\nline 2\n");
    }
    EXPECT_TRUE(rewrite_file("shown.txt", std::string_view("line 1\n"), FileKind::text));
}

// Text a person saves never goes onto a file one of this program's writers
// holds (a run's listing, made yet or not), by any of its names: refused
// before the question and by the write itself, the file left whole; once
// let go it is a file like any other.
TEST(FileKinds, TextNeverGoesOntoAFileThisProgramHolds) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    const std::string listing = "ZOLM Instruction File   : run.inp\n CASES READ 3\n";
    dir.put("run.out", listing);
    fs::create_hard_link(dir / "run.out", dir / "hard.out");
    fs::create_symlink("run.out", dir / "soft.out");
    {
        WorkLock run, later;
        ASSERT_TRUE(run.take(dir / "run.out"));
        ASSERT_TRUE(later.take(dir / "later.out"));
        for (const char* name : {"run.out", "hard.out", "soft.out", "later.out"}) {
            SCOPED_TRACE(name);
            const auto refusal = write_refusal(name, FileKind::text);
            ASSERT_TRUE(refusal.has_value());
            EXPECT_NE(refusal->find("in use by this program itself: nothing was written"), std::string::npos)
                << *refusal;
            const Status s = rewrite_file(name, std::string_view("my text\n"), FileKind::text);
            EXPECT_FALSE(s);
            EXPECT_NE(s.message.find("in use by this program itself"), std::string::npos) << s.message;
        }
        EXPECT_EQ(read_text(dir / "run.out"), listing);
        EXPECT_FALSE(fs::exists(dir / "later.out"));
        // A work file the program holds (the run file text is handed on
        // in) takes the text.
        const WorkFileHold run_file(dir / "run.tmp");
        ASSERT_TRUE(run_file.status().ok);
        EXPECT_TRUE(rewrite_file("run.tmp", std::string_view("my text\n"), FileKind::text));
        // The holder's own writes go on.
        EXPECT_TRUE(rewrite_file("run.out", std::string_view(listing), FileKind::listing)) << "its own writer";
    }
    EXPECT_FALSE(write_refusal("run.out", FileKind::text).has_value());
    EXPECT_TRUE(rewrite_file("run.out", std::string_view("my text\n"), FileKind::text));
}

// A new file takes the mode the umask gives, held or not, whatever kind it
// is; only a declared work file is its owner's alone.
TEST(FileKinds, NewFilesTakeTheUmaskWorkFilesArePrivate) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    for (const mode_t mask : {022, 077, 002}) {
        SCOPED_TRACE(mask);
        const mode_t old = ::umask(mask);
        const std::string tag = std::to_string(mask);
        WorkLock held;
        ASSERT_TRUE(held.take(dir / ("held" + tag + ".sav")));
        work_file(dir / ("work" + tag + ".tmp"));
        ASSERT_TRUE(rewrite_file("plain" + tag + ".txt", std::string_view("x")));
        ASSERT_TRUE(rewrite_file("held" + tag + ".sav", std::string_view(kSave), FileKind::save_file));
        ASSERT_TRUE(rewrite_file("work" + tag + ".tmp", std::string_view("x")));
        ::umask(old);
        struct stat st {};
        for (const std::string& name : {"plain" + tag + ".txt", "held" + tag + ".sav"}) {
            ASSERT_EQ(::stat((dir / name).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << name;
        }
        ASSERT_EQ(::stat((dir / ("work" + tag + ".tmp")).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

}  // namespace

namespace {

// A driver record as the shipped drivers hold it: the signature, the
// header's length (100) in word 5, and the pen table.
std::string driver_record() {
    std::string r(356, '\0');
    r.replace(0, 8, "ZPLOTSC1");
    r[8] = 100;
    return r;
}

// The package's own files are no writer's output: a driver or program
// copied anywhere by its content, and the files the package ships in the
// program directory (the running program's, by any spelling). Only the
// set-up (a writer of settings) writes its drivers and settings there; a
// person working in that directory writes the rest (a run's listing, the
// data manager's output) as anywhere.
TEST(FileKinds, ProgramFilesAreNoWritersOutput) {
    const fs::path exe_dir = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string tag = "kinds-test-" + std::to_string(::getpid());
    const std::string font = (exe_dir / (tag + ".FNT")).string();
    const std::string listing = (exe_dir / (tag + ".out")).string();
    const std::string output = (exe_dir / (tag + "-ZOLMTRAX.OUT")).string();
    const std::string lst = (exe_dir / (tag + ".LST")).string();
    testkit::write_text(font, "stroke font\n");
    testkit::write_text(listing, kListing);
    testkit::write_text(output, "cases written\n");
    testkit::write_text(lst, "a person's list\n");
    TempDir dir;
    ScopedCwd cwd(dir.path());
    dir.put("VGA.DRV", driver_record());
    dir.put("DRIVERS.DRV", driver_record().substr(0, 100) + driver_record().substr(0, 100));
    dir.put("zolm", std::string("\x7f"
                                "ELF\x02\x01\x01",
                                7));
    dir.put("plain.txt", "words\n");
    fs::create_symlink(font, dir / "font-link");
    const std::string spelled = (exe_dir / ".." / exe_dir.filename() / (tag + ".FNT")).string();
    struct Row {
        std::string path;
        FileKind kind;
        bool person_writes, setup_writes;
    };
    const std::vector<Row> rows = {
        {dir / "VGA.DRV", FileKind::device_driver, false, true},
        {dir / "DRIVERS.DRV", FileKind::device_driver, false, true},
        {dir / "zolm", FileKind::program, false, false},
        {dir / "plain.txt", FileKind::person, true, true},
        {font, FileKind::program_file, false, true},
        {dir / "font-link", FileKind::program_file, false, true},
        {spelled, FileKind::program_file, false, true},
        {listing, FileKind::listing, false, false},
        {output, FileKind::person, true, true},
        {lst, FileKind::person, true, true},
        {(exe_dir / (tag + "-new.out")).string(), FileKind::none, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(file_kind(r.path), r.kind);
        EXPECT_EQ(!kind_refusal(r.path, r.path, FileKind::person), r.person_writes);
        EXPECT_EQ(!kind_refusal(r.path, r.path, FileKind::configuration), r.setup_writes);
    }
    const auto said = kind_refusal("VGA.DRV", dir / "VGA.DRV", FileKind::device_plot_file);
    ASSERT_TRUE(said);
    EXPECT_EQ(*said, "VGA.DRV is a device driver of the package: nothing was written");
    EXPECT_FALSE(rewrite_file(font, std::string_view("%!PS\n")));
    EXPECT_FALSE(rewrite_file(font, std::string_view("edited\n"), FileKind::text));
    EXPECT_FALSE(rewrite_file("VGA.DRV", std::string_view("ZPLOTPS1\x02", 9), FileKind::device_plot_file));
    EXPECT_TRUE(rewrite_file(listing, std::string_view(kListing), FileKind::listing));
    EXPECT_EQ(read_text(font), "stroke font\n");
    EXPECT_EQ(read_text(dir / "VGA.DRV"), driver_record());
    EXPECT_TRUE(rewrite_file(output, std::string_view("new cases\n")));
    fs::remove(font);
    fs::remove(listing);
    fs::remove(output);
    fs::remove(lst);
}

// The package's own files are refused by their names, there or not, to
// every writer a person names a file for; the shipped files in the program
// directory to all but the set-up, even before they are there.
TEST(FileKinds, ThePackagesOwnFilesAreRefusedByName) {
    const fs::path exe_dir = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string absent_font = (exe_dir / ("kinds-test-" + std::to_string(::getpid()) + "-none.FNT")).string();
    TempDir dir;
    ScopedCwd cwd(dir.path());
    const struct {
        std::string name;
        bool present;
        FileKind writes;
        bool refused;
    } cases[] = {
        {"ZOLM90.CFG", false, FileKind::listing, true},  {"zolm90.cfg", false, FileKind::plot_file, true},
        {"ZOLM90.CFG", true, FileKind::text, true},      {"ZOLM.LOG", false, FileKind::listing, true},
        {"zolm.log", true, FileKind::text, true},        {"ZOLM.LCK", false, FileKind::person, true},
        {"ZOLM.LCK", true, FileKind::plot_file, true},   {"ZOLMPLOT&.TMP", false, FileKind::plot_file, true},
        {"ZOLMPLOT&.TMP", true, FileKind::text, true},   {"ZOLMEDIT.TMP", true, FileKind::listing, true},
        {absent_font, false, FileKind::plot_file, true}, {absent_font, false, FileKind::configuration, false},
        {"SR.FNT", false, FileKind::plot_file, false},  // a font's name in a person's folder
        {"ZOLM90.OUT", false, FileKind::listing, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.present) dir.put(c.name, "held\n");
        const auto said = write_refusal(c.name, c.writes);
        EXPECT_EQ(said.has_value(), c.refused);
        if (said) {
            EXPECT_NE(said->find(": nothing was written"), std::string::npos) << *said;
        }
        if (c.present) {
            EXPECT_EQ(read_text(dir / c.name), "held\n");
            fs::remove(dir / c.name);
        }
    }
    EXPECT_FALSE(fs::exists(absent_font));
}

// Every road of the write path refuses the package's own files by name,
// there or not, with no writer asking: the run's files, the settings files
// by their names and those the folder's configuration names. The settings
// writers write the settings files.
TEST(FileKinds, TheWritePathRefusesThePackagesOwnFilesThereOrNot) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    const std::string cfg = "PRINTER:LPT1\nEDITINI: sub/MyEdit.ini\nPLOTINI:\n";
    dir.put("ZOLM90.CFG", cfg);
    fs::create_directory(dir / "sub");
    for (const std::string name : {"ZOLM90.CFG", "zolm.log", "ZOLM.LCK", "ZOLMEDIT.TMP", "ZOLMINIT.INI", "ZOLMPLOT.CFG",
                                   "KIDEF.KI", "sub/myedit.INI"}) {
        for (const bool present : {false, true}) {
            SCOPED_TRACE(name + (present ? " present" : " absent"));
            const std::string before = name == "ZOLM90.CFG" ? cfg : "%!PS-Adobe-3.0\n";
            if (present || name == "ZOLM90.CFG") dir.put(name, before);
            SafeRewrite rw;
            const Status begun = rw.begin(name, FileKind::person);
            EXPECT_FALSE(begun);
            EXPECT_NE(begun.message.find(" of the package: nothing was written"), std::string::npos) << begun.message;
            {
                WorkLock lock;
                const WriteHold held = hold_for_write(lock, (dir / name), {});
                EXPECT_FALSE(held);
                EXPECT_TRUE(held.wrong_kind);
            }
            KeepRule rule;
            rule.when_exists = WhenExists::replace;
            rule.writes = FileKind::plot_file;
            EXPECT_FALSE(check_write(name, rule));
            EXPECT_EQ(fs::exists(dir / name), present || name == "ZOLM90.CFG");
            if (fs::exists(dir / name)) {
                EXPECT_EQ(read_text(dir / name), before);
            }
            if (name != "ZOLM90.CFG") fs::remove(dir / name);
        }
    }
    EXPECT_EQ(read_text(dir / "ZOLM90.CFG"), cfg);
    // The settings writers, and a person's file beside the settings.
    EXPECT_TRUE(rewrite_file("ZOLMPLOT.CFG", std::string_view("settings"), FileKind::configuration));
    EXPECT_TRUE(rewrite_file("sub/myedit.INI", std::string_view("settings"), FileKind::configuration));
    EXPECT_TRUE(rewrite_file("sub/other.ini", std::string_view("notes\n")));
    // The editor saves the text it read from a settings file back into it;
    // text never makes a settings file that is not there.
    EXPECT_TRUE(rewrite_file("ZOLM90.CFG", std::string_view(cfg + "SETRUN :\n"), FileKind::text));
    EXPECT_EQ(read_text(dir / "ZOLM90.CFG"), cfg + "SETRUN :\n");
    fs::remove(dir / "ZOLMPLOT.CFG");
    EXPECT_FALSE(rewrite_file("ZOLMPLOT.CFG", std::string_view("text\n"), FileKind::text));
    EXPECT_FALSE(fs::exists(dir / "ZOLMPLOT.CFG"));
    // The settings files the configuration ZOLMCFG names, in its folder or
    // (after "CWD:") in the working folder.
    fs::create_directory(dir / "cfgdir");
    dir.put("cfgdir/O.CFG", "EDITINI:FOO.INI\nPLOTINI:CWD:bar.ini\n");
    ::setenv("ZOLMCFG", (dir / "cfgdir/O.CFG").c_str(), 1);
    EXPECT_FALSE(rewrite_file("cfgdir/foo.ini", std::string_view("data\n")));
    EXPECT_FALSE(rewrite_file("BAR.INI", std::string_view("data\n")));
    EXPECT_TRUE(rewrite_file("cfgdir/other.ini", std::string_view("data\n")));
    ::unsetenv("ZOLMCFG");
    EXPECT_FALSE(fs::exists(dir / "cfgdir/foo.ini"));
    EXPECT_FALSE(fs::exists(dir / "BAR.INI"));
}

// A link whose target is not made yet stands for the file a write through
// it would make: a link to one of the package's own names is refused as
// that file is, on the roads that ask before anything is held, and nothing
// is made; a link to a person's name is written through.
TEST(FileKinds, ALinkToAnOwnNameNotMadeYetIsThatFile) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    fs::create_directory(dir / "sub");
    const struct {
        const char* link;
        const char* to;
        const char* made;
    } cases[] = {
        {"x.sav", "ZOLM90.CFG", "ZOLM90.CFG"},
        {"k.por", "kidef.ki", "kidef.ki"},
        {"sub/l.out", "../ZOLM.LOG", "ZOLM.LOG"},
        {"chain.sav", "sub/next", "sub/ZOLMINIT.INI"},
    };
    fs::create_symlink("ZOLMINIT.INI", dir / "sub/next");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        fs::create_symlink(c.to, dir / c.link);
        for (const FileKind writes : {FileKind::save_file, FileKind::portable_file, FileKind::person}) {
            const auto said = own_refusal(c.link, c.link, writes);
            ASSERT_TRUE(said.has_value());
            EXPECT_EQ(said->rfind(std::string(c.link) + " is ", 0), 0u) << *said;
            EXPECT_NE(said->find(" of the package: nothing was written"), std::string::npos) << *said;
            EXPECT_TRUE(kind_refusal(c.link, c.link, writes).has_value());
        }
        EXPECT_TRUE(write_refusal(c.link, FileKind::plot_file).has_value());
        EXPECT_FALSE(rewrite_file(c.link, std::string_view("data\n"), FileKind::save_file));
        EXPECT_FALSE(fs::exists(dir / c.made));
        EXPECT_TRUE(fs::is_symlink(dir / c.link));
    }
    // The settings writers write the settings file the link stands for, but
    // never the run's log or a work file through one, made yet or not.
    EXPECT_FALSE(own_refusal("x.sav", "x.sav", FileKind::configuration).has_value());
    for (const bool made : {false, true}) {
        SCOPED_TRACE(made ? "log made" : "log not made");
        if (made) dir.put("ZOLM.LOG", "log line\n");
        for (const auto& [link, to] : {std::pair{"ed.cfg", "ZOLM.LOG"}, std::pair{"w.cfg", "sub/ZOLMEDIT.TMP"}}) {
            if (!fs::is_symlink(dir / link)) fs::create_symlink(to, dir / link);
            const std::string words =
                std::string(link) + " is " +
                (std::string_view(to) == "ZOLM.LOG" ? "the run log of the package" : "a work file of the package");
            EXPECT_EQ(own_refusal(link, link, FileKind::configuration), words + ": nothing was written");
            EXPECT_EQ(not_settings(link), words.substr(std::string(link).size() + 4));
            const Status st = rewrite_file(link, std::string_view("\x55\x55", 2), FileKind::configuration);
            EXPECT_FALSE(st);
            EXPECT_EQ(st.message, words + ": nothing was written");
        }
        EXPECT_EQ(made ? read_text(dir / "ZOLM.LOG") : std::string(), made ? "log line\n" : "");
        EXPECT_EQ(fs::exists(dir / "ZOLM.LOG"), made);
        EXPECT_FALSE(fs::exists(dir / "sub/ZOLMEDIT.TMP"));
    }
    fs::create_symlink("new.sav", dir / "y.sav");
    EXPECT_FALSE(own_refusal("y.sav", "y.sav", FileKind::save_file).has_value());
    EXPECT_TRUE(rewrite_file("y.sav", std::string_view("data\n"), FileKind::person));
    EXPECT_EQ(read_text(dir / "new.sav"), "data\n");
}

// A file this program holds while it writes it (a save file, a data file)
// is no work file of its own: a link under its name that leads to one of
// the package's own files is refused as for a writer that holds nothing,
// and the link and the file it leads to stay. A held work file and a held
// person's file are written.
TEST(FileKinds, AHeldFileIsStillRefusedThePackagesOwnNames) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    const std::string cfg = "PRINTER:LPT1\n";
    dir.put("ZOLM90.CFG", cfg);
    const struct {
        const char* name;
        const char* to;  // the name a link there leads to; none: no link
        FileKind writes;
        const char* words;
    } cases[] = {
        {"l.sav", "ZOLM.LOG", FileKind::save_file, "the run log of the package"},
        {"x.sav", "ZOLM90.CFG", FileKind::save_file, "the configuration file of the package"},
        {"d.DCH", "KIDEF.KI", FileKind::data_file, " of the package"},
        {"d.KIA", "ZOLMINIT.INI", FileKind::data_file, " of the package"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.to) fs::create_symlink(c.to, dir / c.name);
        WorkLock lock;
        ASSERT_TRUE(lock.take(c.name));
        SafeRewrite rw;
        const Status begun = rw.begin(c.name, c.writes);
        EXPECT_FALSE(begun);
        EXPECT_EQ(begun.message.rfind(std::string(c.name) + " is ", 0), 0u) << begun.message;
        EXPECT_NE(begun.message.find(std::string(c.words) + ": nothing was written"), std::string::npos)
            << begun.message;
        EXPECT_EQ(fs::is_symlink(dir / c.name), c.to != nullptr);
        if (!c.to) {
            EXPECT_FALSE(fs::exists(dir / c.name));
        }
    }
    EXPECT_EQ(read_text(dir / "ZOLM90.CFG"), cfg);
    EXPECT_FALSE(fs::exists(dir / "KIDEF.KI"));
    EXPECT_FALSE(fs::exists(dir / "ZOLMINIT.INI"));
    EXPECT_FALSE(fs::exists(dir / "ZOLM.LOG"));
    // Held and a person's, or held and declared a work file: written.
    for (const char* name : {"mine.sav", "ZOLMEDIT.TMP"}) {
        SCOPED_TRACE(name);
        WorkLock lock;
        ASSERT_TRUE(lock.take(name));
        if (std::string_view(name) == "ZOLMEDIT.TMP") work_file(dir / name);
        EXPECT_TRUE(rewrite_file(name, std::string_view("data\n"), FileKind::save_file));
        EXPECT_EQ(read_text(dir / name), "data\n");
    }
}

// Emptying a file under its hold keeps the file: its mode and its links.
TEST(FileKinds, EmptyingAHeldFileKeepsItsModeAndLinks) {
    TempDir dir;
    dir.put("run.out", kListing);
    ASSERT_EQ(::chmod((dir / "run.out").c_str(), 0600), 0);
    fs::create_hard_link(dir / "run.out", dir / "link.out");
    WorkLock lock;
    WriteRule rule;
    rule.writes = FileKind::listing;
    ASSERT_TRUE(hold_for_write(lock, dir / "run.out", rule));
    ASSERT_TRUE(truncate_held(lock, dir / "run.out"));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "run.out").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(st.st_size, 0);
}

}  // namespace
