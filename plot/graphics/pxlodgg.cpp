// The set-up's selection menus and the driver list and library access.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "platform/kit/files/files.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscreen.h"
#include "plot/graphics/ggsetup.h"
#include "plot/graphics/pxlodgeo.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {

namespace {

constexpr std::array<std::string_view, 3> kDeviceWords{"Screen", "Plotter", "Printer"};
constexpr std::array<std::string_view, 7> kPorts{"COM1:", "COM2:", "COM3:", "COM4:", "LPT1:", "LPT2:", "LPT3:"};
// The key code from the menu is compared with this value modulo 1000.
constexpr int kAltS = 831;  // Alt-S: the selection is finished
constexpr int kMenuRows = 15;

std::string program_file(std::string_view name) { return trimmed(pcstuff().PGMPATH) + std::string(name); }

// Reads a whole file; 0, 1 when it cannot be opened, 2 on a read error.
int read_bytes(const std::string& name, std::string& out) {
    out.clear();
    kit::File f;
    if (!f.open(name, kit::Access::read)) return 1;
    std::array<std::byte, 65536> buf{};
    for (;;) {
        const auto n = f.read(buf);
        if (!n) return 2;
        if (*n == 0) break;
        out.append(reinterpret_cast<const char*>(buf.data()), *n);
    }
    return f.close() ? 0 : 2;
}

// A titled menu: the title is the first, unselectable line. Gives the
// item chosen (1..), 0 after Escape, -1 after Alt-S when allowed; a help
// key shows that help on the topic is not at hand and asks again.
int titled_menu(std::string_view title, const std::vector<std::string>& items, int current, std::string_view topic,
                bool altS = false) {
    std::vector<std::string> texts;
    // The title takes menu row 1, so item k sits at row k+1: a current of 3 opens at row 4, and
    // Enter there returns 3.
    texts.push_back(" " + std::string(title));
    texts.insert(texts.end(), items.begin(), items.end());
    const std::vector<int> hot(texts.size(), 1), keys(texts.size(), -1);
    const std::array<int, 1> passthrough{-1};
    const int n = static_cast<int>(texts.size());
    // At most 15 items show at once under the title.
    const int nrows = std::min(n, kMenuRows + 1);
    int at = std::clamp(current, 1, static_cast<int>(items.size())) + 1;
    kit::Screen& scr = sx_kit();
    kit::ScreenImage before{};
    scr.save(before);
    for (;;) {
        int function = 0, key = 0;
        WXTMENU(texts, n, hot, keys, false, false, 3, 2, nrows, 1, sxscreen().attr(kMenu), passthrough, 1, at, function,
                key);
        scr.restore(before);  // the menu leaves its box drawn
        if (function == fn::kEscape) return 0;
        // Enter on the title row is neither a choice nor a bad key, so the menu is simply shown
        // again.
        if (function == fn::kEnter && at >= 2) return at - 1;
        if (altS && key % 1000 == kAltS) return -1;
        if (QISHELP(function)) {
            // When the help leaves the screen changed, the saved image is put back before the menu
            // is drawn again.
            if (SXHELP(5, "LOADGG", topic)) scr.restore(before);
        } else if (function != fn::kEnter) {
            SXBADKEY(key, function);
        }
    }
}

// Writes the model's driver file into the program directory; false after a
// failure. Failures that end the set-up wait for a key, so that the message
// is read before the screen is cleared.
bool extract_driver(const DriverModel& model, std::string& fileName) {
    const std::string libName = program_file("DRIVERS.DRV");
    std::string library;
    // The library is read first, so a missing DRIVERS.DRV stops even a model that needs no index.
    if (const int r = read_bytes(libName, library); r != 0) {
        SXANYKEY(r == 1 ? "Can't access " + libName : "Error (A) accessing " + libName);
        return false;
    }
    DriverPatch patch;
    const std::string ndxName = program_file("DRIVERS.NDX");
    // A code3 of "000" takes the library driver as it stands: no index is read and no patch is
    // passed.
    if (model.code3 != "000") {
        std::string index;
        if (const int r = read_bytes(ndxName, index); r != 0) {
            SXANYKEY(r == 1 ? "Can't access " + ndxName : "Error (H) accessing " + ndxName);
            return false;
        }
        if (const char e = gg_read_index(gg_list_records(index), model.code8, model.code3, patch); e != 0) {
            SXANYKEY("Error (" + std::string(1, e) + ") accessing " + ndxName);
            return false;
        }
    }
    std::string drive, dir, name, type;
    // The new driver file goes into the program directory, whose drive and directory come from
    // PGMPATH.
    FNSPLIT(trimmed(pcstuff().PGMPATH), drive, dir, name, type);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(library.data()), library.size());
    const char e = gg_make_driver_file(bytes, model, model.code3 == "000" ? nullptr : &patch, drive + dir, fileName);
    if (e != 0) {
        // Error letters 'A' and 'M' name the library in the message, 'G' names the index, and any
        // other letter names the driver file being written.
        const bool inLibrary = e == 'A' || e == 'M';
        SXANYKEY("Error (" + std::string(1, e) + ") accessing " +
                 (inLibrary  ? libName
                  : e == 'G' ? ndxName
                             : fileName));
        return false;
    }
    return true;
}

