// The transfer command: its refusals in order, the overwrite warning, a
// cancelled code name, a failed data manager, and whole conversions, among
// them an SPSS portable file through the real data manager read back by the
// package's own reader.
#include "convert/trax/trax_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "convert/convert_test_support.h"
#include "convert/filters/dfile.h"
#include "convert/filters/pool.h"
#include "convert/portwrite/tests/port_read_back.h"
#include "convert/sasxport/sasxport.h"
#include "convert/trax/trax_cmdfile.h"
#include "convert/trax/trax_formats.h"
#include "convert/trax/trax_listing.h"
#include "convert/trax/trax_sourcenotes.h"
#include "fuzz/sf_fuzz_support.h"
#include "platform/kit/files/bytesource.h"
#include "trax_test_support.h"

namespace {

using namespace zolm;
using namespace zolm::convert;
using trax_test::InTempDir;
namespace fs = std::filesystem;

const char* const kDone = "        < ***** File conversion has been successfully done. ***** >";

// The form's questions with fixed answers, counting how often each is asked.
struct Answers : TransferQuestions {
    std::optional<std::string> code = std::string("ABC");
    std::optional<char> names = 'Y';
    std::string wrong_format;  // not empty: the format check fails with it
    std::string checked;       // the name the format check was given
    int asked_code = 0, asked_names = 0;
    std::optional<std::string> AskPortCode(const std::string&) override {
        ++asked_code;
        return code;
    }
    std::optional<char> AskNamesInFirstRow() override {
        ++asked_names;
        return names;
    }
    zolm::kit::Status CheckSourceFormat(const std::string& name, const std::string&) override {
        checked = name;
        return wrong_format.empty() ? zolm::kit::Status::success() : zolm::kit::Status::failure(wrong_format);
    }
};

std::string text_of(const std::string& code) {
    for (const SourceFormat& f : source_format_table())
        if (code == f.code) return std::string(f.description);
    return "";
}

TransferRequest request(const std::string& s, const std::string& p, const std::string& t, const std::string& q) {
    return {s, text_of(s), p, t, text_of(t), q};
}

TEST(Transfer, RefusalsInTheirOrderWriteNothing) {
    InTempDir t;
    t.write("data.wk1", "x");
    t.write("people.por", "x");
    // A file's own code may hold a quote, but no control character.
    t.write("bad.por", "ZOLM    A\tB     xxxxxxxx");
    fs::create_directory(t.dir() / "dir.wk1");
    const std::string undefined = "< Error: File Format has not defined yet. >";
    const std::string no_name = "< Please specify file name for transferred file. >";
    const std::string same = "< Converting files with SAME file name/format are not allowed. >";
    const std::string bad_code = "< The code name must be 1 to 8 characters, without a quote or a \"/\". >";
    const struct {
        TransferRequest r;
        const char* wrong_format;
        const char* code;
        int field;
        std::string message;
    } cases[] = {
        {request("", "data", "ZOLM", "out"), "", "ABC", 0, undefined},
        {request("WK1", "data", "", "out"), "", "ABC", 2, undefined},
        {request("WK1", "  ", "ZOLM", "out"), "", "ABC", 1, no_name},
        {request("WK1", "data", "ZOLM", ""), "", "ABC", 3, no_name},
        {request("SAS", "data", "SAS", "out"), "", "ABC", 2, same},
        {request("SPSS", "people", "ZOLM", "PEOPLE"), "", "ABC", 3, same},  // one file, two spellings
        // The converter's own listing and command file, there or not.
        {request("WK1", "data", "ZOLM", "ZOLMTRAX.OUT"), "", "ABC", 3,
         "< \"ZOLMTRAX.OUT\" is the converter's own file: name another target. >"},
        {request("SPSS", "people", "ZOLM", "./zolmtrax.inp"), "", "ABC", 3,
         "< \"./zolmtrax.inp\" is the converter's own file: name another target. >"},
        {request("ZOLM", "people", "WK1", "out"), "", "ABC", 0,
         "Converting ZOLM, SAS or SPSS file to other formats WILL be implemented later."},
        {request("WK1", "data", "SAS", "out"), "", "ABC", 0,
         "Converting \"WK1\" file to \"SAS\" file WILL be implemented later."},
        {request("WK1", "none", "ZOLM", "out"), "", "ABC", 1,
         "Error in opening the file \"none.WK1\". File may not exist."},
        {request("WK1", "dir", "ZOLM", "out"), "", "ABC", 1,
         "Error in opening the file \"dir.WK1\". It is a folder, not a file: name a file in it."},
        {request("WK1", "data", "ZOLM", "out"), "WRONG FORMAT! The File format should be \"WK1\"", "ABC", 1,
         "WRONG FORMAT! The File format should be \"WK1\""},
        {request("SPSS", "people", "ZOLM", "it\ts"), "", "ABC", 3,
         "< A file name must not hold a control character. >"},
        {request("ZOLM", "bad", "SAS", "out"), "", "ABC", 1, bad_code},
        {request("SPSS", "people", "ZOLM", "out"), "", "A'B", 3, bad_code},
        {request("WK1", "data", "ZOLM", "out"), "", "TOOLONGXY", 3, bad_code},
    };
    for (auto c : cases) {
        Answers ask;
        ask.wrong_format = c.wrong_format;
        ask.code = c.code;
        TransferState state;
        const TransferResult r = Transfer(c.r, state, ask, {t.dir() / "bin", nullptr});
        EXPECT_FALSE(r.status.ok) << c.message;
        EXPECT_EQ(r.field, c.field) << c.message;
        EXPECT_EQ(r.message(), c.message);
        EXPECT_FALSE(fs::exists(t.dir() / kCommandFile)) << c.message;
        EXPECT_FALSE(fs::exists(t.dir() / "out.POR")) << c.message;
        EXPECT_FALSE(fs::exists(t.dir() / "out.SAS")) << c.message;
    }
}

// A stand-in data manager in the program directory: it copies the command
// file to the target named in its save sentence and ends with the given
// command.
fs::path fake_data_manager(const InTempDir& t, const std::string& end) {
    return t.script("zolmdmpc",
                    "target=$(sed -n \"2s/^SAVE SFILE IS '\\([^']*\\)'.*/\\1/p\" ZOLMTRAX.INP)\n"
                    "cp ZOLMTRAX.INP \"$target\"\n" +
                        end);
}

TEST(Transfer, OverwriteWarningThenOneOverwrite) {
    InTempDir t;
    t.write("in.por", "spss");
    t.write("out.por", "old");
    fake_data_manager(t, "exit 0");
    Answers ask;
    TransferState state;
    auto r = request("SPSS", " in.por  ", "ZOLM", "out.por   ");
    TransferResult got = Transfer(r, state, ask, {t.dir() / "bin", nullptr});
    EXPECT_EQ(got.field, 3);
    // A person's file (the stand-in data manager writes one too) is named so.
    const std::string warning =
        "< WARNING! out.por is a person's file, not a file of this format: its contents will "
        "be lost. Press <F6> again to overwrite. >";
    EXPECT_EQ(got.message(), warning);
    EXPECT_TRUE(state.overwrite_confirmed);
    EXPECT_EQ(t.read("out.por"), "old");
    EXPECT_EQ(ask.asked_code, 0);

    got = Transfer(r, state, ask, {t.dir() / "bin", nullptr});
    EXPECT_TRUE(got.status.ok);
    EXPECT_EQ(got.field, 0);
    EXPECT_EQ(got.message(), kDone);
    const std::string command =
        "READ SFILE IS 'in.por'. FORMAT IS SPSS./\r\nSAVE SFILE IS 'out.por'. PORT. CODE = ABC     ./\r\nfinish/\r\n";
    EXPECT_EQ(t.read("out.por"), command);
    EXPECT_FALSE(fs::exists(t.dir() / kCommandFile));  // it goes with the transfer
    EXPECT_EQ(state.code_name, "ABC     ");

    // The warning comes back for the next overwrite.
    got = Transfer(r, state, ask, {t.dir() / "bin", nullptr});
    EXPECT_EQ(got.message(), warning);
}

// A stop typed when the conversion can no longer be stopped (Esc or Ctrl-C
// on the converter's own road, Ctrl-C on the data manager's) leaves the
// target written, and the result says so first. The stand-in keys say a
// stop was asked once the target is there anew.
struct LateStop : Progress {
    fs::path target;
    std::string before;  // the target's bytes before the transfer
    bool written() const { return fs::exists(target) && trax_test::slurp(target) != before; }
    bool escape() override { return written(); }
    bool interrupt() override { return written(); }
};

TEST(Transfer, AStopTooLateSaysTheTargetIsWritten) {
    InTempDir t;
    ASSERT_EQ(filters::DFileStartup(0, 0), 1);
    std::string dbf(32, '\0');
    dbf[0] = 0x03;
    dbf[4] = 2;   // records
    dbf[8] = 65;  // header length
    dbf[10] = 4;  // record length
    std::string field(32, '\0');
    field[0] = 'N';
    field[11] = 'N';
    field[16] = 3;
    t.write("in.dbf", dbf + field + "\x0D" + "  12" + "  34");
    t.write("in.por", "spss");
    // The data manager no longer takes the interrupt once it wrote the
    // target.
    t.script("zolmdmpc",
             "trap '' INT\n"
             "target=$(sed -n \"2s/^SAVE SFILE IS '\\([^']*\\)'.*/\\1/p\" ZOLMTRAX.INP)\n"
             "cp ZOLMTRAX.INP \"$target\"\nsleep 0.3\nexit 0");
    for (const char* source : {"DBF3", "SPSS"}) {
        for (const bool existed : {false, true}) {
            SCOPED_TRACE(std::string(source) + (existed ? ", over a file" : ", a new file"));
            fs::remove(t.dir() / "out.por");
            if (existed) t.write("out.por", "old");
            LateStop keys;
            keys.target = t.dir() / "out.por";
            keys.before = existed ? "old" : "";
            Answers ask;
            TransferState state;
            auto r = request(source, std::string(source) == "SPSS" ? "in.por" : "in.dbf", "ZOLM", "out.por");
            TransferResult got = Transfer(r, state, ask, {t.dir() / "bin", nullptr, &keys});
            if (existed) got = Transfer(r, state, ask, {t.dir() / "bin", nullptr, &keys});  // past the warning
            ASSERT_TRUE(got.status.ok) << got.message();
            EXPECT_EQ(got.message(), kDone);
            ASSERT_FALSE(got.details.empty());
            EXPECT_EQ(got.details.front(), std::string("The stop came after the conversion was done: the target "
                                                       "out.por is ") +
                                               (existed ? "replaced." : "made."));
            EXPECT_TRUE(keys.written());
        }
    }
    filters::DFileShutdown();
}

// The data manager puts its whole target in place by a rename; a stop (or
// its death) that comes between the rename and its end leaves that target
// whole. A stop there is a done conversion, said so in the box and in the
// listing; a run that failed there says the target is whole. The stand-in
// renames a SAS transport file into place as the interrupt comes (or kills
// itself after the rename).
struct StopWhenReady : Progress {
    fs::path ready;
    bool interrupt() override { return fs::exists(ready); }
};

TEST(Transfer, AStopAfterTheDataManagerPutItsTargetInPlaceIsADoneConversion) {
    InTempDir t;
    t.write("in.por", trax_test::slurp(std::string(ZOLM_SOURCE_DIR) + "/convert/spssport/tests/data/people.por"));
    t.write("whole.xpt", trax_test::slurp(std::string(ZOLM_SOURCE_DIR) + "/convert/sasxport/tests/data/people.xpt"));
    const std::string put_in_place = "cp whole.xpt new.xpt && mv new.xpt out.SAS";
    const struct {
        bool stopped;
        bool existed;
        std::string body;
    } cases[] = {
        {true, false, ""},
        {true, true, ""},
        {false, true, put_in_place + "\nkill -KILL $$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stopped ? "stopped" : "killed") + (c.existed ? ", over a file" : ", a new file"));
        fs::remove(t.dir() / "out.SAS");
        fs::remove(t.dir() / "ready");
        fs::remove(t.dir() / kListingFile);
        if (c.existed) t.write("out.SAS", "old");
        t.script("zolmdmpc", c.stopped ? "trap '" + put_in_place +
                                             "; echo \"*** FAILURE *** RUN STOPPED BY A SIGNAL: Interrupt\" >> "
                                             "ZOLMTRAX.OUT; exit 130' INT\ntouch ready\nwhile :; do sleep 0.05; done"
                                       : c.body);
        StopWhenReady keys;
        keys.ready = t.dir() / "ready";
        Answers ask;
        TransferState state;
        auto r = request("SPSS", "in.por", "SAS", "out");
        TransferResult got = Transfer(r, state, ask, {t.dir() / "bin", nullptr, &keys});
        if (c.existed) got = Transfer(r, state, ask, {t.dir() / "bin", nullptr, &keys});  // past the warning
        EXPECT_EQ(t.read("out.SAS"), t.read("whole.xpt"));
        const std::string listing = t.read(kListingFile);
        const std::string fate = c.existed ? "replaced" : "made";
        if (c.stopped) {
            ASSERT_TRUE(got.status.ok) << got.message();
            EXPECT_EQ(got.message(), kDone);
            ASSERT_FALSE(got.details.empty());
            const std::string said = "The stop came after the conversion was done: the target out.SAS is " + fate + ".";
            EXPECT_EQ(got.details.front(), said);
            EXPECT_TRUE(listing.ends_with(" " + said + "\n")) << listing;
        } else {
            EXPECT_FALSE(got.status.ok);
            ASSERT_FALSE(got.details.empty());
            EXPECT_EQ(got.details.front(),
                      "The target out.SAS is " + fate + " whole: the conversion failed after it was written.");
        }
        EXPECT_EQ(listing.find("written before"), std::string::npos) << listing;
    }
}

// A file put under the target's name while the transfer's question waited
// for the person is asked about again, and left as it is.
struct MadeMeanwhile : Answers {
    std::optional<std::string> AskPortCode(const std::string& target) override {
        trax_test::spit(target, "made meanwhile");
        return Answers::AskPortCode(target);
    }
};

TEST(Transfer, TargetThatAppearsMeanwhileIsAskedAbout) {
    InTempDir t;
    t.write("data.wk1", "x");
    t.write("in.por", "spss");
    for (const char* source : {"WK1", "SPSS"}) {
        SCOPED_TRACE(source);
        fs::remove(t.dir() / "out.POR");
        MadeMeanwhile ask;
        TransferState state;
        auto r = request(source, std::string(source) == "WK1" ? "data" : "in.por", "ZOLM", "out");
        const TransferResult got = Transfer(r, state, ask, {t.dir() / "bin", nullptr});
        EXPECT_EQ(got.message(),
                  "< WARNING! out.POR is a person's file, not a file of this format: its contents will "
                  "be lost. Press <F6> again to overwrite. >");
        EXPECT_EQ(got.field, 3);
        EXPECT_EQ(t.read("out.POR"), "made meanwhile");
        EXPECT_TRUE(state.overwrite_confirmed);
    }
}

TEST(Transfer, EscapeInTheCodeBoxEndsSilently) {
    InTempDir t;
    t.write("in.por", "spss");
    t.write("in.csv", "A\r\n1\r\n");
    fake_data_manager(t, "exit 0");
    for (const char* source : {"SPSS", "WK1"}) {
        Answers ask;
        ask.code.reset();
        TransferState state;
        auto r = request(source, source == std::string("SPSS") ? "in.por" : "in.csv", "ZOLM", "out");
        const TransferResult got = Transfer(r, state, ask, {t.dir() / "bin", nullptr});
        EXPECT_FALSE(got.status.ok);
        EXPECT_EQ(got.field, -1);
        EXPECT_EQ(got.message(), "");
        EXPECT_EQ(ask.asked_code, 1);
        EXPECT_EQ(ask.asked_names, 0);
        EXPECT_FALSE(fs::exists(t.dir() / kCommandFile));
        EXPECT_FALSE(fs::exists(t.dir() / "out.POR"));
    }
}

TEST(Transfer, FailedDataManagerIsNeverSuccess) {
    InTempDir t;
    t.write("in.sas", "sas");
    const struct {
        const char* end;  // nullptr: no data manager in the program directory
        const char* message;
    } cases[] = {
        {"exit 4", "* Error in conversion. Check the import/export files. (error=4)"},
        {"exit 1", "* Error in conversion. Check the import/export files. (error=1)"},
        {"kill -KILL $$", "* Error in conversion. Check the import/export files. (error=137)"},
        {nullptr,
         "* Error in running \"zolmdmpc XA ZOLMTRAX.INP\": the data manager zolmdmpc is not in the program "
         "directory "},
    };
    for (const auto& c : cases) {
        fs::remove_all(t.dir() / "bin");
        fs::remove(t.dir() / "out.POR");
        fs::create_directories(t.dir() / "bin");
        if (c.end) fake_data_manager(t, c.end);
        Answers ask;
        TransferState state;
        auto r = request("SAS", "in", "ZOLM", "out");
        const TransferResult got = Transfer(r, state, ask, {t.dir() / "bin", nullptr});
        EXPECT_FALSE(got.status.ok) << c.message;
        EXPECT_EQ(got.field, 0);
        EXPECT_EQ(got.message().rfind(c.message, 0), 0u) << got.message();
        // The command file goes with the transfer, failed or not: another
        // converter in the directory may take the name next.
        EXPECT_FALSE(fs::exists(t.dir() / kCommandFile));
    }
}

// The package's missing code.
const float kM = std::ldexp(1.0f, 108);

// The cases of a portable file as the package's reader gives them.
std::vector<std::vector<float>> read_back(const std::string& bytes, cases::DataSet& d) {
    fuzz::start_quiet_run();
    return convert::test::read_back(bytes, d, kM);
}

// The filter library started for one transfer, as trax starts it, and
// ended after it. Reading the portable file back is a run of its own, and a
// new run (reset_library) ends the last one's use of the library: a test
// that reads back between transfers starts the library for each.
class FilterLibrary {
public:
    FilterLibrary() { EXPECT_EQ(filters::DFileStartup(0, 0), 1); }
    ~FilterLibrary() { filters::DFileShutdown(); }
    FilterLibrary(const FilterLibrary&) = delete;
    FilterLibrary& operator=(const FilterLibrary&) = delete;
};

TEST(Transfer, SpssPortableFileThroughTheDataManager) {
    InTempDir t;
    t.write("people.por", trax_test::slurp(std::string(ZOLM_SOURCE_DIR) + "/convert/spssport/tests/data/people.por"));
    Answers ask;
    ask.code = "PEOPLE";
    TransferState state;
    auto r = request("SPSS", "people", "ZOLM", "out");
    const TransferResult got = Transfer(r, state, ask, {ZOLM_BIN_DIR, nullptr});
    ASSERT_TRUE(got.status.ok) << got.message() << t.read(kListingFile);
    EXPECT_NE(t.read(kListingFile).find("4 CASES CONVERTED."), std::string::npos) << t.read(kListingFile);
    std::string code;
    ASSERT_TRUE(ReadPortCode("out.POR", code));
    EXPECT_EQ(code, "PEOPLE  ");
    cases::DataSet d;
    const auto rows = read_back(t.read("out.POR"), d);
    ASSERT_EQ(d.variables(), 7u);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][0], 1.0f);    // id
    EXPECT_EQ(rows[1][2], -3.25f);  // score
    EXPECT_EQ(rows[3][2], kM);      // a missing score

