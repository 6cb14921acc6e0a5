/*
 * Checks the terminal key decoder by feeding it byte chunks through an in-memory key stream, with
 * a pause between chunks. The decoded keys must come out as the package's numeric key codes.
 * Inputs include plain and control bytes, xterm, rxvt and Linux console escape sequences, Alt as a
 * leading Esc or as the eighth bit, UTF-8 mapped to CP437, and unknown or cut-short sequences.
 * Further tests check the erase byte, the scan code and shift state each key carries, and how a
 * pause and discard() appear to a caller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit/screen/keydec.h"

namespace zolm::kit {
namespace {

// Decodes chunks of bytes (a pause between chunks) into package key codes.
std::vector<int> decode(std::vector<std::string> chunks, std::uint8_t erase = 127) {
    // Each string is one chunk, so splitting bytes over two strings is how a case puts a pause
    // between them, as the Esc-timeout cases do.
    MemoryKeyStream in(std::move(chunks));
    KeyDecoder dec(in, erase);
    std::vector<int> codes;
    // next() can return no key, as after a NUL byte, a dropped sequence or a pause. Those results
    // are skipped, so only real keys reach the list, and the loop stops once the stream reports
    // its end.
    while (!dec.ended()) {
        if (auto k = dec.next(-1)) codes.push_back(key_code(*k));
    }
    return codes;
}

// One table row: a label printed on failure, the input chunks, and the codes expected in order.
struct Case {
    const char* what;
    std::vector<std::string> bytes;
    std::vector<int> codes;
};

TEST(KeyDecoder, ByteSequencesGiveThePackageKeyCodes) {
    const std::vector<Case> cases = {
        // Plain characters and control keys.
        {"letter", {"a"}, {97}},
        {"digit and sign", {"5-"}, {53, 45}},
        {"Enter", {"\r"}, {413}},
        {"Esc alone", {"\x1b"}, {427}},
        {"Backspace (DEL byte)", {"\x7f"}, {408}},
        {"Ctrl-Backspace (BS byte)", {"\x08"}, {527}},
        {"Tab", {"\t"}, {409}},
        {"Shift-Tab", {"\x1b[Z"}, {415}},
        {"Ctrl-Enter (LF)", {"\n"}, {610}},
        {"Ctrl-A, Ctrl-Z", {"\x01\x1a"}, {601, 626}},
        {"NUL gives no key", {std::string(1, '\0') + "b"}, {98}},
        // Function keys.
        {"F1 SS3", {"\x1bOP"}, {259}},
        {"F4 SS3", {"\x1bOS"}, {262}},
        {"F1 tilde", {"\x1b[11~"}, {259}},
        {"F5", {"\x1b[15~"}, {263}},
        {"F6", {"\x1b[17~"}, {264}},
        {"F10", {"\x1b[21~"}, {268}},
        {"F11, F12", {"\x1b[23~\x1b[24~"}, {333, 334}},
        {"Shift-F1", {"\x1b[1;2P"}, {284}},
        {"Shift-F5", {"\x1b[15;2~"}, {288}},
        {"Ctrl-F1", {"\x1b[1;5P"}, {294}},
        {"Ctrl-F10", {"\x1b[21;5~"}, {303}},
        {"Alt-F1", {"\x1b[1;3P"}, {304}},
        {"Alt-F10", {"\x1b[21;3~"}, {313}},
        {"Shift-F1 SS3 modifier", {"\x1bO2P"}, {284}},
        {"Linux console F1, F5", {"\x1b[[A\x1b[[E"}, {259, 263}},
        // Cursor pad.
        {"arrows CSI", {"\x1b[A\x1b[B\x1b[C\x1b[D"}, {472, 480, 477, 475}},
        {"arrows SS3", {"\x1bOA\x1bOD"}, {472, 475}},
        {"Home End", {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~"}, {471, 479, 471, 479, 471, 479}},
        {"PgUp PgDn Ins Del", {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~"}, {473, 481, 482, 483}},
        {"Ctrl-Left Ctrl-Right", {"\x1b[1;5D\x1b[1;5C"}, {515, 516}},
        {"Ctrl-End Ctrl-PgDn Ctrl-Home", {"\x1b[1;5F\x1b[6;5~\x1b[1;5H"}, {517, 518, 519}},
        {"Ctrl-PgUp", {"\x1b[5;5~"}, {532}},
        {"Shift-Up is Up", {"\x1b[1;2A"}, {472}},
        {"keypad Enter", {"\x1bOM"}, {413}},
        // Alt keys.
        {"Alt-x, Alt-X", {"\x1bx\x1bX"}, {845, 845}},
        {"Alt-Q, Alt-M", {"\x1bq\x1bm"}, {816, 850}},
        {"Alt-1, Alt-0",
         {"\x1b"
          "1\x1b"
          "0"},
         {920, 929}},
        {"Alt-minus, Alt-equals", {"\x1b-\x1b="}, {930, 931}},
        {"Alt-O (SS3 alone)", {"\x1bO"}, {824}},
        // Esc timeout and odd sequences.
        {"Esc, pause, x", {"\x1b", "x"}, {427, 120}},
        {"Esc then Esc", {"\x1b\x1b"}, {427, 427}},
        {"Esc then Alt-x", {"\x1b\x1bx"}, {427, 845}},
        {"rxvt Alt-F5, Alt-F10, Alt-Up (Esc before the sequence)",
         {"\x1b\x1b[15~\x1b\x1b[21~\x1b\x1b[A"},
         {308, 313, 552}},
        {"Esc, Esc [ alone", {"\x1b\x1b["}, {427, 427, 91}},
        {"Esc then comma", {"\x1b,"}, {427, 44}},
        {"Esc [ alone", {"\x1b["}, {427, 91}},
        {"unknown tilde key dropped", {"\x1b[99~a"}, {97}},
        {"unknown final dropped", {"\x1b[5ya"}, {97}},
        {"sequence cut by a pause", {"\x1b[1;5", "a"}, {97}},
        {"sequence cut by a control byte", {"\x1b[1\r"}, {413}},
        {"overlong sequence dropped whole", {"\x1b[" + std::string(40, '1') + "Az"}, {122}},
        {"huge parameter", {"\x1b[99999999999999999999~b"}, {98}},
        // Keys of Linux terminals beyond xterm's own forms.
        {"rxvt and console Shift-F3, Shift-F5, Shift-F10", {"\x1b[25~\x1b[28~\x1b[34~"}, {286, 288, 293}},
        {"rxvt Ctrl-F1, Ctrl-F10 ('^')", {"\x1b[11^\x1b[21^"}, {294, 303}},
        {"rxvt Ctrl-Left, Ctrl-Right, Shift-Up", {"\x1bOd\x1bOc\x1b[a"}, {515, 516, 472}},
        {"keypad in application mode: digits", {"\x1bOp\x1bOq\x1bOy"}, {'0', '1', '9'}},
        {"keypad in application mode: signs", {"\x1bOj\x1bOk\x1bOm\x1bOn\x1bOo\x1bOX"}, {'*', '+', '-', '.', '/', '='}},
        {"bracketed paste lands as typed",
         {"\x1b[200~C:\\DATA\\survey.inp\x1b[201~"},
         {'C', ':', '\\', 'D', 'A', 'T', 'A', '\\', 's', 'u', 'r', 'v', 'e', 'y', '.', 'i', 'n', 'p'}},
        {"old mouse report gives no key", {"\x1b[M !!a"}, {97}},
        {"SGR mouse report gives no key", {"\x1b[<0;12;5Mb\x1b[<0;12;5mc"}, {98, 99}},
        {"Alt as the eighth bit: Alt-A, pause, x", {"\xe1", "x"}, {830, 120}},
        {"Alt as the eighth bit: Alt-Q, Alt-F (no UTF-8 lead)", {"\xf1", "\xe6", "\xc6"}, {816, 833, 833}},
        // UTF-8 typed characters into CP437.
        {"e acute", {"\xc3\xa9"}, {130}},
        {"u umlaut, box line", {"\xc3\xbc\xe2\x94\x80"}, {129, 196}},
        {"euro sign has no PC character",
         {"\xe2\x82\xac"
          "a"},
         {97}},
        {"stray continuation byte",
         {"\x80\xff"
          "a"},
         {97}},
        {"cut UTF-8",
         {"\xc3"
          "a"},
         {97}},
    };
    // Each case gets a fresh stream and decoder, so a half-read sequence cannot carry into the
    // next case. For example, {"\x1b", "x"} ends the Esc at the pause and gives 427 then 120,
    // while "\x1b\x1bx" in one chunk gives 427 then Alt-x 845.
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.codes) << c.what;
}

// The erase byte names the byte taken as plain Backspace; the other of BS and DEL becomes
// Ctrl-Backspace.
TEST(KeyDecoder, EraseByteDecidesBackspace) {
    // With erase 8, BS gives 408 and DEL 527; with 127 the two swap.
    EXPECT_EQ(decode({"\x08\x7f"}, 8), (std::vector<int>{408, 527}));
    EXPECT_EQ(decode({"\x08\x7f"}, 127), (std::vector<int>{527, 408}));
}

// In the xterm modifier parameter, 6 is 1 plus Shift (1) plus Ctrl (4), so Ctrl-Shift-Left keeps
// both bits; 2 is Shift alone.
TEST(KeyDecoder, KeysCarryShiftStateAndScanCode) {
    MemoryKeyStream in({"\x1b[1;6D\x1b[1;2A"});
    KeyDecoder dec(in);
    const Key ctrl_shift_left = *dec.next(-1);
    EXPECT_EQ(ctrl_shift_left.scan, scan::kCtrlLeft);
    // A key with no text leaves character at 0.
    EXPECT_EQ(ctrl_shift_left.character, 0);
    EXPECT_EQ(ctrl_shift_left.shift, kShiftCtrl | kShiftLeft);
    const Key shift_up = *dec.next(-1);
    // Shift-Up keeps the plain Up scan code, which is why the table maps it to 472, while the
    // shift bit still records the Shift.
    EXPECT_EQ(shift_up.scan, scan::kUp);
    EXPECT_EQ(shift_up.shift, kShiftLeft);
}

// With next(0), a chunk boundary gives no key rather than a wait, and ended() becomes true only
// once the last chunk is used up.
TEST(KeyDecoder, TimeoutAndDiscard) {
    MemoryKeyStream in({"\x1b,b", "c"});
    KeyDecoder dec(in);
    // A comma after Esc makes no Alt key, so Esc comes out alone even though the comma has already
    // been read from the stream.
    EXPECT_EQ(key_code(*dec.next(0)), 427);
    dec.discard();  // the comma, decoded with the Esc but not taken, goes
    EXPECT_EQ(key_code(*dec.next(0)), 'b');
    EXPECT_FALSE(dec.next(0).has_value());  // the pause
    EXPECT_EQ(key_code(*dec.next(0)), 'c');
    // After 'c' no chunk is left: no key comes, and the decoder reports its end.
    EXPECT_FALSE(dec.next(0).has_value());
    EXPECT_TRUE(dec.ended());
}

}  // namespace
}  // namespace zolm::kit
