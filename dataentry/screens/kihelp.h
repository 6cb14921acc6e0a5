// The data-entry help: the help file's topic list and pages, and the
// viewer that lists the topics and shows a topic's page.
//
// Help file: lines of at most 79 characters (a longer line counts as
// several). The topic list is every line before the first line that
// begins with "!@#$%"; a topic's page begins at the second line equal to
// the topic and holds it and up to 15 more lines, ending before a line
// that begins with "!@#$%".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataentry/store/kiset.h"

namespace zolm::ki {

inline constexpr std::size_t kHelpLine = 70;          // characters of a help line: the viewer's width
inline constexpr std::size_t kHelpFileMax = 1 << 20;  // bytes read of a help file
inline constexpr int kHelpPageLines = 16;

// The lines of a help file's text (LF or CR LF ends), a line wider than
// the viewer broken between words over rows.
std::vector<std::string> helplines(std::string_view text);
// The topic list of the lines.
std::vector<std::string> helptopics(const std::vector<std::string>& lines);
// The page of a topic; nothing when the topic has none.
std::optional<std::vector<std::string>> helppagelines(const std::vector<std::string>& lines, std::string_view topic);

// The viewer on the help file at path: the topic list until Esc; Enter
// shows the current topic's page. A missing file gives the message box
// " Data Entry help file not installed.". Right feeds back Alt-F (the
// session then opens the File menu) and closes.
void helpmenu(const std::string& path, const Settings& s);

}  // namespace zolm::ki