    // Back the other way: the data manager writes the SAS transport file.
    auto back = request("ZOLM", "out", "SAS", "again");
    const TransferResult written = Transfer(back, state, ask, {ZOLM_BIN_DIR, nullptr});
    EXPECT_TRUE(written.status.ok) << written.message() << t.read(kListingFile);
    // The listing is this run's alone.
    EXPECT_EQ(t.read(kListingFile).find("4 CASES CONVERTED."), t.read(kListingFile).rfind("4 CASES CONVERTED."));
    const std::string sas = t.read("again.SAS");
    kit::MemorySource src{std::string_view(sas)};
    SasTransportReader reader(src);
    std::int32_t n = 0;
    ASSERT_EQ(reader.is_SASFile(n), 1);
    ASSERT_TRUE(reader.SASgetFileInfo()) << reader.message();
    EXPECT_EQ(n, 7);
    std::vector<SasValue> v;
    ASSERT_EQ(reader.next_observation(v), 1);
    EXPECT_EQ(v[0].number, 1.0);
    ASSERT_EQ(reader.next_observation(v), 1);
    EXPECT_EQ(v[2].number, -3.25);
}

// A portable file's own code may hold a quote or a "/": the READ sentence
// quotes it (the quote written twice) and the data manager finds the file
// by it.
TEST(Transfer, PortableFileCodesWithQuoteOrSlashAreRead) {
    InTempDir t;
    t.write("people.por", trax_test::slurp(std::string(ZOLM_SOURCE_DIR) + "/convert/spssport/tests/data/people.por"));
    Answers ask;
    ask.code = "PEOPLE";
    TransferState state;
    auto r = request("SPSS", "people", "ZOLM", "out");
    ASSERT_TRUE(Transfer(r, state, ask, {ZOLM_BIN_DIR, nullptr}).status.ok) << t.read(kListingFile);
    const std::string port = t.read("out.POR");
    for (const std::string code : {"IT'S    ", "A/B'    ", "''      "}) {
        t.write("code.por", port.substr(0, 8) + code + port.substr(16));
        fs::remove(t.dir() / "again.SAS");
        auto back = request("ZOLM", "code", "SAS", "again");
        const TransferResult got = Transfer(back, state, ask, {ZOLM_BIN_DIR, nullptr});
        EXPECT_TRUE(got.status.ok) << code << got.message() << t.read(kListingFile);
        EXPECT_NE(t.read(kListingFile).find("4 CASES CONVERTED."), std::string::npos) << code << t.read(kListingFile);
        EXPECT_TRUE(fs::exists(t.dir() / "again.SAS")) << code;
    }
}

