// The forms kit's services on the headless screen: typed and fixed fields
// with their field messages, pop-up lists, yes/no boxes, and the help file
// found in the program directory before PATH.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/forms/form.h"
#include "platform/forms/help.h"
#include "platform/forms/services.h"
#include "platform/forms/tests/forms_test_support.h"
#include "testkit/files.h"

namespace {

using namespace zolm;
using namespace zolm::forms;
namespace fs = std::filesystem;

using forms_test::headless;
using forms_test::row_text;

TEST(FormsForm, TypedFieldsKeepCaseAndFixedFieldsTakeNoTyping) {
    struct Case {
        const char* script;
        const char* typed;
    } cases[] = {
        {"data.Dbf<F2>", "data.Dbf"},
        {"abc<Backspace><Backspace>Z<F2>", "aZ"},
        {"abcd<Home><Del>x<F2>", "xcd"},
        {"abcdefghijkl<F2>", "abcdefghij"},  // cut at the width
    };
    for (const Case& c : cases) {
        kit::Screen s = headless(c.script);
        Keys keys(s);
        Window w(s, 1, 0, 0, 10, 79, 0x17);
        Form f(s, w, 22);
        f.add({"*Format1", 1, 4, "Fmt: ", 10, "pick", false, "DBF3", ""});
        f.add({"*File1", 2, 4, "Name: ", 10, "type a name", true, "", ""});
        const bool ended = f.run(1, keys, [](int k) { return k == key::kF2 ? FormKey::leave : FormKey::pass; });
        EXPECT_TRUE(ended);
        EXPECT_EQ(f.field(1).value, c.typed) << c.script;
        EXPECT_EQ(row_text(s, 2, 4, 6 + static_cast<int>(f.field(1).value.size())), std::string("Name: ") + c.typed);
    }
    // Typing on a fixed field changes nothing; arrows move; Esc ends.
    kit::Screen s = headless("xy<Down>ab<Up><Esc>");
    Keys keys(s);
    Window w(s, 1, 0, 0, 10, 79, 0x17);
    Form f(s, w, 22);
    f.add({"*Format1", 1, 4, "Fmt: ", 10, "pick", false, "DBF3", ""});
    f.add({"*File1", 2, 4, "Name: ", 10, "type a name", true, "", ""});
    f.FieldMessage(1, "< Please specify file name to be viewed. >");
    std::vector<std::string> lines;
    EXPECT_FALSE(f.run(0, keys, [&](int) {
        lines.push_back(row_text(s, 22, 0, 45));
        return FormKey::pass;
    }));
    EXPECT_EQ(f.field(0).value, "DBF3");
    EXPECT_EQ(f.field(1).value, "ab");
    EXPECT_EQ(f.current(), 0);
    // The field's message shows once when it is entered, then its help.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].substr(0, 4), "pick");
    EXPECT_EQ(lines[3], "< Please specify file name to be viewed. >   ");
    EXPECT_EQ(lines[4].substr(0, 11), "type a name");
}

TEST(FormsServices, ListsAndBoxes) {
    const std::vector<std::string> rows{"one", "two", "three"};
    struct Case {
        const char* script;
        int taken;
    } cases[] = {{"<Down><Down><Down><Enter>", 2}, {"<Down><Up><Enter>", 0}, {"<Down><Esc>", -1}, {"<F9>", -2}};
    for (const Case& c : cases) {
        kit::Screen s = headless(c.script);
        Keys keys(s);
        const std::string before = row_text(s, 5, 0, 80);
        constexpr int leave[] = {key::kF9};
        int left = 0;
        EXPECT_EQ(PickList(s, keys, 5, 60, 6, rows, " FORMAT ", 0x70, 0x07, leave, &left), c.taken) << c.script;
        EXPECT_EQ(row_text(s, 5, 0, 80), before) << "the list is gone";
        if (c.taken == -2) {
            EXPECT_EQ(left, key::kF9);
        }
    }
    for (const auto& [script, answer] : {std::pair{"<F1>xy", 1}, std::pair{"qN", 0}, std::pair{"Y", 1}}) {
        kit::Screen s = headless(script);
        Keys keys(s);
        const std::vector<std::string> text{"Overwrite?"};
        EXPECT_EQ(MessageBox(s, keys, -1, -1, text, " ASK ", BoxKind::yes_no), answer) << script;
    }
}

TEST(FormsWindow, ScrollBarsShowWhereTheBufferIsLarger) {
    kit::Screen s = headless("<PgDn><PgDn><PgDn><End><Esc>");
    Keys keys(s);
    Window w(s, 1, 0, 0, 4, 9, 0x07);  // 5 rows, 10 columns
    w.set_scroll_bars(true, 0x70);
    TextBuffer small(10, 20);
    for (const char* l : {"0123456789", "b", "c"}) small.append_line(l);
    w.show(small);
    EXPECT_EQ(row_text(s, 0, 0, 10), "0123456789");  // no bar: the text takes the whole window

    TextBuffer tall(40, 40);
    for (int i = 0; i < 20; ++i) tall.append_line("row " + std::to_string(i) + std::string(20, '.') + "|");
    w.scroll_to(tall, 0, 0);
    std::string bar;
    for (int r = 0; r < 5; ++r) bar += row_text(s, r, 9, 1);
    EXPECT_EQ(bar, "\x18+\xB2\x19\xD9");  // up, slider at the top, fill, down, corner
    EXPECT_EQ(row_text(s, 4, 0, 10), "\x1B+\xB2\xB2\xB2\xB2\xB2\xB2\x1A\xD9");
    EXPECT_EQ(s.cells().at(0, 9).attr, 0x70);
    EXPECT_EQ(w.browse(tall, keys), key::kEsc);
    // At the last line the slider is at the bottom; the last row of the
    // buffer stands above the horizontal bar.
    EXPECT_EQ(w.first_line(), 16);
    EXPECT_EQ(row_text(s, 3, 0, 6), "row 19");
    bar.clear();
    for (int r = 0; r < 5; ++r) bar += row_text(s, r, 9, 1);
    EXPECT_EQ(bar, "\x18\xB2+\x19\xD9");
}

TEST(FormsHelp, FileFromProgramDirectoryThenPath) {
    testkit::TempDir dir;
    fs::create_directories(dir / "prog");
    fs::create_directories(dir / "p1");
    fs::create_directories(dir / "p2");
    const std::string path = (dir / "none") + ":" + (dir / "p1") + "::" + (dir / "p2");
    EXPECT_FALSE(FindHelpFile("TRAX.HLP", dir / "prog", path.c_str()));
    dir.put("p2/TRAX.HLP", "");
    EXPECT_EQ(FindHelpFile("TRAX.HLP", dir / "prog", path.c_str()), fs::path(dir / "p2") / "TRAX.HLP");
    dir.put("prog/TRAX.HLP", "");
    EXPECT_EQ(FindHelpFile("TRAX.HLP", dir / "prog", path.c_str()), fs::path(dir / "prog") / "TRAX.HLP");

    const auto topic = HelpTopic("*KEY2\r\nother\r\n*TRAX\r\nline 1\r\n* not a key\r\n*KEY2\r\nx\r\n", "*TRAX");
    ASSERT_TRUE(topic);
    EXPECT_EQ(*topic, (std::vector<std::string>{"line 1", "* not a key"}));
    EXPECT_FALSE(HelpTopic("*KEY2\nx\n", "*TRAX"));

    // Without the file: the notice once at set-up, then the missing-help line.
    kit::Screen s = headless("<Enter><Down><Enter>");
    Keys keys(s);
    Help h;
    h.HelpSetUp(s, keys, "NOHELP.HLP", dir / "prog", "*TRAX", 0x70, 0x70);
    EXPECT_FALSE(h.available());
    EXPECT_EQ(h.buffer().line(0), "Help file not availiable.");
    h.HelpShow(s, keys);
    EXPECT_EQ(row_text(s, 10, 0, 80), std::string(80, ' '));
}

// The help file is read whole up to 1 MiB; a larger one is refused with the
// notice, as a missing one is.
TEST(FormsHelp, FileIsReadUpToItsLimit) {
    testkit::TempDir dir;
    const std::string text = "*TRAX\r\nline 1\r\n*END\r\n";
    for (const std::size_t size : {text.size(), std::size_t{1} << 20, (std::size_t{1} << 20) + 1}) {
        dir.put("prog/TRAX.HLP", text + std::string(size - text.size(), ' '));
        kit::Screen s = headless("<Enter>");
        Keys keys(s);
        Help h;
        h.HelpSetUp(s, keys, "TRAX.HLP", dir / "prog", "*TRAX", 0x70, 0x70);
        EXPECT_EQ(h.available(), size <= (std::size_t{1} << 20)) << size;
        EXPECT_EQ(h.buffer().line(0), h.available() ? "line 1" : "Help file not availiable.") << size;
    }
}

}  // namespace
