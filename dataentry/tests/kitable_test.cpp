// The table view's columns and case rows: sideways scrolling, row moves
// over the row map, paging, going to a case, committing and deleting.
#include <gtest/gtest.h>

#include "dataentry/commands/kisession.h"
#include "dataentry/screens/kikeys.h"
#include "dataentry/screens/kirows.h"
#include "dataentry/screens/kitable.h"
#include "dataentry/tests/kisheet.h"

namespace {

using namespace zolm::ki;

// Keeps the case numbers on the screen's rows in row order and skips the zero entries, which mark
// rows that show no case.
std::vector<std::int64_t> shown(const TableState& t) {
    std::vector<std::int64_t> out;
    for (auto n : t.rows)
        if (n) out.push_back(n);
    return out;
}

// Gives every number from `from` to `to`, both included, and an empty list when `from` is greater
// than `to`.
std::vector<std::int64_t> span(std::int64_t from, std::int64_t to) {
    std::vector<std::int64_t> out;
    for (auto n = from; n <= to; ++n) out.push_back(n);
    return out;
}

// Ten variables of width 10 lay out a table of 100 columns with V1 at 0 and V10 at 90. V8 starts
// at 70, and V9 starts at 80, which is not below 80, so `last` is index 7. The row line shows case
// 1, where V1 is 11 and V2 is 12.
TEST(TableColumns, SetUpGivesPositionsHeaderAndFirstScreen) {
    testkit::TempDir dir;
    Session s;
    kisheet::open_session(s, dir, 10, 10, 2);
    EXPECT_EQ(s.t.length, 100);
    EXPECT_EQ(s.f.vars[9].colpos, 90);
    EXPECT_EQ(s.t.header.substr(0, 24), "V1        V2        V3  ");
    EXPECT_EQ(s.t.last, 7u);  // the last column that starts below 80
    EXPECT_EQ(s.f.vars[0].id, 1);
    EXPECT_EQ(s.t.idvar, 0u);
    EXPECT_EQ(s.t.line.substr(0, 20), "       11        12 ");
}

// Each step gives a key, the variable it should reach, and the `offset`, `first` and `scol`
// expected after it, with `scol` being `colpos` less `offset`. For example, V9 at 80 does not fit
// in 0..79, so the offset becomes 20 so that V10 (90..99) ends at 80, and `scol` is 80 - 20 = 60.
TEST(TableColumns, SidewaysMovesScrollOnlyWhenAColumnDoesNotFit) {
    struct Step {
        int key;
        std::size_t current;
        int offset;
        std::size_t first;
        int scol;
    };
    struct Case {
        int nvars;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // Ten columns of 10: the ninth scrolls so that the tenth ends at 80.
        {10,
         {{key::kRight, 7, 0, 0, 70},
          {key::kRight, 8, 20, 2, 60},
          {key::kRight, 9, 20, 2, 70},
          {key::kLeft, 8, 20, 2, 60},
          {key::kLeft, 3, 20, 2, 10},
          {key::kLeft, 2, 20, 2, 0},
          // Left from the third variable of a view at offset 20.
          {key::kLeft, 1, 0, 0, 10},
          {key::kEnd, 9, 20, 2, 70},
          {key::kHome, 0, 0, 0, 0}}},
        // A table narrower than the screen never scrolls.
        {3,
         {{key::kRight, 2, 0, 0, 20}, {key::kLeft, 1, 0, 0, 10}, {key::kEnd, 2, 0, 0, 20}, {key::kLeft, 0, 0, 0, 0}}},
    };
    // Each case starts from its own directory and a session with one case, so no step inherits
    // another case's view.
    for (const auto& c : cases) {
        testkit::TempDir dir;
        Session s;
        kisheet::open_session(s, dir, c.nvars, 10, 1);
        for (const auto& st : c.steps) {
            const std::size_t target = st.current;
            // Right and Left repeat single moves until the target is reached, so every move in
            // between is run too. End and Home are one call each.
            switch (st.key) {
                case key::kRight:
                    while (s.f.current < target) moveright(s);
                    break;
                case key::kLeft:
                    while (s.f.current > target) moveleft(s);
                    break;
                case key::kEnd:
                    moveend(s);
                    break;
                default:
                    movehome(s);
            }
            // The trace is set after the move so that a failing expectation names the variable
            // count, the key and the target.
            SCOPED_TRACE(testing::Message() << c.nvars << " variables, key " << st.key << " to " << target);
            EXPECT_EQ(s.f.current, st.current);
            EXPECT_EQ(s.t.offset, st.offset);
            EXPECT_EQ(s.t.first, st.first);
            EXPECT_EQ(s.t.scol, st.scol);
        }
    }
}

// End on the last column steps back to column 1 and pushes Right. The following `moveright` then
// returns to column 2.
TEST(TableColumns, EndOnTheCurrentLastColumnStepsBackAndPushesRight) {
    testkit::TempDir dir;
    Session s;
    kisheet::open_session(s, dir, 3, 10, 1);
    moveend(s);
    ASSERT_EQ(s.f.current, 2u);
    moveend(s);
    EXPECT_EQ(s.f.current, 1u);
    EXPECT_EQ(s.pushed, std::vector<int>{key::kRight});
    moveright(s);
    EXPECT_EQ(s.f.current, 2u);
}

// With twelve columns, V4 is already visible, so the call returns 0 and gives its screen column
// 30. V10 at 90 is hidden, so the call returns 1 and lays the view out from it: offset 90, first
// 9, and last 11, because V12 starts at 110, below 90 + 80.
TEST(TableColumns, ColumnVisibleLaysTheViewOutFromAHiddenVariable) {
    testkit::TempDir dir;
    Session s;
    kisheet::open_session(s, dir, 12, 10, 1);
    int scol = -1;
    EXPECT_EQ(colvisible(s, 3, scol), 0);
    EXPECT_EQ(scol, 30);
    EXPECT_EQ(colvisible(s, 9, scol), 1);
    EXPECT_EQ(scol, 0);
    EXPECT_EQ(s.t.offset, 90);
    EXPECT_EQ(s.t.first, 9u);
    EXPECT_EQ(s.t.last, 11u);
}

// The third move down leaves case 3 for row 3, a new case with a blank record. A further move with
// nothing typed is refused with the bell.
TEST(TableRows, DownPastTheLastCaseStartsOneNewCase) {
    testkit::TempDir dir;
    Session s;
    kisheet::open_session(s, dir, 2, 10, 3);
    EXPECT_EQ(shown(s.t), span(1, 3));
    ASSERT_EQ(rowdown(s), 1);
    ASSERT_EQ(rowdown(s), 1);
    // After two moves the row is case 3, whose V1 is 10 x 3 + 1 = 31.
    EXPECT_EQ(s.t.line.substr(0, 10), "       31 ");
    ASSERT_EQ(rowdown(s), 1);
    EXPECT_EQ(s.t.row, 3);
    EXPECT_TRUE(s.t.append);
    EXPECT_EQ(s.t.rec, s.blank_record());
    EXPECT_EQ(s.env.bells, 0);
    EXPECT_EQ(rowdown(s), 0);  // nothing typed into the new case
    EXPECT_EQ(s.env.bells, 1);
    EXPECT_EQ(s.t.row, 3);
}

// After 39 moves, case 40 sits on row 20 and row 0 holds case 20, so the page has scrolled. The
// next move starts a page with case 40 on row 0 and the new case on row 1.
TEST(TableRows, DownFromTheLastCaseOnRow20PutsItOnRow0) {
    testkit::TempDir dir;
    Session s;
    kisheet::open_session(s, dir, 2, 10, 40);
    for (int i = 0; i < 39; ++i) ASSERT_EQ(rowdown(s), 1);
    ASSERT_EQ(s.t.row, 20);
    ASSERT_EQ(s.t.rows[20], 40);
    EXPECT_EQ(s.t.rows[0], 20);
    ASSERT_EQ(rowdown(s), 1);
    EXPECT_EQ(shown(s.t), std::vector<std::int64_t>{40});
    EXPECT_EQ(s.t.row, 1);
    EXPECT_TRUE(s.t.append);
}

// Up on case 1 is refused, rings, and pushes no key for another command.
TEST(TableRows, UpOnCaseOneRingsAndStays) {
    testkit::TempDir dir;
    Session s;
    kisheet::open_session(s, dir, 2, 10, 5);
    EXPECT_EQ(rowup(s), 0);
    EXPECT_EQ(s.env.bells, 1);
    EXPECT_EQ(s.t.row, 0);
    EXPECT_TRUE(s.pushed.empty());
}

// V2 is made required and its slot on case 2 is blanked. Neither direction may leave the row, and
// no bell rings. Once 77 is stored, the move down writes the row to the store as case 2.
TEST(TableRows, RowWithAnEmptyRequiredValueCannotBeLeftUntilItIsKeyed) {
    testkit::TempDir dir;
    Session s;
    kisheet::open_session(s, dir, 2, 10, 3);
    s.f.vars[1].missing_ok = 0;
    ASSERT_EQ(rowdown(s), 1);
    s.t.rec[static_cast<std::size_t>(s.f.vars[1].slot)] = '\x01';
    s.t.changed = true;
    EXPECT_EQ(rowdown(s), 0);
    EXPECT_EQ(rowup(s), 0);
    EXPECT_EQ(s.t.row, 1);
    EXPECT_EQ(s.env.bells, 0);
    std::string message;
    ASSERT_EQ(storeval(s.f.vars[1], s.t.rec, "77", &message), 1);
    ASSERT_EQ(rowdown(s), 1);
    std::string stored;
    ASSERT_EQ(s.store.isread(2, stored), 1);
    EXPECT_EQ(slot_real(stored, s.f.vars[1].slot), 77.0);
    EXPECT_TRUE(s.store.modified());
}

// Setting the rows directly to cases 10..30 stands in for a screen starting at case 10. Page up
// cannot go back a full 21 rows, so the page starts at case 1. Page down from 1..21 gives 18..38,
// so the last four rows reappear at the top.
TEST(TableRows, PagesAndGoToCase) {
    testkit::TempDir dir;
    Session s;
    kisheet::open_session(s, dir, 2, 10, 100);
    // Page up from a screen starting at case 10 fills the screen from case 1.
    for (int i = 0; i < kTableRows; ++i) s.t.rows[static_cast<std::size_t>(i)] = 10 + i;
    pageup(s);
    EXPECT_EQ(shown(s.t), span(1, 21));
    pagedown(s);
    EXPECT_EQ(shown(s.t), span(18, 38));
    ASSERT_EQ(gocase(s, 50), 1);
    // Case 50 is off the screen, so the page is laid out with it on row 5. Case 3 cannot get five
    // rows above it, so it lands on row 2 of the page from case 1. Case 98 leaves rows past case
    // 100 empty.
    EXPECT_EQ(shown(s.t), span(45, 65));
    EXPECT_EQ(s.t.row, 5);
    // Case 50's V1 is 501.
    EXPECT_EQ(s.t.line.substr(0, 10), "      501 ");
    ASSERT_EQ(gocase(s, 3), 1);
    EXPECT_EQ(shown(s.t), span(1, 21));
    EXPECT_EQ(s.t.row, 2);
    ASSERT_EQ(gocase(s, 7), 1);  // on the screen: the page stays
    EXPECT_EQ(s.t.rows[0], 1);
    EXPECT_EQ(s.t.row, 6);
    ASSERT_EQ(gocase(s, 98), 1);
    EXPECT_EQ(shown(s.t), span(93, 100));
    EXPECT_EQ(s.t.row, 5);
}

// Case c has V1 = 10c + 1, so "V1 > 250" selects cases 25..30. Five moves reach case 30, and a
// sixth is refused with the bell instead of starting a new case. Going to case 3 lands on 25.
TEST(TableRows, SelectionLimitsRowsAndRefusesGoingPastTheLast) {
    testkit::TempDir dir;
    kisheet::write_file(dir, kisheet::numeric_file("T", 2, 10), 30);
    // The selection is padded with blanks to `kSelectionWidth`, the width the file keeps it in.
    const auto start = [&](Session& s, const char* selection) {
        s.f = kisheet::numeric_file(dir / "T", 2, 10);
        s.f.no_cases = 0;
        s.f.selection = selection;
        s.f.selection.resize(kSelectionWidth, ' ');
        s.settings.workdir = dir.path();
        ASSERT_TRUE(setup_table(s));
    };
    Session s;
    start(s, "V1 > 250");
    EXPECT_TRUE(s.t.selection_shown);
    EXPECT_EQ(shown(s.t), span(25, 30));
    for (int i = 0; i < 5; ++i) ASSERT_EQ(rowdown(s), 1);
    EXPECT_EQ(rowdown(s), 0);
    EXPECT_EQ(s.env.bells, 1);
    ASSERT_EQ(gocase(s, 3), 1);  // not selected: the first selected case after it
    EXPECT_EQ(s.t.rows[static_cast<std::size_t>(s.t.row)], 25);

    // A selection that no longer compiles is dropped with the bell. (The
    // first session lets the file go: one file is open in one session.)
    s.owner.release();
    // The unknown variable stops the selection from compiling. It is cleared to blanks, all cases
    // from 1 are shown, and at least one bell rings.
    Session bad;
    start(bad, "NOSUCH > 1");
    EXPECT_FALSE(bad.t.selection);
    EXPECT_EQ(bad.f.selection, std::string(kSelectionWidth, ' '));
    EXPECT_EQ(shown(bad.t), span(1, 21));
    EXPECT_GE(bad.env.bells, 1);
}

// An answer of "n" leaves the row unchanged. "Y" empties V1 of case 1, which is then shown as ***.
// A second delete finds the value empty, so it rings without asking, and two questions are
// recorded in all.
TEST(TableRows, DeletingAValueShowsTheMissingCodeInItsColumn) {
    testkit::TempDir dir;
    Session s;
    kisheet::open_session(s, dir, 2, 10, 2);
    std::vector<std::string> asked;
    std::string answer = "n";
    s.ask = [&](std::string_view prompt) {
        asked.emplace_back(prompt);
        return answer;
    };
    EXPECT_EQ(delpoint(s), 0);
    EXPECT_FALSE(s.t.changed);
    answer = "Y";
    ASSERT_EQ(delpoint(s), 1);
    EXPECT_EQ(asked.back(), "Delete this data point? (y/n) ");
    EXPECT_TRUE(s.t.changed);
    EXPECT_EQ(s.t.line.substr(0, 20), "      ***        12 ");
    EXPECT_EQ(delpoint(s), 0);  // already empty: the bell, no question
    EXPECT_EQ(s.env.bells, 1);
    EXPECT_EQ(asked.size(), 2u);
}

// `commitkeep` appends the new row as case 2. The next move down does not append it again: the
// count stays 2, and a fresh new row opens on row 2.
TEST(TableRows, CommitKeepAppendsANewCaseOnce) {
    testkit::TempDir dir;
    Session s;
    kisheet::open_session(s, dir, 2, 10, 1);
    ASSERT_EQ(rowdown(s), 1);
    ASSERT_TRUE(s.t.append);
    s.t.rec = kisheet::numeric_case(s.f, 2);
    s.t.changed = true;
    ASSERT_EQ(commitkeep(s), 1);
    EXPECT_EQ(s.store.count(), 2);
    EXPECT_EQ(s.t.rows[1], 2);
    ASSERT_EQ(rowdown(s), 1);
    EXPECT_EQ(s.store.count(), 2);
    EXPECT_TRUE(s.t.append);
    EXPECT_EQ(s.t.row, 2);
}

// With `verify` set, setup opens a report. `t.copy` holds the stored case, while the row shows
// only V1, the id variable, and *** for the others. Each move down loads the next stored case into
// `copy`.
TEST(TableRows, AVerifiedFileKeepsOnlyIdValuesAndStartsAReportPeriod) {
    testkit::TempDir dir;
    kisheet::write_file(dir, kisheet::numeric_file("T", 3, 10), 2);
    Session s;
    s.f = kisheet::numeric_file(dir / "T", 3, 10);
    s.f.no_cases = 0;
    s.f.verify = 1;
    s.settings.workdir = dir.path();
    ASSERT_TRUE(setup_table(s));
    EXPECT_TRUE(s.report_open);
    EXPECT_EQ(s.t.copy, kisheet::numeric_case(s.f, 1));
    EXPECT_EQ(s.t.line.substr(0, 30), "       11       ***       *** ");
    ASSERT_EQ(rowdown(s), 1);
    EXPECT_EQ(s.t.line.substr(0, 30), "       21       ***       *** ");
    EXPECT_EQ(s.t.copy, kisheet::numeric_case(s.f, 2));
    const std::string report = testkit::read_text(dir / "T.ver");
    EXPECT_EQ(report.rfind("\n          Verification on ", 0), 0u) << report;
    EXPECT_EQ(report.size(), 46u) << report;  // the time and the date, HH:MM:SS MM/DD/YY
}

// Runs a key of the table view and the keys it pushes, last pushed first.
void run_keys(Session& s, RunState& run, std::initializer_list<int> keys) {
    // Pushed keys are taken from the back. So the last pushed key runs first, and every key it
    // pushes in turn runs before the next listed key.
    for (int k : keys) {
        tablecmd(s, KiWindows{}, run, k);
        while (!s.pushed.empty()) {
            const int next = s.pushed.back();
            s.pushed.pop_back();
            tablecmd(s, KiWindows{}, run, next);
        }
    }
}

// With three variables and two cases, Left on the first column of case 1 rings. Down then Left
// wraps to the last column of case 1. Down then Right from the last column of case 2 wraps to the
// first column of the new row. Ctrl+End puts case 2 on row 0 and leaves row 1 empty, and no
// further bell rings.
TEST(TableCommands, ArrowsWrapBetweenTheLastAndFirstColumnOfNeighbouringRows) {
    testkit::TempDir dir;
    Session s;
    RunState run;
    kisheet::open_session(s, dir, 3, 10, 2);
    run_keys(s, run, {key::kLeft});  // first column of case 1
    EXPECT_EQ(s.env.bells, 1);
    run_keys(s, run, {key::kDown, key::kLeft});  // from case 2 to the last column of case 1
    EXPECT_EQ(s.t.row, 0);
    EXPECT_EQ(s.f.current, 2u);
    run_keys(s, run, {key::kDown, key::kRight});  // last column of the last case: the new row
    EXPECT_EQ(s.t.row, 2);
    EXPECT_TRUE(s.t.append);
    EXPECT_EQ(s.f.current, 0u);
    s.f.direction = 0;  // vertical entry: Enter goes down
    run_keys(s, run, {key::kUp});
    EXPECT_EQ(s.t.row, 1);
    EXPECT_FALSE(s.t.append);
    run_keys(s, run, {key::kEnter});
    EXPECT_EQ(s.t.row, 2);
    EXPECT_EQ(s.f.current, 0u);
    run_keys(s, run, {key::kCtrlHome});
    EXPECT_EQ(s.t.row, 0);
    run_keys(s, run, {key::kCtrlEnd});
    EXPECT_EQ(s.t.rows[0], 2);
    EXPECT_EQ(s.t.rows[1], 0);
    EXPECT_EQ(s.env.bells, 1);
}

}  // namespace
