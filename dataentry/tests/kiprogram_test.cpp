// The program ki run whole on the headless screen: the opening menu, its
// dialogs, and the files it makes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

#include "dataentry/logic/kireport.h"
#include "dataentry/logic/kivalue.h"
#include "dataentry/store/kidch.h"
#include "dataentry/store/kisave.h"
#include "dataentry/tests/golden.h"
#include "dataentry/tests/kirun.h"
#include "dataentry/tests/kiscreen.h"
#include "platform/kit/files/environ.h"
#include "testkit/files.h"

namespace {

namespace fs = std::filesystem;
using namespace zolm::ki;
using ki_test::KiRun;

TEST(KiProgram, OpeningMenuAndQuit) {
    KiRun ki;
    EXPECT_EQ(ki.run("<Down><Down>"), 3);
    EXPECT_EQ(ki.row(10, 26, 26), "\xB3 Resume last session    \xB3");
    EXPECT_EQ(ki.row(14, 26, 26), "\xB3 Quit                   \xB3");
    EXPECT_EQ(ki.row(24, 0, 10), std::string(10, ' '));

    for (const char* quit : {"<Esc>", "<Alt-Q>", "<End><Enter>"}) {
        EXPECT_EQ(ki.run(quit), 0) << quit;
        EXPECT_EQ(ki.row(12, 0, 80), std::string(80, ' ')) << quit;
        // The copy of the screen kept while ki runs is gone.
        EXPECT_TRUE(fs::is_empty(ki.dir / "tmp")) << quit;
    }
}

TEST(KiProgram, ResumeOpensTheLastSessionsFile) {
    KiRun ki;
    EXPECT_EQ(ki.run("<F10>"), 3);
    EXPECT_EQ(ki.row(11, 16, 48), " The file from the last session is not in this  ");

    ki.dir.put("kidef.def", "1 1\r\n");  // only one line
    EXPECT_EQ(ki.run("<F10>"), 3);
    EXPECT_EQ(ki.row(11, 17, 30), "The file from the last session");

    // Line 2 names the file, with its CR LF cut off.
    ki.survey_without_cases();
    ki.dir.put("kidef.def", "1 1\r\nSURVEY\r\n");
    EXPECT_EQ(ki.run("<Down><Up><Enter>"), 3);
    EXPECT_EQ(ki.row(0, 0, 12), "File: SURVEY");  // the session's table view

    // The file of a session ended in the same run, with no settings file at
    // start: its quit wrote one in the working directory.
    fs::remove(ki.dir / "kidef.def");
    EXPECT_EQ(ki.run("<Alt-N>fresh<Down>2<Alt-S><Enter>12<Enter><F7>y<Enter><F10>"), 3);
    EXPECT_EQ(ki.row(0, 0, 11), "File: fresh");

    // A file that is no longer there: the menu again, without a message.
    ki.dir.put("kidef.def", "1 1\r\nGONE\r\n");
    EXPECT_EQ(ki.run("<F10><Esc>"), 0);
}

// Resume and Open of a data file whose path is long (89, 168 and 1,000
// characters): the session opens, and its end writes the whole name back
// to the settings file for the next Resume.
TEST(KiProgram, LongDataFilePathsResumeAndOpen) {
    KiRun ki;
    ASSERT_EQ(ki.run(ki_test::kMakeDemo), 0);
    for (const std::size_t length : {89u, 168u, 1000u}) {
        SCOPED_TRACE(length);
        // Folders of at most 200 characters down to a name of exactly length.
        std::string folder = ki.dir.path();
        for (std::size_t left = length - folder.size() - std::string("/demo").size(); left > 0;) {
            const std::size_t part = left <= 201 ? left - 1 : (left - 201 == 1 ? 199 : 200);
            folder += "/" + std::string(part, 'p');
            left -= part + 1;
        }
        const std::string name = folder + "/demo";
        ASSERT_EQ(name.size(), length);
        fs::create_directories(folder);
        for (const auto& e : fs::directory_iterator(ki.dir.path()))
            if (e.path().stem() == "demo") fs::copy_file(e.path(), folder + "/" + e.path().filename().string());
        ki.dir.put("kidef.def", "1 1\n" + name + "\n");
        EXPECT_EQ(ki.run("<F10>"), 3);
        EXPECT_EQ(ki.row(0, 0, 6), "File: ") << ki.row(0, 0, 80);
        EXPECT_EQ(ki.row(2, 0, 21), "        30          5");
        // Open by name, then the session's Quit: the settings keep the name.
        fs::remove(ki.dir / "kidef.def");
        EXPECT_EQ(ki.run("<Alt-O>" + name + "<Enter>"), 3);
        EXPECT_EQ(ki.row(0, 0, 6), "File: ") << ki.row(0, 0, 80);
        EXPECT_EQ(ki.row(2, 0, 21), "        30          5");
        EXPECT_EQ(ki.run("<Alt-O>" + name + "<Enter><F7>"), 3);
        EXPECT_TRUE(ki.shows("Resume last session")) << ki.row(0, 0, 80);
        const std::string settings = testkit::read_text(ki.dir / "kidef.def");
        EXPECT_NE(settings.find("\n" + name + "\n"), std::string::npos) << settings;
        EXPECT_EQ(ki.run("<F10>"), 3);
        EXPECT_EQ(ki.row(2, 0, 21), "        30          5");
    }
}

// A print command that fails: its message names the file it was given as
// one that is there to look at (the copy kept), not the printout that is
// removed once the print is over.
TEST(KiProgram, AFailedPrintNamesAFileThatExists) {
    KiRun ki;
    ASSERT_EQ(ki.run(ki_test::kMakeDemo), 0);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F6>", "ZOLMPRINT=/bin/false"), 3);
    const std::string box = ki.boxed();
    std::smatch named;
    ASSERT_TRUE(std::regex_search(box, named, std::regex("/bin/false (/\\S+) ended with exit code 1"))) << box;
    EXPECT_TRUE(fs::exists(named[1].str())) << box;
}

TEST(KiProgram, CreateMakesTheDefinitionFile) {
    KiRun ki;
    EXPECT_EQ(ki.run("<Alt-N>new.abc<Down>3<Alt-S>"), 3);
    // A new file's session opens with the notice on its variables.
    EXPECT_TRUE(ki.shows("All variables are defined as numeric."));
    DataFile f;
    f.name = ki.dir / "new";
    ASSERT_TRUE(getchk(f).ok);
    ASSERT_EQ(f.vars.size(), 3u);
    EXPECT_EQ(f.vars[2].name, " var3");
    EXPECT_EQ(f.reclen, 27);

    // The same name again: the dialog says the file exists.
    EXPECT_EQ(ki.run("<Alt-N>new<Alt-S>"), 3);
    EXPECT_EQ(ki.row(11, 16, 24), "The file already exists.");
}

// The files under dir (ki's temporary folder, its settings and the run's
// own files aside), by their names relative to dir: a digest of each one's
// contents.
std::map<std::string, std::size_t> files_under(const fs::path& dir) {
    std::map<std::string, std::size_t> files;
    for (auto e = fs::recursive_directory_iterator(dir); e != fs::recursive_directory_iterator(); ++e) {
        const std::string rel = fs::relative(e->path(), dir).string();
        if (rel == "tmp") e.disable_recursion_pending();
        const std::string file = e->path().filename().string();
        if (!e->is_regular_file() || rel == "dump.txt" || rel == "input.txt" || file == "kidef.def" ||
            file == "keys.txt" || file == "out.txt")
            continue;
        files[rel] = std::hash<std::string>{}(testkit::read_text(e->path()));
    }
    return files;
}

// A file of a new data file's family that stands already (a person's own
// NAME.KIA, a previous copy, a definition file spelt in other letters) is
// never taken in by Create: the dialog refuses it in words, from the
// opening menu and in a session alike, and every file stays as it was.
TEST(KiProgram, CreateRefusesWhereAFileOfTheNewFamilyStands) {
    struct Case {
        const char* standing;
        const char* typed;
        const char* said;
    };
    const Case table[] = {
        {"person.KIA", "person", "person.KIA already exists"},
        {"person.DAK", "person", "person.DAK already exists"},
        {"person.BAK", "person", "person.BAK already exists"},
        {"person.kia", "person.abc", "person.kia already exists"},
        {"person.dch", "person", "The file already exists."},
        {"dir.d/new.BAK", "dir.d/new.x", "dir.d/new.BAK already exists"},
    };
    for (const bool in_session : {false, true}) {
        KiRun ki;
        ki.dir.mkdir("dir.d");
        if (in_session) {
            ASSERT_EQ(ki.run(ki_test::kMakeDemo), 0);
        }
        for (const Case& c : table) {
            SCOPED_TRACE(std::string(c.standing) + (in_session ? " in a session" : " from the menu"));
            ki.dir.put(c.standing, "the person's own\n");
            const auto before = files_under(ki.dir.path());
            EXPECT_EQ(ki.run(std::string(in_session ? "<Alt-O>demo<Enter>" : "") + "<Alt-N>" + c.typed + "<Alt-S>"), 3);
            EXPECT_TRUE(ki.shows(c.said)) << ki.boxed();
            EXPECT_EQ(files_under(ki.dir.path()), before);
            fs::remove(ki.dir / c.standing);
        }
        // With nothing of its family there, the same name is made.
        EXPECT_EQ(ki.run("<Alt-N>person.abc<Alt-S>"), 3);
        EXPECT_TRUE(ki.shows("All variables are defined as numeric."));
        EXPECT_TRUE(fs::exists(ki.dir / "person.DCH"));
    }
}

// Ctrl-S copies the open data file under the name typed: only a type typed
// after the file's own name is cut, never a folder's name; the copy holds
// the cases, nothing else is written, the session stays on its file, and
// the copy opens by the name it was given.
TEST(KiProgram, SaveAsTakesTheNameAsTyped) {
    KiRun ki;
    for (const char* d : {"a/dir.d", "a/my folder", "w7"}) ki.dir.mkdir(d);
    ki.where = "a";
    ASSERT_EQ(ki.run(ki_test::kMakeDemo), 0);
    const std::string cases = testkit::read_text(ki.dir / "a/demo.KIA");
    struct Case {
        const char* typed;
        const char* copy;  // under a
        const char* said;  // the message shown, or ""
    };
    const Case table[] = {
        {"../w7/kd", "../w7/kd", ""},
        {"./name", "name", ""},
        {"dir.d/name", "dir.d/name", ""},
        {"name2.KIA", "name2", "File name's extension is truncated."},
        {"dir.d/x.y.z", "dir.d/x", "File name's extension is truncated."},
        {"my folder/name", "my folder/name", ""},
        {"my name", "myname", "File name is truncated because of error."},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.typed);
        auto expected = files_under(ki.dir.path());
        const std::string copy = fs::path("a/" + std::string(c.copy)).lexically_normal().string();
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Ctrl-S>" + std::string(c.typed) + "<Enter>"), 3);
        if (*c.said != '\0') {
            EXPECT_TRUE(ki.shows(c.said)) << ki.boxed();
        } else {
            EXPECT_FALSE(ki.shows("MESSAGE")) << ki.boxed();
        }
        EXPECT_EQ(ki.row(0, 0, 11), "File: demo ");
        const auto after = files_under(ki.dir.path());
        ASSERT_TRUE(after.count(copy + ".DCH") && after.count(copy + ".KIA"));
        EXPECT_EQ(testkit::read_text(ki.dir / (copy + ".KIA")), cases);
        expected[copy + ".DCH"] = after.at(copy + ".DCH");
        expected[copy + ".KIA"] = after.at(copy + ".KIA");
        EXPECT_EQ(after, expected);
        // The copy opens by its name, its cases and variables there.
        EXPECT_EQ(ki.run("<Alt-O>" + std::string(c.copy) + "<Enter>"), 3);
        EXPECT_EQ(ki.row(1, 0, 9), "age      ");
        EXPECT_EQ(ki.row(2, 0, 21), "        30          5");
    }
    // A name without a file's own name copies nothing (a type cut off is
    // said first).
    const auto before = files_under(ki.dir.path());
    for (const std::string typed : {".KIA", "..", "dir.d/.x"}) {
        const std::string said_first = typed == ".." ? "" : "<Enter>";
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Ctrl-S>" + typed + "<Enter>" + said_first), 3) << typed;
        EXPECT_TRUE(ki.shows("The file name is not given.")) << typed;
        EXPECT_EQ(files_under(ki.dir.path()), before) << typed;
    }
}

