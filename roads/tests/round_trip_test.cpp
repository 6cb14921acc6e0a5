// Every data file the package writes, read by every program of the package
// that takes a file of its kind: the statistical host, the plot program,
// ki's text import and port-file read, and trax's view. Each program runs
// whole on its real road (a batch run, key scripts on the headless
// screen); the values each reader shows or keeps are compared with those
// the writer was given: numbers to their digits, texts whole, dates with
// their four-digit year. A reader that does not take a writer's kind of
// file is a named cell of the table, not a gap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dataentry/store/kidch.h"
#include "dataentry/tests/kirun.h"
#include "hosts/tests/host_run.h"
#include "testkit/files.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;
using namespace zolm::ki;

enum class Kind { save, port, text };

const char* kind_name(Kind k) {
    return k == Kind::save ? "save file" : k == Kind::port ? "portable file" : "text file";
}

// What a writer was given, as a reader should give it back.
struct Want {
    std::vector<std::string> numbers;  // as given: their digits are compared
    std::vector<std::string> texts;    // whole (UTF-8)
    std::vector<std::string> dates;    // MM/DD/YYYY: month, day and four-digit year
    std::vector<std::string> names;    // numeric variables, as a chart offers them
    std::vector<std::string> text_names;
};

// A file a writer left, with what went into it.
struct Written {
    fs::path file;
    Kind kind = Kind::port;
    std::string code;                    // the data set's code, as the host's INPUT names it
    std::string made;                    // what went wrong when the writer left no file
    std::string raw_form;                // for a text file: the plot program's raw-data form, filled
    std::vector<std::string> raw_names;  // and the variables it then offers
    std::string text_input;              // for a text file: the host's INPUT paragraph and names that read it
    Want want;
};

// ---------------------------------------------------------------------------
// Comparing

