// The problem frame: date and time, the problem heading, the end of a
// problem and the news listing.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/services.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/print/prthed.h"
#include "flib/runtime/tests/host_support.h"

namespace zolm {
namespace {

using test::HostCapture;
using test::TempCwd;

// A fixed clock reading. Timev below traces its time to 5070942 hundredths since midnight.
kit::DateTime afternoon() {
    kit::DateTime t;
    t.year = 2026, t.month = 3, t.day = 7, t.hour = 14, t.minute = 5, t.second = 9, t.hundredths = 42;
    return t;
}
// Only the date is set. The clock of 0 expected for it shows that the other fields start at zero.
kit::DateTime midnight() {
    kit::DateTime t;
    t.year = 1999, t.month = 12, t.day = 31;
    return t;
}

// Points the listing clock hook at a fixed function, so headings are stamped with a known time.
struct ClockScope : ServiceOverride<Hook<kit::DateTime()>> {
    explicit ClockScope(kit::DateTime (*f)()) : ServiceOverride(services().listing.now, f) {}
};

TEST(HostPrthed, Timev) {
    std::array<char, 12> time{};
    std::array<char, 20> date{};
    std::int32_t clock = 0;
    // clock counts hundredths since midnight: ((14·60+5)·60+9)·100+42 = 5070942. The date is
    // blank-padded to 20 characters, and the time ends with a trailing blank within its 12.
    timev_at(afternoon(), time, date, clock);
    EXPECT_EQ(std::string(date.data(), 20), "03/07/26" + std::string(12, ' '));
    EXPECT_EQ(std::string(time.data(), 12), "14:05:09.42 ");
    EXPECT_EQ(clock, ((14 * 60 + 5) * 60 + 9) * 100 + 42);
    timev_at(midnight(), time, date, clock);
    EXPECT_EQ(std::string(date.data(), 8), "12/31/99");
    EXPECT_EQ(clock, 0);
}

TEST(HostPrthed, HeadingAtEachPrintLevel) {
    const std::string release = " Release: 1.00   (IBM PC/MS-DOS)               Date: 03/07/26  at 14:05:09\n";
    {
        HostCapture cap;
        ClockScope clock(afternoon);
        pcunits()[19] = 3;
        pcunits()[11] = 1;
        pcunits().page_lines() = 2;
        PRTHED();
        // At this setting the listing opens with a blank and then a rule of 66 asterisks.
        EXPECT_EQ(cap.listing.substr(0, 68), " " + std::string(66, '*') + "\n");
        EXPECT_NE(cap.listing.find(" \n" + release + "  Manual: "), std::string::npos);
        EXPECT_EQ(pcunits().page_lines(), 3 + 11 + 2);
        EXPECT_EQ(std::string(probhead().date.data(), 8), "03/07/26");
        // The heading stores the time without hundredths, blank-padded to 16.
        EXPECT_EQ(full_text(probhead().time), "14:05:09" + std::string(8, ' '));
    }
    {
        HostCapture cap;
        ClockScope clock(afternoon);
        pcunits()[19] = 3;
        pcunits()[11] = 2;  // reference lines on the first page only
        pcunits().page_lines() = 5;
        PRTHED();
        EXPECT_EQ(cap.listing.find("Manual:"), std::string::npos);
        EXPECT_EQ(pcunits().page_lines(), 5 + 11 + 2);
    }
    {
        HostCapture cap;
        ClockScope clock(midnight);
        pcunits()[19] = 2;
        PRTHED();
        // At this lower setting only the blank line and the release line are printed, and the
        // release line stops after Date: .
        EXPECT_EQ(cap.listing, " \n Release: 1.00   (IBM PC/MS-DOS)               Date: \n");
    }
}

TEST(HostPrthed, SuppressedHeadingIsClearedOnlyInInteractiveRuns) {
    for (bool inter : {false, true}) {
        HostCapture cap;
        // With suppress set, nothing is listed. An interactive run also clears the flag, while a
        // batch run keeps it.
        ctlhed().suppress = 1;
        QINTER() = inter;
        PRTHED();
        EXPECT_EQ(cap.listing, "");
        EXPECT_EQ(ctlhed().suppress, inter ? 0 : 1);
    }
}

TEST(HostPrthed, EndsubReportsWordsUsedBelowTheLimit) {
    struct Case {
        std::int32_t high_water;
        std::int32_t sub;
        const char* expected;
    };
    // Counts up to 15900 are reported, but 15901 leaves only the two blank lines. A word(25) of 1
    // names a PROBLEM and 2 a SUBPROBLEM, and the count is right-aligned in eight columns.
    const Case cases[] = {
        {1234, 1, " \n NUMBER OF INTEGER WORDS USED IN PRECEDING    PROBLEM    1234\n \n"},
        {1234, 2, " \n NUMBER OF INTEGER WORDS USED IN PRECEDING SUBPROBLEM    1234\n \n"},
        {15900, 1, " \n NUMBER OF INTEGER WORDS USED IN PRECEDING    PROBLEM   15900\n \n"},
        {15901, 1, " \n \n"},
    };
    for (const auto& c : cases) {
        HostCapture cap;
        workspace_startup(false, kWorkspaceWords, {}, {});
        pcunits()[10] = 1;
        pcunits()[14] = 59;
        pcunits()[16] = 5;
        pcunits().high_water() = c.high_water;
        problm().word(25) = c.sub;
        ENDSUB();
        EXPECT_EQ(cap.listing, c.expected);
        // After ENDSUB the high-water mark is back to 0 and pcunits()[16] is negated, from 5 to
        // -5.
        EXPECT_EQ(pcunits().high_water(), 0);
        EXPECT_EQ(pcunits()[16], -5);
    }
}

TEST(HostPrthed, EndsubBlanksTheTitleUnlessKept) {
    for (bool keep : {false, true}) {
        HostCapture cap;
        workspace_startup(false, kWorkspaceWords, {}, {});
        RESYZE(-1, 2, -1, 3);
        // ENDSUB blanks the four characters at this position unless keep_title is set.
        const std::int32_t w = IVLOC(-1) * 2 - 1;
        memory().set_chars(w, Tag{'T', 'I', 'T', 'L'});
        probkeep().keep_title = keep;
        ENDSUB();
        const Tag t = memory().chars(w);
        EXPECT_EQ(std::string(t.data(), 4), keep ? "TITL" : "    ");
        EXPECT_EQ(cap.listing, " \n");  // no problem counted yet: no memory line
    }
}

TEST(HostPrthed, NewsLinesForTheRunningProgram) {
    TempCwd cwd;
    HostCapture cap;
    // ** matches every program, and a * in the first place matches any code with that second
    // character. An exact code matches only itself, and the third character must be blank.
    cwd.write("NEWS.FIL",
              "** for every program\n"
              "XA for the data manager\n"
              "*A for codes ending in A\n"
              "ZA for ZA only\n"
              "XAX never: third character not blank\n"
              "*B not for XA\n");
    put_text(pcnews().name, cwd.dir() + "NEWS.FIL");
    put_text(pcstuff().PGMID, "XA");
    pcunits()[14] = 59;
    PRTNWS();
    EXPECT_EQ(pcnews().unit, 0);  // closed at its end
    // Each chosen line is listed with its code blanked and padded to 80 columns, for example 20
    // characters plus 60 blanks.
    EXPECT_EQ(cap.listing, "   for every program" + std::string(60, ' ') + "\n" + "   for the data manager" +
                               std::string(57, ' ') + "\n" + "   for codes ending in A" + std::string(56, ' ') + "\n");
}

TEST(HostPrthed, MissingNewsFileIsReportedOnce) {
    TempCwd cwd;
    HostCapture cap;
    put_text(pcnews().name, cwd.dir() + "NEWS.FIL");
    PRTNWS();
    EXPECT_EQ(ctlerr().highest, 3) << "the missing file is an error";
    ctlerr().highest = 0;  // decided: the next listing goes on
    // A second call after the error adds nothing to the listing, so the missing file is reported
    // once, and the unit is left at -1.
    PRTNWS();
    EXPECT_EQ(cap.listing,
              " \n *** ERROR   *** FILE OF TYPE  12 DOES NOT EXIST.\n FILE NAME IS     " + cwd.dir() + "NEWS.FIL\n");
    EXPECT_EQ(pcnews().unit, -1);
}

}  // namespace
}  // namespace zolm