// A data file whose own name holds a "." (v1.2) keeps its previous copies
// as v1.2.DAK and v1.2.BAK: the files of another (v1's, or the person's
// own v1.BAK) are never written over.
TEST(KiProgram, ADottedDataFileNameKeepsItsOwnPreviousCopies) {
    KiRun ki;
    ASSERT_EQ(ki.run(ki_test::kMakeDemo), 0);
    for (const char* type : {".DCH", ".KIA"})
        fs::copy_file(ki.dir / ("demo" + std::string(type)), ki.dir / ("v1.2" + std::string(type)));
    const std::string cases = testkit::read_text(ki.dir / "v1.2.KIA");
    ki.dir.put("v1.BAK", "the person's own\n");
    ki.dir.put("v1.DAK", "the person's own\n");
    EXPECT_EQ(ki.run("<Alt-O>v1.2<Enter>77<Enter><Alt-S>"), 3);
    EXPECT_EQ(testkit::read_text(ki.dir / "v1.BAK"), "the person's own\n");
    EXPECT_EQ(testkit::read_text(ki.dir / "v1.DAK"), "the person's own\n");
    EXPECT_EQ(testkit::read_text(ki.dir / "v1.2.BAK"), cases);
    EXPECT_NE(testkit::read_text(ki.dir / "v1.2.KIA"), cases);
}

TEST(KiProgram, OpenAndVerifyChooseFromTheList) {
    KiRun ki;
    ki.survey_without_cases();
    ki.dir.put("OTHER.DCH", "");
    EXPECT_EQ(ki.run("<Alt-O><Enter><Down>"), 3);
    EXPECT_EQ(ki.row(5, 5, 41), "            Data File List               ");
    EXPECT_EQ(ki.row(7, 5, 41), std::string(15, ' ') + "OTHER     " + std::string(16, ' '));
    EXPECT_EQ(ki.row(8, 5, 41), std::string(15, ' ') + "SURVEY    " + std::string(16, ' '));

    for (const char* keys : {"<Alt-O><Enter><Down><Enter>", "<Alt-V>SURVEY<Enter>", "<Up><Up><Enter>survey<Enter>"}) {
        EXPECT_EQ(ki.run(keys), 3) << keys;
        // The table view of SURVEY: the status line and the header line.
        EXPECT_EQ(ki.row(0, 0, 6), "File: ") << keys;
        EXPECT_EQ(ki.row(1, 0, 15), "age       town ") << keys;
    }
    EXPECT_EQ(ki.run("<Alt-O>nodir<Enter>"), 3);
    EXPECT_EQ(ki.row(11, 16, 41), " The system cannot find data entry files.");
}

// A directory typed with ".." lists the directory it names, and one typed
// with its separator at the end is no error: the list comes at once.
TEST(KiProgram, OpenListsTheDirectoryANameWithDotsNames) {
    KiRun ki;
    ki.dir.put("TOP.DCH", "");
    ki.dir.put("sub/INNER.DCH", "");
    ki.dir.put("sub2/SECOND.DCH", "");
    // A directory whose name holds a dot or a blank is listed as it is.
    ki.dir.put("v1.0/DOTTED.DCH", "");
    ki.dir.put("s p/BLANK.DCH", "");
    const struct {
        const char* typed;
        const char* first;
    } cases[] = {{"sub", "INNER"},           {"sub/..", "TOP"},    {"sub/../", "TOP"}, {"sub/./", "INNER"},
                 {"sub/../sub2/", "SECOND"}, {"./sub2", "SECOND"}, {"v1.0", "DOTTED"}, {"v1.0/", "DOTTED"},
                 {"sub/../v1.0", "DOTTED"},  {"s p", "BLANK"},     {"s p/", "BLANK"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ki.run(std::string("<Alt-O>") + c.typed + "<Enter>"), 3) << c.typed;
        EXPECT_EQ(ki.row(5, 5, 41), "            Data File List               ") << c.typed << ": " << ki.boxed();
        EXPECT_EQ(ki.row(7, 20, 10), (std::string(c.first) + "          ").substr(0, 10)) << c.typed;
    }
}

// With a selection in force, Alt-G in the form view shows the nearest case
// at or before the number that meets it (the last one for a number past
// the end), as the table's Alt-G past the end does; back in the table, the
// row keyed is the case the form showed, and a case the form changed so
// that it no longer meets the selection stays on row 0 until it is left.
TEST(KiProgram, GoToCaseHonoursTheSelectionAndTheTableKeysTheCaseItShows) {
    KiRun ki;
    std::string make = "<Alt-N>t<Down>2<Alt-S><Esc>";
    for (int i = 1; i <= 30; ++i) make += std::to_string(i) + "<Enter>" + std::to_string(10 * i) + "<Enter>";
    ASSERT_EQ(ki.run(make + "<Alt-S><Esc><Esc>"), 0);
    const std::string even = "<Alt-O>t<Enter><F4>var1 MOD 2 = 0<Enter>";
    const std::string below20 = "<Alt-O>t<Enter><F4>var1 <Lt> 20<Enter>";
    const std::string exported = "<F4><Alt-C><Enter><Alt-F3>o.txt<Enter>";
    const struct {
        std::string keys;
        const char* status;               // the case the status line names
        std::vector<std::string> stored;  // cases 5 to 8 as exported afterwards
    } cases[] = {
        {even + "<F6><Alt-G>7<Enter>", "Case:      6", {}},
        {even + "<F6><Alt-G>7<Enter><Esc><Right>5<Enter>" + exported, "", {"5 50", "6 5", "7 70", "8 80"}},
        {even + "<F6><Alt-G>6<Enter>7<Enter><Esc>5<Enter>" + exported, "", {"5 50", "7 5", "7 70", "8 80"}},
        {below20 + "<F6><Alt-G>150<Enter><Enter>", "Case:     19", {}},
        {below20 + "<Alt-G>150<Enter><Enter>", "Case:     19", {}},
    };
    for (const auto& c : cases) {
        fs::remove(ki.dir / "o.txt");
        EXPECT_EQ(ki.run(c.keys), 3) << c.keys;
        if (*c.status) {
            EXPECT_EQ(ki.row(0, 26, 12), c.status) << c.keys << ": " << ki.boxed();
        }
        if (c.stored.empty()) continue;
        std::istringstream lines(testkit::read_text(ki.dir / "o.txt"));
        std::vector<std::string> got;
        int n = 0;
        for (std::string line; std::getline(lines, line);)
            if (++n >= 5 && n <= 8) {
                std::istringstream words(line);
                std::string a, b;
                words >> a >> b;
                got.push_back(a + " " + b);
            }
        EXPECT_EQ(got, c.stored) << c.keys;
    }
}