// The numbers of a text: runs of digits with a sign and a point, split at
// anything else ("07/04/2005" gives 07, 04 and 2005).
std::vector<std::string> number_words(const std::string& text) {
    std::vector<std::string> out;
    static const std::regex number(R"(-?\d+(\.\d+)?([Ee][-+]?\d+)?|-?\.\d+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

// Whether some number of words equals want to want's own digits (or, for
// a reader that keeps single precision, to its nearest single-precision
// value).
bool has_number(const std::vector<std::string>& words, const std::string& want, bool single = false) {
    const double v = std::stod(want);
    const std::size_t point = want.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(want.size() - point - 1);
    const double half = 0.5 * std::pow(10.0, -decimals);
    const double off = std::max(half * (1 + 1e-9), single ? std::fabs(v) * 6e-8 : 0.0);
    for (const std::string& w : words)
        if (std::fabs(std::stod(w) - v) < off) return true;
    return false;
}

// What shown lacks of want: "" when it holds every value.
std::string missing_values(const std::string& shown, const Want& want, bool single) {
    const std::vector<std::string> words = number_words(shown);
    std::string missing;
    auto lack = [&](const std::string& what) { missing += (missing.empty() ? "lacks " : ", ") + what; };
    for (const std::string& n : want.numbers)
        if (!has_number(words, n, single)) lack(n);
    for (const std::string& t : want.texts)
        if (shown.find(t) == std::string::npos) lack("\"" + t + "\"");
    for (const std::string& d : want.dates)
        for (const std::string& part : number_words(d))
            if (!has_number(words, part)) lack(d + " (its " + part + ")");
    return missing;
}

// ---------------------------------------------------------------------------
// Writers

const std::string kConvert = std::string(ZOLM_SOURCE_DIR) + "/convert/";

// The host's data step reading a text column and two numbers, saving them
// as a save file or (PORT) a portable file.
Written host_save(const fs::path& dir, bool port) {
    host_test::HostRun h("zolmgrp1", {"zolmxd1.ovl"});
    h.write("ZOLM90.CFG", host_test::kConfig);
    h.write("ZOLMINIT.INI", "XD01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    h.write("txt.dat", "ann  152.0  45.2\nbob  160.5 -52.0\ncy   149.0  41.8\n");
    const std::string name = port ? "host.por" : "host.sav";
    h.write("run.inp",
            "/PROBLEM TITLE IS 'TEXT COLUMN'.\n/INPUT VARIABLES ARE 3. FORMAT IS '(A4,2F6.1)'. FILE IS 'txt.dat'.\n"
            "/VARIABLE NAMES ARE NAME, HEIGHT, WEIGHT.\n/SAVE FILE IS '" +
                name + "'. CODE IS HOST. NEW." + (port ? " PORT." : "") + "\n/END\n/FINISH\n");
    Written w;
    w.file = dir / name;
    w.kind = port ? Kind::port : Kind::save;
    w.code = "HOST";
    w.want = {
        {"152.0", "45.2", "160.5", "-52.0", "149.0", "41.8"}, {"ann", "bob", "cy"}, {}, {"HEIGHT", "WEIGHT"}, {"NAME"}};
    if (h.run() != 0 || !fs::exists(h.path(name))) {
        w.made = "the host wrote no " + name + ": " + h.read("run.out");
        return w;
    }
    fs::copy_file(h.path(name), w.file);
    return w;
}

// A ki data file of a number with more decimals than its format shows, a
// date and a text, keyed in two cases.
const Want kKiWant = {{"27.625", "61.5"},
                      {"Jos\u00e9", "Ann"},
                      {"07/04/2005", "12/31/1999"},
                      {"weight", "bornm", "bornd", "borny"},
                      {"namea", "nameb", "namec"}};

void ki_define(const fs::path& file) {
    auto var = [](const std::string& name, int type, int decimals, int length) {
        Variable v = mkvar(name, 0);
        v.type = type;
        if (type == kNumeric) v.decimals = decimals;
        v.length = length;
        return v;
    };
    DataFile f;
    f.name = file;
    f.vars = {var("weight", kNumeric, 2, 8), var("born", kDate, 0, 8), var("name", kText, 0, 12)};
    f.reclen = setslots(f);
    ASSERT_TRUE(putchk(f).ok);
}

// ki keys the cases, then exports them by keys (Alt-F3 a text file, Alt-F4
// a port file).
Written ki_write(const fs::path& dir, bool port) {
    ki_test::KiRun ki;
    ki_define(ki.dir / "trip");
    const std::string name = port ? "trip.por" : "trip.txt";
    const int rc = ki.run(
        "<Alt-O>trip<Enter>27.625<Enter>07/04/2005<Enter>Jos\u00e9<Enter>61.5<Enter>12/31/1999<Enter>"
        "Ann<Enter><Alt-S>" +
        std::string(port ? "<Alt-F4>" : "<Alt-F3>") + name + "<Enter>" + (port ? "<Enter>" : "") + "<Esc><Esc>");
    Written w;
    w.file = dir / name;
    w.kind = port ? Kind::port : Kind::text;
    w.code = "trip";
    w.text_input =
        "/INPUT VARIABLES ARE 5. FORMAT IS '(F13.3,1X,F2.0,1X,F2.0,1X,F4.0,1X,A4)'. FILE IS 'data.in'.\n"
        "/VARIABLE NAMES ARE WEIGHT, BORNM, BORND, BORNY, NAME.\n";
    w.raw_form = "4<Enter>2<Enter>(F13.3,1X,F2.0,1X,F2.0,1X,F4.0)<Enter>";
    w.raw_names = {"VAR1", "VAR2", "VAR3", "VAR4"};
    w.want = kKiWant;
    if (rc != 0 || !fs::exists(ki.dir / name)) {
        w.made = "ki wrote no " + name + ": " + ki.boxed();
        return w;
    }
    fs::copy_file(ki.dir / name, w.file);
    return w;
}

// The source list's rows of trax by their place, picked by a key on the
// format field and Down.
std::string trax_pick(int row) {
    std::string s = "x";
    for (int i = 0; i < row; ++i) s += "<Down>";
    return s + "<Enter>";
}

// trax converting source (a fixture, copied in as name) to OUT.POR by the
// keys that follow the source's name: the target row, the name, F6 and the
// answers to the questions it asks.
Written trax_write(const fs::path& dir, const std::string& fixture, const std::string& name, int row,
                   const std::string& answers, Want want) {
    testkit::TempDir t;
    fs::copy_file(kConvert + fixture, t / name);
    testkit::ProgramRun r;
    r.dir = t.path();
    r.command = testkit::shell_quote(testkit::program_path("trax"));
    r.keys = trax_pick(row) + name.substr(0, name.find('.')) + "<Enter>x<Enter>OUT<F6>" + answers;
    r.timeout = 120;
    testkit::run_program(r);
    Written w;
    w.file = dir / ("trax-" + name + ".por");
    w.kind = Kind::port;
    w.want = std::move(want);
    const std::string shown = testkit::ScreenDump::read(t / "dump.txt").text();
    if (!fs::exists(t / "OUT.POR") || shown.find("File conversion has been successfully done") == std::string::npos) {
        w.made = "trax did not convert " + name + ": " + shown;
        return w;
    }
    fs::copy_file(t / "OUT.POR", w.file);
    const std::string head = testkit::read_text(w.file).substr(8, 8);
    w.code = head.substr(0, head.find_last_not_of(' ') + 1);
    return w;
}

// The data manager as trax runs it (its start-up file and command file),
// reading the port file source and writing a save file.
Written data_manager_save(const fs::path& dir, const Written& source) {
    host_test::HostRun x("zolmdmpc", {"zolmdmpc1.ovl"});
    x.write("ZOLMINIT.INI", "XA 4G 2R 3V 1M 0E 1D\r\nZOLMTRAX.INP\r\nZOLMTRAX.OUT\r\n");
    Written w = source;
    w.file = dir / "dm.sav";
    w.kind = Kind::save;
    w.code = "DM";
    if (!source.made.empty()) return w;
    fs::copy_file(source.file, x.path("SRC.POR"));
    std::string code = source.code;
    code.resize(8, ' ');
    x.write("ZOLMTRAX.INP", "READ SFILE IS 'SRC.POR'. PORT. CODE IS '" + code +
                                "'./\r\nSAVE SFILE IS 'DM.SAV'. CODE = DM./\r\nfinish/\r\n");
    if (x.run("XA ZOLMTRAX.INP") != 0 || !fs::exists(x.path("DM.SAV"))) {
        w.made = "the data manager wrote no save file: " + x.read("ZOLMTRAX.OUT");
        return w;
    }
    fs::copy_file(x.path("DM.SAV"), w.file);
    return w;
}

// ---------------------------------------------------------------------------
// Readers: each gives what it showed or kept of the file, or "" with
// `cell` set when the reader has its own word for the cell.

struct Read {
    std::string shown;    // the values as the reader gives them
    std::string cell;     // a mark of its own ("" to compare shown with the writer's values)
    bool single = false;  // the reader keeps single precision, as the host does
};

// The host's data step reading the file by INPUT (a text file by the format
// a person would give it): its case listing.
Read host_input(const Written& w) {
    host_test::HostRun h("zolmgrp1", {"zolmxd1.ovl"});
    h.write("ZOLM90.CFG", host_test::kConfig);
    h.write("ZOLMINIT.INI", "XD01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    fs::copy_file(w.file, h.path("data.in"));
    const std::string input = w.kind == Kind::text ? w.text_input
                                                   : "/INPUT FILE IS 'data.in'. CODE IS '" + w.code + "'." +
                                                         (w.kind == Kind::port ? " PORT." : "") + "\n";
    h.write("run.inp", "/PROBLEM TITLE IS 'READ BACK'.\n" + input + "/END\n/FINISH\n");
    const int rc = h.run();
    const std::string out = h.read("run.out");
    const std::size_t from = out.find("\n CASE "), to = out.find("NUMBER OF CASES READ");
    if (rc != 0 || from == std::string::npos || to == std::string::npos)
        return {"", "refused (exit " + std::to_string(rc) +
                        "): " + out.substr(out.find("***") == std::string::npos ? 0 : out.find("***"), 300)};
    return {out.substr(from, to - from), "", true};
}

// The plot program opening the file as its kind (the file type, the name)
// and the scatterplot's variable list: numeric variables listed, text
// variables named in the note of those left out.
Read plot_open(const Written& w) {
    testkit::TempDir t{"roundplot"};
    testkit::write_text(t / "ZOLM90.CFG",
                        "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\nPLOTINI:" + (t / "ZOLMPLOT.CFG") + "\n");
    fs::copy_file(fs::path(ZOLM_BIN_DIR) / "ZOLMPLOT.CFG", t / "ZOLMPLOT.CFG");
    fs::copy_file(w.file, t / w.file.filename().string());
    auto run = [&](std::string then) {
        // The file type: a portable file one step right of the plot file, a
        // save file two, raw data three (its form: the variables, the cases,
        // the format).
        std::string keys = w.kind == Kind::port   ? "<Right>"
                           : w.kind == Kind::save ? "<Right><Right>"
                                                  : "<Right><Right><Right>";
        keys += "<Enter><End>";
        for (std::size_t i = 0; i < t.path().size() + 16; ++i) keys += "<Bksp>";
        if (w.kind == Kind::text) then = w.raw_form + then;
        testkit::ProgramRun r;
        r.dir = t.path();
        r.command = testkit::shell_quote(testkit::program_path("zolmplot"));
        r.keys = keys + w.file.filename().string() + "<Enter>" + then;
        r.env = "ZOLMCFG=ZOLM90.CFG";
        r.unset = {"DNEWS", "ZOLM_GRAPHICS"};
        r.timeout = 60;
        testkit::run_program(r);
        return testkit::ScreenDump::read(t / "dump.txt").text();
    };
    const std::string opened = run(""), list = run("<F6><Down><Down><Down><Enter>");
    std::string missing;
    auto lack = [&](const std::string& what) { missing += (missing.empty() ? "" : ", ") + what; };
    for (const std::string& n : w.kind == Kind::text ? w.raw_names : w.want.names)
        if (list.find(" " + n + " ") == std::string::npos) lack(n + " not listed");
    // The note names the file first, shortened to fit the row.
    const std::size_t note = opened.find("variables left out of the charts:");
    for (const std::string& n : w.kind == Kind::text ? std::vector<std::string>{} : w.want.text_names) {
        if (note == std::string::npos || opened.find(n, note) == std::string::npos) lack(n + " not named as left out");
        if (list.find(" " + n + " ") != std::string::npos) lack(n + " offered as a number");
    }
    if (missing.empty()) return {"", "ok"};
    return {"", missing + "; screen: " + opened.substr(0, 400)};
}

// ki reads the file (Alt-J into a data file of the writer's definition, or
// Alt-F9 into a data file it makes) and exports what it kept by Alt-F3.
Read ki_read(const Written& w, bool port) {
    ki_test::KiRun ki;
    ki_define(ki.dir / "host");  // a data file open while the port file is read
    fs::copy_file(w.file, ki.dir / (port ? "in.por" : "in.txt"));
    std::string target = "back";
    if (port) {
        ki.run("<Alt-O>host<Enter><Alt-F9>in.por<Enter><Enter><Esc><Esc>");
        target = "in";
        if (!fs::exists(ki.dir / "in.KIA")) return {"", "refused: " + ki.boxed()};
    } else {
        ki_define(ki.dir / "back");
        ki.run("<Alt-O>back<Enter><Alt-J>in.txt<Enter><Enter><Enter><Alt-S><Esc><Esc>");
    }
    std::string first;
    for (const std::string& row : ki.rows) first += row + "\n";
    ki.run("<Alt-O>" + target + "<Enter><Alt-F3>kept.txt<Enter><Esc><Esc>");
    const std::string kept = fs::exists(ki.dir / "kept.txt") ? testkit::read_text(ki.dir / "kept.txt") : "";
    if (kept.empty()) {
        std::string screen;
        for (const std::string& row : ki.rows) screen += row + "\n";
        return {"", "nothing kept: " + ki.boxed() + "\n" + first + screen};
    }
    return {kept, ""};
}

// trax's view (F2) of the file as a ZOLM port file source: the rows of its
// window are the file's first lines as they stand.
Read trax_view(const Written& w) {
    testkit::TempDir t;
    fs::copy_file(w.file, t / "SEEN.POR");
    testkit::ProgramRun r;
    r.dir = t.path();
    r.command = testkit::shell_quote(testkit::program_path("trax"));
    r.keys = "x<Enter>SEEN<F2>";
    r.timeout = 60;
    testkit::run_program(r);
    const testkit::ScreenDump dump = testkit::ScreenDump::read(t / "dump.txt");
    std::istringstream lines(testkit::read_text(w.file));
    std::string line;
    for (int row = 1; row <= 8 && std::getline(lines, line); ++row) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = line.substr(0, 76);
        const std::string shown = ki_test::KiScreen::cp437_row(dump.row(row));
        if (shown.compare(1, line.size(), line) != 0)
            return {"", "row " + std::to_string(row) + " shows \"" + dump.row(row) + "\""};
    }
    return {"", "ok"};
}

// ---------------------------------------------------------------------------

struct Reader {
    const char* name;
    std::vector<Kind> takes;
    std::function<Read(const Written&)> read;
};

std::string cell(const Reader& r, const Written& w) {
    bool takes = false;
    for (Kind k : r.takes) takes = takes || k == w.kind;
    if (!takes) return std::string("does not take a ") + kind_name(w.kind);
    if (!w.made.empty()) return "no file: " + w.made.substr(0, 300);
    const Read got = r.read(w);
    if (!got.cell.empty()) return got.cell;
    const std::string missing = missing_values(got.shown, w.want, got.single);
    return missing.empty() ? "ok" : missing + " in: " + got.shown.substr(0, 600);
}

TEST(RoundTrip, EveryWriterAgainstEveryReader) {
    testkit::TempDir dir{"roundtrip"};
    const Written ki_port = ki_write(dir.path(), true);
    const std::vector<std::pair<std::string, Written>> writers = {
        {"host SAVE", host_save(dir.path(), false)},
        {"host SAVE PORT", host_save(dir.path(), true)},
        {"ki Alt-F3", ki_write(dir.path(), false)},
        {"ki Alt-F4", ki_port},
        // Texts of the spreadsheet and database roads keep their first four
        // characters; a dBASE date is a day number (4 July 1991 is 2448441).
        {"trax dBASE",
         trax_write(dir.path(), "filters/tests/data/dbase/dbf_deleted_03.dbf", "DB.DBF", 1, "<Enter><Enter>",
                    {{"1.50", "-2.00", "99.75", "2448441", "2299170"},
                     {"alph", "beta", "zeta"},
                     {},
                     {"AMOUNT", "WHEN", "OK"},
                     {"NAME"}})},
        {"trax Lotus", trax_write(dir.path(), "filters/tests/data/lotus/xlsx.wk1", "SHEET.WK1", 6,
                                  "AB<Del><Del><Del><Enter><Enter><Enter>",
                                  {{"12", "0.5", "-7", "1.25", "40000", "3.14159", "-0.001", "123456789"},
                                   {"alph", "be,t", "say "},
                                   {},
                                   {"Score", "Ratio"},
                                   {"Name"}})},
        {"trax SPSS",
         trax_write(dir.path(), "spssport/tests/data/people.por", "PEOPLE.POR", 10, "<Home>ABC<Del><Del><Enter><Enter>",
                    {{"12.5", "-3.25", "0.1", "-0.333", "1234.5"},
                     {"Ann", "Bob ", "Dee"},
                     {},
                     {"ID", "SCORE", "PART"},
                     {"NAME"}})},
        {"trax SAS",
         trax_write(
             dir.path(), "sasxport/tests/data/people.xpt", "PEOPLE.SAS", 9, "<Home>ABC<Del><Del><Enter><Enter>",
             {{"12.5", "-3.25", "0.000123", "-2.0"}, {"Ann", "Bob ", "Dee"}, {}, {"ID", "SCORE", "SHORT"}, {"NAME"}})},
        {"zolmdmpc save", data_manager_save(dir.path(), ki_port)},
    };
    const std::vector<Reader> readers = {
        {"host INPUT", {Kind::save, Kind::port, Kind::text}, host_input},
        {"zolmplot", {Kind::save, Kind::port, Kind::text}, plot_open},
        {"ki Alt-J", {Kind::text}, [](const Written& w) { return ki_read(w, false); }},
        {"ki Alt-F9", {Kind::port}, [](const Written& w) { return ki_read(w, true); }},
        {"trax F2", {Kind::port}, trax_view},
    };
    std::string table;
    for (const auto& [wname, w] : writers) {
        for (const Reader& r : readers) {
            const std::string got = cell(r, w);
            table += wname + " x " + r.name + ": " + got + "\n";
            // Every cell is "ok" or names the kind of file its reader does not take.
            EXPECT_TRUE(got == "ok" || got.starts_with("does not take")) << wname << " x " << r.name << ": " << got;
        }
    }
    std::cout << table;
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// A portable file cut short, read by every program that reads the
// package's portable file: each names the file as cut inside the case the
// cut falls in, and takes none of its cases; a cut where a case ends, with
// or without the line end of its last line, leaves whole cases that every
// program takes.

// What each program says of the portable file: the host's listing, the
// plot program's screen after the open, ki's box after Alt-F9, and the
// listing of the data manager as trax runs it for a ZOLM port file source.
std::string host_says(const fs::path& file) {
    host_test::HostRun h("zolmgrp1", {"zolmxd1.ovl"});
    h.write("ZOLM90.CFG", host_test::kConfig);
    h.write("ZOLMINIT.INI", "XD01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    fs::copy_file(file, h.path("data.in"));
    h.write("run.inp", "/PROBLEM TITLE IS 'CUT'.\n/INPUT FILE IS 'data.in'. CODE IS 'CUT'. PORT.\n/END\n/FINISH\n");
    h.run();
    return h.read("run.out");
}

std::string plot_says(const fs::path& file) {
    testkit::TempDir t{"cutplot"};
    testkit::write_text(t / "ZOLM90.CFG",
                        "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\nPLOTINI:" + (t / "ZOLMPLOT.CFG") + "\n");
    fs::copy_file(fs::path(ZOLM_BIN_DIR) / "ZOLMPLOT.CFG", t / "ZOLMPLOT.CFG");
    fs::copy_file(file, t / "d.por");
    std::string keys = "<Right><Enter><End>";
    for (std::size_t i = 0; i < t.path().size() + 16; ++i) keys += "<Bksp>";
    testkit::ProgramRun r;
    r.dir = t.path();
    r.command = testkit::shell_quote(testkit::program_path("zolmplot"));
    r.keys = keys + "d.por<Enter>";
    r.env = "ZOLMCFG=ZOLM90.CFG";
    r.unset = {"DNEWS", "ZOLM_GRAPHICS"};
    r.timeout = 60;
    testkit::run_program(r);
    return testkit::ScreenDump::read(t / "dump.txt").text();
}

std::string ki_says(const fs::path& file) {
    ki_test::KiRun ki;
    ki_define(ki.dir / "host");
    fs::copy_file(file, ki.dir / "in.por");
    ki.run("<Alt-O>host<Enter><Alt-F9>in.por<Enter>");
    return ki.boxed();
}

std::string trax_says(const fs::path& file) {
    host_test::HostRun x("zolmdmpc", {"zolmdmpc1.ovl"});
    x.write("ZOLMINIT.INI", "XA 4G 2R 3V 1M 0E 1D\r\nZOLMTRAX.INP\r\nZOLMTRAX.OUT\r\n");
    fs::copy_file(file, x.path("SRC.POR"));
    x.write("ZOLMTRAX.INP",
            "READ SFILE IS 'SRC.POR'. PORT. CODE IS 'CUT     './\r\n"
            "SAVE SFILE IS 'DM.SAV'. CODE = DM./\r\nfinish/\r\n");
    const int rc = x.run("XA ZOLMTRAX.INP");
    return x.read("ZOLMTRAX.OUT") + (rc == 0 && fs::exists(x.path("DM.SAV")) ? " [save file written]" : "");
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Twelve cases of ten numbers, written by the host as a portable file:
// each case takes two lines (six values, then four). at receives where
// case 9 starts.
std::string twelve_cases(std::size_t& at) {
    host_test::HostRun h("zolmgrp1", {"zolmxd1.ovl"});
    h.write("ZOLM90.CFG", host_test::kConfig);
    h.write("ZOLMINIT.INI", "XD01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    std::string rows;
    for (int i = 0; i < 12; ++i) {
        for (int k = 0; k < 10; ++k) rows += std::to_string(100 + 3 * i + k) + ".5 ";
        rows += "\n";
    }
    h.write("big.dat", rows);
    h.write("run.inp",
            "/PROBLEM TITLE IS 'CUT'.\n/INPUT VARIABLES ARE 10. FORMAT IS FREE. FILE IS 'big.dat'.\n"
            "/SAVE FILE IS 'd.por'. CODE IS CUT. NEW. PORT.\n/END\n/FINISH\n");
    EXPECT_EQ(h.run(), 0) << h.read("run.out");
    const std::string whole = testkit::read_text(h.path("d.por"));
    // After the description's 7 lines and 8 cases of 2.
    at = 0;
    for (int line = 0; line < 7 + 16; ++line) at = whole.find('\n', at) + 1;
    return whole;
}

TEST(PortCut, EveryReaderNamesTheCaseACutFallsIn) {
    testkit::TempDir dir{"portcut"};
    std::size_t at = 0;
    const std::string whole = twelve_cases(at);
    const std::size_t second = whole.find('\n', at) + 1, end = whole.find('\n', second) + 1;
    ASSERT_EQ(whole.substr(at, 13), "   124.500000");
    const struct {
        const char* place;
        std::size_t size;
        bool cut;
    } cuts[] = {
        {"inside a field", at + 5, true},
        {"at a record end", second, true},
        {"at a record end, its line end lost", second - 1, true},
        {"inside a continuation record", second + 20, true},
        {"the case's last line end lost", end - 1, false},
        {"at a case end", end, false},
    };
    const std::vector<std::pair<const char*, std::function<std::string(const fs::path&)>>> readers = {
        {"host INPUT", host_says}, {"zolmplot", plot_says}, {"ki Alt-F9", ki_says}, {"trax (XA)", trax_says}};
    std::string table;
    for (const auto& c : cuts) {
        const fs::path file = dir / "d.por";
        testkit::write_text(file, whole.substr(0, c.size));
        for (const auto& [name, says] : readers) {
            const std::string said = upper(says(file));
            const bool named = said.find("ENDS INSIDE CASE 9") != std::string::npos;
            table += std::string(c.place) + " (" + std::to_string(c.size) + " bytes) x " + name + ": " +
                     (named ? "ends inside case 9" : "read") + "\n";
            EXPECT_EQ(named, c.cut) << c.place << " x " << name << ":\n" << said.substr(0, 1500);
            if (c.cut) continue;
            // The whole cases are taken.
            EXPECT_EQ(said.find("ENDS INSIDE"), std::string::npos) << name;
            if (std::string(name) == "ki Alt-F9") {
                EXPECT_NE(said.find("THE IMPORTING IS FINISHED"), std::string::npos) << said;
            }
            if (std::string(name) == "trax (XA)") {
                EXPECT_NE(said.find("[SAVE FILE WRITTEN]"), std::string::npos) << said.substr(0, 1500);
            }
        }
    }
    std::cout << table;
}

// A cut in the blanks a case's first number starts with leaves a last
// line of blanks without its line end: the host, the plot program, data
// entry and the data manager name the case it falls in, as they do a cut
// anywhere else in it; blank lines with their line ends after the last
// case are no case.
TEST(PortCut, ACutInTheBlanksBeforeACasesFirstNumberIsInsideThatCase) {
    testkit::TempDir dir{"portblank"};
    std::size_t at = 0;
    const std::string whole = twelve_cases(at);
    ASSERT_EQ(whole.substr(at, 4), "   1");
    const std::vector<std::pair<const char*, std::function<std::string(const fs::path&)>>> readers = {
        {"host INPUT", host_says}, {"zolmplot", plot_says}, {"ki Alt-F9", ki_says}, {"trax (XA)", trax_says}};
    const fs::path file = dir / "d.por";
    for (std::size_t into = 1; into <= 3; ++into) {
        testkit::write_text(file, whole.substr(0, at + into));
        for (const auto& [name, says] : readers) {
            const std::string said = upper(says(file));
            EXPECT_NE(said.find("ENDS INSIDE CASE 9"), std::string::npos) << into << " x " << name << ":\n"
                                                                          << said.substr(0, 1500);
        }
    }
    testkit::write_text(file, whole + "  \n\n");
    for (const auto& [name, says] : readers)
        EXPECT_EQ(upper(says(file)).find("ENDS INSIDE"), std::string::npos) << name;
}

// A line of a portable file cut short anywhere, the last line with or
// without its line end, is refused where a number field of it is cut: a
// last line as the file's end inside the case, a line the file goes on
// after as a line cut short. A text field's blanks trimmed off the last
// line are blanks.
TEST(PortCut, ANumberFieldCutShortIsRefusedOnEveryLine) {
    testkit::TempDir dir{"portline"};
    // Three cases of one line each, written by the host through FORMAT.
    const auto written = [](const char* format, const std::string& rows) {
        host_test::HostRun h("zolmgrp1", {"zolmxd1.ovl"});
        h.write("ZOLM90.CFG", host_test::kConfig);
        h.write("ZOLMINIT.INI", "XD01G02R02V01M00E01D\nrun.inp\nrun.out\n");
        h.write("d.dat", rows);
        h.write("run.inp", std::string("/PROBLEM TITLE IS 'W'.\n/INPUT VARIABLES ARE 2. FORMAT IS '") + format +
                               "'. FILE IS 'd.dat'.\n/SAVE FILE IS 'd.por'. CODE IS CUT. NEW. PORT.\n/END\n/FINISH\n");
        EXPECT_EQ(h.run(), 0) << h.read("run.out");
        std::vector<std::string> lines;
        std::istringstream in(testkit::read_text(h.path("d.por")));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    };
    const std::vector<std::string> numbers =
        written("(2F8.1)", "     1.0     2.0\n     3.0     4.0\n     5.0     6.0\n");
    const std::vector<std::string> texts = written("(F8.1,A4)", "     1.0AB  \n     3.0CD  \n     5.0EF  \n");
    ASSERT_GE(numbers.size(), 4u);
    ASSERT_GE(texts.size(), 4u);
    // The lines, the last one (case 3) or the one before it (case 2)
    // changed, with or without the last line end.
    const auto shaped = [](std::vector<std::string> lines, std::size_t from_end, std::size_t keep, bool last_lf) {
        std::string& l = lines[lines.size() - from_end];
        const bool cr = !l.empty() && l.back() == '\r';
        if (cr) l.pop_back();
        l.resize(std::min(l.size(), keep));
        if (cr) l += '\r';
        std::string out;
        for (const auto& x : lines) out += x + "\n";
        if (!last_lf) out.pop_back();
        return out;
    };
    const auto blank_before_last = [](std::vector<std::string> lines) {
        lines.insert(lines.end() - 1, "\r");
        std::string out;
        for (const auto& x : lines) out += x + "\n";
        return out;
    };
    const auto trimmed = [](std::string s) {
        s.resize(s.find_last_not_of(" \r\n") + 1);
        return s;
    };
    const struct {
        const char* shape;
        std::string file;
        int cut_case;      // 0: read whole
        const char* said;  // what every reader says of it
    } shapes[] = {
        {"a middle line cut inside a number", shaped(numbers, 2, 13, true), 2, "A LINE OF CASE 2 IS CUT SHORT"},
        {"the last line cut inside a number, with its line end", shaped(numbers, 1, 13, true), 3, "ENDS INSIDE CASE 3"},
        {"the last line cut inside a number, without it", shaped(numbers, 1, 13, false), 3, "ENDS INSIDE CASE 3"},
        {"the last line's text blanks trimmed, with its line end", trimmed(shaped(texts, 1, 1000, true)) + "\n", 0,
         nullptr},
        {"the last line's text blanks trimmed, without it", trimmed(shaped(texts, 1, 1000, true)), 0, nullptr},
        // Lines of blanks after the last case end the data; before a data
        // line, a blank line is a case's line cut short.
        {"whole cases and an empty line", shaped(numbers, 1, 1000, true) + "\r\n", 0, nullptr},
        {"whole cases and lines of blanks", shaped(numbers, 1, 1000, true) + "   \r\n\r\n  ", 0, nullptr},
        {"the last line cut inside a number, then an empty line", shaped(numbers, 1, 13, true) + "\r\n", 3,
         "ENDS INSIDE CASE 3"},
        {"an empty line before the last case", blank_before_last(numbers), 3, "A LINE OF CASE 3 IS CUT SHORT"},
    };
    const std::vector<std::pair<const char*, std::function<std::string(const fs::path&)>>> readers = {
        {"host INPUT", host_says}, {"zolmplot", plot_says}, {"ki Alt-F9", ki_says}, {"trax (XA)", trax_says}};
    for (const auto& c : shapes) {
        const fs::path file = dir / "d.por";
        testkit::write_text(file, c.file);
        for (const auto& [name, says] : readers) {
            const std::string said = upper(says(file));
            if (c.cut_case > 0) {
                EXPECT_NE(said.find(c.said), std::string::npos) << c.shape << " x " << name << ":\n"
                                                                << said.substr(0, 1500);
                if (c.said[0] == 'A') {
                    EXPECT_EQ(said.find("ENDS INSIDE"), std::string::npos) << c.shape << " x " << name;
                }
                EXPECT_EQ(said.find("SAVE FILE WRITTEN"), std::string::npos) << c.shape << " x " << name;
                EXPECT_EQ(said.find("IMPORTING IS FINISHED"), std::string::npos) << c.shape << " x " << name;
                continue;
            }
            EXPECT_EQ(said.find("ENDS INSIDE"), std::string::npos) << c.shape << " x " << name;
            if (std::string(name) == "trax (XA)") {
                EXPECT_NE(said.find("[SAVE FILE WRITTEN]"), std::string::npos) << c.shape << said.substr(0, 1500);
            }
        }
    }
}

// Numbers keyed in ki up to its limit, exported as a port file (Alt-F4)
// and read by the host's INPUT: a number whose digits single precision
// cannot give back is noted in the listing once per variable, with its
// first case and what it became; one that comes back as written is not.
TEST(RoundTrip, DigitsSinglePrecisionLosesOnTheKiToHostRoadAreNoted) {
    ki_test::KiRun ki;
    {
        auto var = [](const std::string& name, int decimals, int length) {
            Variable v = mkvar(name, 0);
            v.type = kNumeric;
            v.decimals = decimals;
            v.length = length;
            return v;
        };
        DataFile f;
        f.name = ki.dir / "big";
        f.vars = {var("whole", 0, 10), var("fine", 6, 12), var("plain", 1, 6)};
        f.reclen = setslots(f);
        ASSERT_TRUE(putchk(f).ok);
    }
    const int rc = ki.run(
        "<Alt-O>big<Enter>12<Enter>1.5<Enter>45.2<Enter>123456789<Enter>1234.567891<Enter>45.2<Enter>"
        "<Alt-S><Alt-F4>big.por<Enter><Enter><Esc><Esc>");
    if (rc != 0 || !fs::exists(ki.dir / "big.por")) FAIL() << "ki wrote no big.por: " << ki.boxed();
    host_test::HostRun h("zolmgrp1", {"zolmxd1.ovl"});
    h.write("ZOLM90.CFG", host_test::kConfig);
    h.write("ZOLMINIT.INI", "XD01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    fs::copy_file(ki.dir / "big.por", h.path("big.por"));
    h.write("run.inp", "/PROBLEM TITLE IS 'KEYED'.\n/INPUT FILE IS 'big.por'. CODE IS 'big'. PORT.\n/END\n/FINISH\n");
    ASSERT_EQ(h.run(), 0) << h.read("run.out");
    const std::string out = h.read("run.out");
    for (const char* note : {"THE VALUES OF whole HOLD MORE DIGITS THAN SINGLE PRECISION KEEPS:",
                             "(FIRST: CASE 2, 123456789 BECOMES 123456792).",
                             "THE VALUES OF fine HOLD MORE DIGITS THAN SINGLE PRECISION KEEPS:",
                             "(FIRST: CASE 2, 1234.567891 BECOMES 1234.567871)."})
        EXPECT_NE(out.find(note), std::string::npos) << note << "\n" << out;
    EXPECT_EQ(out.find("THE VALUES OF plain"), std::string::npos) << out;
}

}  // namespace