// A name typed without its extension for a file whose name is in lower
// case: the format check is given the file the name stands for.
TEST(Transfer, FormatCheckOpensTheFileTheNameStandsFor) {
    InTempDir t;
    t.write("sj_mixed.wk1", "x");
    Answers ask;
    ask.wrong_format = "stop here";
    TransferState state;
    auto r = request("WK1", "sj_mixed", "ZOLM", "out");
    const TransferResult got = Transfer(r, state, ask, {t.dir() / "bin", nullptr});
    EXPECT_EQ(got.message(), "stop here");
    EXPECT_EQ(r.source_name, "sj_mixed.WK1");
    EXPECT_TRUE(fs::is_regular_file(ask.checked)) << ask.checked;
}

// Why a data manager failed, and what it set missing, come from its
// listing to the screen, the failure first; the listing of an earlier run
// is gone first.
TEST(Transfer, DataManagerListingGivesTheReason) {
    InTempDir t;
    t.write("in.sas", "sas");
    t.write(kListingFile, std::string("\n") + kListingTitle + "\n 20 CASES CONVERTED.\n");
    fs::create_directories(t.dir() / "bin");
    // The save-file reader's error has the package's form and goes on over
    // an indented line.
    fake_data_manager(t,
                      "echo ' *** NOTE *** CASE 6, VARIABLE Y: SET MISSING.' >> ZOLMTRAX.OUT\n"
                      "echo '***  ERROR  *** INPUT FILE IS NOT A ZOLM FILE.  IT MAY BE   ' >> ZOLMTRAX.OUT\n"
                      "echo '                AN INCOMPLETE ZOLM FILE.  ' >> ZOLMTRAX.OUT\n"
                      "echo 'FILE NAME IS     in.sas' >> ZOLMTRAX.OUT\n"
                      "echo ' *** ERROR *** OUTPUT FILE out.POR CANNOT BE WRITTEN.' >> ZOLMTRAX.OUT\nexit 4");
    Answers ask;
    TransferState state;
    auto r = request("SAS", "in", "ZOLM", "out");
    const TransferResult got = Transfer(r, state, ask, {t.dir() / "bin", nullptr});
    EXPECT_FALSE(got.status.ok);
    // What became of the target comes first, then why it failed, then what
    // the listing notes.
    EXPECT_EQ(got.details,
              (std::vector<std::string>{"The target out.POR was written before the conversion failed.",
                                        "INPUT FILE IS NOT A ZOLM FILE.  IT MAY BE AN INCOMPLETE ZOLM FILE.",
                                        "OUTPUT FILE out.POR CANNOT BE WRITTEN.", "CASE 6, VARIABLE Y: SET MISSING."}));
    EXPECT_EQ(t.read(kListingFile).find("20 CASES CONVERTED."), std::string::npos) << t.read(kListingFile);
}

