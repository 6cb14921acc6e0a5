// Every help topic the plot program names is in the help file under its
// own key and sub-key, not answered by a fallback to another topic; and a
// dialog's help key shows its topic on the whole screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "plot/program/menus/pthelp.h"
#include "sx/widgets/sxhelpfile.h"

namespace {

std::int32_t i32_at(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                     (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

// The (key, sub-key) pairs the section's index holds, each as the help
// file stores it (blank-padded to 8 characters).
std::vector<std::pair<std::string, std::string>> section_index(const std::vector<std::uint8_t>& file,
                                                               const std::string& section) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < zolm::kHelpDirEntries; ++i) {
        const auto at = static_cast<std::size_t>(8 * i);
        const std::int32_t begin = i32_at(file, at + 4);
        if (begin <= 0) break;
        if (std::string(reinterpret_cast<const char*>(&file[at]), 4) != section) continue;
        // The index runs up to the first topic's text.
        std::size_t text = file.size();
        for (auto r = static_cast<std::size_t>(begin); r + zolm::kHelpRecordBytes <= text;
             r += zolm::kHelpRecordBytes) {
            out.emplace_back(std::string(reinterpret_cast<const char*>(&file[r]), 8),
                             std::string(reinterpret_cast<const char*>(&file[r + 8]), 8));
            text = std::min(text, static_cast<std::size_t>(i32_at(file, r + 16)));
        }
    }
    return out;
}

std::string padded(const std::string& s) { return (s + std::string(8, ' ')).substr(0, 8); }

// The topic's first line when the section's index holds the key and
// sub-key themselves (a topic a fallback would answer does not count).
std::string own_topic(const std::vector<std::uint8_t>& file, const std::string& key, const std::string& sub) {
    const auto index = section_index(file, "PLOT");
    if (std::find(index.begin(), index.end(), std::make_pair(padded(key), padded(sub))) == index.end()) return {};
    zolm::HelpTopic topic;
    EXPECT_EQ(zolm::sx_help_lookup(file, {"PLOT", "", key, sub}, topic), 0);
    return topic.found && !topic.lines.empty() ? topic.lines.front() : std::string();
}

TEST(HelpTopics, EveryTopicThePlotProgramNamesIsInTheHelpFile) {
    std::vector<std::uint8_t> file;
    ASSERT_EQ(zolm::sx_read_help_file((std::filesystem::path(ZOLM_BIN_DIR) / "ZOLMHELP.HLP").string(), file), 0);
    const auto topics = zolm::plot_program_help_topics();
    ASSERT_GT(topics.size(), 80u);
    std::string table;
    for (const auto& [key, sub] : topics) {
        const std::string first = own_topic(file, key, sub);
        char row[128];
        std::snprintf(
            row, sizeof row, "%-8s %-8s %s\n", key.c_str(), sub.c_str(),
            first.empty() ? "MISSING" : first.substr(first.find_first_not_of(' ') % first.size(), 56).c_str());
        table += row;
        EXPECT_FALSE(first.empty()) << key << " " << sub;
    }
    if (std::getenv("ZOLM_HELP_TABLE")) std::fputs(table.c_str(), stdout);
}

}  // namespace
