/*
 * Checks parse_key_script, which turns typed text and angle-bracket key names into a list of keys
 * and the positions of <Wait> markers. A bad script instead gives one error message with a byte
 * offset and no keys. The helper codes() fails on any error and maps the keys to package codes for
 * comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit/screen/headless.h"

namespace zolm::kit {
namespace {

std::vector<int> codes(std::string_view script) {
    const KeyScript s = parse_key_script(script);
    EXPECT_EQ(s.error, "") << script;
    std::vector<int> out;
    for (const Key& k : s.keys) out.push_back(key_code(k));
    return out;
}

// Every key the package's key table names, by its script name.
TEST(KeyScript, NamesGiveThePackageKeyCodes) {
    const std::vector<std::pair<const char*, int>> table = {
        {"<F1>", 259},        {"<F10>", 268},        {"<Shift-F1>", 284},
        {"<Shift-F10>", 293}, {"<Ctrl-F1>", 294},    {"<Ctrl-F10>", 303},
        {"<Alt-F1>", 304},    {"<Alt-F10>", 313},    {"<Backspace>", 408},
        {"<Bksp>", 408},      {"<Tab>", 409},        {"<Enter>", 413},
        {"<Esc>", 427},       {"<Shift-Tab>", 415},  {"<Home>", 471},
        {"<Up>", 472},        {"<PgUp>", 473},       {"<Left>", 475},
        {"<Right>", 477},     {"<End>", 479},        {"<Down>", 480},
        {"<PgDn>", 481},      {"<Ins>", 482},        {"<Del>", 483},
        {"<Ctrl-Left>", 515}, {"<Ctrl-Right>", 516}, {"<Ctrl-End>", 517},
        {"<Ctrl-PgDn>", 518}, {"<Ctrl-Home>", 519},  {"<Ctrl-Backspace>", 527},
        {"<Ctrl-PgUp>", 532}, {"<Ctrl-A>", 601},     {"<Ctrl-Enter>", 610},
        {"<Ctrl-Z>", 626},    {"<Alt-Q>", 816},      {"<Alt-Y>", 821},
        {"<Alt-D>", 832},     {"<Alt-K>", 837},      {"<Alt-M>", 850},
        {"<Alt-1>", 920},     {"<Alt-0>", 929},      {"<Alt-->", 930},
        {"<Alt-=>", 931},     {"<alt-x>", 845},      {"<F11>", 333},
        {"<Space>", 32},      {"<lt>", '<'},         {"<gt>", '>'},
    };
    // Each name must give exactly one key; lower-case <alt-x> gives the same 845 as Alt-X, and
    // <lt> and <gt> type the brackets themselves.
    for (const auto& [name, code] : table) EXPECT_EQ(codes(name), std::vector<int>{code}) << name;
}

TEST(KeyScript, TextKeysAndLineEnds) {
    // CR LF and LF alone type nothing, while the space is kept: a, b, space, 259, c, 413.
    EXPECT_EQ(codes("ab <F1>\r\nc<Enter>\n"), (std::vector<int>{'a', 'b', ' ', 259, 'c', 413}));
    // A leading UTF-8 byte-order mark types nothing; é becomes CP437 130.
    EXPECT_EQ(codes("\xEF\xBB\xBF"
                    "x\xc3\xa9"),
              (std::vector<int>{'x', 130}));
    EXPECT_EQ(codes(""), std::vector<int>{});
}

// <Wait> is no key: it marks where the program waits, by the index of the
// key after it; several in a row are one.
TEST(KeyScript, WaitMarksTheKeysTypedWhenTheProgramWaits) {
    const struct {
        const char* script;
        std::vector<int> keys;
        std::vector<std::size_t> waits;
    } table[] = {
        {"ab", {'a', 'b'}, {}},
        {"a<Wait>b<wait><Enter>", {'a', 'b', 413}, {1, 2}},
        {"<WAIT>x<Wait>\n<Wait>y<Wait>", {'x', 'y'}, {0, 1, 2}},
        {"<Wait>", {}, {0}},
    };
    // A wait's index is the count of keys before it. In "<WAIT>x<Wait>\n<Wait>y<Wait>", the two
    // waits around the newline both fall at 1 and merge, and the last equals the key count, 2.
    for (const auto& c : table) {
        const KeyScript s = parse_key_script(c.script);
        EXPECT_EQ(codes(c.script), c.keys) << c.script;
        EXPECT_EQ(s.waits, c.waits) << c.script;
    }
    EXPECT_TRUE(parse_key_script("<Wait><Nope>").waits.empty());  // an error keeps nothing
}

// The offset is the byte where the bad text starts, so the euro sign after x gives 1. A line end
// before ">" counts as unclosed, as does an empty "<>".
TEST(KeyScript, ErrorsNameTheTextAndOffset) {
    const std::vector<std::pair<const char*, const char*>> table = {
        {"ab<Nope>", "key script: unknown key <Nope> at offset 2"},
        {"<F1", "key script: unclosed \"<\" at offset 0"},
        {"<F1\n>", "key script: unclosed \"<\" at offset 0"},
        {"<>", "key script: unclosed \"<\" at offset 0"},
        {"<F13>", "key script: unknown key <F13> at offset 0"},
        {"<Ctrl-1>", "key script: unknown key <Ctrl-1> at offset 0"},
        {"x\xe2\x82\xac", "key script: character not in the PC character set at offset 1"},
        {"\xc3", "key script: character not in the PC character set at offset 0"},
        {"a\x80", "key script: character not in the PC character set at offset 1"},
    };
    for (const auto& [text, message] : table) {
        const KeyScript s = parse_key_script(text);
        EXPECT_EQ(s.error, message) << text;
        // An error keeps none of the keys parsed before it.
        EXPECT_TRUE(s.keys.empty());
    }
}

}  // namespace
}  // namespace zolm::kit
