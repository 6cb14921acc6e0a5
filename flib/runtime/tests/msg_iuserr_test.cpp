/*
 * Checks IUSERR, the routine that decides what happens after an error, and its neighbours GETSER,
 * INQUIR and LREADI, each driven through test::Services, which scripts keyboard lines and captures
 * the screen, the reads and the listing records. run_iuserr turns one IUSERR call into an Outcome
 * (go on, ask, skip or stop) by catching StopRun and by looking at the screen, the answer and
 * ctlerr().highest. Before each call a case sets ERRLEV through pcunits()[20] and the highest
 * level through ctlerr().highest, on a newly built Services. A skipped problem shows as a negated
 * highest level, and later calls keep that level.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/services.h"
#include "msg_support.h"

using namespace zolm;
using Lines = std::vector<std::string>;

namespace {

// IUSERR shows this prompt with mode 0. A nonzero mode swaps the eight characters " (Y/N)  " for "
// (Y/N/H)", so the answers test replaces the eight characters that end nine before the end and
// leaves the final character alone.
const std::string kPrompt = "                Proceed with execution ? (Y/N)  \x10";

// What IUSERR did, seen from outside.
struct Outcome {
    Action action;
    // IUSERR never gives 99, so an answer it left untouched stands out in the checks.
    std::int32_t answer = 99;
    std::int32_t stop_code = 0;
};

// A StopRun means stop with its code, and the question on the screen means ask. An answer of 0
// means skip and must leave the level negated (3 becomes -3). Any other answer must be 1 with the
// level cleared to 0.
Outcome run_iuserr(test::Services& s, std::int32_t mode = 0) {
    Outcome o{Action::go_on};
    // The level is read before the call so that the skip branch can check that it was negated.
    const std::int32_t before = ctlerr().highest;
    try {
        IUSERR(o.answer, mode);
    } catch (const StopRun& e) {
        EXPECT_EQ(e.routine(), "IUSERR");
        o.action = Action::stop;
        o.stop_code = e.code();
        return o;
    }
    // Ask is tested before the answer because an asking run also sets an answer, taken from the
    // scripted keys.
    if (s.screen.find("Proceed with execution ?") != std::string::npos) {
        o.action = Action::ask;
    } else if (o.answer == 0) {
        o.action = Action::skip;
        EXPECT_EQ(ctlerr().highest, -before);
    } else {
        EXPECT_EQ(o.answer, 1);
        EXPECT_EQ(ctlerr().highest, 0);
    }
    return o;
}

// The table values are the Action numbers. The clipping cases show go_on as 1, skip as 3 and stop
// as 4, which leaves 2 for ask. For example, a batch run at level 2 with ERRLEV 3 reads 4 and
// stops with code 2.
TEST(Iuserr, EveryCellOfTheDecisionTable) {
    // Rows: run kind and level 1..4; columns ERRLEV 1..5.
    constexpr int kTable[2][4][5] = {
        {{1, 2, 2, 2, 3}, {1, 2, 2, 2, 3}, {3, 3, 3, 3, 3}, {4, 4, 4, 4, 4}},
        {{1, 1, 1, 4, 3}, {1, 1, 4, 4, 3}, {3, 4, 4, 4, 3}, {4, 4, 4, 4, 4}},
    };
    for (int kind = 0; kind < 2; ++kind) {
        for (int level = 1; level <= 4; ++level) {
            for (int errlev = 1; errlev <= 5; ++errlev) {
                test::Services s;
                s.interactive = kind == 0;
                // Two Y lines let an asking case finish before the end of input.
                s.keys = {"Y", "Y"};
                pcunits()[20] = errlev;
                ctlerr().highest = level;
                const Outcome o = run_iuserr(s);
                const int expected = kTable[kind][level - 1][errlev - 1];
                EXPECT_EQ(static_cast<int>(o.action), expected)
                    << (kind == 0 ? "interactive" : "batch") << " level " << level << " ERRLEV " << errlev;
                if (o.action == Action::stop) {
                    EXPECT_EQ(o.stop_code, level);
                }
                // The pure decision function must give the same result as the full routine for the
                // same cell.
                EXPECT_EQ(static_cast<int>(iuserr_action(kind == 0, level, errlev)), expected);
            }
        }
    }
}

// A batch run with level 9 and ERRLEV 1 falls in the table row for level 4 and stops, but its stop
// code keeps the unclipped 9.
TEST(Iuserr, LevelAndErrlevAreClipped) {
    struct Case {
        bool interactive;
        std::int32_t highest, errlev;
        Action action;
    };
    const Case cases[] = {
        {false, 9, 1, Action::stop},   // a level above 4 counts as 4, and stops with it
        {false, 1, 0, Action::go_on},  // ERRLEV below 1 counts as 1
        {false, 1, 8, Action::skip},   // and above 5 as 5
        {true, 2, -3, Action::go_on},
    };
    for (const auto& c : cases) {
        test::Services s;
        s.interactive = c.interactive;
        pcunits()[20] = c.errlev;
        ctlerr().highest = c.highest;
        const Outcome o = run_iuserr(s);
        EXPECT_EQ(o.action, c.action) << c.highest << " " << c.errlev;
        if (o.action == Action::stop) {
            EXPECT_EQ(o.stop_code, c.highest);
        }
    }
}

// A fresh level of 0 leaves nothing to decide, so the answer is 1. A negative level marks a
// problem that was already skipped: the answer is 0, the level stays and nothing is listed.
TEST(Iuserr, NothingToDecide) {
    test::Services s;
    std::int32_t answer = 5;
    IUSERR(answer, 0);
    EXPECT_EQ(answer, 1);
    ctlerr().highest = -3;
    IUSERR(answer, 0);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(ctlerr().highest, -3);
    EXPECT_TRUE(s.records.empty());
}

// At level 2 an interactive run with the default ERRLEV asks, so each case's keys answer the
// question.
TEST(Iuserr, AnswersToTheQuestion) {
    struct Case {
        std::vector<std::string> keys;
        std::int32_t mode;
        std::int32_t answer, highest;
        int asked;
    };
    const Case cases[] = {
        {{"Y"}, 0, 1, 0, 1},
        {{"yes"}, 1, 1, 0, 1},
        // No skips the problem, as the decision table's skip does.
        {{"N", ""}, 0, 0, -2, 1},
        // Help with " (Y/N/H)": no decision, the level stays.
        {{"H"}, 1, -1, 2, 1},
        // With " (Y/N)  " anything else asks again.
        {{"H", "", "maybe", "y"}, 0, 1, 0, 4},
        // At the end of input the preset (yes) stands.
        {{}, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        test::Services s;
        s.interactive = true;
        s.keys.assign(c.keys.begin(), c.keys.end());
        ctlerr().highest = 2;
        std::int32_t answer = 99;
        IUSERR(answer, c.mode);
        EXPECT_EQ(answer, c.answer) << c.keys.size();
        EXPECT_EQ(ctlerr().highest, c.highest);
        std::string prompt = kPrompt;
        if (c.mode != 0) prompt.replace(prompt.size() - 9, 8, " (Y/N/H)");
        int asked = 0;
        // Counts the prompt's non-overlapping appearances. For example, H, blank and maybe each
        // bring the question back before y, which makes 4.
        for (std::size_t at = 0; (at = s.screen.find(prompt, at)) != std::string::npos; at += prompt.size()) ++asked;
        EXPECT_EQ(asked, c.asked) << s.screen;
    }
}

// Level 3 with ERRLEV 1 skips in both run kinds. The notice pads PROBLEM so that both forms have
// the same width, and the page count grows by its two lines, from 10 to 12, with nothing on the
// screen.
TEST(Iuserr, SkipListing) {
    for (const bool sub : {false, true}) {
        test::Services s;
        services().listing.subproblem = [sub] { return sub; };
        pcunits()[20] = 1;
        ctlerr().highest = 3;
        pcunits().page_lines() = 10;
        std::int32_t answer = 99;
        IUSERR(answer, 0);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(ctlerr().highest, -3);
        EXPECT_EQ(s.lines(), (Lines{"", sub ? " * * * BECAUSE OF AN ERROR, ABOVE, THIS SUBPROBLEM WILL BE SKIPPED."
                                            : " * * * BECAUSE OF AN ERROR, ABOVE, THIS    PROBLEM WILL BE SKIPPED."}));
        EXPECT_EQ(pcunits().page_lines(), 12);
        EXPECT_TRUE(s.screen.empty());
    }
    // An interactive run waits for RETURN and starts counting the page anew.
    test::Services s;
    // With the default ERRLEV 3 and level 3 this run also skips. The blank key answers the RETURN
    // wait, read from unit 5, and the page count restarts at 0.
    s.interactive = true;
    s.keys = {""};
    ctlerr().highest = 3;
    pcunits().page_lines() = 10;
    std::int32_t answer = 99;
    IUSERR(answer, 0);
    EXPECT_EQ(s.screen, ".. hit RETURN to continue ");
    EXPECT_EQ(s.reads, std::vector<std::int32_t>{5});
    EXPECT_EQ(pcunits().page_lines(), 0);
}

// Every case stops a batch run. Level 1 adds the ERRLEV note and level 4 the report line, yet the
// page count ends at 14 whatever the number of lines.
TEST(Iuserr, StopListing) {
    struct Case {
        std::int32_t highest, errlev;
        Lines lines;
    };
    const std::string report = " THIS IS AN INTERNAL FAILURE.  PLEASE REPORT IT, WITH THIS LISTING, TO ZOLM SUPPORT.";
    const Case cases[] = {
        {1, 4, {"", " SEE ERROR MESSAGE ABOVE.", "", " NOTE:  ERRLEV IS STRICT"}},
        {2, 4, {"", " SEE ERROR MESSAGE ABOVE."}},
        {3, 2, {"", " SEE ERROR MESSAGE ABOVE."}},
        {4, 3, {"", " SEE ERROR MESSAGE ABOVE.", report}},
    };
    for (const auto& c : cases) {
        test::Services s;
        pcunits()[20] = c.errlev;
        pcunits().page_lines() = 7;
        ctlerr().highest = c.highest;
        const Outcome o = run_iuserr(s);
        EXPECT_EQ(o.action, Action::stop);
        EXPECT_EQ(o.stop_code, c.highest);
        // The stop's own report follows.
        Lines lines = c.lines;
        lines.insert(lines.end(), {"", " PROGRAM TERMINATED"});
        EXPECT_EQ(s.lines(), lines);
        EXPECT_EQ(pcunits().page_lines(), 14) << "four lines reserved, and three by the stop";
    }
}

// The highest of the three levels, 3, meets the default ERRLEV 3 in the batch row, where the table
// says stop.
TEST(Iuserr, BatchErrorsWithDefaultErrlevStopTheRun) {
    // Two warnings and an error in a batch run with ERRLEV 3.
    test::Services s;
    GETSEM(1, "/ FIRST//");
    GETSEM(1, "/ SECOND//");
    GETSEM(3, "/ THIRD//");
    EXPECT_EQ(run_iuserr(s).action, Action::stop);
}

// After a skip the level stays -3 even when a worse message comes. The second IUSERR lists nothing
// of its own, so only that message's record is added.
TEST(Iuserr, AfterASkipTheProblemStaysQuiet) {
    test::Services s;
    pcunits()[20] = 1;
    GETSEM(3, "/ BAD//");
    std::int32_t answer = 99;
    IUSERR(answer, 0);
    ASSERT_EQ(answer, 0);
    const std::size_t lines = s.records.size();
    GETSEM(4, "/ WORSE//");
    EXPECT_EQ(ctlerr().highest, -3);
    IUSERR(answer, 0);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(s.records.size(), lines + 1) << "only the message itself";
}

// Levels 1 to 3 only raise the highest level. Level 6 stops with code 1 and exit code 4, and sets
// the level to 4 unless a skip left it negative, in which case it keeps that value.
TEST(Getser, OnlyAFailureStops) {
    for (std::int32_t level = 1; level <= 3; ++level) {
        test::Services s;
        ctlerr().highest = 1;
        GETSER(level);
        EXPECT_EQ(ctlerr().highest, std::max(1, level));
    }
    for (const std::int32_t highest : {0, -2}) {
        test::Services s;
        ctlerr().highest = highest;
        try {
            GETSER(6);
            ADD_FAILURE() << "no stop";
        } catch (const StopRun& e) {
            EXPECT_EQ(e.routine(), "GETSER");
            EXPECT_EQ(e.code(), 1);
            EXPECT_EQ(e.exit_code(), 4);
        }
        EXPECT_EQ(ctlerr().highest, highest < 0 ? highest : 4);
    }
}

// The arguments are reply, question, width, preset and hint. A batch run returns the preset -1
// without reading a key.
TEST(Inquir, BatchRunsTakeThePreset) {
    test::Services s;
    s.keys = {"Y"};
    std::int32_t reply = 0;
    INQUIR(reply, "QUESTION", 20, -1, 2);
    EXPECT_EQ(reply, -1);
    EXPECT_TRUE(s.reads.empty());
    EXPECT_EQ(pcunits().page_lines(), 0) << "a batch run reserves nothing";
}

TEST(Inquir, PromptRepliesAndCommands) {
    struct Case {
        std::vector<std::string> keys;
        std::int32_t hint;
        std::int32_t reply;
        int reads;
    };
    const Case cases[] = {
        {{"n"}, 2, -1, 1},        {{"   "}, 0, 7, 1},  // hint 0: a blank answer takes the preset
        {{"   ", "N"}, 2, -1, 2},                      // hint 2: it asks again
        {{"x"}, 3, 0, 1},         {{"x"}, -3, 0, 1},
        {{"!ls", "Y"}, 2, 1, 2},  // a command runs, then the question again
    };
    // Here n gives -1 and Y gives 1, while any other answer gives 0 with hint 3 or -3. Only hint 2
    // uses the " (Y/N)  " form.
    for (const auto& c : cases) {
        test::Services s;
        s.interactive = true;
        s.keys.assign(c.keys.begin(), c.keys.end());
        std::vector<std::string> commands;
        services().listing.run_command = [&](std::string_view cmd) { commands.emplace_back(cmd); };
        pcunits().page_lines() = 9;
        std::int32_t reply = 99;
        INQUIR(reply, "DO IT?", 10, 7, c.hint);
        EXPECT_EQ(reply, c.reply);
        EXPECT_EQ(static_cast<int>(s.reads.size()), c.reads);
        EXPECT_EQ(pcunits().page_lines(), 0);
        const std::string hint = c.hint == 2 ? " (Y/N)  " : " (Y/N/H)";
        // The question is padded to the width of 10, then come the eight-character hint and the
        // final character: 19 in all.
        EXPECT_EQ(s.screen.substr(0, 19), "DO IT?    " + hint + "\x10");
        EXPECT_EQ(commands.size(), c.keys[0] == "!ls" ? 1u : 0u);
    }
}

// Each line read from unit 5 gives status 0, and the end of input gives -1. Without a layout the
// line fills the items as it stands, padded with blanks.
TEST(Lreadi, ItemsAndStatus) {
    test::Services s;
    s.keys = {"ABCDEFGHIJKL", ""};
    std::array<char, 24> items{};
    std::int32_t status = 9;
    LREADI(5, items, 3, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(items.data(), items.size()), "ABCDEFGHIJKL            ");
    LREADI(5, items, 3, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(items.data(), items.size()), std::string(24, ' '));
    LREADI(5, items, 3, status);
    EXPECT_EQ(status, -1);
    // The run-time line layout when it has been built.
    std::string layout = "(2A4)";
    // The layout field holds 20 characters, so the layout is padded with blanks to that size.
    layout.resize(20, ' ');
    std::copy(layout.begin(), layout.end(), inchar().text.begin());
    s.keys = {"ABCDEFGH"};
    LREADI(5, items, 2, status);
    // Blanking it right after the read keeps this layout out of any later read.
    inchar().text.fill(' ');
    EXPECT_EQ(status, 0);
    // Under (2A4) each of the two items gets four characters and is filled to its eight with
    // blanks.
    EXPECT_EQ(std::string(items.data(), 16), "ABCD    EFGH    ");
}

}  // namespace
