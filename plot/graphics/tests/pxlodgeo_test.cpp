#include <gtest/gtest.h>

#include <filesystem>

#include "flib/runtime/base/records.h"
#include "platform/kit/widgets/textrows.h"
#include "plot/graphics/ggconfig.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/pxlodgeo.h"
#include "plot/graphics/tests/gg_fixture.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace gg_test {
namespace {

// The set-up dialog over a program directory holding the shipped driver
// list, library and index; devices are recorded.
class SetupDialogTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        for (const char* f : {"DRIVERS.LST", "DRIVERS.DRV", "DRIVERS.NDX"})
            dir.put(f, testkit::read_text(std::string(ZOLM_BIN_DIR) + "/" + f));
        prepare();
    }
    // The records as a program has them after its start-up.
    void prepare() {
        ASSERT_TRUE(put_text(pcstuff().PGMPATH, (pgm.empty() ? dir.path() : pgm) + "/"));
        ASSERT_TRUE(put_text(pcstuff().PLOTINI, dir / "zolmplot.cfg"));
        ASSERT_TRUE(put_text(ggnames().GGhcfile, dir / "hc.tmp"));
    }
    void run(const std::string& keys) {
        start(keys);
        sx_define_windows();
        prepare();
        PXLODGEO(status);
    }
    // Whether text was on the screen at some key wait.
    // Whether the screen showed text at a key wait, on a row or broken over
    // the rows of the set-up's window (a long name): inside the frame, the
    // blanks of the text and of the rows left out.
    bool shown(const std::string& text) const {
        auto solid = [](std::string t) {
            std::erase(t, ' ');
            return t;
        };
        for (const auto& cells : backend->waits) {
            std::string inside;
            for (int r = 0; r < 25; ++r) {
                if (row_text(cells, r).find(text) != std::string::npos) return true;
                inside += row_text(cells, r, 1, 78);
            }
            if (solid(inside).find(solid(text)) != std::string::npos) return true;
        }
        return false;
    }
    // A refusal as the message line shows it while it waits for a key (a
    // long one with its middle left out); the message line is cleared again.
    static std::string on_message_line(const std::string& text) {
        zolm::SXERR(text + "  <Press any key>");
        std::string row = zolm::sxscrc().text;
        zolm::SXMSGCLR();
        row.erase(row.find("  <Press any key>") == std::string::npos ? row.size() : row.find("  <Press any key>"));
        return row;
    }
    std::string entry_of(int device) const { return trimmed(ggnames().GGdriver[static_cast<std::size_t>(device - 1)]); }
    std::string port_of(int device) const { return trimmed(ggnames().GGdevcode[static_cast<std::size_t>(device - 1)]); }

    std::int16_t status = 0;
    std::string pgm;  // the program directory when not dir
};

// A first set-up: all three devices chosen (the screen adapted to 1024 by
// 768 through the index), every check passed, the printer chosen for the
// PRINT command, the sizes reset for the printer's page.
TEST_F(SetupDialogTest, FirstSetupOfAllThreeDevices) {
    run("<Enter>"                      // the notice that a screen driver is needed
        "<Enter><Enter><Down><Enter>"  // Screen, ZOLM, the second model
        "<Down><Enter><Enter><Enter>"  // Plotter, ZOLM, its model
        "<Enter>"                      // port COM1:
        "<Down><Enter><Enter><Enter>"  // Printer, ZOLM, its model
        "<Enter>"                      // port LPT1:
        "<Alt-S>"                      // selection finished
        "<Enter><Enter><Enter>"        // the three checks
        "<Right><Enter>");             // PRINT goes to the printer
    EXPECT_EQ(status, 2);
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_TRUE(shown("You must select a screen (graphics card) driver before you"));
    EXPECT_TRUE(shown("Select the Device Type.  ALT-S Saves Selections, ESCAPE Cancels."));
    EXPECT_TRUE(shown("Select the Hardware Port for this Plotter"));
    EXPECT_TRUE(shown("Checking Screen driver file: " + (dir / "ZPLOT002.DRV") + " ... OK"));
    EXPECT_TRUE(shown("Which Hardcopy Device for PRINT Command?"));
    // Drivers made in the program directory are named without it.
    EXPECT_EQ(entry_of(1), "ZPLOT002.DRV");
    EXPECT_EQ(port_of(1), "CON:");
    EXPECT_EQ(entry_of(2), "ZPLOTHP1.DRV");
    EXPECT_EQ(port_of(2), "COM1:");
    EXPECT_EQ(entry_of(3), "ZPLOTPS1.DRV");
    EXPECT_EQ(port_of(3), "LPT1:");
    gkit::DriverImage image;
    ASSERT_EQ(gkit::LoadDriver(dir / entry_of(1), image), 0);
    EXPECT_EQ(image.GdWord(15), 1023);  // adapted by the index
    EXPECT_EQ(ggstate().Hardcopy, 3);
    EXPECT_TRUE(ggcfgflags().changed);
    EXPECT_EQ(ggluns().Kpdev, 1);
    EXPECT_NEAR(ggsizes().Hchar[1], kScreenPageHeight / 43, 1e-6);  // the screen's page, not the printer's
    EXPECT_EQ(ggsizes().Sizeflag, 2);
}