// The list shows a file's accented name as the screen shows it and opens
// that file; the heading keeps the start and the end of a deep folder's
// name.
TEST(KiProgram, TheDataFileListShowsNamesAsTheyAre) {
    KiRun ki;
    ki.survey_without_cases();
    fs::rename(ki.dir / "SURVEY.DCH", ki.dir / "donn\u00e9es.DCH");
    EXPECT_EQ(ki.run("<Alt-O><Enter>"), 3);
    EXPECT_EQ(ki.row(7, 5, 41), std::string(15, ' ') +
                                    "donn\x82"
                                    "es   " +
                                    std::string(16, ' '));
    EXPECT_EQ(ki.run("<Alt-O><Enter><Enter>"), 3);
    EXPECT_EQ(ki.row(1, 0, 15), "age       town ");  // the table view of the file chosen

    const std::string deep = "a_folder_with_a_long_name/and_another_one/holding_the_data";
    ki.dir.put(deep + "/OTHER.DCH", "");
    EXPECT_EQ(ki.run("<Alt-O>" + deep + "<Enter>"), 3);
    EXPECT_EQ(ki.row(6, 20, 26), "a_folde...olding_the_data/");
}

using ki_test::kMakeDemo;

// A new file defined and keyed through the session, saved, and opened
// again: the copy, the description, a selection and the export it limits.
TEST(KiProgram, CreateDefineKeySaveReopenSelectAndExport) {
    KiRun ki;
    // Two numeric variables renamed in the attribute form; two cases keyed
    // in the table view, a third in the form view; saved, then quit.
    EXPECT_EQ(ki.run(kMakeDemo), 0);
    DataFile f;
    f.name = ki.dir / "demo";
    ASSERT_TRUE(getchk(f).ok);
    ASSERT_EQ(f.vars.size(), 2u);
    EXPECT_EQ(f.vars[0].name, "age");
    EXPECT_EQ(f.vars[1].name, "score");
    const std::string cases = testkit::read_text(ki.dir / "demo.KIA");

    // Opened again: every case is there; Access DOS comes back to the
    // session; the copy under a new name; the description; the selection.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
    EXPECT_EQ(ki.row(2, 0, 21), "        30          5");
    EXPECT_EQ(ki.row(3, 0, 21), "        41          7");
    EXPECT_EQ(ki.row(4, 0, 21), "        52          9");
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-D>exit<Enter><Ctrl-S>copy.dat<Enter><Enter><Alt-F3>all.txt<Enter>"
                     "<Alt-F2>desc.txt<Enter><F4>age > 35<Enter><Alt-F3>sel.txt<Enter>"),
              3);
    EXPECT_EQ(ki.row(0, 0, 10), "File: demo");
    EXPECT_EQ(ki.row(24, 40, 22), "select cond.: age > 35");
    EXPECT_EQ(testkit::read_text(ki.dir / "copy.KIA"), cases);
    EXPECT_EQ(testkit::read_text(ki.dir / "demo.KIA"), cases);
    EXPECT_EQ(testkit::read_text(ki.dir / "all.txt"),
              "           30            5\n           41            7\n           52            9\n");
    EXPECT_EQ(testkit::read_text(ki.dir / "sel.txt"), "           41            7\n           52            9\n");
    const std::string desc = testkit::read_text(ki.dir / "desc.txt");
    EXPECT_NE(desc.find("          File name: demo\n          Number of variable(s): 2\n"), std::string::npos);
    EXPECT_NE(desc.find("     Variable name: score\n"), std::string::npos);
}

// Variables added and deleted, a case inserted in the table view and
// deleted in the form view, a case chosen by number in the form view: the
// saved files hold the result.
TEST(KiProgram, CaseAndVariableCommandsChangeTheSavedFiles) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-R><Del><Del><Del><Del><Del><Del>ht<Enter><Alt-S>180<Enter>"
                     "<Alt-I><F6><Alt-W>y<Enter><Esc><Ctrl-Home><Right><Alt-Y>y<Enter><Alt-S>"
                     "<Alt-F3>all.txt<Enter><F6><Alt-G>9<Enter><Enter>"),
              3);
    // The form on the last case, after the message for a number past it.
    EXPECT_EQ(ki.row(0, 0, 21), "File: demo           ");
    EXPECT_EQ(ki.row(2, 5, 30), "age                         52");
    EXPECT_EQ(testkit::read_text(ki.dir / "all.txt"),
              "           30          180\n           41          ***\n           52          ***\n");
    DataFile f;
    f.name = ki.dir / "demo";
    ASSERT_TRUE(getchk(f).ok);
    ASSERT_EQ(f.vars.size(), 2u);
    EXPECT_EQ(f.vars[1].name, "ht");
}

// The session goes on with another data file: one made from the port file
// written from the open one (its cases imported), one created; cases are
// imported from a text file, the refused values listed in the error file.
TEST(KiProgram, SwitchFilesAndImportCases) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F4>port.zp<Enter><Enter><Alt-F9>port.zp<Enter><Enter>"), 3);
    EXPECT_EQ(ki.row(0, 0, 10), "File: port");
    EXPECT_EQ(ki.row(2, 0, 21), "      30.0        5.0");
    EXPECT_EQ(ki.row(4, 0, 21), "      52.0        9.0");
    EXPECT_TRUE(fs::exists(ki.dir / "port.KIA"));
    // A previous copy standing under the port file's name (the person's own
    // solo.BAK) is never taken in by the data file made: it is named solo&.
    ki.dir.put("solo.BAK", "the person's own\n");
    fs::copy_file(ki.dir / "port.zp", ki.dir / "solo.zp");
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F9>solo.zp<Enter><Enter>"), 3);
    EXPECT_EQ(ki.row(0, 0, 12), "File: solo& ");
    EXPECT_FALSE(fs::exists(ki.dir / "solo.DCH"));
    EXPECT_EQ(testkit::read_text(ki.dir / "solo.BAK"), "the person's own\n");

    const std::string cases = testkit::read_text(ki.dir / "demo.KIA");
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-N>fresh<Down>3<Alt-S><Enter>"), 3);
    EXPECT_EQ(ki.row(0, 0, 11), "File: fresh");
    EXPECT_EQ(ki.row(1, 0, 31), " var1       var2       var3    ");
    EXPECT_EQ(testkit::read_text(ki.dir / "demo.KIA"), cases);

    ki.dir.put("in.txt", "60 3\n70 x\n");
    // The error file ki's own earlier import left is replaced unasked.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-J>y<Enter>in.txt<Enter><Enter><Enter>"), 3);
    EXPECT_EQ(ki.row(5, 0, 21), "        60          3");
    EXPECT_EQ(ki.row(6, 0, 21), "        70        ***");
    EXPECT_EQ(testkit::read_text(ki.dir / "errfile.txt"),
              "Case: 5, variable: 2, variable name: score\n     Illegal number: x\n1 error(s) in 5 case(s)");
    // Saved after the import.
    EXPECT_EQ(testkit::read_text(ki.dir / "demo.KIA").size(), cases.size() / 3 * 5);

    // Alt-F8: the definitions of another file for the open cases, refused
    // when their records are of another length.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F8>fresh<Enter>"), 3);
    EXPECT_TRUE(ki.shows("These definitions do not fit the open cases."));
    EXPECT_EQ(ki.run("<Alt-N>two<Down>2<Alt-S><Esc><Esc><Alt-O>demo<Enter><Alt-F8>two<Enter>"), 3);
    EXPECT_EQ(ki.row(0, 0, 9), "File: two");
    EXPECT_EQ(ki.row(1, 0, 22), " var1       var2      ");
    EXPECT_EQ(ki.row(2, 0, 21), "        30          5");
}

// Alt-T runs SET statements on every case, whatever the selection; a
// statement that does not check is shown and asked again.
TEST(KiProgram, TransformationRewritesEveryCase) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><F4>age > 35<Enter><Alt-T>score = nosuch<Enter>"), 3);
    EXPECT_TRUE(ki.shows("  Error in the expression"));
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><F4>age > 35<Enter><Alt-T>score = nosuch<Enter><Enter>"), 3);
    EXPECT_TRUE(ki.shows("Enter Transformation Expression"));
    EXPECT_TRUE(ki.shows(" score = nosuch "));
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><F4>age > 35<Enter><Alt-T>score = age * 2<Enter><F4><Alt-C><Alt-S><Esc>"
                     "<Alt-O>demo<Enter>"),
              3);
    EXPECT_EQ(ki.row(2, 0, 21), "        30         60");
    EXPECT_EQ(ki.row(4, 0, 21), "        52        104");

    // A value past the variable's maximum (150000000) is not stored: the
    // case keeps its value, and a message says so.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-T>score = age * 3000000<Enter>"), 3);
    EXPECT_TRUE(ki.shows("1 value(s) outside their variable's range were")) << ki.boxed();
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-T>score = age * 3000000<Enter><Enter><Alt-S><Esc><Alt-O>demo<Enter>"), 3);
    EXPECT_EQ(ki.row(2, 0, 21), "        30   90000000");
    EXPECT_EQ(ki.row(4, 0, 21), "        52        104");
}

// The scratch files of the printed reports.
const char* const kScratch[] = {kDescScratch, kTableScratch, kFormScratch};

// The printed reports go through the print command: a script that adds
// what it is given to printed.txt. The scratch files stay behind.
struct KiPrint : KiRun {
    KiPrint() { dir.put("print.sh", "/bin/cat \"$1\" >> printed.txt\n"); }
    std::string print(const std::string& keys) {
        std::filesystem::remove(dir / "printed.txt");
        EXPECT_EQ(run(keys, "ZOLMPRINT='/bin/sh ./print.sh'"), 3) << keys;
        return fs::exists(dir / "printed.txt") ? testkit::read_text(dir / "printed.txt") : "";
    }
};

