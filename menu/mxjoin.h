// The menu items whose screens are built elsewhere: the editor, the output
// viewer, the help viewer and the settings dialogs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zolm {

// The instruction editor on a work area of 4000 lines, unit the logical
// unit for its text files. Returns the editor's result: above 0 when its
// "Run Analysis" chose a program (code and group out).
std::int32_t mx_run_editor(std::string& code, std::int16_t& group, std::int32_t unit);
// The output viewer.
void mx_view_output();
// The help viewer on a topic.
void mx_show_help(std::string_view topic);
// The settings dialogs of item 10 (single) or 11 (network); message out is
// what the menu shows on its message line when it comes back: the failure
// of a configuration file that could not be written (while no later form
// wrote it), else what the last form said when it ended ("Run Settings not
// changed.", or the forms whose settings were saved), else empty.
void mx_configure(int item, std::string& message);

}  // namespace zolm
