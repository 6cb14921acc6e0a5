/*
 * Finds the help file, reads it whole and keeps one topic's lines in a text buffer that HelpShow
 * later browses in a framed window. HelpSetUp must run before HelpShow, since it fills buffer_ and
 * the two attributes HelpShow draws with. On any failure it leaves a one-line buffer and shows a
 * notice that waits for a key.
 */
#include "platform/forms/help.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "platform/forms/window.h"
#include "platform/kit/files/bytesource.h"

namespace zolm::forms {

namespace fs = std::filesystem;

namespace {

constexpr int kHelpUnit = 201;
// A help file larger than this is not read.
constexpr std::uintmax_t kMaxHelpBytes = 1 << 20;

// A key line is '*' followed by at least one capital or digit and nothing else: "*TRAX" and
// "*KEY2" are, while "*", "*trax" and "* not a key" are not.
bool key_line(std::string_view line) {
    if (line.size() < 2 || line[0] != '*') return false;
    return std::all_of(line.begin() + 1, line.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// The help file's text; nothing when it is not a regular file, cannot be
// read or is larger than kMaxHelpBytes.
std::optional<std::string> read_file(const fs::path& p) {
    auto text = kit::read_regular_file(p.string(), kMaxHelpBytes + 1);
    // Anything longer than kMaxHelpBytes is refused, so a file of exactly 1,048,576 bytes is kept
    // and one byte more is not.
    if (!text || text->size() > kMaxHelpBytes) return std::nullopt;
    return text;
}

// Writes the lines from row 10 at column 12 and waits through answer, so keys typed ahead do not
// dismiss it. It then blanks every row it used across the full screen width.
void wait_notice(kit::Screen& screen, Keys& keys, std::initializer_list<std::string_view> lines) {
    int row = 10;
    for (const auto l : lines) screen.write_at(0, row++, 12, l);
    keys.answer();
    for (int r = 10; r < row; ++r) screen.write_at(0, r, 0, std::string(kit::kCols, ' '));
}

}  // namespace

// The error-code overloads make a failing check count as "not here" instead of throwing. PATH is
// split at colons, and empty entries are skipped: "a::b" checks a, then b. The last entry has no
// colon after it and ends the loop.
std::optional<fs::path> FindHelpFile(std::string_view name, const fs::path& program_dir, const char* path_variable) {
    std::error_code ec;
    if (!program_dir.empty() && fs::is_regular_file(program_dir / name, ec)) return program_dir / name;
    if (!path_variable) return std::nullopt;
    std::string_view path = path_variable;
    while (!path.empty()) {
        const std::size_t colon = path.find(':');
        const std::string_view dir = path.substr(0, colon);
        if (!dir.empty() && fs::is_regular_file(fs::path(dir) / name, ec)) return fs::path(dir) / name;
        if (colon == std::string_view::npos) break;
        path.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> HelpTopic(std::string_view text, std::string_view key) {
    std::vector<std::string> lines;
    bool in = false;
    std::istringstream s{std::string(text)};
    for (std::string line; std::getline(s, line);) {
        // After getline, a line of a CRLF file still ends in '\r'; dropping it lets "*TRAX\r"
        // match the key.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (key_line(line)) {
            // A key line after the topic ends it. Any other key line sets in to whether it is the
            // exact, case-sensitive key, so a topic with no lines gives an empty list rather than
            // nothing.
            if (in) break;
            in = line == key;
            continue;
        }
        if (in) lines.push_back(line);
    }
    if (!in) return std::nullopt;
    return lines;
}

void Help::HelpSetUp(kit::Screen& screen, Keys& keys, std::string_view name, const fs::path& program_dir,
                     std::string_view topic, std::uint8_t attr, std::uint8_t line_attr) {
    attr_ = attr;
    line_attr_ = line_attr;
    // Cleared first, so a repeated set-up that fails does not keep the earlier answer.
    available_ = false;
    const auto file = FindHelpFile(name, program_dir, std::getenv("PATH"));
    const auto text = file ? read_file(*file) : std::nullopt;
    // Without help the buffer holds one line saying so.
    const auto without_help = [&](std::string_view first, std::string_view second) {
        buffer_ = TextBuffer(10, 80);
        buffer_.append_line("Help file not availiable.");
        wait_notice(screen, keys, {first, second, "Please hit ANY key to continue."});
    };
    if (!text) {
        without_help("Fail to access the ZOLM IMPORT/EXPORT help file.",
                     "IMPORT/EXPORT program will be running without help file.");
        return;
    }
    const auto lines = HelpTopic(*text, topic);
    if (!lines) {
        without_help("Fail to access the index key for help file.",
                     "IMPORT/EXPORT program may be running without help file.");
        return;
    }
    std::size_t width = 80;
    for (const auto& l : *lines) width = std::max(width, l.size());
    // The buffer is at least 80 wide and one row high: 3 lines whose widest has 95 characters give
    // 3 rows of 95, and an empty topic gives one row.
    buffer_ = TextBuffer(static_cast<int>(std::max<std::size_t>(lines->size(), 1)), static_cast<int>(width));
    for (const auto& l : *lines) buffer_.append_line(l);
    available_ = true;
}

void Help::HelpShow(kit::Screen& screen, Keys& keys) {
    kit::ScreenImage saved{};
    screen.save(saved);
    Window w(screen, kHelpUnit, 0, 0, kit::kRows - 2, kit::kCols - 2, attr_, kit::kFrameSingle, " HELP INFORMATION ");
    w.clear();
    const std::string line = " Cursor keys, <PgUp>, <PgDn>, <Home>, <End>: scroll        <Enter>: exits help  ";
    const auto whole = screen.window(0);
    // The key line goes on the last screen row in line_attr_. Unit 0's attribute is then put back,
    // to 7 when screen.window(0) gives nothing.
    screen.set_window_attr(0, line_attr_);
    screen.write_at(0, kit::kRows - 1, 0, line.substr(0, kit::kCols));
    screen.set_window_attr(0, whole ? whole->attr : 7);
    constexpr std::array<int, 1> leave{key::kEnter};
    w.browse(buffer_, keys, leave);
    screen.restore(saved);
}

}  // namespace zolm::forms
