/*
 * Tests the instruction loader LODBUF through the Session harness. Each test queues instruction
 * lines, keyboard lines or a run file, calls load, and checks the stored problem text, the
 * paragraph index, the reader and error records and the captured listing. Tests that expect the
 * run to end catch StopRun and check its routine and code. Hooks in services() are replaced per
 * test to model batch, interactive, terminal and editor runs. The Session resets the library when
 * it is built and when it is destroyed, so each test starts from fresh records.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <unistd.h>

#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/lodbuf.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "instr_support.h"
#include "platform/kit/base/tests/case_names.h"
#include "platform/units/units.h"

using namespace zolm;
using test::Session;

namespace {

// How one line is stored.
struct StoreCase {
    // Names the case in failure messages and, through case_names, in the test's own name.
    const char* what;
    const char* line;
    // Expected stored text up to, but not including, the "/END" that the test appends.
    const char* stored;
};

class LoaderStore : public ::testing::TestWithParam<StoreCase> {};

// Each line is followed by "/END" on a line of its own, and the stored text joins lines with one
// blank, so every expected value ends in a blank. For example, "/PROBLEM TITLE='X'. # a note" is
// stored as "/PROBLEM TITLE='X'. /END".
TEST_P(LoaderStore, StoresTheLine) {
    Session s;
    s.feed(std::string(GetParam().line) + "\n/END\n");
    s.load();
    EXPECT_EQ(Session::stored(), std::string(GetParam().stored) + "/END") << GetParam().what;
}

// Runs of blanks outside quotes fold to one, but inside quotes they are kept ('A  B'). A "#"
// starts a comment only outside single, doubled or grave-accent quotes. Tabs count as blanks.
INSTANTIATE_TEST_SUITE_P(
    Lines, LoaderStore,
    ::testing::Values(
        StoreCase{"blank folding", "/PROBLEM   TITLE  =   'A  B'.   ", "/PROBLEM TITLE = 'A  B'. "},
        StoreCase{"comment outside quotes", "/PROBLEM TITLE='X'. # a note", "/PROBLEM TITLE='X'. "},
        StoreCase{"hash inside quotes", "/PROBLEM TITLE='NO. #5'.", "/PROBLEM TITLE='NO. #5'. "},
        StoreCase{"doubled quote", "/PROBLEM TITLE='IT''S #1'.", "/PROBLEM TITLE='IT''S #1'. "},
        StoreCase{"grave accent quotes", "/PROBLEM TITLE=`A  #B`.", "/PROBLEM TITLE=`A  #B`. "},
        StoreCase{"tabs are blanks", "/PROBLEM\t\tTITLE='T'.", "/PROBLEM TITLE='T'. "},
        StoreCase{"line past column 80 kept whole",
                  "/PROBLEM TITLE='0123456789012345678901234567890123456789012345678901234567890123456789XY'.",
                  "/PROBLEM TITLE='0123456789012345678901234567890123456789012345678901234567890123456789XY'. "}),
    kit_test::case_names([](const StoreCase& c) { return std::string(c.what); }));

// Three paragraphs are indexed: PROBLEM, INPUT and END. The lpnm entries are 1-based positions in
// the stored text, hence the -1 before substr. A load_status of 0 follows a normal END.
TEST(Loader, IndexesParagraphsAndEndsAtEnd) {
    Session s;
    s.feed("/PROBLEM TITLE='T'.\n/INPUT VARIABLES=2.\n/END\n");
    EXPECT_EQ(Session::load(), "PROBLEM");
    const auto& b = pbuf();
    ASSERT_EQ(b.ppnm.size(), 3u);
    EXPECT_EQ(name_view(b.ppnm[1]), "INPUT");
    EXPECT_EQ(b.lpnm[0], 1);
    EXPECT_EQ(Session::stored().substr(static_cast<std::size_t>(b.lpnm[1] - 1), 6), "/INPUT");
    EXPECT_EQ(ctlrdr().npara, 3);
    EXPECT_EQ(ctlrdr().load_status, 0);
}

// Both lines are 80 columns with digits in 73-80. The loader treats them as sequence numbers, sets
// pcunits()[4] to 72 and drops those columns from every line, as the stored text shows. The note
// wraps in the listing, with continuation lines indented 17 blanks.
TEST(Loader, SequenceColumnsSetTheLineLengthTo72) {
    Session s;
    std::string first = "/PROBLEM TITLE='T'.";
    first.resize(72, ' ');
    first += "00000010";
    std::string second = "/END";
    second.resize(72, ' ');
    second += "00000020";
    s.feed(first + "\n" + second + "\n");
    Session::load();
    EXPECT_EQ(pcunits()[4], 72);
    EXPECT_EQ(Session::stored(), "/PROBLEM TITLE='T'. /END");
    EXPECT_TRUE(
        s.has(" *** N O T E *** COLUMNS 73 THROUGH 80 OF THE FIRST LINE OF INSTRUCTIONS CONTAIN DIGITS.  "
              "THE LENGTH OF INSTRUCTIONS IS ASSUMED TO\n" +
              std::string(17, ' ') + "BE\n " + std::string(17, ' ') + "  72\n"));
}

// The digits "80" end before column 80, so they are not sequence columns and the line length stays
// 80.
TEST(Loader, FirstLineEndingInDigitsBeforeColumn80KeepsThem) {
    Session s;
    s.feed("/PRINT LINESIZE=80.\n/END\n");
    Session::load();
    EXPECT_EQ(pcunits()[4], 80);
    EXPECT_EQ(Session::stored(), "/PRINT LINESIZE=80. /END");
}

// Text after /END on the same line is kept for the next load. That load stores it with its leading
// blank and writes "(CONTINUED FROM ABOVE)", and ncont counts such continuations.
TEST(Loader, TextAfterEndStartsTheNextProblem) {
    Session s;
    s.feed("/PROBLEM TITLE='ONE'. /END /PROBLEM TITLE='TWO'.\n/END\n");
    EXPECT_EQ(Session::load(), "PROBLEM");
    EXPECT_EQ(Session::stored(), "/PROBLEM TITLE='ONE'. /END");
    EXPECT_EQ(Session::load(), "PROBLEM");
    EXPECT_EQ(Session::stored(), " /PROBLEM TITLE='TWO'. /END");
    EXPECT_TRUE(s.has(std::string(23, ' ') + "(CONTINUED FROM ABOVE)"));
    EXPECT_EQ(ctlrdr().ncont, 1);
}

// FINISH is stored with a slash straight after it and no blank.
TEST(Loader, FinishIsFollowedByASlash) {
    Session s;
    s.feed("/FINISH\n");
    EXPECT_EQ(Session::load(), "FINISH");
    EXPECT_EQ(Session::stored(), "/FINISH/");
}

// Transformation paragraphs: where "/" and "$" end them.
struct TransformCase {
    const char* text;
    // Only the numbered counts matter: the test checks npara against this value.
    std::int32_t paragraphs;  // indexed, END included
};

class LoaderTransform : public ::testing::TestWithParam<TransformCase> {};

// Slashes used as division (A/B, A/(B)), a "$" inside F($ A), and "/" or "$" inside quotes must
// not end the paragraph. Each case must give exactly the expected paragraph count and no MISTAKE
// message.
TEST_P(LoaderTransform, FindsTheParagraphEnd) {
    Session s;
    s.feed(std::string(GetParam().text) + "\n/END\n");
    Session::load();
    EXPECT_EQ(ctlrdr().npara, GetParam().paragraphs) << GetParam().text;
    EXPECT_FALSE(s.has("MISTAKE")) << s.listing;
}

INSTANTIATE_TEST_SUITE_P(Ends, LoaderTransform,
                         ::testing::Values(TransformCase{"/TRANSFORM X = A/B./", 2},
                                           TransformCase{"/TRANSFORM X = A/B. /INPUT VARIABLES=2.", 3},
                                           TransformCase{"/TRANSFORM X = 4./ /INPUT VARIABLES=2.", 3},
                                           TransformCase{"/TRANSFORM X = A/B; Y = C / D ; /INPUT V=2.", 3},
                                           TransformCase{"/TRANSFORM X = F($ A). $ /INPUT V=2.", 3},
                                           TransformCase{"/TRANSFORM T = '/$/'. /INPUT V=2.", 3},
                                           TransformCase{"/INPUT V=2. /TRANSFORM X = A/(B). Y = C. /VARIABLE NAME=X.",
                                                         4}),
                         kit_test::case_names([](const TransformCase& c) { return std::string(c.text); }));

// The unclosed parenthesis is reported with a MISTAKE and highest error level 2. That is below the
// Session's level-3 cut-off, so the load goes on.
TEST(Loader, UnbalancedParenthesesInATransformation) {
    Session s;
    s.feed("/TRANSFORM X = (A + B./\n/END\n");
    Session::load();
    EXPECT_TRUE(s.has(" *** MISTAKE *** SOMEWHERE IN THE TRANSFOR PARAGRAPH THE\n" + std::string(17, ' ') +
                      "PARENTHESES ARE NOT BALANCED.  BECAUSE OF THIS THE END\n" + std::string(17, ' ') +
                      "OF THIS PARAGRAPH MAY NOT HAVE BEEN CORRECTLY LOCATED.\n"))
        << s.listing;
    EXPECT_EQ(ctlerr().highest, 2);
}

// The second TRANSFORM is ignored with a warning. Entry 0 keeps start 1, the position of the first
// paragraph.
TEST(Loader, TransformationGivenTwiceUsesTheFirst) {
    Session s;
    s.feed("/TRANSFORM X = 1./\n/TRANSFORM X = 2./\n/END\n");
    Session::load();
    EXPECT_TRUE(s.has(" *** WARNING *** TRANSFOR PARAGRAPH APPEARS TWICE.  ONLY THE FIRST IS USED."));
    EXPECT_EQ(tranbk().entry[0].start, 1);
}

// After two problems the input is exhausted. The third load writes END OF INSTRUCTIONS, sets
// end_of_instructions and throws StopRun from LODBUF with code 0, so a normal end arrives as an
// exception, not a return value.
TEST(Loader, EndOfInstructionsEndsTheRunInOrder) {
    Session s;
    s.feed("/PROBLEM TITLE='ONE'.\n/END\n/PROBLEM TITLE='TWO'.\n/END\n");
    EXPECT_EQ(Session::load(), "PROBLEM");
    EXPECT_EQ(Session::load(), "PROBLEM");
    try {
        Session::load();
        FAIL() << "the run should have stopped";
    } catch (const StopRun& stop) {
        EXPECT_EQ(stop.routine(), "LODBUF");
        EXPECT_EQ(stop.code(), 0);
    }
    EXPECT_TRUE(s.has("\n END OF INSTRUCTIONS\n"));
    EXPECT_TRUE(probop().end_of_instructions);
}

// With no END and the Session's decision, the problem is not accepted. The checklist and the
// END-PARAGRAPH error are written before StopRun is thrown.
TEST(Loader, MissingEndInABatchRunGivesTheChecklist) {
    Session s;
    s.feed("/PROBLEM TITLE='ONE'.\n/INPUT VARIABLES=2.\n");
    EXPECT_THROW(Session::load(), StopRun);
    EXPECT_TRUE(
        s.has(" *** ERROR IN INSTRUCTIONS\n"
              " NEITHER AN 'END' NOR A 'FINISH' PARAGRAPH HAS BEEN FOUND.\n"
              " CHECK FOR THESE POSSIBLE MISTAKES:\n"))
        << s.listing;
    EXPECT_TRUE(s.has(" ***  ERROR  *** END-PARAGRAPH NOT FOUND.\n"));
}

// A decision that always goes on accepts the problem as read, with no END in the stored text.
TEST(Loader, MissingEndAcceptedWhenTheDecisionGoesOn) {
    Session s;
    services().instructions.iuserr = [](std::int32_t) { return 1; };
    s.feed("/PROBLEM TITLE='ONE'.\n");
    EXPECT_EQ(Session::load(), "PROBLEM");
    EXPECT_EQ(Session::stored(), "/PROBLEM TITLE='ONE'. ");
}

// An interactive run whose file ends early asks for more at the ZOLM> prompt. The typed /END is
// appended to the stored text and completes the problem.
TEST(Loader, UnfinishedFileInAnInteractiveRunGoesOnAtTheKeyboard) {
    Session s;
    QINTER() = true;
    services().instructions.iuserr = [](std::int32_t) { return 1; };
    std::deque<std::string> typed{"/END"};
    services().runtime.keyboard_line = [&]() -> std::optional<std::string> {
        if (typed.empty()) return std::nullopt;
        auto l = typed.front();
        typed.pop_front();
        return l;
    };
    s.feed("/PROBLEM TITLE='ONE'.\n");
    EXPECT_EQ(Session::load(), "PROBLEM");
    EXPECT_EQ(Session::stored(), "/PROBLEM TITLE='ONE'. /END");
    EXPECT_TRUE(
        s.has(" ***  ERROR  *** THE END OF YOUR INSTRUCTIONS HAS NOT BEEN FOUND.  YOU MAY TYPE MORE INSTRUCTIONS, "
              "BUT BE SURE THAT THEY END WITH\n " +
              std::string(17, ' ') + "/END\n"))
        << s.listing;
    EXPECT_TRUE(s.has("ZOLM>"));
}

// The file ends with a quotation still open, which is an error that stops the run.
TEST(Loader, FileEndingInsideAQuotationMark) {
    Session s;
    s.feed("/PROBLEM TITLE='ONE.\n");
    EXPECT_THROW(Session::load(), StopRun);
    EXPECT_TRUE(
        s.has(" ***  ERROR  *** INSTRUCTIONS END INSIDE A QUOTATION MARK.  INSERT A CLOSING QUOTATION MARK.\n"));
}

// The read hook reports an error once the queued lines run out. The run stops with code 4 and
// writes no END OF INSTRUCTIONS, so a failed read is not taken as the end of input.
TEST(Loader, ReadErrorIsAnErrorNotTheEnd) {
    Session s;
    s.feed("/PROBLEM TITLE='ONE'.\n");
    s.read_error = true;
    try {
        Session::load();
        FAIL() << "the run should have stopped";
    } catch (const StopRun& stop) {
        EXPECT_EQ(stop.code(), 4);
    }
    EXPECT_TRUE(s.has("THE INSTRUCTIONS CANNOT BE READ."));
    EXPECT_FALSE(s.has("END OF INSTRUCTIONS"));
}

// Tokens before the first paragraph are skipped with a warning that includes an example line, and
// the following PROBLEM loads normally.
TEST(Loader, BadTokenBeforeTheFirstParagraphIsSkipped) {
    Session s;
    s.feed("1 2 / 3 4\n/PROBLEM TITLE='T'.\n/END\n");
    EXPECT_EQ(Session::load(), "PROBLEM");
    EXPECT_EQ(Session::stored(), "/PROBLEM TITLE='T'. /END");
    EXPECT_TRUE(s.has(" *** WARNING *** BAD PUNCTUATION OR PARAGRAPH NAME AT OR BEFORE\n"));
    EXPECT_TRUE(s.has("\n    /TRANS USE = KASE LE 100./\n"));
}

// "/ 5" is a bad paragraph name inside a problem that has already begun. The listing shows the
// text read so far and then the offending "/ 5". The next PROBLEM loads cleanly afterwards.
TEST(Loader, BadParagraphNameLaterSkipsTheProblem) {
    Session s;
    s.feed("/PROBLEM TITLE='T'. / 5 X.\n/END\n/PROBLEM TITLE='U'.\n/END\n");
    // The problem is skipped; what was not yet read of it is loaded next.
    EXPECT_EQ(Session::load(), "END");
    EXPECT_TRUE(s.has(" ***  ERROR  *** BAD PUNCTUATION OR PARAGRAPH NAME AT OR BEFORE\n"));
    EXPECT_TRUE(s.has("\n /PROBLEM TITLE='T'.\n  / 5\n")) << s.listing;
    EXPECT_EQ(Session::load(), "PROBLEM");
    EXPECT_EQ(Session::stored(), "/PROBLEM TITLE='U'. /END");
}

// A 40000-character token keeps the problem from finishing. It is reported as END-PARAGRAPH NOT
// FOUND, the problem is skipped, and the loader returns the END that follows.
TEST(Loader, OverlongNameIsAnUnfinishedProblem) {
    Session s;
    s.feed("/PROBLEM TITLE=" + std::string(40000, 'A') + ".\n/END\n");
    EXPECT_EQ(Session::load(), "END");  // the problem was skipped
    EXPECT_TRUE(s.has(" ***  ERROR  *** END-PARAGRAPH NOT FOUND.\n"));
}

// Lines beginning with "!".
TEST(Loader, CommandLinesInAFileAreRefused) {
    // Even with a terminal, "!" lines from a file are neither run nor used to enter the editor.
    // The whole listing must be exactly the two warnings, so nothing else may be written.
    Session s;
    bool ran = false;
    services().instructions.run_command = [&](std::string_view) { ran = true; };
    services().instructions.terminal = [] { return true; };
    s.feed("!E\n/PROBLEM TITLE='T'.\n!rm -rf x\n/END\n");
    EXPECT_EQ(Session::load(), "PROBLEM");
    EXPECT_FALSE(ran);
    EXPECT_EQ(runflg().editmode, 0);
    EXPECT_EQ(Session::stored(), "/PROBLEM TITLE='T'. /END");
    // One warning for each of the two lines.
    const std::string warning =
        " *** WARNING *** A LINE THAT BEGINS WITH ! IS A COMMAND ONLY WHEN TYPED AT THE ZOLM> PROMPT.\n" +
        std::string(17, ' ') + "THE LINE IS NOT USED.\n";
    EXPECT_EQ(s.listing, warning + warning);
}

// With keyboard input and a terminal but no file lines, the loader writes the "No more ZOLM
// instructions" prompt. It passes "!ls -l" to run_command without the "!" and then reads the
// problem from the keyboard.
TEST(Loader, TypedCommandsRunAtATerminal) {
    Session s;
    std::deque<std::string> typed{"!ls -l", "/PROBLEM TITLE='T'.", "/END"};
    std::vector<std::string> ran;
    services().runtime.keyboard_line = [&]() -> std::optional<std::string> {
        if (typed.empty()) return std::nullopt;
        auto l = typed.front();
        typed.pop_front();
        return l;
    };
    services().instructions.keyboard_input = [] { return true; };
    services().instructions.terminal = [] { return true; };
    services().instructions.run_command = [&](std::string_view c) { ran.emplace_back(c); };
    EXPECT_EQ(Session::load(), "PROBLEM");
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], "ls -l");
    EXPECT_TRUE(
        s.has(" No more ZOLM instructions.\n"
              " Type ZOLM instructions, !E to enter the ZOLM editor, or !system_command.\n"));
    EXPECT_TRUE(s.has("ZOLM>"));
}

// At a terminal, "!E" calls zolmle with units 10 and at least 10 lines. Its return of -1 ends the
// run with StopRun, leaving editmode at 1 and qinter set.
TEST(Loader, TypedEditCommandEntersTheEditor) {
    Session s;
    std::deque<std::string> typed{"!E"};
    services().runtime.keyboard_line = [&]() -> std::optional<std::string> {
        if (typed.empty()) return std::nullopt;
        auto l = typed.front();
        typed.pop_front();
        return l;
    };
    services().instructions.keyboard_input = [] { return true; };
    services().instructions.terminal = [] { return true; };
    int calls = 0;
    services().instructions.zolmle = [&](std::int32_t units, std::int32_t lines) {
        ++calls;
        EXPECT_EQ(units, 10);
        EXPECT_GE(lines, 10);
        return -1;  // the user left the editor: end of the run
    };
    EXPECT_THROW(Session::load(), StopRun);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(runflg().editmode, 1);
    EXPECT_TRUE(probop().qinter);
}

// No terminal hook is set, so "!E" is refused as a command and zolmle is never called. The next
// typed line, /END, is what the load returns.
TEST(Loader, TypedEditCommandWithoutATerminalIsRefused) {
    Session s;
    std::deque<std::string> typed{"!E", "/END"};
    services().runtime.keyboard_line = [&]() -> std::optional<std::string> {
        if (typed.empty()) return std::nullopt;
        auto l = typed.front();
        typed.pop_front();
        return l;
    };
    services().instructions.keyboard_input = [] { return true; };
    int calls = 0;
    services().instructions.zolmle = [&](std::int32_t, std::int32_t) { return ++calls, -1; };
    EXPECT_EQ(Session::load(), "END");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(s.has("IS A COMMAND ONLY WHEN TYPED"));
}

// With editmode 1 and zolmle returning 2, the loader reads the file named by run_file. The stored
// text holds no carriage returns from the CRLF line ends.
TEST(Loader, EditorRoadReadsTheRunFile) {
    Session s;
    const std::string name = testing::TempDir() + "zolm_runfile_" + std::to_string(::getpid()) + ".txt";
    {
        FILE* f = std::fopen(name.c_str(), "w");
        std::fputs("/PROBLEM TITLE='ED'.\r\n/END\r\n", f);
        std::fclose(f);
    }
    runflg().editmode = 1;
    services().instructions.zolmle = [](std::int32_t, std::int32_t) { return 2; };
    services().instructions.run_file = [&] { return name; };
    EXPECT_EQ(Session::load(), "PROBLEM");
    EXPECT_EQ(Session::stored(), "/PROBLEM TITLE='ED'. /END");
    std::remove(name.c_str());
}

// A run file whose line never ends stops the run with the file's name; it
// is not read on for ever.
TEST(Loader, RunFileLineLongerThanTheLimitStopsTheRun) {
    // The file is a single line of kMaxLine + 1 characters with no line end. Reading it must stop
    // with code 4 rather than read on indefinitely.
    Session s;
    const std::string name = testing::TempDir() + "zolm_longline_" + std::to_string(::getpid()) + ".txt";
    std::ofstream(name, std::ios::binary) << std::string(zolm::units::kMaxLine + 1, 'A');
    runflg().editmode = 1;
    services().instructions.zolmle = [](std::int32_t, std::int32_t) { return 2; };
    services().instructions.run_file = [&] { return name; };
    int code = -1;  // not stopped
    try {
        Session::load();
    } catch (const StopRun& stop) {
        code = stop.code();
    }
    EXPECT_EQ(code, 4);
    EXPECT_TRUE(s.has("THE INSTRUCTIONS CANNOT BE READ.")) << s.listing;
    // The listing breaks a long name (a deep temporary directory) over its
    // lines: compared without the blanks and line ends.
    const auto solid = [](std::string t) {
        std::erase_if(t, [](char c) { return c == ' ' || c == '\n'; });
        return t;
    };
    EXPECT_NE(solid(s.listing).find(solid("A LINE OF FILE " + name + " IS LONGER THAN 1048576 CHARACTERS.")),
              std::string::npos)
        << s.listing;
    std::remove(name.c_str());
}

TEST(Loader, PrtbufPutsEachParagraphOnANewLine) {
    Session s;
    const std::string text = "/PROBLEM TITLE='T'. /INPUT VARIABLES=2. FORMAT='(2F4.0)'. /END";
    // Each paragraph after the first starts a new line with a leading blank. Lines also break at a
    // blank so they stay within width 30, which is why "'(2F4.0)'." moves to its own line.
    const auto lines = prtbuf_lines(text, 1, static_cast<std::int32_t>(text.size()), 30);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "/PROBLEM TITLE='T'.");
    EXPECT_EQ(lines[1], " /INPUT VARIABLES=2. FORMAT=");
    EXPECT_EQ(lines[2], "'(2F4.0)'.");
    EXPECT_EQ(lines[3], " /END");
    // Here the third argument acts as the last position: the range 10 to 5 ends before it starts
    // and gives no lines. A width of -1 puts positions 1 to 8 on a single line.
    EXPECT_TRUE(prtbuf_lines(text, 10, 5, 30).empty());
    EXPECT_EQ(prtbuf_lines(text, 1, 8, -1).size(), 1u);
}

// The loader and the sentence reader on a sample cut at every position:
// each load ends in order, never with a crash or a hang.
TEST(Loader, TextCutAtEveryPosition) {
    // Every prefix of the sample, from empty to whole, including cuts inside quotes and inside
    // transformations, gets up to five loads, each followed by a GETME read of PRINT CASE. Any
    // stop must have code 0, and fewer than five loads proves the loop ended.
    const std::string sample =
        "/PROBLEM TITLE='IT''S #1'. # note\n/PRINT LINESIZE=80 CASE=3*5, 1 TO 9 BY 2. NO NEW.\n"
        "FOR K = 1, 2. % /TRANSFORM X|K = (A/B) + K. %\n/PLOT USE = AGE TO SEX.\n/END\n/FINISH\n";
    for (std::size_t cut = 0; cut <= sample.size(); ++cut) {
        Session s;
        s.feed(sample.substr(0, cut));
        int loads = 0;
        try {
            for (; loads < 5; ++loads) {
                Session::load();
                std::int32_t sub, count, st;
                bool logical;
                std::vector<std::int32_t> iv(10);
                std::vector<float> rv(10);
                std::vector<Name8> tv(10);
                GETME(name8("PRINT"), name8("CASE"), sub, 1, 10, count, logical, iv, rv, tv, -3, st);
            }
        } catch (const StopRun& stop) {
            EXPECT_EQ(stop.code(), 0) << "cut at " << cut;
        }
        EXPECT_LT(loads, 5) << "cut at " << cut;
    }
}

}  // namespace

namespace {

// The loader with the run-time's own messages and error decisions.
class WithRunTimeDecisions : public ::testing::Test {
protected:
    // The member s is built before SetUp runs, so these hooks replace the ones the Session
    // installed. The run-time's IUSERR then makes the decisions, and the read hook has no error
    // branch.
    void SetUp() override {
        services().instructions.iuserr = [](std::int32_t mode) {
            std::int32_t answer = 0;
            IUSERR(answer, mode);
            return answer;
        };
        services().instructions.read_line = [this](std::int32_t) {
            LineRead r;
            if (s.lines.empty()) return r;
            r.kind = LineRead::Kind::line;
            r.text = s.lines.front();
            s.lines.pop_front();
            return r;
        };
    }
    Session s;
};

// After FINISH, the next load finds the input exhausted and stops with exit code 0.
TEST_F(WithRunTimeDecisions, BatchRunOfSeveralProblemsEndsInOrder) {
    s.feed("/PROBLEM TITLE='ONE'.\n/END\n/PROBLEM TITLE='TWO'.\n/END\n/FINISH\n");
    EXPECT_EQ(Session::load(), "PROBLEM");
    EXPECT_EQ(Session::load(), "PROBLEM");
    EXPECT_EQ(Session::load(), "FINISH");
    try {
        Session::load();
        FAIL() << "the run should have stopped";
    } catch (const StopRun& stop) {
        EXPECT_EQ(stop.exit_code(), 0);
    }
    EXPECT_TRUE(s.has("\n END OF INSTRUCTIONS\n")) << s.listing;
}

// Under the run-time's decision, a missing END stops the batch run with exit code 4. The stop
// message points back to the error.
TEST_F(WithRunTimeDecisions, BatchRunStopsAfterAnErrorWithStrictErrlev) {
    s.feed("/PROBLEM TITLE='ONE'.\n/INPUT VARIABLES=2.\n");
    try {
        Session::load();
        FAIL() << "the run should have stopped";
    } catch (const StopRun& stop) {
        EXPECT_EQ(stop.exit_code(), 4);
    }
    EXPECT_TRUE(s.has("END-PARAGRAPH NOT FOUND.")) << s.listing;
    EXPECT_TRUE(s.has(" SEE ERROR MESSAGE ABOVE.")) << s.listing;
}

}  // namespace