// A program directory of any depth: the driver made there is named
// without it, so the configuration's 64-character entry holds it.
TEST_F(SetupDialogTest, ProgramDirectoryOfAnyDepth) {
    pgm = dir.path();
    while (pgm.size() < 200) pgm += "/projects of the department";
    std::filesystem::create_directories(pgm);
    for (const char* f : {"DRIVERS.LST", "DRIVERS.DRV", "DRIVERS.NDX"})
        std::filesystem::copy_file(dir / f, pgm + "/" + f);
    run("<Enter><Enter><Enter><Enter><Alt-S>"
        "<Enter><Enter><Enter>");
    EXPECT_EQ(status, 2);
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_EQ(entry_of(1), "ZPLOTSC1.DRV");
    EXPECT_TRUE(std::filesystem::exists(pgm + "/ZPLOTSC1.DRV"));
}

// The check of a driver in a program directory whose name puts " OK" at
// the end of a row, and in one whose name takes more rows than the box
// first has: "OK" stays whole, and the box grows to hold every row and
// the key line inside its frame.
TEST_F(SetupDialogTest, TheCheckBoxHoldsItsWholeText) {
    const std::string base = dir.path();
    // A directory under base for which the check's text ends its last row
    // 74 characters long, where " OK" was cut after its "O".
    std::string at_edge;
    for (std::size_t k = 1; k < 160 && at_edge.empty(); ++k) {
        const std::string pgm_dir = base + "/" + std::string(k, 'p');
        const auto rows = zolm::kit::break_rows("Checking Screen driver file: " + pgm_dir + "/ZPLOTSC1.DRV ...", 76);
        if (rows.back().size() == 74) at_edge = pgm_dir;
    }
    ASSERT_FALSE(at_edge.empty());
    std::string deep = base;
    while (deep.size() < 600) deep += "/the department's projects";
    for (const std::string& where : {at_edge, deep}) {
        SCOPED_TRACE(where.size());
        pgm = where;
        std::filesystem::create_directories(pgm);
        for (const char* f : {"DRIVERS.LST", "DRIVERS.DRV", "DRIVERS.NDX"})
            std::filesystem::copy_file(dir / f, pgm + "/" + f, std::filesystem::copy_options::overwrite_existing);
        run("<Enter><Enter><Enter><Enter><Alt-S>"
            "<Enter><Enter><Enter>");
        ASSERT_EQ(status, 2);
        bool seen = false;
        for (const auto& cells : backend->waits) {
            std::string screen;
            for (int r = 0; r < 25; ++r) screen += row_text(cells, r);
            if (screen.find("Checking Screen") == std::string::npos) continue;
            seen = true;
            int top = -1, bottom = -1;
            for (int r = 0; r < 25; ++r) {
                const auto corner = static_cast<unsigned char>(row_text(cells, r, 0, 0)[0]);
                if (corner == 0xDA && top < 0) top = r;
                if (corner == 0xC0 && top >= 0 && bottom < 0) bottom = r;
            }
            ASSERT_GE(top, 0);
            ASSERT_GT(bottom, top);
            std::string inside;
            int ok_row = -1, key_row = -1;
            for (int r = top + 1; r < bottom; ++r) {
                std::string text = row_text(cells, r, 1, 78);
                text.erase(text.find_last_not_of(' ') + 1);
                if (text.ends_with(" OK")) ok_row = r;
                if (text.find("Press any key to continue...") != std::string::npos) key_row = r;
                EXPECT_FALSE(text.ends_with(" O") || text == " K") << r << ": " << text;
                inside += text;
            }
            EXPECT_GT(ok_row, top);
            EXPECT_GT(key_row, ok_row);
            // The whole name is inside the frame, over the rows it takes.
            std::erase(inside, ' ');
            std::string name = where + "/ZPLOTSC1.DRV";
            std::erase(name, ' ');
            EXPECT_NE(inside.find(name), std::string::npos) << inside;
        }
        EXPECT_TRUE(seen);
    }
}

// Only a screen: no question about the PRINT device, no print page.
TEST_F(SetupDialogTest, OnlyAScreen) {
    run("<Enter><Enter><Enter><Enter><Alt-S>"
        "<Enter><Enter><Enter>");
    EXPECT_EQ(status, 2);
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_TRUE(shown("Plotter driver not defined."));
    EXPECT_TRUE(shown("Printer driver not defined."));
    EXPECT_FALSE(shown("Which Hardcopy Device"));
    EXPECT_EQ(entry_of(1), "ZPLOTSC1.DRV");
    EXPECT_EQ(ggstate().Hardcopy, 0);
    EXPECT_FLOAT_EQ(ggstate().HCsize[0], 0);
    EXPECT_FLOAT_EQ(ggstate().HCsize[1], 0);
}

