// Context help: the paragraph and sentence keyword at the cursor, and the
// character code and comparison it uses.
#include "sx/editor/sxgetctx.h"
#include "sx/tests/sxfile_fixture.h"

namespace sx_test {
namespace {

using SxGetCtx = SxFile;

// Each case fills a fresh store, puts the cursor at the given line and column, and checks the
// paragraph keyword and the sentence keyword that SXGETCTX reports; "*" comes back where there is
// none, as on the paragraph name itself or with no text at all.
TEST_F(SxGetCtx, ParagraphAndKeywordAtTheCursor) {
    struct Case {
        const char* what;
        std::vector<std::string> text;
        int line, col;
        const char* key;
        const char* subkey;
    } cases[] = {
        {"on FILE of FILE =", {"/INPUT VARIABLES = 3.", "       FILE = 'x.dat'."}, 2, 8, "INPUT", "FILE"},
        {"TITLE IS", {"/INPUT TITLE IS 'a survey'."}, 1, 8, "INPUT", "TITLE"},
        {"a division in TRANSFORM", {"/TRANSFORM RATIO = A/B.", "           NEW = 1."}, 2, 12, "TRANSFORM", "NEW"},
        {"a remark hides its words",
         {"/INPUT VARIABLES = 3.  # FILE = 'x'", "/PRINT DATA."},
         1,
         26,
         "INPUT",
         "VARIABLES"},
        {"values after ARE", {"/VARIABLE NAMES ARE AGE, HEIGHT."}, 1, 27, "VARIABLE", "NAMES"},
        {"the next paragraph", {"/INPUT VARIABLES = 3.", "/PRINT DATA."}, 2, 8, "PRINT", "DATA"},
        {"after END", {"/END", "/VARIABLE NAMES ARE A, B."}, 2, 24, "VARIABLE", "NAMES"},
        {"on END", {"/PROBLEM TITLE IS 'x'.", "/END", "/FINISH"}, 2, 3, "END", "*"},
        {"at the end of the END line", {"/END   ", "/PROBLEM"}, 1, 6, "END", "*"},
        {"on the paragraph name", {"/INPUT VARIABLES = 3."}, 1, 2, "INPUT", "*"},
        {"a slash ends a paragraph", {"/INPUT VARIABLES = 3./VARIABLE NAMES = A."}, 1, 24, "VARIABLE", "*"},
        {"no text", {""}, 1, 1, "*", "*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case opens its own store and ends with sx_close_work and restart, so no text or
        // cursor is carried over into the next case.
        open_store();
        put_lines(c.text);
        go(c.line, c.col);
        std::string key, subkey;
        SXGETCTX(index, key, subkey);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(subkey, c.subkey);
        // SXGETCTX scans the text around the cursor, yet the cursor's row plus scroll offset and
        // its column must be as they were before the call.
        EXPECT_EQ(sxview().Row + sxview().Offset, c.line);  // the cursor stays
        EXPECT_EQ(sxview().Col, c.col);
        sx_close_work();
        restart();
    }
}

// SXINTCHR gives a digit its own value and gives a letter of either case, a tab and a blank, and
// '\xC7' and '\x7F', the same code in each pair.
TEST(SxChars, CodesAndComparison) {
    EXPECT_EQ(SXINTCHR('7'), 7);
    EXPECT_EQ(SXINTCHR('a'), SXINTCHR('A'));
    EXPECT_EQ(SXINTCHR('\t'), SXINTCHR(' '));
    EXPECT_EQ(SXINTCHR('\xC7'), SXINTCHR('\x7F'));
    EXPECT_TRUE(SXCMPCHR("TRAN    ", "TRANSFORM", 9));  // a blank in b ends the comparison
    EXPECT_TRUE(SXCMPCHR("TRANSFORM", "TRNSF", 5));     // vowels of b left out in a
    EXPECT_FALSE(SXCMPCHR("FPARM   ", "FUNCTION", 8));
    // With the count -4, "file" matches "FILE" but "FILX" does not.
    EXPECT_TRUE(SXCMPCHR("file", "FILE", -4));
    EXPECT_FALSE(SXCMPCHR("FILX", "FILE", -4));
}

}  // namespace
}  // namespace sx_test
