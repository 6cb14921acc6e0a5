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
// The settings dialogs of item 10 (single) or 11 (network); failure out is
// the message of a configuration file that could not be written, for the
// menu to show when it comes back (empty when every write went well).
void mx_configure(int item, std::string& failure);

}  // namespace zolm
