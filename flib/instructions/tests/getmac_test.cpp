#include <gtest/gtest.h>

#include "flib/instructions/reader/source.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/run/flunit.h"
#include "instr_support.h"
#include "platform/kit/base/tests/case_names.h"
#include "testkit/files.h"

using namespace zolm;
using test::Session;

namespace {

// Loads one problem and returns the expanded text as stored again.
struct ForCase {
    const char* what;
    const char* text;
    const char* stored;
};

class Expansion : public ::testing::TestWithParam<ForCase> {};

TEST_P(Expansion, ExpandsTheLoop) {
    Session s;
    s.feed(GetParam().text);
    Session::load();
    std::string got = Session::stored();
    got.erase(0, got.find_first_not_of(' '));
    EXPECT_EQ(got, GetParam().stored) << GetParam().what << "\n" << s.listing;
    EXPECT_TRUE(s.has("--- PROGRAM INSTRUCTIONS AFTER \"FOR %\" EXPANSION ---"));
    EXPECT_EQ(ctlerr().highest, 0) << s.listing;
}

INSTANTIATE_TEST_SUITE_P(
    ForLoops, Expansion,
    ::testing::Values(
        ForCase{"names", "FOR X = A, B. % /VAR NAME = X. %\n/END\n", "/VAR NAME = A. /VAR NAME = B. /END"},
        ForCase{"a TO range", "/PRINT FOR I = 1 TO 3. % C(I) = I. %\n/END\n",
                "/PRINT C(1) = 1. C(2) = 2. C(3) = 3. /END"},
        ForCase{"TO with BY", "/PRINT FOR I = 10 TO 4 BY -3. % N = I. %\n/END\n", "/PRINT N = 10. N = 7. N = 4. /END"},
        ForCase{"a range the wrong way makes nothing", "/PRINT FOR I = 3 TO 1. % N = I. %\n/END\n", "/PRINT /END"},
        ForCase{"reals", "/PRINT FOR R = 0.5, 2. % V = R. %\n/END\n", "/PRINT V = .500000. V = 2. /END"},
        ForCase{"| joins, a longer name stays", "FOR K = 1, 2. % /PLOT NAME = P|K. PK. %\n/END\n",
                "/PLOT NAME = P1. PK. /PLOT NAME = P2. PK. /END"},
        ForCase{"several symbols", "FOR X = A, B; Y IS 1, 2. % /VAR X = Y|X. %\n/END\n",
                "/VAR A = 1A. /VAR B = 2B. /END"},
        ForCase{"quoted symbol and element", "FOR 'S' ARE 'ONE', TWO. % /P T = 'S'. %\n/END\n",
                "/P T = ONE. /P T = TWO. /END"},
        ForCase{"case does not matter", "for x = a. % /var name = X. %\n/END\n", "/var name = a. /END"},
        // A number beyond what a value holds is copied as written, for the
        // reader of the copy to refuse, never as the missing code; a tiny
        // one is the nearest value held.
        ForCase{"numbers beyond the values held", "/VAR FOR M = -1E99, 1E-99, 2E-2, 1E999. % MIN = M. %\n/END\n",
                "/VAR MIN = -1E99. MIN = 0. MIN = .020000. MIN = 1E999. /END"},
        ForCase{"a range beyond the values held", "/VAR FOR M = 2E38 TO 5E38 BY 2E38. % MIN = M. %\n/END\n",
                "/VAR MIN = 2000E35. MIN = 4E+38. /END"}),
    kit_test::case_names([](const ForCase& c) { return std::string(c.what); }));

// A body that holds a whole problem, END and all: the load ends with the
// "%" that closes the body, on the END's line or beginning the next line
// that holds a word, and each copy is loaded as a problem of its own; the
// text after the loop follows them.
TEST(Expansion, BodyHoldingWholeProblemsLoadsEveryCopy) {
    for (const char* text : {"FOR T = 4, 5. % /PROBLEM TITLE = 'RUN'. /PRINT LINESIZE = T. /END %\n/FINISH\n",
                             "FOR T = 4, 5. % /PROBLEM TITLE = 'RUN'. /PRINT LINESIZE = T. /END % /FINISH\n",
                             "FOR T = 4, 5. %\n/PROBLEM TITLE = 'RUN'.\n/PRINT LINESIZE = T.\n/END\n%\n/FINISH\n",
                             "FOR T = 4, 5. % /PROBLEM TITLE = 'RUN'. /PRINT LINESIZE = T. /END\n\n  % /FINISH\n"}) {
        Session s;
        s.feed(text);
        for (const char* size : {"4", "5"}) {
            EXPECT_EQ(Session::load(), "PROBLEM") << text << s.listing;
            EXPECT_NE(Session::stored().find(std::string("LINESIZE = ") + size + ". /END"), std::string::npos)
                << text << Session::stored();
        }
        EXPECT_EQ(Session::load(), "FINISH") << text << s.listing;
        EXPECT_FALSE(s.has("IMPROPER USE OF % SIGN")) << s.listing;
        EXPECT_FALSE(s.has("A FOR-%-LOOP ENDS AT THE END")) << s.listing;
        EXPECT_EQ(ctlerr().highest, 0) << s.listing;
    }
}

// A body still open at an END that another word follows is closed at the
// END with the note, as is one whose instructions end there: the word
// after it starts the next problem, and the end is met as the end.
TEST(Expansion, BodyLeftOpenAtEndIsClosedThere) {
    for (const char* text : {"FOR T = 4, 5. % /PROBLEM TITLE = 'RUN'. /PRINT LINESIZE = T. /END\n/FINISH\n",
                             "FOR T = 4, 5. % /PROBLEM TITLE = 'RUN'. /PRINT LINESIZE = T. /END\n"}) {
        Session s;
        s.feed(text);
        for (int copy = 0; copy < 2; ++copy) EXPECT_EQ(Session::load(), "PROBLEM") << text << s.listing;
        EXPECT_TRUE(s.has("A FOR-%-LOOP ENDS AT THE END")) << s.listing;
        EXPECT_FALSE(s.has("NEITHER AN 'END' NOR A 'FINISH'")) << s.listing;
    }
}

// Header errors: the message and the correct form, and the problem skipped.
struct HeaderError {
    const char* text;
    const char* message;
};

class ExpansionError : public ::testing::TestWithParam<HeaderError> {};

TEST_P(ExpansionError, ReportsAndSkips) {
    Session s;
    s.feed(std::string(GetParam().text) + "\n/END\n/PROBLEM TITLE='NEXT'.\n/END\n");
    EXPECT_EQ(Session::load(), "PROBLEM");
    EXPECT_EQ(Session::stored(), "/PROBLEM TITLE='NEXT'. /END");
    EXPECT_TRUE(s.has(std::string(" ***  ERROR  *** ") + GetParam().message + "\n" + std::string(17, ' ') +
                      "\" FOR SYMBOL=LIST. % ...TEXT TO BE COPIED... % \"\n"))
        << s.listing;
}

INSTANTIATE_TEST_SUITE_P(
    Headers, ExpansionError,
    ::testing::Values(HeaderError{"FOR 5 = A. % X %", "SYMBOL MUST BE A NAME OR A LITERAL IN"},
                      HeaderError{"FOR X A, B. % X %", "MISSING =, IS, OR ARE AFTER SYMBOL IN"},
                      HeaderError{"FOR X = A, *. % X %", "LIST CONTAINS A SPECIAL CHARACTER IN"},
                      HeaderError{"FOR X = A, B; Y = 1, 2, 3. % X Y %", "LIST LENGTHS ARE UNEQUAL IN"},
                      HeaderError{"FOR X = A B. % X %", "LIST ELEMENTS ARE NOT SEPARATED BY , IN"},
                      HeaderError{"FOR X = 1 TO 3 TO 4. % X %", "2 \"TO\", OR \"BY\" WITHOUT \"TO\" IN LIST OF"},
                      HeaderError{"FOR X = A BY 2. % X %", "2 \"TO\", OR \"BY\" WITHOUT \"TO\" IN LIST OF"},
                      // Ranges with an absurd count of numbers, either way.
                      HeaderError{"FOR K = 1 TO -1E30. % K %", "2 \"TO\", OR \"BY\" WITHOUT \"TO\" IN LIST OF"},
                      HeaderError{"FOR K = 1 TO 3 BY 0. % K %", "2 \"TO\", OR \"BY\" WITHOUT \"TO\" IN LIST OF"},
                      HeaderError{"FOR K = 1 TO 1E30 BY 1E-30. % K %", "2 \"TO\", OR \"BY\" WITHOUT \"TO\" IN LIST OF"},
                      HeaderError{"/PRINT LINESIZE = 80 % 3.", "IMPROPER USE OF % SIGN. CORRECT FORM IS"}),
    kit_test::case_names([](const HeaderError& c) { return std::string(c.text); }));

TEST(Expansion, OpenBodyAtTheEndAsksToContinue) {
    Session s;
    // An interactive run in which the question is answered no.
    QINTER() = true;
    std::string screen;
    services().runtime.screen_write = [&](std::string_view text) { screen += text; };
    services().runtime.read_record = [](std::int32_t) -> std::optional<std::string> { return "N"; };
    s.feed("/PROBLEM FOR X = A. % /P N = X.\n/END\n");
    EXPECT_THROW(Session::load(), StopRun);
    EXPECT_EQ(screen.find("    CONTINUE THIS PROBLEM ?" + std::string(13, ' ') + " (Y/N)  \x10"), 0U) << screen;
    EXPECT_TRUE(s.has(" *** N O T E *** A FOR-%-LOOP ENDS AT THE END OF THE INSTRUCTIONS LISTED ABOVE.\n" +
                      std::string(17, ' ') + "IF THIS IS NOT WHAT YOU INTENDED, CHECK FOR A MISSING % SIGN.\n"));
}

// A loop left open inside a problem, continued by the answer yes (or, in a
// batch run, closed with the note alone), closes before the problem's END
// or FINISH: every copy is in the problem, and the END is not copied.
TEST(Expansion, OpenBodyContinuedClosesBeforeTheProblemsEnd) {
    const struct {
        bool interactive;
        const char* text;
        const char* stored;
    } cases[] = {
        {true, "/TRANSFORM FOR I = 1 TO 2. % V|I = A * I.\n/END\n", "/TRANSFORM V1 = A * 1. V2 = A * 2. /END"},
        {false, "/TRANSFORM FOR I = 1 TO 2. % V|I = A * I.\n/END\n", "/TRANSFORM V1 = A * 1. V2 = A * 2. /END"},
        {false, "/PROBLEM. /VAR FOR X = A, B. % MIN(X) = 0. /FINISH\n",
         "/PROBLEM. /VAR MIN(A) = 0. MIN(B) = 0. /FINISH/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Session s;
        QINTER() = c.interactive;
        services().runtime.screen_write = [](std::string_view) {};
        services().runtime.read_record = [](std::int32_t) -> std::optional<std::string> { return "Y"; };
        s.feed(c.text);
        Session::load();
        std::string got = Session::stored();
        got.erase(0, got.find_first_not_of(' '));
        while (got.find("  ") != std::string::npos) got.replace(got.find("  "), 2, " ");
        EXPECT_EQ(got, c.stored) << s.listing;
        EXPECT_TRUE(s.has("A FOR-%-LOOP ENDS AT THE END OF THE INSTRUCTIONS LISTED ABOVE.")) << s.listing;
    }
}

// The macro file is read from its start on the macro unit, through the unit
// table, at every INCLUDE.
TEST(Expansion, IncludeInsertsTheMacroLines) {
    Session s;
    testkit::TempDir dir{"zolm-macro"};
    std::string seq = "MYMACRO /PRINT LINESIZE=80.";
    seq.resize(72, ' ');
    seq += "00000010";
    dir.put("mac.txt", seq + "\r\nOTHER   /SAVE X=1.\nmymacro  PAGESIZE=59. # note\nMYMACRO  LEVEL=2.\n");
    FLINIT(kStandardUnits, kMaxKinds);
    std::string name = dir / "mac.txt";
    std::int32_t unit = -1;
    ASSERT_TRUE(FLOPEN(name, 7, 2, unit));
    pcunits().macro_unit() = unit;
    s.feed("/PROBLEM TITLE='T'.\nINCLUDE MYMACRO\n/END\n/PROBLEM. INCL OTHER\n/END\n");
    Session::load();
    EXPECT_EQ(Session::stored(), "/PROBLEM TITLE='T'. /PRINT LINESIZE=80. PAGESIZE=59. LEVEL=2. /END") << s.listing;
    Session::load();
    EXPECT_EQ(Session::stored(), "/PROBLEM. /SAVE X=1. /END") << s.listing;
}

// An INCLUDE in a loop's body is in every copy: the macro's lines take its
// place before the body is copied, the loop's symbols replaced in them as
// in the rest of the body; an INCLUDE in front of the loop is not copied.
TEST(Expansion, IncludeInALoopIsInEveryCopy) {
    Session s;
    testkit::TempDir dir{"zolm-macro"};
    dir.put("mac.txt", "MYMAC   /TRANSFORM Z|K = VA + K.\nHEAD    /PRINT LINESIZE=80.\n");
    FLINIT(kStandardUnits, kMaxKinds);
    std::string name = dir / "mac.txt";
    std::int32_t unit = -1;
    ASSERT_TRUE(FLOPEN(name, 7, 2, unit));
    pcunits().macro_unit() = unit;
    s.feed("/PROBLEM. INCLUDE HEAD FOR K = 1, 2. % INCLUDE MYMAC /SAVE X=K. %\n/END\n");
    Session::load();
    std::string got = Session::stored();
    while (got.find("  ") != std::string::npos) got.replace(got.find("  "), 2, " ");
    EXPECT_EQ(got,
              "/PROBLEM. /PRINT LINESIZE=80. /TRANSFORM Z1 = VA + 1. /SAVE X=1. /TRANSFORM Z2 = VA + 2. /SAVE X=2. "
              "/END")
        << s.listing;
    EXPECT_EQ(ctlerr().highest, 0) << s.listing;
}

// A sequence number is the digits (at most 8) that end a macro line after a
// blank, wherever the line ends; a number written into the text stays.
TEST(Expansion, IncludeDropsTheSequenceNumberAtTheEndOfAShortLine) {
    struct Case {
        const char* line;
        const char* stored;
    };
    for (const Case& c :
         {Case{"MYMACRO /PRINT LINESIZE=80.   00000010", "/PROBLEM. /PRINT LINESIZE=80. /END"},
          Case{"MYMACRO /PRINT LINESIZE=80. 10", "/PROBLEM. /PRINT LINESIZE=80. /END"},
          Case{"MYMACRO /PRINT LINESIZE=80.", "/PROBLEM. /PRINT LINESIZE=80. /END"},
          Case{"MYMACRO /PRINT LINESIZE=80. 123456789", "/PROBLEM. /PRINT LINESIZE=80. 123456789 /END"}}) {
        Session s;
        testkit::TempDir dir{"zolm-macro"};
        dir.put("mac.txt", std::string(c.line) + "\n");
        FLINIT(kStandardUnits, kMaxKinds);
        std::string name = dir / "mac.txt";
        std::int32_t unit = -1;
        ASSERT_TRUE(FLOPEN(name, 7, 2, unit));
        pcunits().macro_unit() = unit;
        s.feed("/PROBLEM. INCLUDE MYMACRO\n/END\n");
        Session::load();
        EXPECT_EQ(Session::stored(), c.stored) << c.line;
    }
}

TEST(Expansion, MissingMacroIsReported) {
    for (const bool file : {false, true}) {
        Session s;
        testkit::TempDir dir{"zolm-macro"};
        if (file) {
            dir.put("mac.txt", "OTHER   /SAVE X=1.\n");
            FLINIT(kStandardUnits, kMaxKinds);
            std::string name = dir / "mac.txt";
            std::int32_t unit = -1;
            ASSERT_TRUE(FLOPEN(name, 7, 2, unit));
            pcunits().macro_unit() = unit;
        }
        s.feed("INCL NOSUCH\n/END\n");
        EXPECT_THROW(Session::load(), StopRun);
        EXPECT_TRUE(s.has(" *** ERROR   *** MACRO NOSUCH IS NOT ON THE MACRO FILE.\n")) << s.listing;
    }
}

// A missing macro in a loop's body is reported once, however many copies
// the loop makes, and the problem is not run.
TEST(Expansion, MissingMacroInALoopIsReportedOnce) {
    Session s;
    s.feed("FOR K = 1, 2. % INCL NOSUCH %\n/END\n");
    EXPECT_THROW(Session::load(), StopRun);
    const std::string message = " *** ERROR   *** MACRO NOSUCH IS NOT ON THE MACRO FILE.\n";
    const auto at = s.listing.find(message);
    ASSERT_NE(at, std::string::npos) << s.listing;
    EXPECT_EQ(s.listing.find(message, at + 1), std::string::npos) << s.listing;
}

// A person's files (the macro file, the editor's run file) may be UTF-8:
// "Caf\xC3\xA9" is read as the four PC-set characters "Caf\x82". The
// expansion's scratch file holds the PC set already: its "\xC3\xA9" (two
// box characters) stays two characters.
TEST(Expansion, FilesAreReadIntoThePcSetAndTheScratchFileAsItIs) {
    Session s;
    testkit::TempDir dir{"zolm-macro"};
    dir.put("mac.txt", "MYMACRO /PROBLEM TITLE='Caf\xC3\xA9'.\n");
    FLINIT(kStandardUnits, kMaxKinds);
    std::string name = dir / "mac.txt";
    std::int32_t unit = -1;
    ASSERT_TRUE(FLOPEN(name, 7, 2, unit));
    pcunits().macro_unit() = unit;
    s.feed("INCLUDE MYMACRO\n/END\nFOR X = A. % /PROBLEM TITLE='\xC3\xA9 X'. %\n/END\n");
    Session::load();
    EXPECT_EQ(Session::stored(), "/PROBLEM TITLE='Caf\x82'. /END") << s.listing;
    Session::load();
    EXPECT_EQ(Session::stored(), " /PROBLEM TITLE='\xC3\xA9 X'. /END") << s.listing;

    dir.put("run.txt", "\xEF\xBB\xBF/PROBLEM TITLE='Caf\xC3\xA9'.\r\n/PROBLEM TITLE='Jos\x82'.\n");
    kit::File f;
    ASSERT_TRUE(f.open(dir / "run.txt", kit::Access::read).ok);
    TextSource run(std::move(f));
    EXPECT_EQ(run.next().text, "/PROBLEM TITLE='Caf\x82'.");
    EXPECT_EQ(run.next().text, "/PROBLEM TITLE='Jos\x82'.") << "PC-set bytes stay";
}

TEST(Expansion, ExpandedTextGoesThroughAScratchFile) {
    Session s;
    s.feed("FOR X = A, B. % /VAR NAME = X. %\n/END\n/PROBLEM TITLE='NEXT'.\n/END\n");
    Session::load();
    EXPECT_EQ(instruction_units().stack.size(), 1u);
    EXPECT_EQ(Session::load(), "PROBLEM");
    EXPECT_TRUE(instruction_units().stack.empty());  // the scratch file was used up
    EXPECT_EQ(Session::stored(), "/PROBLEM TITLE='NEXT'. /END");
}

TEST(Expansion, ALongLoopIsNotCutInsideATitle) {
    Session s;
    const std::string title(70, 'T');
    s.feed("FOR X = A, B. % /PROBLEM TITLE='" + title + " X'. %\n/END\n");
    Session::load();
    EXPECT_EQ(Session::stored(), " /PROBLEM TITLE='" + title + " X'. /PROBLEM TITLE='" + title + " X'. /END");
}

}  // namespace