// Alt-F5 the data file summary, Alt-F6 the table listing and Alt-P of the
// form view the standard-form listing (a page a case), printed as they
// reach the printer: lines ended by CR LF, a form feed after each report.
// A selection limits both listings.
TEST(KiProgram, PrintedReports) {
    KiPrint ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    ki_test::golden("demo.prn", ki.print("<Alt-O>demo<Enter><Alt-F5><Alt-F6><F6><Alt-P>"));
    for (const char* scratch : kScratch) EXPECT_TRUE(fs::exists(ki.dir / scratch)) << scratch;
    // The scratch files an earlier run left are ki's own: replaced unasked.
    ki_test::golden("demo_selected.prn", ki.print("<Alt-O>demo<Enter><F4>age > 35<Enter><Alt-F6><F6><Alt-P>"));

    // Sixty variables: a page of the form holds 56 lines; such a listing
    // is ki's own as well.
    ASSERT_EQ(ki.run("<Alt-N>wide<Down>60<Alt-S><Esc>7<Enter><Alt-S><Esc><Esc>"), 0);
    for (int run = 0; run < 2; ++run) ki_test::golden("wide_form.prn", ki.print("<Alt-O>wide<Enter><F6><Alt-P>"));
}

// The error file of an import and the scratch files of the printed reports
// have fixed names in the working directory. A file there that this run
// did not write (the user's own, a link) is replaced only when the user
// answers "y" to the question naming it; "n" keeps it and nothing is
// printed or imported. A link is replaced, never written through. What
// this run wrote itself it replaces without asking.
TEST(KiProgram, FilesUnderTheFixedNamesAreReplacedOnlyWhenAllowed) {
    KiPrint ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    ki.dir.put("in.txt", "60 3\n");
    const std::string import = "<Alt-J>y<Enter>in.txt<Enter>";
    const struct {
        const char* name;
        std::string keys, again;  // the command, and the same command once more in the run
    } cases[] = {
        {kDescScratch, "<Alt-F5>", "<Alt-F5>"},
        {kTableScratch, "<Alt-F6>", "<Alt-F6>"},
        {kFormScratch, "<F6><Alt-P>", "<Alt-P>"},
        {"errfile.txt", import, "<Enter>" + import},  // Enter: the box of the first import
    };
    for (const auto& c : cases) {
        const bool importing = c.keys == import;
        for (const bool link : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (link ? " (link)" : ""));
            fs::remove(ki.dir / c.name);
            ki.dir.put("notes.txt", "my notes\n");
            if (link) fs::create_symlink("notes.txt", ki.dir / c.name);
            else ki.dir.put(c.name, "my notes\n");
            const std::string cases_before = testkit::read_text(ki.dir / "demo.KIA");
            const std::string question = std::string("Replace the file ") + c.name + "? (y/n)";
            EXPECT_EQ(ki.print("<Alt-O>demo<Enter>" + c.keys), "");
            EXPECT_TRUE(ki.shows(question)) << ki.boxed();
            EXPECT_EQ(ki.print("<Alt-O>demo<Enter>" + c.keys + "n<Enter>"), "");
            EXPECT_EQ(testkit::read_text(ki.dir / c.name), "my notes\n");
            EXPECT_EQ(fs::is_symlink(ki.dir / c.name), link);
            EXPECT_EQ(testkit::read_text(ki.dir / "demo.KIA"), cases_before);

            // "y" replaces it; the second time the file is this run's own and
            // nothing is asked.
            const std::string printed = ki.print("<Alt-O>demo<Enter>" + c.keys + "y<Enter>" + c.again);
            EXPECT_FALSE(ki.shows(question)) << ki.boxed();
            if (importing) {
                EXPECT_NE(ki.boxed().find("The importing is finished"), std::string::npos) << ki.boxed();
            } else {
                // Printed twice, alike.
                const std::size_t half = printed.size() / 2;
                EXPECT_TRUE(half > 0 && printed.substr(0, half) == printed.substr(half)) << printed;
            }
            EXPECT_EQ(testkit::read_text(ki.dir / "notes.txt"), "my notes\n");
            EXPECT_FALSE(fs::is_symlink(ki.dir / c.name));
            EXPECT_NE(testkit::read_text(ki.dir / c.name), "my notes\n");
        }
    }
}

// Texts keep every character: letters above 127 keyed (in the screen's
// character set) and a TAB brought in by a port file stay in the case
// file and in the port file written from it, and come back from it.
TEST(KiProgram, TextsKeepTheirCharacters) {
    KiRun ki;
    DataFile f;
    f.name = ki.dir / "names";
    Variable name = mkvar("name", 0);
    name.type = kText;
    name.length = 8;
    f.vars = {name};
    f.reclen = setslots(f);
    ASSERT_TRUE(putchk(f).ok);
    EXPECT_EQ(ki.run("<Alt-O>names<Enter>café<Enter>Müll<Enter><Alt-S><Alt-F4>names.zp<Enter><Enter><Esc><Esc>"), 0);
    const std::string kia = testkit::read_text(ki.dir / "names.KIA");
    EXPECT_NE(kia.find("caf\x82    "), std::string::npos) << kia;
    EXPECT_NE(kia.find("M\x81ll    "), std::string::npos) << kia;
    const std::string port = testkit::read_text(ki.dir / "names.zp");
    EXPECT_NE(port.find("      caf\x82          \r\n      M\x81ll          \r\n"), std::string::npos) << port;

    // A TAB inside a text of a port file read into a new data file.
    std::string tabbed = port;
    tabbed.replace(tabbed.find("caf\x82"), 4, "t\tb\x82");
    ki.dir.put("tabbed.zp", tabbed);
    EXPECT_EQ(ki.run("<Alt-O>names<Enter><Alt-F9>tabbed.zp<Enter><Enter>"), 3);
    EXPECT_EQ(ki.row(2, 0, 4), "t b\x82") << ki.boxed();  // the TAB shown as a blank
    EXPECT_EQ(ki.run("<Alt-O>tabbed<Enter><Alt-F4>again.zp<Enter><Enter><Esc><Esc>"), 0);
    EXPECT_NE(testkit::read_text(ki.dir / "tabbed.KIA").find("t\tb\x82"), std::string::npos);
    EXPECT_NE(testkit::read_text(ki.dir / "again.zp").find("      t\tb\x82      "), std::string::npos)
        << testkit::read_text(ki.dir / "again.zp");
}