// The port of a plotter or printer, asked until one is chosen.
std::string choose_port(int device) {
    const std::vector<std::string> items(kPorts.begin(), kPorts.end());
    // Plotters open at COM1: and printers at LPT1:. Escape does not leave; the menu is shown again
    // until a port is taken.
    const int first = device == 2 ? 1 : 5;
    for (;;) {
        const int p = titled_menu("Select the Hardware Port for this " + std::string(kDeviceWords[device - 1]), items,
                                  first, "PORT");
        if (p > 0) return items[static_cast<std::size_t>(p - 1)];
    }
}

// The lists as read, for a debugging run.
void show_list(const std::vector<std::string>& lines) {
    gg_clear_rows(0, 24);
    int row = 0;
    for (const auto& l : lines) {
        // Row 23 holds the prompt, so each page shows 23 lines before waiting for a key.
        if (row == 23) {
            gg_write(row, 0, " Press any key to continue...");
            gg_wait_key();
            gg_clear_rows(0, 24);
            row = 0;
        }
        gg_write(row++, 0, l);
    }
    gg_write(row, 0, " Press any key to continue...");
    gg_wait_key();
}

}  // namespace

void PXLODGG2(int mode, DriverMakers& makers, int maker, std::vector<DriverModel>& models, std::int16_t& status) {
    // Status stays 1 on every early return; only a read and a parse without error reach 2.
    status = 1;
    const std::string name = program_file("DRIVERS.LST");
    std::string text;
    if (const int r = read_bytes(name, text); r != 0) {
        SXANYKEY(r == 1 ? "Can't access " + name : "Error (A) reading DRIVERS.LST");
        return;
    }
    const auto records = gg_list_records(text);
    const char e = mode == 1 ? gg_read_makers(records, makers) : gg_read_models(records, maker, models);
    if (e != 0) {
        SXANYKEY("Error (" + std::string(1, e) + ") reading DRIVERS.LST");
        return;
    }
    // Reached only after a read and a parse without error.
    SXMSGCLR();
    status = 2;
    // With a debug level above 2, the lists just read are shown page by page before returning.
    if (pcunits().ndebug() > 2) {
        std::vector<std::string> lines;
        if (mode == 1) {
            lines.push_back(" Drivers");
            for (const auto& m : makers.names) lines.push_back("  " + m);
        } else {
            lines.push_back(" Models & Drivers for MAKER(" + std::to_string(maker) + ")");
            for (const auto& m : models) lines.push_back("  " + m.code8 + " " + m.code3 + " " + m.name);
        }
        show_list(lines);
    }
}

