// Reading a port file's variables: the files the writer makes, format
// texts of other writers, damaged files and default variables.
#include <gtest/gtest.h>

#include <sstream>

#include "dataentry/store/kiport.h"
#include "testkit/files.h"

namespace {

using namespace zolm::ki;

// A port file's description up to its format text: n in the header, the
// index record, the names (8 columns each, 10 to a line) and the format.
std::string port(int n, const std::vector<std::string>& names, const std::string& format) {
    char head[16];
    std::snprintf(head, sizeof head, "%4d%4d", 3, n);
    std::string t = std::string(head) + "TEST    DATA    \r\n";
    for (int k = 0; k < n / 20 + 1; ++k) t += "   3   1\r\n";
    for (std::size_t j = 0; j < names.size(); ++j) {
        std::string nm = names[j];
        nm.resize(8, ' ');
        t += nm;
        if (j % 10 == 9 || j + 1 == names.size()) t += "\r\n";
    }
    return t + format + "\r\n   1.0\r\n";
}

// "name:type/width/decimals-or-length" for each variable, and the state.
std::string described(const std::string& text, int& state, int default_count = 10) {
    std::istringstream in(text);
    DataFile f;
    getport(f, state, &in, default_count);
    std::string out;
    for (const auto& v : f.vars)
        out += v.name + ":" + std::to_string(v.type) + "/" + std::to_string(v.width) + "/" +
               std::to_string(v.type == kText ? v.length : v.decimals) + " ";
    EXPECT_EQ(f.reclen, setslots(f));
    return out;
}

TEST(PortReader, FormatTextsGiveTheirVariables) {
    struct Case {
        int n;
        std::vector<std::string> names;
        std::string format;
        const char* vars;
        int state;
    };
    const Case cases[] = {
        {10,
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
         "(10F8.2)",
         "a:0/9/2 b:0/9/2 c:0/9/2 d:0/9/2 e:0/9/2 f:0/9/2 g:0/9/2 h:0/9/2 i:0/9/2 j:0/9/2 ",
         1},
        {4, {"t1", "t2", "t3", "x"}, "(3A4,F6.0)", "t1:2/10/4 t2:2/10/4 t3:2/10/4 x:0/7/0 ", 1},
        {2, {"p", "q"}, "(F10.1,2X,F10.1)", "p:0/11/1 q:0/11/1 ", 1},
        {2, {"p", "q"}, "(i5,6x,a4)", "p:0/6/0 q:2/10/4 ", 1},
        // E and D read as F; a group's repeat count repeats its items.
        {2, {"x", "k"}, "(D16.9,I3)", "x:0/17/9 k:0/4/0 ", 1},
        {3, {"a", "b", "c"}, "(2(12X,A4),E16.9)", "a:2/10/4 b:2/10/4 c:0/17/9 ", 1},
        // Past its items the format starts again at its last group.
        {4, {"a", "b", "c", "d"}, "(A4,F6.1,(I2,F8.3))", "a:2/10/4 b:0/7/1 c:0/3/0 d:0/9/3 ", 1},
        // Names that collide, and a name missing from the names record.
        {3, {"same", "same"}, "(3F4.0)", "same:0/5/0 same1:0/5/0 var3:0/5/0 ", 1},
        // No item in the format: default variables, as many as the header says.
        {2, {"a", "b"}, "(2X)", " var1:0/11/0  var2:0/11/0 ", -2},
        // A header without a number of variables: ten default variables.
        {0,
         {},
         "(F4.0)",
         " var1:0/11/0  var2:0/11/0  var3:0/11/0  var4:0/11/0  var5:0/11/0  var6:0/11/0 "
         " var7:0/11/0  var8:0/11/0  var9:0/11/0  var10:0/11/0 ",
         -1},
    };
    for (const auto& c : cases) {
        int state = 1;
        EXPECT_EQ(described(port(c.n, c.names, c.format), state), c.vars) << c.format;
        EXPECT_EQ(state, c.state) << c.format;
    }
}

TEST(PortReader, DefaultVariablesOfANewFile) {
    int state = 0;
    EXPECT_EQ(described("", state, 3), " var1:0/11/0  var2:0/11/0  var3:0/11/0 ");
    DataFile f;
    f.vars.resize(3);
    getport(f, state, "no such file");
    EXPECT_EQ(f.reclen, 27);
    state = 1;
    getport(f, state, "no such file");
    EXPECT_EQ(state, -1);
    EXPECT_EQ(f.vars.size(), 10u);
}

TEST(PortReader, WrittenPortFilesReadBackWithEveryFormatLine) {
    DataFile f;
    f.name = "WIDE";
    for (int i = 0; i < 14; ++i) {
        Variable v = mkvar("v" + std::to_string(i + 1), 0);
        v.maximum = 5;
        v.minimum = 0;
        v.decimals = i == 13 ? 3 : 0;
        f.vars.push_back(v);
    }
    const auto port = port_text(f, nullptr, {}, zolm::kit::DateTime{});
    ASSERT_TRUE(port);
    const std::string& text = *port;
    int state = 1;
    const std::string vars = described(text, state);
    EXPECT_EQ(state, 2);
    EXPECT_TRUE(vars.starts_with("v1:0/11/1 v2:0/11/1 ")) << vars;
    EXPECT_TRUE(vars.ends_with("v13:0/11/1 v14:0/11/3 ")) << vars;

    // The golden file: a text of 6 gives two texts of 4, a date three numbers.
    state = 1;
    EXPECT_EQ(described(testkit::read_text(std::string(ZOLM_TEST_DATA) + "/survey.por"), state),
              "height:0/11/1 towna:2/10/4 townb:2/10/4 birthdam:0/11/1 birthdad:0/11/1 birthday:0/11/1 "
              "sex:0/11/1 ");
    EXPECT_EQ(state, 1);
}

}  // namespace
