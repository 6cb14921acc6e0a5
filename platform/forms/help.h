// On-line help of the converter from its help file: a plain text file in
// which a topic starts at a line holding its key ("*TRAX") and runs up to
// the next key line (a line of "*" and capitals or digits) or the end.
// The file is looked for in the program directory first, then along the
// directories of PATH.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/keys.h"
#include "platform/forms/textbuf.h"
#include "platform/kit/screen/screen.h"

namespace zolm::forms {

// The help file's path: program_dir/name, else the first PATH directory
// that holds it.
std::optional<std::filesystem::path> FindHelpFile(std::string_view name, const std::filesystem::path& program_dir,
                                                  const char* path_variable);

// The lines of a topic of the help text; nothing when the text has no line
// holding the key.
std::optional<std::vector<std::string>> HelpTopic(std::string_view text, std::string_view key);

class Help {
public:
    // Sets help up: reads the file (name) and loads the topic. Without the
    // file, or when it cannot be read, or without the topic, the notices of
    // the converter are shown at rows 10-12 and a key is awaited; help then
    // shows "Help file not availiable.".
    void HelpSetUp(kit::Screen& screen, Keys& keys, std::string_view name, const std::filesystem::path& program_dir,
                   std::string_view topic, std::uint8_t attr, std::uint8_t line_attr);
    bool available() const { return available_; }
    // Shows the topic in the help window until Enter or Esc; the screen is
    // put back afterwards.
    void HelpShow(kit::Screen& screen, Keys& keys);
    const TextBuffer& buffer() const { return buffer_; }

private:
    TextBuffer buffer_{10, 80};
    std::uint8_t attr_ = 0x70, line_attr_ = 0x70;
    bool available_ = false;
};

}  // namespace zolm::forms