void PXLODGG1(std::int16_t& status) {
    SXERR("Working...");
    DriverMakers makers;
    std::vector<DriverModel> models;
    PXLODGG2(1, makers, 0, models, status);
    if (status != 2) {
        status = 1;
        return;
    }
    const int nmaker = static_cast<int>(makers.names.size());
    const std::vector<std::string> devices(kDeviceWords.begin(), kDeviceWords.end());
    // Kept between passes, so the device menu reopens on the last device chosen.
    int device = 1;
    for (;;) {
        device = titled_menu("Select the Device Type.  ALT-S Saves Selections, ESCAPE Cancels.", devices, device,
                             "DRIVER", true);
        if (device == 0) {
            status = 1;
            return;
        }
        // Alt-S ends with status 2 and keeps whatever entries earlier passes set; no completed
        // pass is needed.
        if (device < 0) {
            status = 2;
            return;
        }
        // The device's section of makers.
        const int first = makers.section_start[static_cast<std::size_t>(device - 1)];
        const int last = makers.section_start[static_cast<std::size_t>(device)] - 1;
        std::vector<std::string> names;
        // The end of the section is held to the number of makers read.
        for (int m = first; m <= std::min(last, nmaker); ++m)
            names.push_back(makers.names[static_cast<std::size_t>(m - 1)]);
        // The continue goes back to the device menu.
        if (names.empty()) {
            SXERR("No " + std::string(kDeviceWords[device - 1]) + " drivers in DRIVERS.LST");
            continue;
        }
        bool chosen = false;
        // maker is fed back as the menu's current item, so Escape at the model menu returns to the
        // manufacturer last picked.
        for (int maker = 1; !chosen;) {
            maker = titled_menu("Select the Manufacturer.  Press ESCAPE to re-select Device.", names, maker, "MAKER");
            if (maker == 0) break;
            // Converts to the maker's number in the full list: the second plotter maker, with
            // plotters starting at 4, is maker 5.
            PXLODGG2(2, makers, first + maker - 1, models, status);
            if (status != 2) {
                status = 1;
                return;
            }
            std::vector<std::string> modelNames;
            for (const auto& m : models) modelNames.push_back(m.name);
            if (modelNames.empty()) {
                SXERR("No models for this manufacturer in DRIVERS.LST");
                continue;
            }
            const int model =
                titled_menu("Select the Model.  Press ESCAPE to re-select Manufacturer.", modelNames, 1, "MODEL");
            // Escape at the model menu goes back to the manufacturer menu.
            if (model == 0) continue;
            std::string fileName;
            // A failed extraction ends the whole set-up with status 1, not just this pass.
            if (!extract_driver(models[static_cast<std::size_t>(model - 1)], fileName)) {
                status = 1;
                return;
            }
            ggluns().Kpdev = static_cast<std::int16_t>(device);
            const std::string port = device == 1 ? std::string("CON:") : choose_port(device);
            GGNAMES& n = ggnames();
            const auto d = static_cast<std::size_t>(device - 1);
            // A driver of the program directory is named without it (the
            // program directory is where such a name is looked for), so the
            // configuration file's 64-character field holds it however long
            // the program directory's path is.
            const std::string pgm = trimmed(pcstuff().PGMPATH);
            // Example: with PGMPATH "C:\P\", "C:\P\PLOT.DRV" is stored as "PLOT.DRV".
            // "C:\P\SUB\PLOT.DRV" keeps its full path, because a separator follows the prefix.
            if (!pgm.empty() && fileName.starts_with(pgm) &&
                fileName.find_first_of("/\\", pgm.size()) == std::string::npos)
                fileName.erase(0, pgm.size());
            // put_text fails when the name does not fit the field, and the set-up then ends with
            // status 1.
            if (!put_text(n.GGdriver[d], fileName)) {
                SXANYKEY("Driver file name longer than 64 characters: " + fileName);
                status = 1;
                return;
            }
            put_text(n.GGdevcode[d], port);
            // Ends the maker loop; the device menu comes back for the next device or for Alt-S.
            chosen = true;
        }
    }
}

}  // namespace zolm