// Escape without a usable screen driver: the program cannot plot.
TEST_F(SetupDialogTest, CancelledWithoutAScreenDriver) {
    run("<Enter><Esc><Enter>");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_TRUE(shown("ZOLM PLOT not Installed..."));
    EXPECT_TRUE(shown("Hi-resolution plotting not available."));
    EXPECT_FALSE(ggcfgflags().changed);
}

// Escape with a usable configuration reads it back: choices made in the
// menus before the Escape are dropped.
TEST_F(SetupDialogTest, CancelKeepsThePreviousConfiguration) {
    run("<Enter><Enter><Enter><Enter><Alt-S><Enter><Enter><Enter>");
    ASSERT_EQ(status, 2);
    bool qerror = true;
    GGCONFIG(1, qerror);
    ASSERT_FALSE(qerror);
    const std::string screen = entry_of(1);

    // The configuration written after a first set-up is read back.
    run("<Enter><Enter><Down><Enter><Esc>");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_TRUE(shown("Select the Model."));
    EXPECT_EQ(entry_of(1), screen);
    EXPECT_EQ(ggluns().Kpdev, 1);
}

// A cancel reads the configuration back but keeps what the running
// program set for itself: its status line's kind stays, and the message
// line says the selection is reset. Escape in the device menu, and at the
// question of the hardcopy device once all three devices are checked.
TEST_F(SetupDialogTest, ACancelKeepsTheProgramsStatusLine) {
    run("<Enter><Enter><Enter><Enter><Alt-S><Enter><Enter><Enter>");
    ASSERT_EQ(status, 2);
    bool qerror = true;
    GGCONFIG(1, qerror);
    ASSERT_FALSE(qerror);
    const std::string screen = entry_of(1);
    const char* const exits[] = {
        "<Esc>",
        "<Down><Enter><Enter><Enter><Enter>"  // Plotter, ZOLM, its model, COM1:
        "<Down><Enter><Enter><Enter><Enter>"  // Printer, ZOLM, its model, LPT1:
        "<Alt-S><Enter><Enter><Enter>"        // the three checks
        "<Esc>",                              // no hardcopy device chosen
    };
    for (const char* keys : exits) {
        SCOPED_TRACE(keys);
        sxscreen().Jcontext = 5;
        run(keys);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(backend->left(), 0u);
        EXPECT_EQ(sxscreen().Jcontext, 5);
        EXPECT_EQ(sx_unread_message(), "Resetting Driver Selection...");
        EXPECT_EQ(entry_of(1), screen);
        EXPECT_TRUE(trimmed(ggnames().GGdriver[1]).empty());
    }
}

// A screen whose device cannot be opened sends the user back to the
// menus; a plotter that fails is dropped and the others stay.
TEST_F(SetupDialogTest, FailedChecks) {
    services().graphics.devices = [this](const gkit::DriverImage&, const std::string& port) {
        ports.push_back(port);
        return port == "CON:" ? nullptr : std::make_unique<gkit::RecordingDevice>(log);
    };
    run("<Enter><Enter><Enter><Enter><Alt-S>"
        "<Enter><Enter>"  // cannot initialize, then the screen is required
        "<Esc><Enter>");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_TRUE(shown("Fatal Error Validating Driver"));
    EXPECT_TRUE(shown("-- Cannot initialize Screen"));
    EXPECT_TRUE(shown("-- Port name       : CON:"));
    EXPECT_TRUE(shown("A Screen (Graphics Card) driver is always required."));

    services().graphics.devices = [this](const gkit::DriverImage&, const std::string& port) {
        ports.push_back(port);
        return port == "COM2:" ? nullptr : std::make_unique<gkit::RecordingDevice>(log);
    };
    run("<Enter><Enter><Enter>"                     // the screen driver chosen before is usable
        "<Down><Enter><Enter><Enter><Down><Enter>"  // plotter on COM2:
        "<Down><Enter><Enter><Enter><Enter>"        // printer on LPT1:
        "<Alt-S><Enter><Enter><Enter>");            // screen OK, plotter fails, printer OK
    EXPECT_EQ(status, 2);
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_TRUE(shown("-- Cannot initialize Plotter"));
    EXPECT_EQ(entry_of(2), "");
    EXPECT_EQ(port_of(2), "");
    EXPECT_EQ(ggstate().Hardcopy, 3);
}

// The driver list and index must be there and sound.
TEST_F(SetupDialogTest, DriverFilesMissingOrDamaged) {
    std::filesystem::remove(dir / "DRIVERS.NDX");
    run("<Enter><Enter><Enter><Down><Enter><Enter><Enter>");
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(shown(on_message_line("Can't access " + (dir / "DRIVERS.NDX"))));

    dir.put("DRIVERS.LST", "--- One\nh\n---\n--- Two\nh\n---\n");
    run("<Enter><Enter><Enter>");
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(shown("Error (E) reading DRIVERS.LST"));

    std::filesystem::remove(dir / "DRIVERS.LST");
    run("<Enter><Enter><Enter>");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_TRUE(shown(on_message_line("Can't access " + (dir / "DRIVERS.LST"))));
}

}  // namespace
}  // namespace gg_test
