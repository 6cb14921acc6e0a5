// The menu items whose screens are built elsewhere (the editor, the output
// viewer, the help viewer and the settings dialogs). Each returns false
// while its screen is not part of the build; the menu then says so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zolm {

// The editor on the work area; result above 0 when its "Run Analysis"
// chose a program (code and group out).
bool mx_run_editor(std::string& code, std::int16_t& group, int& result);
// The output viewer.
bool mx_view_output();
// The help viewer on a topic.
bool mx_show_help(std::string_view topic);
// The settings dialogs of item 10 (single) or 11 (network); failure out is
// the message of a configuration file that could not be written, for the
// menu to show when it comes back (empty when every write went well).
bool mx_configure(int item, std::string& failure);

}  // namespace zolm