namespace zolm {
namespace {

TEST(HostPrtnoc, CountsOfEachSelectionStep) {
    HostCapture cap;
    // With all three counts equal to the cases read, only the READ line is printed and no error
    // level is raised.
    trancnt() = {100, 100, 100};
    PRTNOC(100, 100, 100);
    EXPECT_EQ(cap.listing, " \n NUMBER OF CASES READ. . . . . . . . . . . . . .     100\n");
    EXPECT_EQ(ctlerr().highest, 0);

    cap.listing.clear();
    // Each dropped count is the difference of neighbours: 100-98=2, 98-95=3, 95-90=5 and 90-1=89,
    // with 90 and 1 taken from the second and third arguments. One remaining case gives the
    // INSUFFICIENT DATA error and error level 3.
    trancnt() = {100, 98, 95};
    PRTNOC(-90, 90, 1);
    EXPECT_EQ(cap.listing,
              " \n"
              " NUMBER OF CASES READ. . . . . . . . . . . . . .     100\n"
              "    CASES WITH USE SET TO NEGATIVE VALUE . . . .       2\n"
              "       REMAINING NUMBER OF CASES . . . . . . . .      98\n"
              "    CASES WITH USE SET TO ZERO . . . . . . . . .       3\n"
              "       REMAINING NUMBER OF CASES . . . . . . . .      95\n"
              "    CASES WITH EXCESSIVE NUMBER OF MISSING VALUES      5\n"
              "       REMAINING NUMBER OF CASES . . . . . . . .      90\n"
              "    CASES WITH ZERO WEIGHT . . . . . . . . . . .      89\n"
              "       REMAINING NUMBER OF CASES . . . . . . . .       1\n"
              " ***  ERROR  *** INSUFFICIENT DATA       \n");
    EXPECT_EQ(ctlerr().highest, 3);
}

TEST(HostPrtnoc, NoteWhenFewerCasesThanStatedButMoreThanHalf) {
    // Ten cases are read against word(1). A stated 15 gives the note, since 10 < 15 and 10 > 7.5.
    // A stated 10 is not fewer, and 10 is only half of 20, so neither of those gives the note.
    for (auto [stated, note] : {std::pair{15, true}, std::pair{10, false}, std::pair{20, false}}) {
        HostCapture cap;
        trancnt() = {10, 10, 10};
        problm().word(1) = stated;
        PRTNOC(10, 10, 10);
        EXPECT_EQ(cap.listing.find("WHICH IS LESS THAN      15, THE NUMBER OF CASES STATED") != std::string::npos, note)
            << stated;
    }
}

}  // namespace
}  // namespace zolm
