// The editor's text files are UTF-8, as other programs write and read
// them; its lines hold the PC set, which the screen shows.
#include <fstream>

#include "sx/editor/sxedit.h"
#include "sx/tests/sxedit_fixture.h"

namespace sx_test {
namespace {

using SxEditCharset = SxEditTest;

TEST_F(SxEditCharset, FilesAreReadAndSavedAsUTF8) {
    const struct {
        const char* what;
        std::string bytes;
    } files[] = {
        {"UTF-8", "/TITLE 'Jos\xC3\xA9 M\xC3\xBCller'\n"},
        {"PC set", "/TITLE 'Jos\x82 M\x81ller'\n"},
    };
    for (const auto& f : files) {
        fresh();
        const std::string name = dir + "names.inp";
        std::ofstream(name, std::ios::binary) << f.bytes;
        put_text(pcstuff().INFILE, name);
        edit("x<Alt-S><F7>");
        EXPECT_EQ(read_saved(work()).lines, (std::vector<std::string>{"x/TITLE 'Jos\x82 M\x81ller'", ""})) << f.what;
        EXPECT_EQ(read_text_file(name), "x/TITLE 'Jos\xC3\xA9 M\xC3\xBCller'\n") << f.what;
    }
}

}  // namespace
}  // namespace sx_test
