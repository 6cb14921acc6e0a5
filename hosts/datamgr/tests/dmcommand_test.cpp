// The command file of the data manager: the converter's exact lines, and
// each kind of fault with its message.
#include <gtest/gtest.h>

#include "hosts/datamgr/dmcommand.h"

namespace zolm::dm {
namespace {

// read_commands returns the empty string when the whole text is accepted and fills c with one
// Command per sentence, FINISH included.
TEST(DmCommand, ReadsTheConvertersLines) {
    std::vector<Command> c;
    // The text opens with a UTF-8 byte-order mark and uses CR LF line ends; both are passed over.
    // The word after finish/ is not read, so c holds three commands.
    ASSERT_EQ(read_commands("\xEF\xBB\xBFREAD SFILE IS 'in/A.POR'. PORT. CODE IS 'PUPILS  './\r\n"
                            "SAVE SFILE IS 'B.POR'. PORT. CODE = B       ./\r\nfinish/\r\nignored",
                            c),
              "");
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].verb, Verb::read);
    EXPECT_EQ(c[0].file, "in/A.POR");
    EXPECT_EQ(c[0].kind, FileKind::portable);
    // A READ code keeps its trailing blanks, up to its 8-character field.
    EXPECT_EQ(c[0].code, "PUPILS  ");
    EXPECT_EQ(c[1].verb, Verb::save);
    // The unquoted SAVE code was written padded with blanks to 8 before its period, yet it comes
    // back as "B" alone.
    EXPECT_EQ(c[1].code, "B");
    EXPECT_EQ(c[2].verb, Verb::finish);
    // A save file, a short READ code padded to its field, FORMAT clauses.
    ASSERT_EQ(read_commands("read sfile is 'x.sav'. code is 'ab'./ save sfile = 'y.por'. format is spss./ FINISH/", c),
              "");
    EXPECT_EQ(c[0].kind, FileKind::save);
    // A READ code shorter than 8 characters is padded with blanks to 8.
    EXPECT_EQ(c[0].code, "ab      ");
    // Verb and clause keywords are taken in lower case as well, and FORMAT IS SPSS gives the spss
    // kind.
    EXPECT_EQ(c[1].kind, FileKind::spss);
    // A code of any printable characters, its letters as written: unquoted
    // as the converter pads it to 8 before its ".", or quoted.
    const struct {
        // The clause placed after PORT in a SAVE sentence.
        const char* clause;
        // The code expected from that clause, without padding.
        const char* code;
    } codes[] = {{"CODE = T_DBF   .", "T_DBF"},
                 {"CODE = a.b-c   .", "a.b-c"},
                 {"CODE = A B     .", "A B"},
                 {"CODE = x_1.", "x_1"},
                 {"CODE IS '(1)*'.", "(1)*"},
                 // Letters of the PC set, one byte each; in UTF-8 taken as
                 // the PC set holds them.
                 {"CODE = R\x90SULTAT.", "R\x90SULTAT"},
                 {"CODE IS 'r\xC3\xA9sultat'.", "r\x82sultat"},
                 {"CODE = \xC3\x89T\xC3\x89   .", "\x90T\x90"}};
    // The READ sentence is fixed, so c[1] is always the SAVE sentence that carries the clause
    // under test.
    for (const auto& k : codes) {
        ASSERT_EQ(read_commands("READ SFILE IS 'A'./SAVE SFILE IS 'B'. PORT. " + std::string(k.clause) + "/finish/", c),
                  "")
            << k.clause;
        // Two-byte UTF-8 letters come back as one byte each, so a code such as "résultat" still
        // fits in 8.
        EXPECT_EQ(c[1].code, k.code) << k.clause;
    }
}