// A text variable in upper case: the table, the text export (Alt-F3), the
// table listing (Alt-F6) and the port file (Alt-F4) all give "SMITH" for
// "smith" as typed.
TEST(KiProgram, TextStyleRulesEveryTextWritten) {
    KiPrint ki;
    DataFile f;
    f.name = ki.dir / "names";
    Variable name;
    name.name = "name";
    name.type = kText;
    name.style = 1;
    name.length = 6;
    name.width = 7;
    f.vars = {name};
    f.reclen = setslots(f);
    const auto written = putchk(f);
    ASSERT_TRUE(written.ok) << written.message;
    const std::string listing = ki.print(
        "<Alt-O>names<Enter>smith<Enter><Alt-S><Alt-F3>names.txt<Enter><Alt-F4>names.zp<Enter><Enter><Alt-F6>");
    EXPECT_EQ(ki.row(2, 0, 6), "SMITH ");
    EXPECT_NE(listing.find(" SMITH"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("smith"), std::string::npos) << listing;
    EXPECT_EQ(testkit::read_text(ki.dir / "names.txt"), " SMITH \n");
    const std::string port = testkit::read_text(ki.dir / "names.zp");
    EXPECT_NE(port.find("      SMIT      H  "), std::string::npos) << port;
}

// The data file "people" of the help's examples: every variable they name,
// and one case that meets every condition the help shows.
void make_people(const KiRun& ki) {
    DataFile f;
    f.name = ki.dir / "people";
    for (const char* name : {"age", "height", "weight", "bmi", "score", "income"}) f.vars.push_back(mkvar(name, 0));
    Variable town = mkvar("town", 0);
    town.type = kText;
    town.length = 10;
    Variable sex = mkvar("sex", 0);
    sex.type = kCategory;
    for (std::string item : {"female = 1", "male = 2"}) {
        item.resize(kItemWidth, ' ');
        sex.items.push_back(item);
    }
    Variable birth = mkvar("birth", 0);
    birth.type = kDate;
    f.vars.push_back(town);
    f.vars.push_back(sex);
    f.vars.push_back(birth);
    f.reclen = setslots(f);
    f.selection.assign(kSelectionWidth, ' ');
    f.no_cases = 0;
    f.changed = 1;
    ki.dir.mkdir("tmp");
    CaseStore store;
    ASSERT_EQ(store.isnew(ki.dir / "people.KIA", f.reclen, ki.dir / "tmp", ".TMP"), 1);
    std::string rec(static_cast<std::size_t>(f.reclen), '\1');
    const char* values[] = {"40", "170", "70", "24", "1", nullptr, "Paris", "female", "01/01/90"};
    for (std::size_t i = 0; i < f.vars.size(); ++i) {
        if (values[i]) {
            ASSERT_EQ(storeval(f.vars[i], rec, values[i], nullptr), 1) << f.vars[i].name;
        }
    }
    ASSERT_EQ(store.isapp(rec), 1);
    const auto saved = save_files(&f, &store);
    ASSERT_TRUE(saved.ok) << saved.message;
}

// Every example of the help is taken by the field it is shown for: a
// selection (F4), a cross check's IF condition and SET list (Alt-K), a
// transformation (Alt-T). The help shows each of them, and the examples
// indented on their own lines are all in the table.
TEST(KiProgram, EveryHelpExampleIsTakenByItsField) {
    enum Field { selection, condition, set_list, transformation };
    const struct {
        const char* example;
        Field field;
    } examples[] = {
        {"age > 30 AND height <= 180", selection},
        {"town = \"Paris\"", selection},
        {"sex = cate(\"female\")", selection},
        {"birth > date(\"12/30/89\")", selection},
        {"miss(income)", selection},
        {"bmi = weight / height", set_list},
        {"name(sex) = \"female\"", condition},
        {"code(sex) = 1", condition},
        {"score = age * 2", transformation},
    };
    const std::string help = testkit::read_text(testkit::program_path("kihlp.hlp"));
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("    ", 0) != 0 || line.find_first_not_of(' ') == std::string::npos) continue;
        // An indented line of examples: each is in the table. The menu of
        // the first page is no example.
        if (line.find("Resume last session") != std::string::npos ||
            line.find("Open a data file") != std::string::npos ||
            line.find("Create a new data file") != std::string::npos ||
            line.find("Verify a data file") != std::string::npos || line.find("    Quit ") == 0)
            continue;
        bool listed = false;
        for (const auto& e : examples) listed = listed || line.find(e.example) != std::string::npos;
        EXPECT_TRUE(listed) << line;
    }
    for (const auto& e : examples) {
        SCOPED_TRACE(e.example);
        EXPECT_NE(help.find(e.example), std::string::npos);
        KiRun ki;
        make_people(ki);
        const std::string text = e.example;
        // The keys that type it: "<" is a key of its own in a key script.
        std::string keys;
        for (char c : text) keys += c == '<' ? std::string("<lt>") : std::string(1, c);
        DataFile f;
        f.name = ki.dir / "people";
        switch (e.field) {
            case selection:
                EXPECT_EQ(ki.run("<Alt-O>people<Enter><F4>" + keys + "<Enter><Alt-S><Esc><Esc>"), 0) << ki.boxed();
                ASSERT_TRUE(getchk(f).ok);
                EXPECT_EQ(f.selection.substr(0, text.size()), text);
                break;
            case condition:
            case set_list:
                EXPECT_EQ(ki.run("<Alt-O>people<Enter><Alt-K>" +
                                 (e.field == condition ? keys + "<Down><Down>Met" : "age > 0<Down>" + keys) +
                                 "<Alt-S><Alt-S><Esc><Esc>"),
                          0);
                ASSERT_TRUE(getchk(f).ok);
                ASSERT_EQ(f.checks.size(), 1u);
                EXPECT_EQ(e.field == condition ? f.checks[0].cond.substr(0, text.size()) : f.checks[0].set, text);
                break;
            case transformation:
                EXPECT_EQ(ki.run("<Alt-O>people<Enter><Alt-T>" + keys + "<Enter>"), 3);
                EXPECT_FALSE(ki.shows("Error")) << ki.boxed();
                EXPECT_EQ(ki.row(2, 44, 5), "   80");  // score, age * 2
                break;
        }
    }

    // The conditions shown for the cross checks catch the case keyed.
    KiRun ki;
    make_people(ki);
    fs::copy_file(testkit::program_path("kihlp.hlp"), ki.dir / "kihlp.hlp");
    EXPECT_EQ(ki.run("<Alt-O>people<Enter><F1><Down><Down><Down><Down><Down><Down><Down><Enter>"), 3);
    EXPECT_TRUE(ki.shows("  name(sex) = \"female\"")) << ki.rows[10];
    EXPECT_EQ(
        ki.run("<Alt-O>people<Enter><Alt-K>name(sex) = \"female\"<Down><Down>A woman keyed<Alt-S><Alt-S>"
               "<Ctrl-End><Down>1<Enter>1<Enter>1<Enter>1<Enter>1<Enter>1<Enter>x<Enter>female<Enter>01/01/90<Enter>"),
        3);
    EXPECT_TRUE(ki.shows("A woman keyed"));
}

// A new file's variables defined one form after the other (the notice
// left with Alt-A, PgDn to the next variable, Alt-S on the last): keying
// starts on the first variable. Tab moves between the fields of the new
// file's dialog as Down does.
TEST(KiProgram, NewFileKeyingStartsOnTheFirstVariable) {
    KiRun ki;
    EXPECT_EQ(ki.run("<Alt-N>demo<Tab>2<Alt-S><Alt-A><Del><Del><Del><Del><Del>age<Enter><PgDn>"
                     "<Del><Del><Del><Del><Del>score<Enter><Alt-S>30<Enter>5<Enter>"),
              3);
    EXPECT_EQ(ki.row(1, 0, 16), "age        score");
    EXPECT_EQ(ki.row(2, 0, 21), "        30          5");
    // From the count back to the name with Tab.
    EXPECT_EQ(ki.run("<Alt-N><Down>3<Tab>other<Alt-S>"), 3);
    DataFile f;
    f.name = ki.dir / "other";
    ASSERT_TRUE(getchk(f).ok);
    EXPECT_EQ(f.vars.size(), 3u);
}

// Without a print command to take the printer copy (none named and none on
// the PATH, or the one named missing) the printer is not ready: its
// question decides whether the report goes on, to be kept in a file.
TEST(KiProgram, PrinterNotReadyAsks) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F6>"), 3);
    EXPECT_TRUE(ki.shows("Printer not ready. try again? (y/n)"));
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F5>"), 3);
    EXPECT_TRUE(ki.shows("Printer not ready. continue? (y/n)"));
    // A print command that cannot run: why, then where the copy is kept,
    // each in a box of its own so that the file's name is shown whole.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><F6><Alt-P>y<Enter>", "ZOLMPRINT=/nonexistent/print"), 3);
    EXPECT_TRUE(ki.shows("cannot start /nonexistent/print"));
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><F6><Alt-P>y<Enter>x", "ZOLMPRINT=/nonexistent/print"), 3);
    std::string box;  // the message's rows, joined (a long name is broken after a "/")
    for (int r = 11; r < 24; ++r) {
        const std::string t = ki.row(r, 16, 49);
        const auto a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
        if (a != std::string::npos) box += t.substr(a, b - a + 1);
    }
    bool whole = false;
    for (const auto& e : fs::directory_iterator(ki.dir / "tmp"))
        whole = whole || (e.path().extension() == ".prn" && box.find(e.path().string()) != std::string::npos);
    EXPECT_TRUE(whole) << box;

    const struct {
        const char* keys;
        const char* env;
        bool goes_on;
    } cases[] = {
        {"<Alt-F6>n<Enter>", "", false},   {"<Alt-F6>Y<Enter>", "", true},
        {"<F6><Alt-P><Enter>", "", false}, {"<F6><Alt-P>y<Enter>x", "ZOLMPRINT=/nonexistent/print", true},
        {"<Alt-F5>Y<Enter>", "", false},   {"<Alt-F5>y<Enter>", "", true},
    };
    for (const auto& c : cases) {
        fs::remove_all(ki.dir / "tmp");
        for (const char* scratch : kScratch) fs::remove(ki.dir / scratch);
        EXPECT_EQ(ki.run(std::string("<Alt-O>demo<Enter>") + c.keys, c.env), 3) << c.keys;
        bool kept = false;
        for (const auto& e : fs::directory_iterator(ki.dir / "tmp")) kept = kept || e.path().extension() == ".prn";
        EXPECT_EQ(kept, c.goes_on) << c.keys;
        EXPECT_EQ(ki.shows("output for PRN is in"), c.goes_on) << c.keys;
        if (!c.goes_on) {  // asked before the report is written
            for (const char* scratch : kScratch) EXPECT_FALSE(fs::exists(ki.dir / scratch)) << c.keys;
        }
    }
}

// F4 highlights its title while the selection dialog is open. A condition
// put in force stands out on the line below the bar; one the file was
// opened with is in title colours until the form view shows it again.
TEST(KiProgram, SelectionTitleAndCondition) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><F4>"), 3);
    const int normal = ki.attr(23, 12);  // " F2 File "
    const int select = ki.attr(1, 0);    // the current variable's header cell
    ASSERT_NE(normal, select);
    EXPECT_EQ(ki.row(23, 34, 9), "F4 Select");
    EXPECT_EQ(ki.attr(23, 34), select);

    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><F4>age > 35<Enter>"), 3);
    EXPECT_EQ(ki.attr(23, 34), normal);
    EXPECT_EQ(ki.row(24, 40, 22), "select cond.: age > 35");
    EXPECT_EQ(ki.attr(24, 40), normal);
    EXPECT_EQ(ki.attr(24, 54), select);

    // The quit keeps the condition with the file.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><F4>age > 35<Enter><Esc><Alt-O>demo<Enter>"), 3);
    EXPECT_EQ(ki.row(24, 40, 22), "select cond.: age > 35");
    EXPECT_EQ(ki.attr(24, 54), normal);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><F6><Esc>"), 3);
    EXPECT_EQ(ki.attr(24, 54), select);
    // Cleared with Alt-C, the line is blank in title colours.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><F4><Alt-C><Enter>"), 3);
    EXPECT_EQ(ki.row(24, 40, 22), std::string(22, ' '));
    EXPECT_EQ(ki.attr(24, 54), normal);
}

