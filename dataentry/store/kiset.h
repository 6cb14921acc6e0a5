// The data-entry program's settings record and its settings file
// "kidef.def": the bell, the key display, six screen colour pairs, the
// work directory and the work-file type of the case work files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/base/status.h"

namespace zolm::ki {

// A colour pair: foreground word (code x 256) and background word (code x 4096).
struct ColorPair {
    int fore = 0, back = 0;
    bool operator==(const ColorPair&) const = default;
};

struct Settings {
    int bell = 1;
    int keys = 1;  // 1: menus show their shortcut keys
    ColorPair data_select{0x0000, 0x3000};
    ColorPair data_normal{0x0700, 0x1000};
    ColorPair title_select{0x0700, 0x5000};
    ColorPair title_normal{0x0000, 0x7000};
    ColorPair menu_normal{0x0000, 0x7000};
    ColorPair menu_select{0x0700, 0x5000};
    std::string workdir;           // directory of the case work files, empty for the standard one
    std::string workext = ".TMP";  // type of the case work files
    bool operator==(const Settings&) const = default;
};

inline constexpr const char* kSettingsFile = "kidef.def";
inline constexpr std::size_t kMaxWorkDir = 80, kMaxWorkExt = 4;

// A colour number (background x 16 + foreground) as a pair half: half 1
// the foreground word, half 0 the background word; 2 for any other half.
int colorword(int number, int half);
// Title normal from c1, data normal from c2, data select from c3, menu
// normal from c4, title select and menu select from c5.
void setcolors(Settings& s, int c1, int c2, int c3, int c4, int c5);
// The colour number that gives the pair, when there is one.
std::optional<int> colornumber(const ColorPair& p);

// The pair of a text style (0 data normal, 1 data select, 2 menu normal,
// 4 title normal, 5 title select, any other menu select) and of a window
// style (0 data normal, 1 menu normal, any other title normal).
const ColorPair& text_style(const Settings& s, int style);
const ColorPair& window_style(const Settings& s, int style);
// A pair as the PC attribute byte: background x 16 + foreground.
int attribute(const ColorPair& p);

// Reads the settings file's text into s (which keeps what the file does
// not set): line 1 up to 14 integers, line 3 the work directory, line 4 the
// work-file type, line 5 five colour numbers (applied only when all five
// are there). Line 2, the last data file, is not read here.
void read_settings(std::string_view text, Settings& s);
// The settings file's five lines for s and the data file's name.
std::string format_settings(const Settings& s, std::string_view name);

// Fills s with the defaults, then reads "kidef.def" from the working
// directory, else from the program directory; path receives the file read
// (empty when none).
void loadset(Settings& s, std::string& path, const std::string& program_dir, const std::string& working_dir = ".");
// Writes "kidef.def" in the working directory through a new file renamed
// over the old one. The name is written as given.
kit::Status saveset(std::string_view name, const Settings& s, const std::string& working_dir = ".");

}  // namespace zolm::ki
