// The values the settings forms store: typed directories, file types and
// names brought to the form the configuration keeps, and the COLORS text
// rebuilt from the seven screen attributes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zolm {

// A typed directory expanded against CWD, with the directory separator
// added at its end when it has none.
// A blank text stays blank; false (stored unchanged) when the full name
// does not fit 48 characters.
bool mx_setting_dir(std::string_view typed, std::string& stored);

// A typed file type with a "." put in front when it has none; blank stays
// blank; false when it would not fit 4 characters.
bool mx_setting_type(std::string_view typed, std::string& stored);

// A typed file name (printer port, configuration file) expanded against
// CWD; blank stays blank; false when it would not fit width characters.
bool mx_setting_name(std::string_view typed, std::size_t width, std::string& stored);

// The COLORS text for the seven attributes (Text, Mark, Menu, Brit, Flip,
// Titl, Err), each a 3-digit field followed by its 5-character name.
std::string mx_colors_text(std::span<const std::int32_t, 7> colors);

// The COLORS text of /PCSTUFF/ in step with the seven screen attributes:
// kept as it stands (names and spacing with it) while it reads as them,
// else rebuilt with mx_colors_text.
void mx_sync_colors_text();

// After the configuration is stored: a blank work directory holds HOME and
// blank input, output and plot directories hold CWD, in memory only.
void mx_fill_blank_dirs();

// The line a settings form shows about the file its "Yes" writes: "Saved
// in: " and CFGFILE (its end, when it is longer than width allows), and
// whether other folders share it (it is not in the current directory).
std::string mx_config_file_note(std::size_t width);

// Writes the configuration file: "Updating " CFGFILE on the message line,
// then the line cleared, or "Error updating " CFGFILE when the file could
// not be written (the settings stay in memory).
void mx_write_configuration();

// The end of a settings form answered "Yes" (after its own values are
// stored): the COLORS text brought in step with the screen colours, the
// configuration file written, then the blank directories filled.
void mx_store_configuration();

}  // namespace zolm
