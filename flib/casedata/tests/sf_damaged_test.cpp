// Damaged and foreign files met by the search, the directory and the
// record reader: each gets the package's message and leaves the workspace
// and the problem's records as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "flib/casedata/savefile/sfdir.h"
#include "flib/casedata/savefile/sfread.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/runtime/base/numconv.h"
#include "sf_support.h"

using namespace zolm;
using namespace zolm::sftest;

namespace {

// A framed record holding only the word -1. Every binary case file begins with it. The one case
// whose file starts with 77 instead is refused as not a save file.
Bytes minus1() { return framed(Data().i(-1).b, false); }

// Header words for a binary data set: the kind, the variable count, fixed CODE, DATA and LABEL
// texts, then two zero words. Cases vary the kind (9 is refused) and the count (0 and 500 are
// refused) to reach each header check.
Data header(std::int32_t kind, std::int32_t nv) {
    return Data().i(kind).i(nv).t("CODE", 8).t("DATA", 8).t("LABEL", 40).i(0).i(0);
}

// The record written after the last data set: four -2 words around 56 blank characters. The later
// cases change bytes 4 and 4 + 71. With a four-byte leading marker the words sit at 4-11 and 68-75
// (4 + 8 + 56 = 68), so 75 is the last byte of the final -2 word.
Bytes end_of_file_record() { return framed(Data().i(-2).i(-2).t("", 56).i(-2).i(-2).b, true); }

// Concatenates the records in the order given; an empty list gives an empty file.
Bytes file_of(std::initializer_list<Bytes> records) {
    Bytes f;
    for (const Bytes& r : records) append(f, r);
    return f;
}

// Keeps the first n bytes, so a record cut inside its body or trailing marker reads as ending
// early; an n beyond the size would pad with zero bytes instead.
Bytes cut(Bytes b, std::size_t n) {
    b.resize(n);
    return b;
}

// Flips one bit of the final byte, which leaves a framed record's trailing marker unequal to its
// leading one while the length still fits; the record must not be empty.
Bytes last_byte_changed(Bytes b) {
    b.back() ^= 0x40;
    return b;
}

// Flips the low bit of one byte; at() throws std::out_of_range if the offset lies past the end.
Bytes changed_at(Bytes b, std::size_t at) {
    b.at(at) ^= 0x01;
    return b;
}

// Raw text bytes, used for portable files and for a text file handed to the binary reader.
Bytes text(const std::string& s) { return bytes_of(s); }

// A portable header line: kind, N, CODE, DATA, LABEL, no label variables,
// F words of c characters.
std::string port_header(std::int32_t kind, std::int32_t n, std::int32_t f, std::int32_t c) {
    // "CODE" and "DATA" each fill 8 columns and "LABEL" plus 35 blanks fills 40, so the texts take
    // 56 columns, as in the binary header. The cases push f to 51 or 999 and c to 0.
    return fmt_i(kind, 4) + fmt_i(n, 4) + "CODE    DATA    LABEL" + std::string(35, ' ') + fmt_i(0, 4) + fmt_i(0, 4) +
           fmt_i(f, 4) + fmt_i(c, 4) + "\n";
}

// Each damaged file is opened by the search alone. Every case must end with the package's message,
// the file name, the read unit at 0 and the seeded workspace untouched.
TEST(SaveFileDamaged, SearchMessages) {
    // A well-formed name record for three variables, put after a binary header so that the only
    // fault in its case is reading a binary file as portable.
    const Bytes names3 = framed(Data().i(1).i(1).i(2).i(3).t("A", 8).t("B", 8).t("C", 8).b, true);
    struct Case {
        const char* what;
        bool binary;
        Bytes file;
        const char* message;
    };
    // The 100 passed as nvars below is the room exceeded by a header of 500 variables and by a
    // name at position 5000. The portable counts (50 variables, 999 format words) outrun the text
    // that follows port_header.
    const Case cases[] = {
        {"truncated header", true, file_of({minus1(), cut(framed(header(1, 3).b, false), 30)}),
         "UNEXPECTED END-OF-FILE ON ZOLM INPUT FILE, UNIT="},
        {"wrong trailing marker", true, file_of({minus1(), last_byte_changed(framed(header(1, 3).b, false))}),
         "BAD RECORD READ FROM ZOLM INPUT FILE, UNIT="},
        {"leading marker beyond the file", true, file_of({minus1(), Bytes{0xFF, 0xFF, 0xFF, 0x7F, 1, 2}}),
         "UNEXPECTED END-OF-FILE ON ZOLM INPUT FILE, UNIT="},
        {"first word not of a save file", true, framed(Data().i(77).b, false), "INPUT FILE IS NOT A ZOLM FILE."},
        {"kind out of range", true, file_of({minus1(), framed(header(9, 3).b, false)}),
         "INPUT FILE IS NOT A ZOLM FILE."},
        {"no variables", true, file_of({minus1(), framed(header(1, 0).b, false)}), "INPUT FILE IS NOT A ZOLM FILE."},
        {"name record shorter than its count", true,
         file_of({minus1(), framed(header(1, 3).b, false), framed(Data().i(1).i(1).b, true)}),
         "BAD RECORD READ FROM ZOLM INPUT FILE, UNIT="},
        {"name-record kind", true,
         file_of({minus1(), framed(header(1, 1).b, false), framed(Data().i(7).i(1).t("A", 8).b, true)}),
         "INPUT FILE IS NOT A ZOLM FILE."},
        {"grouping table beyond its record", true,
         file_of({minus1(), framed(header(2, 1).b, false), framed(Data().i(2).i(1).t("A", 8).b, true),
                  framed(Data().i(2).i(1000).i(1).b, false), framed(Data().i(2).i(3).i(3).b, true)}),
         "BAD RECORD READ FROM ZOLM INPUT FILE, UNIT="},
        {"grouping count too large", true,
         file_of({minus1(), framed(header(2, 1).b, false), framed(Data().i(2).i(1).t("A", 8).b, true),
                  framed(Data().i(2).i(2000000000).i(1).b, false)}),
         "BAD RECORD READ FROM ZOLM INPUT FILE, UNIT="},
        {"repeated grouping kind", true,
         file_of({minus1(), framed(header(2, 1).b, false), framed(Data().i(2).i(1).t("A", 8).b, true),
                  framed(Data().i(3).i(0).i(0).b, false)}),
         "BAD RECORD READ FROM ZOLM INPUT FILE, UNIT="},
        {"end of file inside the data set", true, file_of({minus1(), framed(header(1, 3).b, false)}),
         "UNEXPECTED END-OF-FILE ON ZOLM INPUT FILE, UNIT="},
        {"more variables than room", true, file_of({minus1(), framed(header(1, 500).b, false)}),
         "TOO MANY VARIABLES ON ZOLM FILE."},
        {"position beyond room", true,
         file_of({minus1(), framed(header(1, 1).b, false), framed(Data().i(1).i(5000).t("A", 8).b, true)}),
         "TOO MANY VARIABLES ON ZOLM FILE."},
        {"a binary file read as portable", false, file_of({minus1(), framed(header(1, 3).b, false), names3}),
         "ZOLM FILE, OR A BINARY FILE (AND YOU SPECIFIED PORT),"},
        {"a text file read as a binary one", true, text("1 2 3\n4 5 6\n"),
         "ZOLM FILE, OR A PORT FILE (AND YOU DID NOT SPECIFY PORT),"},
        {"portable count beyond the file", false, text(port_header(1, 50, 2, 4) + "   1   1   2\n"),
         "UNEXPECTED END-OF-FILE ON ZOLM INPUT FILE, UNIT="},
        {"portable kind out of range", false, text(port_header(12, 3, 2, 4)), "INPUT FILE IS NOT A ZOLM FILE."},
        {"portable format text beyond the file", false, text(port_header(1, 1, 999, 4) + "   1   1\nA\n(F8.0)\n"),
         "UNEXPECTED END-OF-FILE ON ZOLM INPUT FILE, UNIT="},
        {"portable words of no size", false, text(port_header(1, 1, 2, 0) + "   1   1\nA\n"),
         "BAD RECORD READ FROM ZOLM INPUT FILE, UNIT="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh SfRun per case, so no file, unit or listing carries over between cases.
        SfRun run;
        run.write("bad.sav", c.file);
        run.input_from("bad.sav", c.binary);
        // Sentinel values in the name table, array -16 and INTS; the checks after SFOPEN prove a
        // failed search wrote none of them.
        ws::assign(ws::TNAM, std::vector<Name8>{name8("OLD")});
        ws::assign(-16, std::vector<std::int32_t>{7});
        ws::assign(ws::INTS, std::vector<std::int32_t>{82});
        // Copied before the search so the check afterwards shows a damaged file left the requested
        // code as it was.
        const Name8 code = probch().input_code;
        std::int32_t nvars = 100, weight = -1;
        std::vector<std::int32_t> positions;
        std::vector<Name8> names, file_names;
        // The return code is not checked here; the listing and the untouched state carry the
        // verdict.
        SFOPEN(nvars, positions, names, file_names, weight);
        const std::string l = run.listing();
        EXPECT_NE(l.find(c.message), std::string::npos) << l;
        // The unit follows its word, not padded across the line.
        if (const auto u = l.find("UNIT="); u != std::string::npos) {
            EXPECT_NE(std::isdigit(l[u + 5]), 0) << l;
        }
        EXPECT_NE(l.find("FILE NAME IS"), std::string::npos) << l;
        EXPECT_EQ(sfstat().read_unit, 0);
        EXPECT_EQ(ws::blanked_names(ws::TNAM), std::vector<Name8>{name8("OLD")});
        EXPECT_EQ(ws::ints(-16), std::vector<std::int32_t>{7});
        EXPECT_EQ(ws::ints(ws::INTS), std::vector<std::int32_t>{82});
        EXPECT_EQ(probch().input_code, code);
        // No variable position from a bad file reaches the caller.
        EXPECT_TRUE(positions.empty());
        // Each refusal raises the error level to at least 3.
        EXPECT_GE(ctlerr().highest, 3);
    }
}

TEST(SaveFileDamaged, DirectoryMessages) {
    struct Case {
        const char* what;
        bool binary;
        Bytes file;
        std::vector<const char*> lines;
        bool closing;
    };
    // The binary cases stop before the directory's closing dashed line. The portable ones still
    // print it after a data or format error, which is what closing records.
    const Case cases[] = {
        {"empty", true, {}, {"SAVE FILE IS EMPTY."}, false},
        {"not a save file", true, text("hello\n"), {"SAVE FILE IS PROBABLY INCOMPLETE."}, false},
        {"foreign first word", true, framed(Data().i(5).b, false), {"FILE IS NOT A ZOLM FILE."}, false},
        {"data record of the wrong length",
         true,
         file_of({minus1(), framed(header(1, 2).b, false), framed(Data().i(1).i(1).i(2).t("A", 8).t("B", 8).b, true),
                  framed(Data().i(0).f(1).f(2).b, true)}),
         {"END-OF-FILE OR BAD RECORD WHILE READING DATA.", "IFLAG =        0"},
         false},
        {"hostile data format",
         false,
         text(port_header(1, 1, 10, 4) + "   1   1\nA\n" + "(32767(32767(32767(32767(1X)))),F5.0)  \n    1.\n"),
         {"NUMBER OF DATA RECORDS IS AT LEAST       0", "INPUT ERROR OCCURRED ON NEXT RECORD."},
         true},
        {"data format that is not a format",
         false,
         text(port_header(1, 1, 2, 4) + "   1   1\nA\n(Q9)    \n"),
         {"FORMAT ERROR AT OR NEAR THE '$' BELOW.", "NUMBER OF DATA RECORDS IS AT LEAST       0"},
         true},
        {"portable format of 51 words",
         false,
         text(port_header(1, 1, 51, 4) + "   1   1\nA\n"),
         {"FORMAT ON PORT FILE EXCEEDS 200 CHARACTERS."},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SfRun run;
        run.write("dir.sav", c.file);
        run.input_from("dir.sav", c.binary);
        std::vector<std::int32_t> positions;
        std::vector<Name8> names;
        std::int32_t largest = -1;
        // 100 is the room for variables; only the listing is checked.
        SFTOFC(100, positions, names, largest);
        const std::string l = run.listing();
        for (const char* want : c.lines) EXPECT_NE(l.find(want), std::string::npos) << want << "\n" << l;
        // The dashed line counts only at the start of a line.
        EXPECT_EQ(l.find("\n------------------------------------------") != std::string::npos, c.closing) << l;
    }
}

// Opens the save file written as the run's input, its data set of one
// variable, and reads its first case, 42: the positions of its variables.
void read_first_case(SfRun& run, const std::string& name, std::vector<std::int32_t>& positions) {
    // ASSERT in this helper aborts only the helper, hence ASSERT_NO_FATAL_FAILURE at its callers.
    // The 10 is room for the single variable.
    run.input_from(name, true);
    std::int32_t nvars = 10, weight = -1;
    std::vector<Name8> names, file_names;
    ASSERT_EQ(SFOPEN(nvars, positions, names, file_names, weight), 0) << run.listing();
    std::vector<float> x(1);
    float w = 0;
    // kind starts at 9 so the check below proves SFDINP set it to 0 for a case read.
    std::int32_t kind = 9;
    // x serves as both output arguments; with one variable the case's value 42 lands in x[0].
    SFDINP(w, x, x, positions, kind, 1);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(x[0], 42.0f);
}

// Each bad record follows one good case (words 0, 1, 42): the first leads with 5 instead of 0, the
// second drops a value. Once the good case is read, the next SFDINP call must throw StopRun naming
// SFDINP with a nonzero exit code.
TEST(SaveFileDamaged, RecordReaderStopsOnABadRecord) {
    for (const Bytes& bad : {framed(Data().i(5).f(1).f(2).b, true), framed(Data().i(0).f(1).b, true)}) {
        SfRun run;
        run.write("rec.sav",
                  file_of({minus1(), framed(header(1, 1).b, false), framed(Data().i(1).i(1).t("A", 8).b, true),
                           framed(Data().i(0).f(1).f(42).b, true), bad}));
        std::vector<std::int32_t> positions;
        ASSERT_NO_FATAL_FAILURE(read_first_case(run, "rec.sav", positions));
        std::vector<float> x(1);
        float w = 0;
        std::int32_t kind = 9;
        try {
            SFDINP(w, x, x, positions, kind, 1);
            // Reached only if SFDINP returns instead of throwing.
            ADD_FAILURE() << "no stop";
        } catch (const StopRun& e) {
            EXPECT_EQ(e.routine(), "SFDINP");
            EXPECT_NE(e.exit_code(), 0);
        }
        EXPECT_NE(run.listing().find("BAD RECORD ON INPUT ZOLM FILE, UNIT NUMBER="), std::string::npos);
    }
    // Without a data set found nothing is read.
    SfRun run;
    std::vector<float> x(1);
    float w = 0;
    std::int32_t kind = 0;
    SFDINP(w, x, x, {}, kind, 1);
    EXPECT_EQ(kind, -3);
}

// A one-case data set ends with its -1 "EOF EOF " record, and what follows decides the outcome. A
// whole end-of-file record or a further sound header passes silently. A cut, missing or damaged
// record adds the three-part warning.
TEST(SaveFileDamaged, RecordReaderNotesAFileDamagedAfterItsDataSet) {
    const Bytes end_of_file = end_of_file_record();
    const Bytes data_set =
        file_of({minus1(), framed(header(1, 1).b, false), framed(Data().i(1).i(1).t("A", 8).b, true),
                 framed(Data().i(0).f(1).f(42).b, true), framed(Data().i(-1).t("EOF EOF ", 8).b, true)});
    struct Case {
        const char* what;
        Bytes after;
        const char* note;  // nullptr: none
    };
    // Cutting 5 bytes removes the trailing marker and one byte of the last -2 word. "cut to its
    // markers" is a sound frame around only two -2 words, so a whole frame with the wrong body
    // still counts as damaged.
    const Case cases[] = {
        {"whole end-of-file record", end_of_file, nullptr},
        {"a second data set follows", file_of({framed(header(1, 1).b, false), end_of_file}), nullptr},
        {"end-of-file record cut", cut(end_of_file, end_of_file.size() - 5),
         "ENDS INSIDE THE RECORD AFTER THIS DATA SET."},
        {"no end-of-file record", {}, "ENDS WITHOUT ITS END-OF-FILE RECORD."},
        {"end-of-file record damaged", last_byte_changed(end_of_file), "HAS A DAMAGED RECORD AFTER THIS DATA SET."},
        // Its frame whole, a -2 marker changed: the first, the last.
        {"first marker damaged", changed_at(end_of_file, 4), "HAS A DAMAGED RECORD AFTER THIS DATA SET."},
        {"last marker damaged", changed_at(end_of_file, 4 + 71), "HAS A DAMAGED RECORD AFTER THIS DATA SET."},
        {"cut to its markers", framed(Data().i(-2).i(-2).b, true), "HAS A DAMAGED RECORD AFTER THIS DATA SET."},
        {"a header of no kind", file_of({framed(header(9, 1).b, false), end_of_file}),
         "HAS A DAMAGED RECORD AFTER THIS DATA SET."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SfRun run;
        run.write("end.sav", file_of({data_set, c.after}));
        std::vector<std::int32_t> positions;
        ASSERT_NO_FATAL_FAILURE(read_first_case(run, "end.sav", positions));
        std::vector<float> x(1);
        float w = 0;
        std::int32_t kind = 9;
        SFDINP(w, x, x, positions, kind, 1);  // the data set's end: the cases stand
        // Damage after the set never turns its end into an error: kind is -1 in every case.
        EXPECT_EQ(kind, -1);
        const std::string l = run.listing();
        // With no note expected, the listing may hold no WARNING at all.
        if (c.note == nullptr) {
            EXPECT_EQ(l.find("WARNING"), std::string::npos) << l;
        } else {
            // A warning needs all three parts: the heading, the case's note and the closing
            // sentence.
            EXPECT_NE(l.find("*** WARNING *** THE ZOLM FILE "), std::string::npos) << l;
            EXPECT_NE(l.find(c.note), std::string::npos) << l;
            EXPECT_NE(l.find("THE FILE IS INCOMPLETE"), std::string::npos) << l;
        }
    }
}

// Zero fillers and control bytes of a file's CODE, CONTENT, LABEL and names
// reach the listing as blanks, in the input description and in the
// directory alike, and the columns stay where they are.
TEST(SaveFileDamaged, ControlBytesOfTheFileAreListedAsBlanks) {
    // The LABEL field is built by hand: "AB" in 8 columns, four raw bytes (two zero fillers, 0x1B
    // and 0x80), then "CD" in 28. That makes the same 40 columns as header(), followed by two zero
    // words.
    Data h = Data().i(1).i(1).t("DS", 8).t("DATA", 8).t("AB", 8);
    h.b.insert(h.b.end(), {0x00, 0x00, 0x1B, 0x80});
    h.t("CD", 28).i(0).i(0);
    // A name record for position 1 whose eight name bytes are X, the control bytes 0x07 and 0x00,
    // and five blanks.
    Data names = Data().i(1).i(1);
    names.b.insert(names.b.end(), {'X', 0x07, 0x00, ' ', ' ', ' ', ' ', ' '});
    // There are no data records: the -1 record follows the names at once, then the end-of-file
    // record.
    const Bytes file = file_of({minus1(), framed(h.b, false), framed(names.b, true),
                                framed(Data().i(-1).t("EOF EOF ", 8).b, true), end_of_file_record()});
    SfRun run;
    run.write("ctl.sav", file);
    run.input_from("ctl.sav", true);
    std::int32_t nvars = 10, weight = -1;
    std::vector<std::int32_t> positions;
    std::vector<Name8> found, file_names;
    ASSERT_EQ(SFOPEN(nvars, positions, found, file_names, weight), 0) << run.listing();
    // The input description and then the directory list the same header and names, so both paths
    // are checked in one listing.
    SFIRPT(0);
    std::vector<std::int32_t> dir_positions;
    std::vector<Name8> dir_names;
    std::int32_t largest = -1;
    SFTOFC(100, dir_positions, dir_names, largest);
    const std::string l = run.listing();
    // Any byte below 32 other than newline, anywhere in the listing, fails the test.
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [](char c) { return static_cast<unsigned char>(c) < 32 && c != '\n'; }),
              0)
        << l;
    // The label in its columns: "AB", six blanks, three blanks for the
    // controls, then the PC character 0x80 as its glyph.
    EXPECT_NE(l.find("AB         \u00c7CD"), std::string::npos) << l;
    // The name line holds position 1 and X, with nothing visible after it before the newline.
    EXPECT_NE(l.find("     1 X\n"), std::string::npos) << l;
}

}  // namespace
