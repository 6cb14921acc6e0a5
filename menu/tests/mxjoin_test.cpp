#include "menu/mxjoin.h"

#include <functional>
#include <optional>

#include "menu/pcmakcfg.h"
#include "menu/tests/settings_form_fixture.h"
#include "sx/tests/sxfile_fixture.h"
#include "testkit/files.h"

namespace sx_test {
namespace {

using namespace zolm;

// A scripted screen that shows the test each screen it waits for a key on,
// before the key: the test changes the world between two forms.
class HookedBackend : public RecordingBackend {
public:
    using RecordingBackend::RecordingBackend;
    kit::Key wait_key(kit::CellBuffer& cells) override {
        if (hook) hook(cells);
        return RecordingBackend::wait_key(cells);
    }
    std::function<void(const kit::CellBuffer&)> hook;
};

class SettingsChain : public SettingsFormTest {
protected:
    // The network item's chain on keys; hook sees each screen before its key.
    std::string chain(const std::string& script, std::function<void(const kit::CellBuffer&)> hook) {
        auto parsed = kit::parse_key_script(script);
        EXPECT_EQ(parsed.error, "");
        auto b = std::make_unique<HookedBackend>(parsed.keys);
        b->hook = std::move(hook);
        backend = b.get();
        scr = std::make_unique<kit::Screen>(std::move(b));
        sx_bind_screen(scr.get());
        sx_define_windows();
        std::string said;
        mx_configure(11, said);
        return said;
    }
    static bool shows(const kit::CellBuffer& cells, const std::string& text) {
        for (int r = 0; r < 25; ++r)
            if (row_text(cells, r).find(text) != std::string::npos) return true;
        return false;
    }
};

// The run settings' "Yes" on a full disk, the disk then freed while the
// program defaults show: what the menu is left saying is true of the file
// as the chain leaves it. A later write holds the settings the failed one
// could not keep; a chain that writes nothing more keeps the failure.
TEST_F(SettingsChain, AFailedWriteIsSaidOnlyWhileNoLaterFormWroteTheFile) {
    const std::string run_yes = "<Left><Enter><Enter><Enter><Enter><Enter><Enter>";  // Input File to "Prompt"
    const std::string yes = "<Up><Enter>", no = "<Up><Right><Enter>";
    const std::string failed = "Error updating " + cfgfile() + ": File too large; the old file is kept";
    struct Case {
        std::string keys;  // after the run settings
        std::string said;
        bool written;
    };
    const Case cases[] = {
        {yes + "<Esc>", "Run Settings and Program Defaults saved in ZOLM90.CFG; the rest not changed.", true},
        {yes + yes, "", true},
        {no + yes, "", true},
        {no + "<Esc>", failed, false},
        {"<Esc>", failed, false},
    };
    for (const Case& c : cases) {
        SetUp();
        bool error_shown = false;
        std::optional<FileSizeLimit> full;
        bool error = false;
        PCMAKCFG(1, error);
        ASSERT_FALSE(error) << "no configuration file to start from";
        const std::string before = testkit::read_text(cfgfile());
        full.emplace(4);
        const std::string said = chain(run_yes + c.keys, [&](const kit::CellBuffer& cells) {
            if (!shows(cells, "ZOLM Program Default Values")) return;
            error_shown = error_shown || row_text(cells, 0).find(failed) != std::string::npos;
            full.reset();
        });
        full.reset();
        EXPECT_TRUE(error_shown) << c.keys;
        EXPECT_EQ(said, c.said) << c.keys;
        const std::string after = testkit::read_text(cfgfile());
        EXPECT_EQ(after.find("\nSETRUN : 1Input ") != std::string::npos, c.written) << c.keys << after;
        if (!c.written) {
            EXPECT_EQ(after, before) << c.keys;
        }
    }
}

}  // namespace
}  // namespace sx_test
