/*
 * Drives the paragraph reader through a test session: each test loads command text closed by an
 * END paragraph, calls GETME for one sentence, and checks the status, the count, the values and
 * the listing. A parameterised table covers sentence forms and the error statuses its cases name.
 * Single tests cover deleted paragraphs, logical commands, text values, the blanking of sentences
 * already read, the unread-text reports of SHADOW and SHADOH, and the locating helpers GETSTR,
 * IRIDNT and INDGET. The last tests check how texts of many lengths are kept whole or cut. Each
 * test builds its own Session, and later reads in a test depend on the blanking left by earlier
 * ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/instructions/reader/gethng.h"
#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/getstr.h"
#include "flib/instructions/reader/paragraph_commands.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/tests/ws_support.h"
#include "instr_support.h"
#include "platform/kit/base/tests/case_names.h"

using namespace zolm;
using test::Session;

namespace {

// Collects what GETME leaves behind. Every field starts at a value a reading should not produce
// (-1, -7, "?"), so a test can tell the entries GETME wrote from the ones it left alone. For
// example, in "CASE = 1, (5) 9, 2." the three slots skipped by the tab still read -7.
struct Read {
    std::int32_t status = -1, count = -1, sub = -1;
    bool logical = false;
    std::vector<std::int32_t> iv = std::vector<std::int32_t>(12, -7);
    std::vector<float> rv = std::vector<float>(12, -7);
    std::vector<Name8> tv = std::vector<Name8>(12, name8("?"));
};

// Reads sentence key of paragraph para into a fresh Read. kind, maxvals and type go straight to
// GETME. The subscript, count, logical flag, value arrays and status are taken from what GETME
// leaves in r.
Read getme(const char* para, const char* key, std::int32_t kind, std::int32_t maxvals, std::int32_t type) {
    Read r;
    GETME(name8(para), name8(key), r.sub, kind, maxvals, r.count, r.logical, r.iv, r.rv, r.tv, type, r.status);
    return r;
}

// Appends an END paragraph so that the text is closed before Session::load takes it up; callers
// pass only the paragraph under test.
void load(Session& s, const std::string& text) {
    s.feed(text + "\n/END\n");
    Session::load();
}

// One command of a PRINT paragraph: status, values and message.
struct SentenceCase {
    const char* paragraph;  // the PRINT paragraph's sentences
    const char* key;
    std::int32_t kind, maxvals, type;
    // The expected GETME status and count. A missing sentence, such as "LI = 100." read under LIN,
    // is status 0 with count 0.
    std::int32_t status, count;
    // Only the first values.size() entries are compared, so an empty list checks no values.
    std::vector<float> values;  // integers or reals, as the kind says
    const char* message;        // a line of the listing ("" none)
};

// Listing text expected when a real number is refused (status 19) and when a whole number lies
// beyond 2147483647 (status 20). Each is matched as a substring of the listing.
constexpr const char* kBeyond = " A NUMBER MAY NOT LIE BEYOND THE LARGEST VALUE THE PROGRAM HOLDS,";
constexpr const char* kWhole = " A WHOLE NUMBER MAY NOT LIE BEYOND THE LARGEST ONE THE PROGRAM HOLDS,\n 2147483647.";

class Sentences : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(Sentences, Read) {
    const auto& c = GetParam();
    Session s;
    load(s, std::string("/PRINT ") + c.paragraph);
    const Read r = getme("PRINT", c.key, c.kind, c.maxvals, c.type);
    EXPECT_EQ(r.status, c.status) << c.paragraph << "\n" << s.listing;
    EXPECT_EQ(r.count, c.count) << c.paragraph;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        // Integer readings come back in iv and real ones in rv. A kind whose absolute value ends
        // in 1 (1, -1, -11), or the kind -101, is checked through iv; for example "CASE = 7.9."
        // read with -101 must give iv 7. Other kinds, such as 2 or -12, are checked through rv.
        const float got = std::abs(c.kind) % 10 == 1 || c.kind == -101 ? static_cast<float>(r.iv[i]) : r.rv[i];
        EXPECT_FLOAT_EQ(got, c.values[i]) << c.paragraph << " value " << i;
    }
    // A case that names a message needs that text in the listing. A case without one requires that
    // no ERROR appears anywhere, so a silent reading is checked as well.
    if (*c.message) {
        EXPECT_TRUE(s.has(c.message)) << c.paragraph << "\n" << s.listing;
    } else {
        EXPECT_EQ(s.listing.find("ERROR"), std::string::npos) << s.listing;
    }
}

// The rows with type -3 and -13 fix how keys match. With -3, LINESIZE and LNSZ are found under LIN
// but LI is not. With -13, LINESIZE is not found and only LIN is. The tab row puts 9 in the fifth
// slot: 1, three untouched slots, 9, then 2, for a count of 6. A range row expands, so 1 TO 9 BY 2
// gives 1, 3, 5, 7, 9. Each case is named by its key and paragraph.
INSTANTIATE_TEST_SUITE_P(
    Forms, Sentences,
    ::testing::Values(
        SentenceCase{"LINESIZE = 100.", "LIN", -11, 1, -3, 0, 1, {100}, ""},
        SentenceCase{"LNSZ = 100.", "LIN", -11, 1, -3, 0, 1, {100}, ""},
        SentenceCase{"LI = 100.", "LIN", -11, 1, -3, 0, 0, {}, ""},
        SentenceCase{"LINESIZE = 100.", "LIN", -11, 1, -13, 0, 0, {}, ""},
        SentenceCase{"LIN = 100.", "LIN", -11, 1, -13, 0, 1, {100}, ""},
        SentenceCase{"LINESIZE IS 100. PAGE ARE 60.", "PAGE", 1, 1, -3, 0, 1, {60}, ""},
        SentenceCase{"LINESIZE = 100 PAGESIZE = 60.", "PAGE", 1, 1, -3, 0, 1, {60}, ""},
        SentenceCase{"CASE = 3*5.", "CASE", 1, 0, -3, 0, 3, {5, 5, 5}, ""},
        SentenceCase{"CASE = 1, (5) 9, 2.", "CASE", 1, 0, -3, 0, 6, {1, -7, -7, -7, 9, 2}, ""},
        SentenceCase{"LEVEL = 1 TO 9 BY 2.", "LEV", 1, 0, -3, 0, 5, {1, 3, 5, 7, 9}, ""},
        SentenceCase{"LEVEL = 3 TO 1 BY -1, 7.", "LEV", 1, 0, -3, 0, 4, {3, 2, 1, 7}, ""},
        SentenceCase{"VALUE = 1.5, -2, .25E1.", "VALU", 2, 0, -3, 0, 3, {1.5f, -2, 2.5f}, ""},
        SentenceCase{"CASE = 7.9.", "CASE", -101, 0, -3, 0, 1, {7}, ""},
        SentenceCase{"LINESIZE = 10.5.",
                     "LIN",
                     1,
                     1,
                     -3,
                     2,
                     0,
                     {},
                     " A NUMBER WITH A FRACTION WAS FOUND WHERE AN INTEGER IS REQUIRED."},
        SentenceCase{"LINESIZE.", "LIN", 1, 1, -3, 3, 0, {}, " MISSING EQUAL SIGN."},
        SentenceCase{
            "LINESIZE = WIDE.", "LIN", 1, 1, -3, 4, 0, {}, " THE CHARACTER 'W' WAS FOUND WHERE A NUMBER IS REQUIRED."},
        SentenceCase{"LINESIZE = -1.", "LIN", -1, 1, -3, 5, 0, {}, " A NON-NEGATIVE VALUE IS REQUIRED."},
        SentenceCase{"CASE = 0*5.", "CASE", 1, 0, -3, 6, 0, {}, " ASTERISK (*) USED ILLEGALLY."},
        SentenceCase{"LINESIZE = 0.", "LIN", -11, 1, -3, 7, 0, {}, " A POSITIVE VALUE IS REQUIRED."},
        SentenceCase{"CASE = 1, 2, 3.", "CASE", 1, 2, -3, 9, 2, {1, 2}, " AT MOST    2 ENTRIES MAY BE STATED."},
        SentenceCase{"LEVEL = 1 TO 3 TO 5.", "LEV", 1, 0, -3, 10, 0, {}, " ILLEGAL USE OF 'TO' AND/OR 'BY'."},
        SentenceCase{"LEVEL = 1 BY 2.", "LEV", 1, 0, -3, 11, 0, {}, " 'BY' NOT PRECEDED BY 'TO'."},
        SentenceCase{"CASE(A) = 1.", "CASE", 1, 0, -103, 12, 0, {}, " ILLEGAL SUBSCRIPT."},
        SentenceCase{"CASE(2) = 1.", "CASE", 1, 0, -3, 13, 0, {}, " SUBSCRIPT IS NOT PERMITTED -     2"},
        SentenceCase{"CASE = 1, (X) 2.", "CASE", 1, 0, -3, 17, 0, {}, " TAB VALUE MUST BE A SINGLE INTEGER."},
        SentenceCase{"NEW = 1.", "NEW", 0, 0, -3, 18, 0, {}, " PERIOD MUST FOLLOW LOGICAL COMMAND."},
        // Numbers beyond what the run's values hold are refused, never
        // stored as the missing code or an infinity; tiny ones become 0 or
        // the nearest value held.
        SentenceCase{"VALUE = 3.4E38, 1E-40, -1E-99, 1E-999.", "VALU", 2, 0, -3, 0, 4, {3.4e38f, 1e-40f, 0, 0}, ""},
        SentenceCase{"VALUE = 1, -1E99.", "VALU", 2, 0, -3, 19, 0, {}, kBeyond},
        SentenceCase{"VALUE = 3.5E38.", "VALU", 2, 0, -3, 19, 0, {}, kBeyond},
        SentenceCase{"VALUE = 1E999.", "VALU", -12, 0, -3, 19, 0, {}, kBeyond},
        SentenceCase{"VALUE = 2E38 TO 1E39 BY 2E38.", "VALU", 2, 0, -3, 19, 0, {}, kBeyond},
        SentenceCase{"VALUE = 1 TO 1E99 BY 1E98.", "VALU", 2, 0, -3, 19, 0, {}, kBeyond},
        SentenceCase{"CASE = 1E-40.",
                     "CASE",
                     1,
                     0,
                     -3,
                     2,
                     0,
                     {},
                     " A NUMBER WITH A FRACTION WAS FOUND WHERE AN INTEGER IS REQUIRED."},
        SentenceCase{"CASE = 1E99.", "CASE", 1, -5, -3, 19, 0, {}, kBeyond},
        // Nor is a whole number beyond what an integer holds, however it
        // comes: written, truncated, from a range or as a repetition.
        SentenceCase{"CASE = -2147483648, 2147483647.", "CASE", 1, 0, -3, 0, 2, {-2147483648.0f, 2147483647.0f}, ""},
        SentenceCase{"CASE = 4294967299.", "CASE", 1, 0, -3, 20, 0, {}, kWhole},
        SentenceCase{"CASE = 1E40.", "CASE", -11, 1, -3, 20, 0, {}, kWhole},
        SentenceCase{"CASE = -2147483649.5.", "CASE", -101, 0, -3, 20, 0, {}, kWhole},
        SentenceCase{"CASE = 2147483646 TO 2147483648.", "CASE", 1, 0, -3, 20, 0, {}, kWhole},
        SentenceCase{"CASE = 2*3E9.", "CASE", 1, 0, -3, 20, 0, {}, kWhole},
        SentenceCase{"CASE = 1, (1E-40) 2.", "CASE", 1, 0, -3, 17, 0, {}, " TAB VALUE MUST BE A SINGLE INTEGER."},
        SentenceCase{"CASE = 1E-40*5.", "CASE", 1, 0, -3, 6, 0, {}, " ASTERISK (*) USED ILLEGALLY."},
        SentenceCase{"LINESIZE 100.", "LIN", 1, 1, -3, 1, 0, {}, " *** PRINT PARAGRAPH IS DELETED."},
        SentenceCase{
            "CASE = 1 2.", "CASE", 1, 0, -3, 1, 0, {}, " ABOVE TEXT.  THE ERROR MAY HAVE OCCURRED BEFORE THIS POINT."},
        SentenceCase{"CASE = 1 & 2.", "CASE", 1, 0, -3, 1, 0, {}, " *** ERROR DETECTED WHEN READING AT THE END OF THE"},
        SentenceCase{"LEVEL = 1 TO NINE.", "LEV", 1, 0, -3, 1, 0, {}, " *** PRINT PARAGRAPH IS DELETED."},
        SentenceCase{"LEVEL = 1 TO 3*2.", "LEV", 1, 0, -3, 1, 0, {}, " *** PRINT PARAGRAPH IS DELETED."}),
    kit_test::case_names([](const SentenceCase& c) { return std::string(c.key) + " " + c.paragraph; }));

// When values run on with no separator, the whole paragraph is deleted: LIN, though well formed,
// comes back with status 1 and count 0. The echo stops at "CASE = 1 2", where the scanner failed,
// the error level reaches at least 2, and no CASE is left in the stored text.
TEST(Sentence, DeletedParagraphShowsItsTextUpToTheError) {
    Session s;
    load(s, "/PRINT LINESIZE=80. CASE = 1 2 3.");
    const Read r = getme("PRINT", "LIN", 1, 1, -3);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.count, 0);
    EXPECT_TRUE(
        s.has(" /      LINESIZE=80. CASE = 1 2\n *** ERROR DETECTED WHEN READING AT THE END OF THE\n"
              " ABOVE TEXT.  THE ERROR MAY HAVE OCCURRED BEFORE THIS POINT.\n"
              " *** PRINT PARAGRAPH IS DELETED.\n"))
        << s.listing;
    EXPECT_GE(ctlerr().highest, 2);
    EXPECT_EQ(Session::stored().find("CASE"), std::string::npos);
}

// The heading before the message names the key as it was asked for (LIN, not LINESIZE) and the
// paragraph.
TEST(Sentence, ErrorHeadingNamesCommandAndParagraph) {
    Session s;
    load(s, "/PRINT LINESIZE = 0.");
    getme("PRINT", "LIN", -11, 1, -3);
    EXPECT_TRUE(s.has(" \n *** ERROR IN THE LIN COMMAND OF THE PRINT PARAGRAPH.\n A POSITIVE VALUE IS REQUIRED.\n"))
        << s.listing;
}

// Within one paragraph, "NO NEW." reads as count 1 with logical false, and "DATA." as count 1 with
// logical true. A logical command absent from the paragraph gives count 0 and status 0. The later
// reads pass type -2 instead of -3.
TEST(Sentence, LogicalCommands) {
    Session s;
    load(s, "/PRINT NO NEW. DATA. LINESIZE=80.");
    Read r = getme("PRINT", "NEW", 0, 0, -3);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.count, 1);
    EXPECT_FALSE(r.logical);
    r = getme("PRINT", "DATA", 0, 0, -2);
    EXPECT_EQ(r.count, 1);
    EXPECT_TRUE(r.logical);
    r = getme("PRINT", "CASE", 0, 0, -2);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.status, 0);
}

TEST(Sentence, TextValuesAndNameRanges) {
    Session s;
    load(s, "/PROBLEM TITLE = 'A LONG TITLE OF THE PROBLEM'. USE = A TO D, 'X''Y'.");
    Read r;
    std::vector<Name8> title(8);
    // Kind 40 with maxvals 1 reads the title as a single 40-character text laid across the Name8
    // entries of title and padded with blanks.
    GETME(name8("PROBLEM"), name8("TITL"), r.sub, 40, 1, r.count, r.logical, r.iv, r.rv, title, -3, r.status);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(std::string(title[0].data(), 40), "A LONG TITLE OF THE PROBLEM             ");
    // The name range A TO D is not expanded. It is kept as three entries, with the "...TO..."
    // marker between its ends, and the doubled quote in 'X''Y' stands for one.
    r = getme("PROBLEM", "USE", 8, 0, -2);
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(name_view(r.tv[0]), "A");
    EXPECT_EQ(name_view(r.tv[1]), "...TO...");
    EXPECT_EQ(name_view(r.tv[2]), "D");
    EXPECT_EQ(name_view(r.tv[3]), "X'Y");
    r = getme("PROBLEM", "NUM", 8, 0, -2);
    EXPECT_EQ(r.count, 0);
}

// A period right after a BY step is taken into the step's number by the
// scanner: the sentence still ends there and is blanked up to the step.
TEST(Sentence, PeriodRightAfterAByStep) {
    Session s;
    load(s, "/PROBLEM LEVEL = 2, 4 TO 8 BY 2. WIDTH = 5. USE = A TO D BY 2. NUM = 3.");
    // 2, 4 TO 8 BY 2 expands to 2, 4, 6, 8, so the count is 4 and iv[3] is 8. The WIDTH and NUM
    // sentences after it must still be found.
    Read r = getme("PROBLEM", "LEV", 1, 0, -3);
    EXPECT_EQ(r.status, 0) << s.listing;
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(r.iv[3], 8);
    r = getme("PROBLEM", "WIDTH", 1, 0, -2);
    EXPECT_EQ(r.status, 0) << s.listing;
    EXPECT_EQ(r.iv[0], 5);
    r = getme("PROBLEM", "NUM", 1, 0, -2);
    EXPECT_EQ(r.status, 0) << s.listing;
    EXPECT_EQ(r.iv[0], 3);
    EXPECT_FALSE(s.has("DELETED")) << s.listing;
    // A name range's step is refused by a plain text reading, and nothing
    // of the numbers' sentence is left behind.
    r = getme("PROBLEM", "USE", 8, -8, -2);
    // Status 10 is the refusal of the step. "BY 2" appeared twice in the loaded text, and find
    // equals rfind only when at most one is left, so the LEVEL sentence's step must have been
    // blanked along with its sentence.
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(Session::stored().find("BY 2"), Session::stored().rfind("BY 2"));
}

TEST(Sentence, NumberWhereTextIsWantedUnlessMixed) {
    Session s;
    load(s, "/PROBLEM USE = A, 3. NAMES = B, 4.");
    Read r = getme("PROBLEM", "USE", 8, 0, -3);
    // With maxvals 0, the number 3 in a list of names is an error with status 9. With maxvals -10
    // and type -2, the 4 is taken both as the text "4" and as the real 4 in rv.
    EXPECT_EQ(r.status, 9);
    EXPECT_TRUE(s.has(" A NUMBER WAS FOUND WHERE A NAME OR NON-NUMERIC TEXT IS REQUIRED."));
    r = getme("PROBLEM", "NAMES", 8, -10, -2);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(name_view(r.tv[1]), "4");
    EXPECT_FLOAT_EQ(r.rv[1], 4);
}

TEST(Sentence, ReadSentencesAreBlankedAndSearchesResume) {
    Session s;
    load(s, "/PRINT LINESIZE=80. PAGE=60. /INPUT VARIABLES=2. /PRINT LINESIZE=100.");
    Read r = getme("PRINT", "LIN", 1, 1, -3);
    EXPECT_EQ(r.iv[0], 80);
    r = getme("PRINT", "PAGE", 1, 1, -2);
    EXPECT_EQ(r.iv[0], 60);
    // The first PRINT paragraph is read out; INPUT is still whole.
    EXPECT_EQ(Session::stored().substr(0, 40).find_first_not_of(' '), Session::stored().find("/INPUT"));
    // Base 2 locates the next PRINT paragraph after the last sentence read.
    r = getme("PRINT", "LIN", 1, 1, 2);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.iv[0], 100);
    // Reading INPUT does not run on into the PRINT paragraph after it.
    r = getme("INPUT", "LIN", 1, 1, -3);
    EXPECT_EQ(r.count, 0);
}

TEST(Sentence, EndAndFinishReadNothing) {
    Session s;
    load(s, "/PRINT LINESIZE=80.");
    // END, FINISH and a paragraph absent from the text all give count 0; status 0 is checked for
    // END and for the missing PLOT.
    Read r = getme("END", "LIN", 1, 1, -3);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.count, 0);
    r = getme("FINISH", "LIN", 1, 1, -3);
    EXPECT_EQ(r.count, 0);
    r = getme("PLOT", "LIN", 1, 1, -3);  // a paragraph that is not there
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.status, 0);
}

TEST(Sentence, VariableNameSubscripts) {
    Session s;
    test::fresh_workspace({1});
    test::set_variable_names({"AGE", "SEX"});
    load(s, "/PRINT CASE(SEX) = 1.");
    // Type -203 lets the subscript be a variable name: SEX is the second name set, so sub comes
    // back as 2 and the value 1 is stored.
    Read r = getme("PRINT", "CASE", 1, 0, -203);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.sub, 2);
    EXPECT_EQ(r.iv[0], 1);
}

TEST(Unread, ShadowReportsTextNotRead) {
    Session s;
    load(s, "/PRINT LINESIZE=80. COLOR=RED. /COMMENT ANYTHING AT ALL. /SAVE FILE='X'.");
    getme("PRINT", "LIN", 1, 1, -3);
    // SHADOW lists the unread text of each paragraph: COLOR=RED. from PRINT, and a note that SAVE
    // was read not at all. None of the COMMENT paragraph's text is shown. Afterwards the stored
    // text is empty (nchar 0).
    SHADOW();
    EXPECT_TRUE(s.has(" PRINT     THE FOLLOWING TEXT WAS NOT READ:\n *** WARNING ***     IN PARAGRAPH\n COLOR=RED.\n"))
        << s.listing;
    EXPECT_TRUE(s.has(" SAVE      THE FOLLOWING TEXT WAS NOT READ:"));
    EXPECT_TRUE(s.has(" *** N O T E *** NONE OF THIS PARAGRAPH WAS READ.\n"));
    EXPECT_FALSE(s.has("ANYTHING"));
    EXPECT_TRUE(s.has(
        " THE MOST COMMON REASONS FOR UNREAD TEXT ARE:\n - MISSPELLED NAME OF PARAGRAPH, COMMAND, VARIABLE, ETC.,\n"));
    EXPECT_EQ(ctlrdr().nchar, 0);
}

TEST(Unread, NothingLeftNothingReported) {
    Session s;
    load(s, "/PRINT LINESIZE=80.");
    getme("PRINT", "LIN", 1, 1, -3);
    const std::vector<Name8> pass{name8("SAVE")};
    // Everything in PRINT has been read, so SHADOH reports nothing and leaves the stored text in
    // place.
    SHADOH(pass);
    EXPECT_FALSE(s.has("NOT READ"));
    EXPECT_GT(ctlrdr().nchar, 0);  // kept for further reading
}

TEST(Location, GetstrFindsTheFirstAtOrAfterThePosition) {
    Session s;
    load(s, "/PLOT X=1. /PRINT A=1. /PLOT X=2.");
    std::int32_t p = 1, st = -1;
    // GETSTR searches from the 1-based position p. From 1 it finds the first PLOT at 1 with status
    // 0. From 2 it moves p to the second /PLOT header, beyond position 10. A name that is not
    // there gives status 1, with p set to nchar.
    GETSTR(p, name8("PLOT"), st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(p, 1);
    p = 2;
    GETSTR(p, name8("PLOT"), st);
    EXPECT_EQ(Session::stored().substr(static_cast<std::size_t>(p - 1), 5), "/PLOT");
    EXPECT_GT(p, 10);
    p = 1;
    GETSTR(p, name8("SAVE"), st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(p, ctlrdr().nchar);  // more than two paragraphs
}

TEST(Location, IridntWalksTheProgramsParagraphs) {
    Session s;
    load(s, "/PLOT X=1. /PLOT X=2.");
    const std::vector<Name8> names{name8("PLOT"), name8("END")};
    std::int32_t result = 0;
    // IRIDNT yields the 1-based place in names of the next paragraph. PLOT stays at 1 until both
    // PLOT paragraphs have been read, the second with type 2. After that only the END added by
    // load remains, and it gives 2.
    IRIDNT(result, names, 1);
    EXPECT_EQ(result, 1);
    getme("PLOT", "X", 1, 1, -3);
    IRIDNT(result, names, 0);
    EXPECT_EQ(result, 1);
    getme("PLOT", "X", 1, 1, 2);
    IRIDNT(result, names, 0);
    EXPECT_EQ(result, 2);  // only END is left
}

TEST(Location, IridntUnderTheOlderRule) {
    Session s;
    // Clearing end_required lets each paragraph close with a slash. The text is fed without load,
    // and three calls on the same list must give 1, then -7, then 2, with the note about no
    // interactive paragraph in the listing.
    probop().end_required = false;
    s.feed("/PLOT X=1/\n/PRINT A=1/\n/WHAT B=2/\n");
    const std::vector<Name8> names{name8("PLOT"), name8("END")};
    std::int32_t result = 0;
    IRIDNT(result, names, 1);
    EXPECT_EQ(result, 1);
    IRIDNT(result, names, 1);
    EXPECT_EQ(result, -7);
    IRIDNT(result, names, 1);
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(s.has(" THE PROGRAM DID NOT FIND AN INTERACTIVE PARAGRAPH.\n")) << s.listing;
}

TEST(Location, IndgetInABatchRunKeepsTheChoice) {
    Session s;
    std::int32_t choice = -1;
    const std::string items = "AAAABBBB";
    // Outside interactive mode no question is asked: the choice comes out as 2 and nothing is
    // written to the listing. The items are 4-character names packed into one string, two of them
    // here.
    INDGET(choice, "WHICH ONE?", 10, 2, items, 4, 2);
    EXPECT_EQ(choice, 2);
    EXPECT_TRUE(s.listing.empty());
}

TEST(Location, IndgetTakesANumberOrAName) {
    Session s;
    // In interactive mode, answers come from the keyboard hook. "ZZZ" matches no item, so the
    // numbered list of names is shown, and the second answer, "BBBB", picks item 2. The hook
    // returns nullopt once its answers run out.
    QINTER() = true;
    std::deque<std::string> answers{"ZZZ", "BBBB"};
    services().runtime.keyboard_line = [&]() -> std::optional<std::string> {
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    };
    std::int32_t choice = -1;
    const std::string items = "AAAABBBB";
    INDGET(choice, "WHICH ONE?", 5, 0, items, 4, 2);
    EXPECT_EQ(choice, 2);
    EXPECT_TRUE(s.has(" WHICH\n"));
    EXPECT_TRUE(
        s.has(" Enter a number or name from the following list:\n \n   0  or  NONE\n   1 OR AAAA   2 OR BBBB\n"))
        << s.listing;
}

}  // namespace

namespace {

// A text of n characters that tells where a cut fell: "T" and then the
// digits of each tenth position's number.
std::string marked_text(std::size_t n) {
    // Each character is the tens digit of its own index, taken mod 10. For n = 12 the text is
    // "T00000000011", so a cut at 8 keeps "T0000000" and a cut at 10 ends just before the first 1.
    std::string t;
    while (t.size() < n) t += std::to_string(t.size() / 10 % 10);
    t[0] = 'T';
    return t;
}

}  // namespace

// Texts around the widths that fixed layouts give (8, 40, 64, 160) and far
// beyond them, read as a file name or a format is read (whole) and into a
// layout of a fixed width (cut, with the note naming the command and the
// width kept). Each text is followed by a sentence that must still be read.
TEST(TextLengths, KeptWholeOrCutWithANote) {
    for (const std::size_t width : {8u, 40u, 64u, 160u}) {
        // Five lengths per width: one below it, equal to it, one above it, 200 and 4000. Since the
        // smallest width is 8, width - 1 stays positive.
        for (const std::size_t n : {width - 1, width, width + 1, std::size_t{200}, std::size_t{4000}}) {
            const std::string text = marked_text(n);
            {
                Session s;
                load(s, "/INPUT FILE IS '" + text + "'. CASES = 3.");
                // A file name is kept at any length with an empty listing, and the CASES sentence
                // after it is still read.
                EXPECT_EQ(read_whole_text("INP", "FILE", -3), text) << n;
                EXPECT_EQ(read_int("INP", "CASE", -2), 3) << n;
                EXPECT_EQ(s.listing, "") << n;
            }
            Session s;
            load(s, "/INPUT LABEL IS '" + text + "'. CASES = 3.");
            // read_text keeps only the first width characters. The note naming LABEL, INP and the
            // width must appear exactly when the text was longer than the width.
            const auto kept = read_text("INP", "LABEL", static_cast<std::int32_t>(width), -3);
            EXPECT_EQ(kept, text.substr(0, width)) << n;
            EXPECT_EQ(read_int("INP", "CASE", -2), 3) << n;
            EXPECT_EQ(
                s.has("THE LABEL COMMAND OF THE INP PARAGRAPH TAKES AT MOST " + std::to_string(width) + " CHARACTERS."),
                n > width)
                << s.listing;
        }
    }
}

// Doubled quotation marks inside a long text stand for one each, however
// far in they stand; a text longer than the scanner's longest run is the
// loader's error, not a text used cut.
TEST(TextLengths, QuotesInsideAndTheLongestRun) {
    {
        Session s;
        const std::string head(300, 'a');
        // The 300 a's put the doubled quote far from the start; the result must hold a single
        // quote before s.dat.
        load(s, "/INPUT FILE IS '" + head + "''s.dat'.");
        EXPECT_EQ(read_whole_text("INP", "FILE", -3), head + "'s.dat");
    }
    Session s;
    // One character more than kLongestRun makes the loader report an error, and the text is not
    // returned at all (nullopt).
    load(s, "/INPUT FILE IS '" + std::string(kLongestRun + 1, 'a') + "'. CASES = 3.");
    EXPECT_EQ(read_whole_text("INP", "FILE", -3), std::nullopt);
    EXPECT_TRUE(s.has("***  ERROR  ***")) << s.listing.substr(0, 400);
}