// Every source of the form whose only target is the package's portable
// file, each from a file another program wrote: converted by the converter
// itself and read back by the package's reader. A dBASE file of another
// variant than the one chosen (vin_dbase_02, version byte 2, chosen as
// dBASE III) is read as the variant it is, as the format check accepts it.
TEST(Transfer, DbaseAndLotusFilesBecomePortableFiles) {
    InTempDir t;
    const std::string data = std::string(ZOLM_SOURCE_DIR) + "/convert/filters/tests/data/";
    t.write("shapes.dbf", trax_test::slurp(data + "dbase/shapelib_03.dbf"));
    t.write("plus.dbf", trax_test::slurp(data + "dbase/vin_dbase_03.dbf"));
    t.write("emp.dbf", trax_test::slurp(data + "dbase/vin_dbase_02.dbf"));
    t.write("memo.dbf", trax_test::slurp(data + "dbase/vin_dbase_8b.dbf"));
    t.write("memo.dbt", trax_test::slurp(data + "dbase/vin_dbase_8b.dbt"));
    t.write("book3.xls", trax_test::slurp(data + "excel/vin_excel3_poi.xls"));
    t.write("book4.xls", trax_test::slurp(data + "excel/vin_excel4_poi.xls"));
    t.write("sheet.wk1", trax_test::slurp(data + "lotus/xlsx.wk1"));
    t.write("sheet3.wk3", trax_test::slurp(data + "lotus/xlsx.wk3"));
    t.write("people.wq1", trax_test::slurp(std::string(ZOLM_SOURCE_DIR) + "/convert/wq1/tests/data/people.wq1"));
    const struct {
        const char* code;
        const char* name;
        int asked_names;
    } cases[] = {{"DBF3", "shapes", 0}, {"DBF3PLUS", "plus", 0}, {"DBF4", "memo", 0},
                 {"DBF3", "emp", 0},    {"XLS3", "book3", 1},    {"XLS4", "book4", 1},
                 {"WK1", "sheet", 1},   {"WK3", "sheet3", 1},    {"WQ1", "people", 1}};
    for (const auto& c : cases) {
        const FilterLibrary library;
        Answers ask;
        ask.code = "DATA";
        TransferState state;
        auto r = request(c.code, c.name, "ZOLM", std::string(c.name) + ".por");
        const TransferResult got = Transfer(r, state, ask, {t.dir() / "bin", nullptr});
        ASSERT_TRUE(got.status.ok) << c.code << got.message();
        EXPECT_EQ(got.message(), kDone);
        EXPECT_EQ(ask.asked_names, c.asked_names) << c.code;
        EXPECT_EQ(state.names_answer, c.asked_names ? 'Y' : 'N') << c.code;
        cases::DataSet d;
        const auto rows = read_back(t.read(std::string(c.name) + ".por"), d);
        EXPECT_GT(d.variables(), 0u) << c.code;
        EXPECT_GT(rows.size(), 0u) << c.code;
        // The names are all different, as the package's readers want them
        // (vin_dbase_03 has two fields Point_ID: the second is Point_I2).
        std::set<std::string> names;
        for (const auto& n : d.names) names.insert(std::string(n.begin(), n.end()));
        EXPECT_EQ(names.size(), d.names.size()) << c.name;
        if (std::string(c.name) == "plus") {
            EXPECT_EQ(names.count("Point_I2"), 1u);
        }
        // A blank memo field (record 10) is an empty cell: the text
        // column's missing field, read back as missing.
        if (std::string(c.name) == "memo") {
            ASSERT_EQ(rows.size(), 10u);
            EXPECT_TRUE(t.read("memo.por").ends_with("****\r\n"));
            EXPECT_EQ(rows[9].back(), kM);
            EXPECT_NE(rows[8].back(), kM);
        }
    }
}

