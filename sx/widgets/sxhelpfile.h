// The help file: a directory of sections, each section an index of topics
// (key, sub-key, text offset), and the topics' texts as counted lines
// with end markers. The file comes from outside: every offset, length and
// count is checked before use.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zolm {

// Layout of the help file (little-endian numbers).
inline constexpr int kHelpDirEntries = 60;   // directory: key (4) and offset (32-bit)
inline constexpr int kHelpDirBytes = 480;    // 60 entries of 8 bytes
inline constexpr int kHelpRecordBytes = 20;  // index record: key (8), sub-key (8), offset (32-bit)
inline constexpr std::size_t kHelpMaxBytes = std::size_t{16} << 20;  // a larger file is refused

// What a caller asks for: section and alternative section (4 characters),
// key and sub-key (8 characters); "*" as key or sub-key matches any.
struct HelpRequest {
    std::string section, alternative, key, subkey;
};

// The topic found: its lines from the section, then from the alternative
// section; found false when neither holds one.
struct HelpTopic {
    bool found = false;
    bool general = false;  // found under the key "*": the key asked for has no topic
    std::vector<std::string> lines;
};

// Reads the whole help file; 0, or 801 when it cannot be opened or read.
int sx_read_help_file(const std::string& name, std::vector<std::uint8_t>& bytes);

// Looks the request up with the fallbacks: sub-key "*", then key "*".
// 0, or 803 for a damaged directory, 804 for a damaged index or text.
int sx_help_lookup(std::span<const std::uint8_t> file, const HelpRequest& request, HelpTopic& topic);

}  // namespace zolm