// Alt-K the cross-check editor: a cross check added is kept with the file
// and refuses a case that meets it. Alt-B goes to a variable by number;
// Alt-F1 shows the variable's comment until a key.
TEST(KiProgram, CrossChecksVariableNumberAndComment) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-K>age > 100<Down><Down>Too old<Alt-S><Esc><Esc>"), 0);
    DataFile f;
    f.name = ki.dir / "demo";
    ASSERT_TRUE(getchk(f).ok);
    ASSERT_EQ(f.checks.size(), 1u);
    EXPECT_EQ(f.checks[0].cond.substr(0, f.checks[0].cond.find_last_not_of(' ') + 1), "age > 100");
    EXPECT_EQ(f.checks[0].message, "Too old");
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter>120<Enter><Down>"), 3);
    EXPECT_TRUE(ki.shows("Too old"));

    // Alt-B 2: the value goes to score; a number past the last variable
    // takes the last.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-B>2<Enter>99<Enter><Alt-B>7<Enter>98<Enter><Alt-S>"), 3);
    EXPECT_EQ(ki.row(2, 0, 21), "        30         99");
    EXPECT_EQ(ki.row(3, 0, 21), "        41         98");

    f.vars[0].comment = "Age at the last birthday";
    f.checks.clear();
    ASSERT_TRUE(putchk(f));
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F1>"), 3);
    EXPECT_EQ(ki.row(24, 0, 26), "Age at the last birthday  ");
    // The key that closes it does nothing else; a blank comment shows
    // nothing and takes no key.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F1>7<Right><Alt-F1>6<Enter>"), 3);
    EXPECT_EQ(ki.row(24, 0, 26), std::string(26, ' '));
    EXPECT_EQ(ki.row(2, 0, 21), "        30          6");
}

// Alt-U changes a colour, Alt-F7 the bell and Alt-Z the entry direction;
// the colours and the bell are kept in the settings file the quit writes
// and come back in the next run.
TEST(KiProgram, ColoursBellAndEntryDirection) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    const std::string before = testkit::read_text(ki.dir / "kidef.def");
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
    const int data = ki.attr(3, 0);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-U><Alt-F><Alt-S><Alt-F7><Esc><Esc>"), 0);
    const std::string after = testkit::read_text(ki.dir / "kidef.def");
    EXPECT_NE(after, before);
    EXPECT_EQ(after.substr(0, 4), "0 1 ");  // the bell off
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><F5>"), 3);
    EXPECT_NE(ki.attr(3, 0), data);
    EXPECT_TRUE(ki.shows("Bell= off"));
    // Twice is as before.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F7><Alt-F7><Esc><Esc>"), 0);
    EXPECT_EQ(testkit::read_text(ki.dir / "kidef.def"), after);

    // Vertical entry: Enter goes to the next case.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-Z>99<Enter>88<Enter><Alt-S><F5>"), 3);
    EXPECT_EQ(ki.row(2, 0, 21), "        99          5");
    EXPECT_EQ(ki.row(3, 0, 21), "        88          7");
    EXPECT_TRUE(ki.shows("Entry direction= vertical;"));
}

// Ctrl-F1 steps the debug level of the run; each level prints its
// heap-check lines on standard output where it says, some waiting for a
// key that does nothing else; every line ends with its line end.
TEST(KiProgram, DebugLevelsPrintTheirLines) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    const std::string cases = testkit::read_text(ki.dir / "demo.KIA");
    // Level 1: Down, the quit and the opening menu's choice; the keys 1 and
    // 2 are taken by the waits (keyed into the case, the quit would ask).
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Ctrl-F1><Down>1<Esc>2<Esc>"), 0);
    EXPECT_EQ(testkit::read_text(ki.dir / "out.txt"),
              "debug = 1\n*** line down :\nheap check 1 in line down\n*** quit :\nheap check2 in ESC:\n"
              "*** opening menu :\n");
    EXPECT_EQ(testkit::read_text(ki.dir / "demo.KIA"), cases);

    // Level 2: not Down; switching files, the quit, the opening menu after
    // the session, the next session's start; back to 0.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Ctrl-F1><Ctrl-F1><Down><Alt-O>demo<Enter>k<Esc>ab<Alt-O>demo<Enter>c"
                     "<Ctrl-F1><Esc><Esc>"),
              0);
    EXPECT_EQ(testkit::read_text(ki.dir / "out.txt"),
              "debug = 1\ndebug = 2\n*** table set-up :\njust befor while loop 1.3\n*** switch file :\nin ALT_N 1.2\n"
              "*** quit :\nheap check 1 in ESC\n*** quit :\nheap check2 in ESC:\n*** opening menu :\n"
              "*** session start :\n*** table set-up :\njust befor while loop 1.3\ndebug = 0\n");
    EXPECT_EQ(testkit::read_text(ki.dir / "demo.KIA"), cases);
}

// The verification report with every time and date of its periods replaced
// by HH:MM:SS MM/DD/YY.
std::string report_of(const KiRun& ki) {
    static const std::regex stamp(R"(\d\d:\d\d:\d\d \d\d/\d\d/\d\d)");
    return std::regex_replace(testkit::read_text(ki.dir / "demo.ver"), stamp, "HH:MM:SS MM/DD/YY");
}

// Double entry: a file opened for verification shows only its id values;
// a value keyed again that differs puts the cursor on it, and leaving the
// row again records it, while correcting it records nothing; quitting ends
// the period and then verification. Alt-V starts and ends a second period
// in a session. The cases stay as stored.
TEST(KiProgram, VerificationRecordsTheDifferencesLeftStanding) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    const std::string cases = testkit::read_text(ki.dir / "demo.KIA");

    EXPECT_EQ(ki.run("<Alt-V>demo<Enter><Right>5<Enter><Right>8<Enter>"), 3);
    EXPECT_EQ(ki.row(0, 40, 15), "Verifying      ");
    EXPECT_EQ(ki.row(2, 0, 21), "        30        ***");  // keyed again, equal: moved on
    EXPECT_EQ(ki.row(3, 0, 21), "        41          8");  // the cursor stays on the difference
    EXPECT_EQ(ki.row(4, 0, 21), "        52        ***");
    EXPECT_EQ(ki.row(23, 0, 80), " F1 Help    F2 File    F3 Edit    F4 Select                             F7 Quit ");

    // No print command: the printer is not ready, and nothing is printed
    // unless the answer is yes.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-V><Alt-V>y<Enter>", "ZOLMPRINT=/nonexistent/print"), 3);
    EXPECT_TRUE(ki.shows("Printer not ready. continue? (y/n)"));
    fs::remove_all(ki.dir / "tmp");
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-V><Alt-V>y<Enter>n<Enter>", "ZOLMPRINT=/nonexistent/print"), 3);
    EXPECT_FALSE(ki.shows("output for PRN is in"));
    for (const auto& e : fs::directory_iterator(ki.dir / "tmp")) EXPECT_NE(e.path().extension(), ".prn");
    fs::remove(ki.dir / "demo.ver");

    // Alt-V in a session: the period starts with its note, only the id
    // values show.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-V>"), 3);
    EXPECT_EQ(ki.row(0, 40, 13), "Verifying    ");
    EXPECT_EQ(ki.row(24, 0, 40), "demo.ver contains VERIFY report         ");
    EXPECT_EQ(ki.row(2, 0, 21), "        30        ***");
    // Runs that end while verifying leave periods without an end line.
    fs::remove(ki.dir / "demo.ver");

    // Case 2 left with its difference, case 3 corrected; quit ends the
    // period and verification, the second quit the session.
    EXPECT_EQ(ki.run("<Alt-V>demo<Enter><Right>5<Enter><Right>8<Enter><Down>8<Enter>9<Enter><F7>n<Enter>"
                     "<F7><Esc>"),
              0);
    const std::string first =
        "\n          Verification on HH:MM:SS MM/DD/YY \n"
        " Case            Variable           Old value           New value\n"
        "\n    2                 score                    7     "
        "                    8     "
        "\n          stop verifying HH:MM:SS MM/DD/YY \n";
    EXPECT_EQ(report_of(ki), first);
    EXPECT_EQ(testkit::read_text(ki.dir / "demo.KIA"), cases);
    DataFile f;
    f.name = ki.dir / "demo";
    ASSERT_TRUE(getchk(f).ok);
    EXPECT_EQ(f.verify, 0);

    // The differing case 1 is left twice; Alt-V ends the period.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-V><Right>6<Enter><Down><Alt-V>n<Enter>"), 3);
    EXPECT_EQ(ki.row(0, 40, 15), "  Autosave: Off");
    EXPECT_EQ(ki.row(2, 0, 21), "        30          5");
    EXPECT_EQ(ki.row(24, 0, 40), std::string(40, ' '));
    EXPECT_EQ(report_of(ki), first +
                                 "\n          Verification  HH:MM:SS MM/DD/YY \n"
                                 " Case            Variable           Old value           New value\n"
                                 "\n    1                 score                    5     "
                                 "                    6     "
                                 "\n          stop verifying HH:MM:SS MM/DD/YY\n");
    EXPECT_EQ(testkit::read_text(ki.dir / "demo.KIA"), cases);

    // Printed: the printer copy of the whole report.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-V><Alt-V>y<Enter>y<Enter>"), 3);
    EXPECT_TRUE(ki.shows("output for PRN is in")) << ki.row(11, 0, 80);
}