// A source the converter's work file failed under while the check read it
// is no refusal of the file but a failed conversion: the box and the
// listing say why and what became of the target. A file the check refuses
// is refused, with no listing.
TEST(Transfer, AWorkFileFailureUnderTheCheckFailsTheConversion) {
    InTempDir t;
    t.write("data.wk1", "x");
    const std::string failure = "< Cannot write the converter's work file /tmp/PMF0.TMP: File too large. >";
    for (const bool existed : {false, true}) {
        if (existed) t.write("out.por", "old");
        Answers ask;
        ask.wrong_format = failure;
        TransferState state;
        auto r = request("WK1", "data", "ZOLM", "out.por");
        if (existed) {
            ASSERT_FALSE(Transfer(r, state, ask, {t.dir() / "bin", nullptr}).status.ok);  // the warning
            r = request("WK1", "data", "ZOLM", "out.por");
        }
        const TransferResult got = Transfer(r, state, ask, {t.dir() / "bin", nullptr});
        const std::string fate = existed ? "The target out.por is left as it was." : "No target out.por is made.";
        EXPECT_EQ(got.message(), failure);
        EXPECT_EQ(got.details, std::vector<std::string>{fate});
        EXPECT_EQ(ask.asked_code, 0);
        const std::string listing = t.read(kListingFile);
        EXPECT_NE(listing.find(" *** ERROR *** " + failure + "\r\n " + fate + "\r\n"), std::string::npos) << listing;
        if (existed) EXPECT_EQ(t.read("out.por"), "old");
        else EXPECT_FALSE(fs::exists(t.dir() / "out.por"));
    }
    fs::remove(t.dir() / kListingFile);
    fs::remove(t.dir() / "out.por");
    Answers ask;
    ask.wrong_format = "WRONG FORMAT! The File format should be \"WK1\"";
    TransferState state;
    auto r = request("WK1", "data", "ZOLM", "out.por");
    const TransferResult refused = Transfer(r, state, ask, {t.dir() / "bin", nullptr});
    EXPECT_EQ(refused.message(), ask.wrong_format);
    EXPECT_TRUE(refused.details.empty());
    EXPECT_FALSE(fs::exists(t.dir() / kListingFile));
}