// Each fault returns one message naming the sentence it lies in, counted from 1, and reading stops
// there.
TEST(DmCommand, FaultsAreNamed) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Among the cases, 'A'B'' shows that a doubled quote after a closed name is not taken as part
    // of it. "résultats" counts 9 letters once decoded and is refused, and a letter outside the PC
    // set is refused whatever its length.
    const Case cases[] = {
        {"READ SFILE IS 'A'B''. PORT./finish/", "COMMAND 1: A CLAUSE MUST END WITH A PERIOD."},
        {"READ SFILE IS 'A'B'. PORT./finish/", "COMMAND 1: A QUOTE IS NOT CLOSED."},
        {"READ SFILE IS 'A'. PORT.", "COMMAND 1: THE SENTENCE DOES NOT END WITH /."},
        {"READ SFILE IS A./finish/", "COMMAND 1: THE FILE NAME MUST BE QUOTED."},
        {"READ SFILE IS 'di''r/a.sav/finish/", "COMMAND 1: A QUOTE IS NOT CLOSED."},
        {"READ SFILE IS '  './finish/", "COMMAND 1: THE FILE NAME IS BLANK."},
        {"READ SFILE IS 'A'. CODE IS 'A\tB'./finish/", "COMMAND 1: THE CODE MUST BE 1 TO 8 PRINTABLE CHARACTERS."},
        {"READ SFILE IS 'A'. CODE IS 'ABCDEFGHI'./finish/", "COMMAND 1: THE CODE MUST BE 1 TO 8 PRINTABLE CHARACTERS."},
        {"READ SFILE IS 'A'. CODE IS 'r\xC3\xA9sultats'./finish/",
         "COMMAND 1: THE CODE MUST BE 1 TO 8 PRINTABLE CHARACTERS."},
        {"READ SFILE IS 'A'. CODE IS '\xE6\x97\xA5'./finish/",
         "COMMAND 1: THE CODE MUST BE 1 TO 8 PRINTABLE CHARACTERS."},
        {"READ SFILE IS 'A'./SAVE SFILE IS 'B'. PORT./finish/", "COMMAND 2: THE SAVE SENTENCE NEEDS A CODE."},
        {"READ SFILE IS 'A'./SAVE SFILE IS 'B'. CODE = ' './finish/",
         "COMMAND 2: THE CODE MUST BE 1 TO 8 PRINTABLE CHARACTERS."},
        {"READ SFILE IS 'A'. CODE IS ''./finish/", "COMMAND 1: THE CODE MUST BE 1 TO 8 PRINTABLE CHARACTERS."},
        {"READ SFILE IS 'A'. PORT. CODE IS A./SAVE SFILE IS 'B'. PORT. CODE = ''./finish/",
         "COMMAND 2: THE CODE MUST BE 1 TO 8 PRINTABLE CHARACTERS."},
        {"READ SFILE IS 'A'. PORT. CODE IS A. CODE IS B./finish/", "COMMAND 1: CODE IS GIVEN TWICE IN THE SENTENCE."},
        {"READ SFILE IS 'A'. PORT. CODE IS A./SAVE SFILE IS 'B'. PORT. CODE = B. CODE = 'C'./finish/",
         "COMMAND 2: CODE IS GIVEN TWICE IN THE SENTENCE."},
        {"READ SFILE IS 'A'. FORMAT IS SAS. FORMAT IS SPSS./finish/",
         "COMMAND 1: FORMAT IS GIVEN TWICE IN THE SENTENCE."},
        {"READ SFILE IS 'A'. FORMAT IS CSV./finish/", "COMMAND 1: FORMAT IS TAKES SAS OR SPSS."},
        {"READ SFILE IS 'A'. FORMAT IS SAS. PORT./finish/",
         "COMMAND 1: FORMAT IS SAS CANNOT BE GIVEN WITH PORT OR CODE."},
        {"READ SFILE IS 'A'./SAVE SFILE IS 'S.POR'. FORMAT IS SPSS. CODE = S./finish/",
         "COMMAND 2: FORMAT IS SPSS CANNOT BE GIVEN WITH PORT OR CODE."},
        {"READ SFILE IS 'A'. LIST./finish/", "COMMAND 1: UNKNOWN CLAUSE LIST IN THE SENTENCE."},
        {"WRITE SFILE IS 'A'./finish/", "COMMAND 1: READ, SAVE OR FINISH EXPECTED."},
        // A "/" in an unquoted code ends its sentence there.
        {"READ SFILE IS 'A'. PORT./SAVE SFILE IS 'O'. PORT. CODE = A/B     ./finish/",
         "COMMAND 2: BAD PUNCTUATION OR PARAGRAPH NAME AT OR BEFORE SAVE SFILE IS 'O'. PORT. CODE = A/B"},
        {"READ SFILE IS 'A'. PORT. CODE = AB/./finish/",
         "COMMAND 1: BAD PUNCTUATION OR PARAGRAPH NAME AT OR BEFORE READ SFILE IS 'A'. PORT. CODE = AB/"},
        {"READ FILE IS 'A'./finish/", "COMMAND 1: SFILE IS 'NAME' EXPECTED."},
        {"READ SFILE IS 'A'./", "COMMAND 2: THE COMMANDS END WITHOUT FINISH/."},
        {"", "COMMAND 1: THE COMMANDS END WITHOUT FINISH/."},
    };
    // A fresh vector for each case, so nothing from an earlier case is read.
    for (const auto& c : cases) {
        std::vector<Command> out;
        EXPECT_EQ(read_commands(c.text, out), c.message) << c.text;
    }
    // Shared by the accepted texts that follow.
    std::vector<Command> out;
    // Quoted, a code holds "/" as any quoted text does.
    ASSERT_EQ(
        read_commands("READ SFILE IS 'A'. PORT. CODE IS 'A/B'./SAVE SFILE IS 'B'. PORT. CODE = 'C/D'./finish/", out),
        "");
    ASSERT_EQ(out.size(), 3u);
    // The same code rule holds when quoted: READ pads to 8 and SAVE keeps the code as written.
    EXPECT_EQ(out[0].code, "A/B     ");
    EXPECT_EQ(out[1].code, "C/D");
    // Two quotes in a row inside a quoted name or code stand for one.
    ASSERT_EQ(read_commands("READ SFILE IS 'it''s/''a''.por'. PORT. CODE IS 'IT''S    './SAVE SFILE IS 'B'. PORT. "
                            "CODE = ''''./finish/",
                            out),
              "");
    ASSERT_EQ(out.size(), 3u);
    // Inside quotes a "/" is plain text, and each pair of quotes becomes one quote.
    EXPECT_EQ(out[0].file, "it's/'a'.por");
    EXPECT_EQ(out[0].code, "IT'S    ");
    // '''' is a quoted text holding one doubled quote, so the code is a single quote.
    EXPECT_EQ(out[1].code, "'");
    // The name limit is 4095 characters: 4096 is refused here and 4095 is accepted on the next
    // line.
    EXPECT_EQ(read_commands("READ SFILE IS '" + std::string(4096, 'a') + "'./finish/", out),
              "COMMAND 1: THE FILE NAME IS LONGER THAN 4095 CHARACTERS.");
    EXPECT_EQ(read_commands("READ SFILE IS '" + std::string(4095, 'a') + "'./finish/", out), "");
}

}  // namespace
}  // namespace zolm::dm
