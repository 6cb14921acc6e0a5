// The person's answer to "replace this file?" handed down to the program
// that writes the file: a program that asked (the converter) names the
// file it asked about, by its identity on disk, in the environment of the
// program it starts (the data manager), which then replaces that file and
// no other whatever it holds. A file nobody asked about, or one put under
// the name after the question, is not covered.
#pragma once

#include <string>

namespace zolm::kit {

// The environment variable that carries the identity.
inline constexpr const char* kReplaceAskedVariable = "ZOLM_REPLACE_ASKED";

// The identity of the file path names (links followed): its device and
// inode as "D:I"; empty when nothing is there.
std::string file_identity(const std::string& path);

// Whether the person was asked, by the program that started this one,
// about replacing the file path names now.
bool replace_was_asked(const std::string& path);

}  // namespace zolm::kit