// What the work file's page pool said while the screen held its lines is
// said in words, each failure once with how often it came.
TEST(Transfer, ThePoolsFailuresAreSaidInWords) {
    filters::PMFHoldErrorLines(true);
    TakePoolNote();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(filters::PMFLock(nullptr, 1), nullptr);
    EXPECT_EQ(TakePoolNote(),
              "The converter's work file failed on the way: a block was asked of it that it does not hold (2 times).");
    EXPECT_EQ(TakePoolNote(), "");
    filters::PMFHoldErrorLines(false);
}

// A worksheet the file ends inside a record of (the record's header or
// length says more bytes follow), in its middle or in its last record, is
// refused whole: no target is written.
TEST(Transfer, WorksheetsCutInsideARecordAreRefusedWhole) {
    InTempDir t;
    ASSERT_EQ(filters::DFileStartup(0, 0), 1);
    const std::string data = std::string(ZOLM_SOURCE_DIR) + "/convert/filters/tests/data/";
    const struct {
        const char* code;
        const char* file;
        std::size_t middle, near_end;
    } cases[] = {{"WK1", "lotus/xlsx.wk1", 150, 317},
                 {"WK3", "lotus/xlsx.wk3", 150, 365},
                 {"XLS3", "excel/vin_excel3_poi.xls", 6000, 11900},
                 {"XLS4", "excel/vin_excel4_poi.xls", 20000, 39940},
                 {"WQ1", "../../../wq1/tests/data/people.wq1", 110, 213}};
    for (const auto& c : cases) {
        const std::string whole = trax_test::slurp(data + c.file);
        for (const std::size_t kept : {c.middle, c.near_end}) {
            t.write("cut.dat", whole.substr(0, kept));
            fs::remove(t.dir() / "cut.por");
            Answers ask;
            ask.code = "DATA";
            TransferState state;
            auto r = request(c.code, "cut.dat", "ZOLM", "cut.por");
            const TransferResult got = Transfer(r, state, ask, {t.dir() / "bin", nullptr});
            EXPECT_FALSE(got.status.ok) << c.code << " " << kept;
            EXPECT_TRUE(got.message().starts_with(
                "Error: Import file is cut short (the file ends inside the record that begins at byte "))
                << c.code << " " << kept << ": " << got.message();
            EXPECT_TRUE(got.message().ends_with("): it is incomplete, and none of it is converted.")) << got.message();
            EXPECT_FALSE(fs::exists(t.dir() / "cut.por")) << c.code << " " << kept;
        }
    }
    filters::DFileShutdown();
}

