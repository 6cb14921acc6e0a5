#include "menu/mxrunend.h"

#include <gtest/gtest.h>

#include <string>

namespace zolm {
namespace {

// The message that decided a failed run, as its listing ends it: the data
// step's per-case lines are never the deciding message and never part of
// one; text the sentence reader could not read past comes with its message.
TEST(RunEnd, TheDecidingMessageAsTheListingEndsIt) {
    const std::string error = "***  ERROR  *** THE OUTPUT FILE CANNOT BE WRITTEN.\nFILE NAME IS     s.sav";
    struct Case {
        std::string listing;
        std::string message;
    };
    const Case cases[] = {
        // A note on a case, or a row of the case table, ends a message.
        {" " + error + "\n  * CASE   4 * NON-POSITIVE LOG ARGUMENT:  -3.0000\n    4     -3.00      1.00\n", error},
        {" " + error + "\n    4     -3.00      1.00\n    5      2.00      1.00\n", error},
        // A case the transformations deleted is a note on that case.
        {"++ D A T A   E R R O R(S)  IN CASE NO.     2\n++ RECORD CONTAINING ERROR(S)\n  1.2.3     1.00\n"
         "    2   MISSING      1.00\n *** TRANSFORMATION ERROR - ON CASE     3.  CASE DELETED.\n"
         " ATTEMPT TO 'AND', 'OR', OR 'NOT' NON-LOGICAL RESULTS.\n  * CASE   4 * NON-POSITIVE LOG ARGUMENT:  -3.0000\n"
         "    4     -3.00      1.00\n",
         "++ D A T A   E R R O R(S)  IN CASE NO.     2"},
        // Unreadable instruction text: the text above, the paragraph deleted.
        {"PROGRAM INSTRUCTIONS\n \n/         NAMES ARE A, B. MAXIMUM = 1, 2 ,,\n"
         " *** ERROR DETECTED WHEN READING AT THE END OF THE \n"
         " ABOVE TEXT.  THE ERROR MAY HAVE OCCURRED BEFORE THIS POINT. \n *** VAR PARAGRAPH IS DELETED.\n\n"
         "SEE ERROR MESSAGE ABOVE.\n",
         "/         NAMES ARE A, B. MAXIMUM = 1, 2 ,,\n*** ERROR DETECTED WHEN READING AT THE END OF THE\n"
         "ABOVE TEXT.  THE ERROR MAY HAVE OCCURRED BEFORE THIS POINT.\n*** VAR PARAGRAPH IS DELETED."},
        // The data error limit reached stops the run: that is its message,
        // not the last data error above it.
        {"++ D A T A   E R R O R(S)  IN CASE NO.    11\n++ RECORD CONTAINING ERROR(S)\n   x.x   1.0\n   $\n\n"
         "MAXIMUM NUMBER OF DATA ERRORS EXCEEDED.\n\nNUMBER OF CASES READ. . . . . . . . . . . . . .      10\n\n"
         "SEE ERROR MESSAGE ABOVE.\n",
         "MAXIMUM NUMBER OF DATA ERRORS EXCEEDED."},
        // Plots not added to the run's plot file, with why and where they
        // are instead, after data errors the run went on past.
        {"++ D A T A   E R R O R(S)  IN CASE NO.     2\n\n *** THE PLOTS OF THIS PROBLEM WERE NOT ADDED TO PLOTFILE "
         "/d/p.plt:\n cannot write the plot file: File too large\n THEY ARE KEPT IN PLOT FILE /d/p-notkept.plt "
         "INSTEAD.\n\nNO MORE CONTROL LANGUAGE.\n",
         "*** THE PLOTS OF THIS PROBLEM WERE NOT ADDED TO PLOTFILE /d/p.plt:\ncannot write the plot file: File too "
         "large\nTHEY ARE KEPT IN PLOT FILE /d/p-notkept.plt INSTEAD."},
    };
    for (const Case& c : cases) {
        const auto found = mx_listing_failure(c.listing + "\nPROGRAM TERMINATED\n", true);
        ASSERT_TRUE(found.has_value()) << c.listing;
        EXPECT_EQ(*found, c.message) << c.listing;
    }
}

}  // namespace
}  // namespace zolm