// A difference the variable's decimals would hide is reported with the
// digits that show it: 5 against 5.4 in a variable of no decimals, and
// 5.4 against 5.45.
TEST(KiProgram, VerificationReportShowsWhyValuesDiffer) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    EXPECT_EQ(ki.run("<Alt-V>demo<Enter><Right>5.4<Enter><Down><F7>n<Enter><F7><Esc>"), 0);
    EXPECT_NE(report_of(ki).find("\n    1                 score                  5.0                       5.4     "),
              std::string::npos)
        << report_of(ki);
    fs::remove(ki.dir / "demo.ver");
    ASSERT_EQ(ki.run("<Alt-O>demo<Enter><Right>5.4<Enter><Alt-S><Esc><Esc>"), 0);
    EXPECT_EQ(ki.run("<Alt-V>demo<Enter><Right>5.45<Enter><Down><F7>n<Enter><F7><Esc>"), 0);
    EXPECT_NE(report_of(ki).find("\n    1                 score                 5.40                      5.45     "),
              std::string::npos)
        << report_of(ki);
}

// Another file opened while verifying ends the period in the report, after
// the difference left standing.
TEST(KiProgram, OpeningAnotherFileEndsTheVerificationPeriod) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    EXPECT_EQ(ki.run("<Alt-V>demo<Enter><Right>6<Enter><Alt-O><Alt-O>demo<Enter>"), 3);
    const std::string report = report_of(ki);
    EXPECT_NE(report.find("\n    1                 score                    5     "), std::string::npos) << report;
    EXPECT_NE(report.find("\n          stop verifying HH:MM:SS MM/DD/YY \n"), std::string::npos) << report;
}

// Two ki programs on one data file at once: the second, started from the
// first one's command prompt while the first has the file open, is
// refused with a message naming the file; the first one's change is saved.
// Once the first has ended, the file opens again.
TEST(KiProgram, ASecondKiOnTheSameDataFileIsRefused) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    const std::string cases = testkit::read_text(ki.dir / "demo.KIA");
    ki.dir.put("second.txt", "<Alt-O>demo<Enter>");
    ki.dir.put("second.sh", "ZOLM_KEYS_FILE=second.txt ZOLM_SCREEN_DUMP=second.dump '" + std::string(ZOLM_BIN_DIR) +
                                "/ki' > second.out 2>&1 < /dev/null\necho $? > second.rc\n");
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter>31<Enter><Alt-D>/bin/sh second.sh<Enter>exit<Enter><Alt-S><Esc><Esc>"), 0);
    EXPECT_EQ(testkit::read_text(ki.dir / "second.rc"), "3\n");
    const std::string second = testkit::read_text(ki.dir / "second.dump");
    EXPECT_NE(second.find("demo.DCH is in use by another program"), std::string::npos) << second;
    const std::string saved = testkit::read_text(ki.dir / "demo.KIA");
    EXPECT_EQ(saved.size(), cases.size());
    EXPECT_NE(saved, cases);  // the first one's change
    EXPECT_EQ(testkit::read_text(ki.dir / "demo.BAK"), cases);
    EXPECT_FALSE(fs::exists(ki.dir / ".demo.DCH.lock"));
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
    EXPECT_EQ(ki.row(0, 0, 10), "File: demo");
}

// A data file opens by the user's own path: absolute, relative with "..",
// a directory and the name, the backslash form; a path longer than the
// field scrolls in it.
TEST(KiProgram, OpensADataFileByTheUsersOwnPath) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    const std::string deep = "projects of the department/survey-2024/first.last";
    fs::create_directories(ki.dir / deep);
    for (const char* file : {"demo.DCH", "demo.KIA"}) fs::rename(ki.dir / file, ki.dir / (deep + "/" + file));
    const std::string absolute = ki.dir / (deep + "/demo");
    ASSERT_GT(absolute.size(), 24u);
    for (const std::string& typed : {absolute, deep + "/demo", "projects of the department/../" + deep + "/demo",
                                     std::string("projects of the department\\survey-2024\\first.last\\demo")}) {
        EXPECT_EQ(ki.run("<Alt-O>" + typed + "<Enter>"), 3) << typed;
        EXPECT_FALSE(ki.shows("MESSAGE")) << typed;
        EXPECT_EQ(ki.row(0, 0, 6), "File: ") << typed;
        EXPECT_EQ(ki.row(1, 0, 9), "age      ") << typed;
    }
    // The field shows the end of what is typed.
    EXPECT_EQ(ki.run("<Alt-O>" + absolute), 3);
    EXPECT_TRUE(ki.shows(absolute.substr(absolute.size() - 24))) << absolute;
    // Folders named with letters past ASCII, quotes and shell characters.
    const std::string odd = "données/Umfrage-Ü it's #1 $x & ;y";
    fs::create_directories(ki.dir / odd);
    for (const char* file : {"demo.DCH", "demo.KIA"})
        fs::copy_file(ki.dir / (deep + "/" + file), ki.dir / (odd + "/" + file));
    for (const std::string& typed : {odd + "/demo", std::string(ki.dir / odd) + "/demo"}) {
        EXPECT_EQ(ki.run("<Alt-O>" + typed + "<Enter>"), 3) << typed;
        EXPECT_FALSE(ki.shows("MESSAGE")) << typed << ": " << ki.boxed();
        EXPECT_EQ(ki.row(1, 0, 9), "age      ") << typed;
    }
}

// Characters typed past a text's length in a column narrower than the text
// are refused with the bell, whether typed ahead or after a pause: the
// Enter that follows them commits the value cut to its length and the next
// value goes into the next case.
TEST(KiProgram, TypingPastAScrollingTextFieldKeepsItsLengthAndMovesOn) {
    // A new file t of one variable, made a text of length 20 (10 columns),
    // each step waited for.
    const std::string make =
        "<Wait><Down><Down><Enter><Wait>t<Tab><Wait><Backspace><Backspace>1<Wait><Alt-S><Wait><Alt-A><Wait><Down>"
        "<Enter><Wait><Down><Enter><Wait><Down>20<Enter><Wait><Alt-S><Wait><Alt-S><Wait>";
    for (const std::string pause : {"", "<Wait>"}) {
        const std::string keyed = make + "ABCDEFGHIJKLMNOPQRSTUVW" + pause + "<Enter>second<Enter><Wait>";
        KiRun shown;
        EXPECT_EQ(shown.run(keyed), 3) << pause;
        EXPECT_FALSE(shown.shows("MESSAGE")) << pause << ": " << shown.boxed();
        EXPECT_EQ(shown.row(0, 26, 15), "Case:      3   ") << pause;
        EXPECT_EQ(shown.row(2, 0, 11), "ABCDEFGHIJ ") << pause;
        EXPECT_EQ(shown.row(3, 0, 11), "second     ") << pause;
        KiRun saved;
        EXPECT_EQ(saved.run(keyed + "<Esc><Wait><Alt-S><Wait><Esc><Wait><Esc>"), 0) << pause;
        EXPECT_EQ(testkit::read_text(saved.dir / "t.KIA"),
                  "\x02"
                  "ABCDEFGHIJKLMNOPQRST\x02"
                  "second" +
                      std::string(14, ' '))
            << pause;
    }
}

// ki in the folder "ro" of the run's directory, mounted read-only in a
// mount namespace of its own; its screen is read into ki's rows.
int run_read_only(KiRun& ki, const std::string& keys) {
    testkit::ProgramRun r;
    r.dir = ki.dir / "ro";
    const std::string ro = testkit::shell_quote(ki.dir / "ro");
    r.command =
        "unshare -m sh -c " + testkit::shell_quote("mount --bind -o ro " + ro + " " + ro + " && cd " + ro +
                                                   " && exec " + testkit::shell_quote(testkit::program_path("ki")));
    r.keys = keys;
    r.env = "TMPDIR=" + testkit::shell_quote(ki.dir / "tmp");
    r.keys_file = ki.dir / "keys.txt";
    r.dump_file = ki.dir / "dump.txt";
    r.console_file = ki.dir / "out.txt";
    const int rc = testkit::run_program(r);
    ki.rows.clear();
    for (const std::string& line : testkit::ScreenDump::read(ki.dir / "dump.txt").rows)
        ki.rows.push_back(ki_test::KiScreen::cp437_row(line));
    return rc;
}

// The demo file moved into the folder "ro" of a new run's directory.
void demo_in_read_only_folder(KiRun& ki) {
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    ki.dir.mkdir("ro");
    for (const char* file : {"demo.DCH", "demo.KIA"}) fs::rename(ki.dir / file, ki.dir / (std::string("ro/") + file));
}

bool can_mount_read_only() { return std::system("unshare -m true > /dev/null 2>&1") == 0; }

// A data file in a directory that cannot be written (here a read-only
// mount) opens for viewing, with a message that changes cannot be saved.
TEST(KiProgram, ADataFileInAReadOnlyDirectoryOpensForViewing) {
    if (!can_mount_read_only()) GTEST_SKIP() << "no mount namespace for a read-only mount";
    KiRun ki;
    demo_in_read_only_folder(ki);
    EXPECT_EQ(run_read_only(ki, "<Alt-O>demo<Enter>"), 3) << testkit::read_text(ki.dir / "out.txt");
    EXPECT_TRUE(ki.shows("Read-only directory: the data file is open for")) << ki.boxed();
    EXPECT_TRUE(ki.shows("viewing; changes cannot be saved there.")) << ki.boxed();
    EXPECT_EQ(run_read_only(ki, "<Alt-O>demo<Enter><Enter>"), 3);
    EXPECT_EQ(ki.row(0, 0, 10), "File: demo") << ki.boxed();
    EXPECT_TRUE(ki.shows("30")) << ki.boxed();
}