// The converter takes at most 256 variables: a database or a worksheet of
// more is refused in its words, whatever form it has, and no target is
// written; one of 256 converts whole.
TEST(Transfer, MoreThan256ColumnsAreRefusedInEveryForm) {
    InTempDir t;
    const struct {
        const char* code;
        std::string (*file)(std::uint32_t);
    } forms[] = {{"DBF3PLUS", convert::test::wide_dbase}, {"XLS4", convert::test::wide_excel}};
    for (const auto& f : forms) {
        for (const std::uint32_t columns : {256u, 257u, 300u}) {
            const FilterLibrary library;
            SCOPED_TRACE(std::string(f.code) + " of " + std::to_string(columns) + " columns");
            t.write("wide.dat", f.file(columns));
            fs::remove(t.dir() / "wide.por");
            Answers ask;
            TransferState state;
            auto r = request(f.code, "wide.dat", "ZOLM", "wide.por");
            const TransferResult got = Transfer(r, state, ask, {t.dir() / "bin", nullptr});
            if (columns == 256) {
                ASSERT_TRUE(got.status.ok) << got.message();
                cases::DataSet d;
                const auto rows = read_back(t.read("wide.por"), d);
                EXPECT_EQ(d.variables(), 256u);
                ASSERT_FALSE(rows.empty());
                EXPECT_EQ(rows[0].size(), 256u);
                continue;
            }
            EXPECT_FALSE(got.status.ok);
            EXPECT_EQ(got.field, kFieldSourceName);
            EXPECT_EQ(got.message(), "< The datafile exceeds the program limit of 256 variables/columns. >");
            EXPECT_FALSE(fs::exists(t.dir() / "wide.por"));
        }
    }
}

// A dBASE table of three records, fields TEMPERATUR and TEMPERATUS (10
// characters) and N: the notes name the names cut or changed. Cut inside
// its third record, or before it with or without the end mark there, the
// file is refused whole and no target is written.
TEST(Transfer, DbaseNamesAndRecordsAreNoted) {
    InTempDir t;
    const char* names[] = {"TEMPERATUR", "TEMPERATUS", "N"};
    std::string dbf(32, '\0');
    dbf[0] = 0x03;
    dbf[4] = 3;                                   // records
    dbf[8] = static_cast<char>(32 + 3 * 32 + 1);  // header length
    dbf[10] = 1 + 3 * 3;                          // record length
    for (const char* n : names) {
        std::string d(32, '\0');
        d.replace(0, std::strlen(n), n);
        d[11] = 'N';
        d[16] = 3;
        dbf += d;
    }
    dbf += "\x0D";
    const std::size_t records = dbf.size();
    dbf += "   1  2  3   4  5  6   7  8  9\x1A";
    const struct {
        std::string bytes;
        std::size_t cases;  // 0: refused
        const char* said;
    } files[] = {
        {dbf, 3, nullptr},
        {dbf.substr(0, records + 2 * 10 + 2), 0, "the file ends inside record 3 of the 3 its header gives"},
        {dbf.substr(0, records + 2 * 10), 0, "the file ends before record 3 of the 3 its header gives"},
        {dbf.substr(0, records + 2 * 10) + "\x1A", 0, "the file ends before record 3 of the 3 its header gives"},
    };
    for (const auto& f : files) {
        const FilterLibrary library;
        t.write("cut.dbf", f.bytes);
        fs::remove(t.dir() / "cut.por");
        Answers ask;
        TransferState state;
        auto r = request("DBF3PLUS", "cut", "ZOLM", "cut.por");
        const TransferResult got = Transfer(r, state, ask, {t.dir() / "bin", nullptr});
        if (f.cases == 0) {
            EXPECT_FALSE(got.status.ok) << f.said;
            const std::string want = "Error: Import file is cut short (" + std::string(f.said) +
                                     "): it is incomplete, and none of it is "
                                     "converted.";
            EXPECT_EQ(got.message(), want);
            EXPECT_NE(t.read(kListingFile).find(" *** ERROR *** " + want.substr(7) + "\r\n"), std::string::npos)
                << t.read(kListingFile);
            EXPECT_FALSE(fs::exists(t.dir() / "cut.por")) << f.said;
            continue;
        }
        ASSERT_TRUE(got.status.ok) << got.message();
        std::vector<std::string> want = {
            "COLUMN 1: THE NAME \"TEMPERATUR\" IS WRITTEN AS TEMPERAT: A NAME HOLDS 8 CHARACTERS.",
            "COLUMN 2: THE NAME \"TEMPERATUS\" IS WRITTEN AS TEMPERA2: A NAME HOLDS 8 CHARACTERS, AND ANOTHER "
            "COLUMN HAS THE FIRST 8."};
        if (f.said) want.push_back(std::string("cut.dbf: at byte 149: ") + f.said);
        for (const std::string& w : want) {
            EXPECT_NE(std::find(got.details.begin(), got.details.end(), w), got.details.end()) << w;
            EXPECT_NE(t.read(kListingFile).find(w), std::string::npos) << t.read(kListingFile);
        }
        cases::DataSet d;
        const auto rows = read_back(t.read("cut.por"), d);
        EXPECT_EQ(rows.size(), f.cases);
    }
}

// A dBASE number past single precision gets the note the data manager
// gives an SPSS or SAS number, once for the file: 16777217 and 16777219
// of X (N(10,0)) are noted by the first; 1.5 of Y (N(10,2)) is kept.
TEST(Transfer, DbaseNumbersPastSinglePrecisionAreNotedOnce) {
    InTempDir t;
    ASSERT_EQ(filters::DFileStartup(0, 0), 1);
    std::string dbf(32, '\0');
    dbf[0] = 0x03;
    dbf[4] = 3;                                   // records
    dbf[8] = static_cast<char>(32 + 2 * 32 + 1);  // header length
    dbf[10] = 1 + 2 * 10;                         // record length
    for (const char* n : {"X", "Y"}) {
        std::string d(32, '\0');
        d.replace(0, std::strlen(n), n);
        d[11] = 'N';
        d[16] = 10;
        d[17] = n[0] == 'Y' ? 2 : 0;
        dbf += d;
    }
    dbf += "\x0D";
    dbf += "   16777217      1.50          3      2.25   16777219      0.10\x1A";
    t.write("big.dbf", dbf);
    Answers ask;
    TransferState state;
    auto r = request("DBF3PLUS", "big", "ZOLM", "big.por");
    const TransferResult got = Transfer(r, state, ask, {t.dir() / "bin", nullptr});
    ASSERT_TRUE(got.status.ok) << got.message();
    const std::string note =
        "THE VALUES OF X HOLD MORE DIGITS THAN THE PACKAGE'S SINGLE PRECISION KEEPS: THEY GO THROUGH SINGLE "
        "PRECISION (FIRST: CASE 1, X, 16777217 BECOMES 16777216).";
    EXPECT_EQ(got.details, std::vector<std::string>{note});
    const std::string listing = t.read(kListingFile);
    ASSERT_NE(listing.find(" *** NOTE *** " + note), std::string::npos) << listing;
    EXPECT_EQ(listing.find("HOLD MORE DIGITS"), listing.rfind("HOLD MORE DIGITS")) << listing;
    filters::DFileShutdown();
}

// What the data manager cannot carry from an SPSS or SAS source to the
// target, read by the converter for its listing: a weight,
// variable labels where the target has no place for them, a second data
// set; nothing for another format.
TEST(Transfer, SourceNotesNameWhatIsNotKept) {
    InTempDir t;
    const std::string data = std::string(ZOLM_SOURCE_DIR) + "/convert/";
    const std::string xpt = trax_test::slurp(data + "sasxport/tests/data/people.xpt");
    std::string second = xpt.substr(3 * 80);
    second.replace(2 * 80 + 8, 8, "SECOND  ");
    t.write("two.xpt", xpt + second);
    const std::string labels =
        "THE LABELS OF 4 VARIABLES (ID, NAME, SCORE, SHORT) ARE NOT KEPT: THE PACKAGE'S FILE "
        "HAS NO PLACE FOR THEM.";
    const struct {
        std::string file, code, target = "ZOLM";
        std::vector<std::string> notes;
    } cases[] = {
        {data + "spssport/tests/data/people.por",
         "SPSS",
         "ZOLM",
         {"THE LABELS OF 2 VARIABLES (ID, SCORE) ARE NOT KEPT: THE PACKAGE'S FILE HAS NO PLACE FOR THEM."}},
        // Value labels are the data manager's to note: it carries those
        // of numbers as category names.
        {data + "spssport/tests/data/people.por", "SPSS", "SAS", {}},
        {data + "spssport/tests/data/weight.por",
         "SPSS",
         "ZOLM",
         {"THE WEIGHT VARIABLE W IS KEPT AS AN ORDINARY VARIABLE: THE CASES ARE NOT WEIGHTED."}},
        {data + "sasxport/tests/data/people.xpt", "SAS", "ZOLM", {labels}},
        // An SPSS portable file keeps the labels.
        {data + "sasxport/tests/data/people.xpt", "SAS", "SPSS", {}},
        {(t.dir() / "two.xpt").string(),
         "SAS",
         "ZOLM",
         {labels,
          "THE FILE HOLDS MORE THAN ONE DATA SET: ONLY THE FIRST IS CONVERTED; THE DATA SET SECOND AND ANY "
          "AFTER IT ARE LEFT OUT."}},
        {data + "spssport/tests/data/people.por", "WK1", "ZOLM", {}},
        {(t.dir() / "none.xpt").string(), "SAS", "ZOLM", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SourceNotes(c.file, c.code, c.target), c.notes) << c.file << " " << c.target;
}

}  // namespace