// A file open for viewing takes no change by any road: the first one tried
// says why, plainly, and a second one only sounds the bell; the table
// shows the stored values, and no file is written.
TEST(KiProgram, AFileOpenForViewingTakesNoChange) {
    if (!can_mount_read_only()) GTEST_SKIP() << "no mount namespace for a read-only mount";
    KiRun ki;
    demo_in_read_only_folder(ki);
    const std::string open = "<Alt-O>demo<Enter><Enter>";
    ASSERT_EQ(run_read_only(ki, open), 3);
    const std::vector<std::string> table(ki.rows.begin(), ki.rows.begin() + 5);
    const std::string dch = testkit::read_text(ki.dir / "ro/demo.DCH");
    const std::string kia = testkit::read_text(ki.dir / "ro/demo.KIA");
    const std::string why =
        "The folder " + std::string(ki.dir / "ro") + " cannot be written: the file is open for viewing only.";
    struct Road {
        const char* view;  // "<F6>" for the form view
        const char* keys;
        const char* said;
    };
    const Road roads[] = {
        {"", "5", "Values cannot be keyed into it."},
        {"", "<Del>", "Nothing in it can be changed."},
        {"", "<Ctrl-Up>", "Nothing in it can be changed."},
        {"", "<Alt-W>", "Nothing in it can be changed."},
        {"", "<Alt-I>", "Nothing in it can be changed."},
        {"", "<Alt-R>", "Nothing in it can be changed."},
        {"", "<Alt-M>", "Nothing in it can be changed."},
        {"", "<Alt-Y>", "Nothing in it can be changed."},
        {"", "<Alt-A>", "Nothing in it can be changed."},
        {"", "<Alt-T>", "Nothing in it can be changed."},
        {"", "<Alt-K>", "Nothing in it can be changed."},
        {"", "<Alt-J>", "Nothing in it can be changed."},
        {"", "<Alt-S>", ""},
        {"<F6>", "5", "Values cannot be keyed into it."},
        {"<F6>", "<Del>", "Nothing in it can be changed."},
        {"<F6>", "<Alt-W>", "Nothing in it can be changed."},
        {"<F6>", "<Alt-I>", "Nothing in it can be changed."},
        {"<F6>", "<Alt-S>", ""},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(std::string(road.view) + road.keys);
        EXPECT_EQ(run_read_only(ki, open + road.view + road.keys), 3);
        EXPECT_NE(ki.boxed().find(why + (*road.said ? " " : "") + road.said), std::string::npos) << ki.boxed();
        // Tried again: nothing more is said, and nothing typed was taken.
        const std::string back = *road.view ? "<Esc>" : "";
        EXPECT_EQ(run_read_only(ki, open + road.view + road.keys + "<Enter>" + road.keys + "<Enter>" + back), 3);
        if (*road.said) {
            EXPECT_FALSE(ki.shows("MESSAGE")) << ki.boxed();
        }
        EXPECT_EQ(std::vector<std::string>(ki.rows.begin(), ki.rows.begin() + 5), table) << ki.boxed();
    }
    // Values typed and a case selection, then quit: nothing is asked or
    // written of the data file.
    EXPECT_EQ(run_read_only(ki, open + "5<Enter>7<Enter><F4>age > 40<Enter><F7>"), 3);
    EXPECT_EQ(ki.boxed().find("demo"), std::string::npos) << ki.boxed();
    EXPECT_FALSE(ki.shows("Save this file")) << ki.boxed();
    EXPECT_EQ(testkit::read_text(ki.dir / "ro/demo.DCH"), dch);
    EXPECT_EQ(testkit::read_text(ki.dir / "ro/demo.KIA"), kia);
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(ki.dir / "ro")) files.push_back(e.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"demo.DCH", "demo.KIA"}));

    // Another data file opened from the view, in a folder that can be
    // written, takes values again.
    ki.dir.mkdir("rw");
    for (const char* file : {"demo.DCH", "demo.KIA"})
        fs::copy_file(ki.dir / (std::string("ro/") + file), ki.dir / (std::string("rw/") + file));
    EXPECT_EQ(run_read_only(ki, open + "<Alt-O>../rw/demo<Enter>5<Enter>"), 3);
    EXPECT_EQ(ki.row(0, 40, 13), "  Autosave: O") << ki.boxed();
    EXPECT_EQ(ki.row(2, 0, 21), "         5          5") << ki.boxed();
}

// A definition file whose no-cases flag is set beside a case file that
// holds cases is not opened: a save would have dropped the cases.
TEST(KiProgram, ADefinitionFileThatHidesTheCasesIsNotOpened) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    const std::string cases = testkit::read_text(ki.dir / "demo.KIA");
    ASSERT_FALSE(cases.empty());
    std::string dch = testkit::read_text(ki.dir / "demo.DCH");
    dch[8] = dch[9] = '\xFF';
    ki.dir.put("demo.DCH", dch);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-S><Enter><Esc><Esc>"), 0);
    EXPECT_EQ(testkit::read_text(ki.dir / "demo.KIA"), cases);
    EXPECT_EQ(testkit::read_text(ki.dir / "demo.DCH"), dch);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
    EXPECT_NE(ki.boxed().find("demo.DCH says there are no cases, but demo.KIA holds 54 bytes of cases: the file is not "
                              "opened."),
              std::string::npos)
        << ki.boxed();
}

TEST(KiProgram, NoScreenEndsWithCode4) {
    if (!zolm::kit::find_program("setsid")) GTEST_SKIP() << "setsid is not installed";
    // A new session has no terminal to open.
    testkit::TempDir dir;
    const std::string cmd = "cd '" + dir.path() + "' && env -u ZOLM_SCREEN setsid -w '" + ZOLM_BIN_DIR + "/ki' > '" +
                            (dir / "out.txt") + "' 2>&1 < /dev/null";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 4);
    EXPECT_NE(testkit::read_text(dir / "out.txt").find("The screen needs a terminal"), std::string::npos);
}

}  // namespace

namespace {

// Opening by a typed name of any length (Alt-O): the name scrolls in its
// 25 columns and is opened whole; the status line shows its start and its
// end with "..." between, a blank before "Case:". A name the system cannot
// take (a file's own name of more than 255 characters) finds no file.
TEST(KiProgram, NamesOfAnyLengthOpenWhole) {
    for (const int n : {49, 50, 51, 130, 300}) {
        for (const bool folders : {false, true}) {
            SCOPED_TRACE(std::to_string(n) + (folders ? " with folders" : " without folders"));
            KiRun ki;
            std::string name;
            while (folders && static_cast<int>(name.size()) + 61 < n) {
                name += std::string(59, static_cast<char>('a' + name.size() % 26)) + "/";
                fs::create_directories(ki.dir / name);
            }
            name += std::string(static_cast<std::size_t>(n) - name.size(), 'S');
            const bool fits = folders || n + 4 <= 255;
            if (fits) {
                // The survey's definitions, marked as holding no cases yet.
                ki.survey_without_cases();
                fs::rename(ki.dir / "SURVEY.DCH", ki.dir / (name + ".DCH"));
            }
            EXPECT_EQ(ki.run("<Alt-O>" + name + "<Enter>"), 3);
            if (!fits) {
                EXPECT_EQ(ki.row(11, 16, 41), " The system cannot find data entry files.");
                continue;
            }
            EXPECT_EQ(ki.row(1, 0, 15), "age       town ");
            EXPECT_EQ(ki.row(0, 0, 32),
                      "File: " + name.substr(0, 5) + "..." + name.substr(name.size() - 11) + " Case: ");
        }
    }
}

// The contents of every file in dir whose stem is stem, by file name.
std::map<std::string, std::string> family_of(const fs::path& dir, const std::string& stem) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().stem() == stem) files[e.path().filename().string()] = testkit::read_text(e.path());
    return files;
}

// A copy of a data file, under a name that begins the name saved in its
// definition file, is the same length, or is longer: opened by any road,
// a change and its save go to the copy's files and never to the original's.
TEST(KiProgram, ACopiedDataFileWorksOnItsOwnFiles) {
    KiRun ki;
    ASSERT_EQ(ki.run(ki_test::kMakeDemo), 0);
    const auto original = family_of(ki.dir.path(), "demo");
    ASSERT_TRUE(original.count("demo.KIA"));
    for (const std::string copy : {"dem", "demx", "demo2"}) {
        for (const std::string road : {"open", "absolute", "resume"}) {
            SCOPED_TRACE(copy + " by " + road);
            for (const char* type : {".DCH", ".KIA"})
                fs::copy_file(ki.dir / ("demo" + std::string(type)), ki.dir / (copy + type),
                              fs::copy_options::overwrite_existing);
            std::string keys = "<Alt-O>" + copy + "<Enter>";
            if (road == "absolute") keys = "<Alt-O>" + (ki.dir / copy) + "<Enter>";
            if (road == "resume") {
                ki.dir.put("kidef.def", "1 1\r\n" + copy + "\r\n");
                keys = "<F10>";
            }
            EXPECT_EQ(ki.run(keys + "7<Enter><Alt-S>"), 3);
            EXPECT_NE(ki.row(0, 0, 80).find("File: "), std::string::npos);
            EXPECT_EQ(ki.row(0, 0, 80).find("File: demo "), std::string::npos) << ki.row(0, 0, 80);
            EXPECT_EQ(family_of(ki.dir.path(), "demo"), original);
            EXPECT_NE(testkit::read_text(ki.dir / (copy + ".KIA")), original.at("demo.KIA"));
            EXPECT_TRUE(fs::exists(ki.dir / (copy + ".BAK")));
            for (const char* type : {".DCH", ".KIA", ".BAK", ".DAK"}) fs::remove(ki.dir / (copy + type));
        }
    }
}

}  // namespace
