// Environment variables, the current directory and PATH searches.
#pragma once

#include "platform/kit/base/status.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zolm::kit {

// The value of an environment variable; nothing when it is not set.
std::optional<std::string> get_env(std::string_view name);

// Sets environment variables for as long as it lives (for a child program
// started meanwhile) and puts back what they were when it goes.
class EnvironmentSet {
public:
    EnvironmentSet(std::initializer_list<std::pair<std::string, std::string>> settings);
    ~EnvironmentSet();
    EnvironmentSet(const EnvironmentSet&) = delete;
    EnvironmentSet& operator=(const EnvironmentSet&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> old_;
};

// The current directory as an absolute path; empty when it cannot be read
// (for instance after it was removed).
std::string current_directory();
// Makes dir (DOS-style) the current directory.
Status change_directory(std::string_view dir);

// The program a command word names: the word itself when it holds a "/",
// else the first executable regular file of that name in a PATH directory
// (an empty PATH entry is the current directory). Nothing when none.
std::optional<std::string> find_program(std::string_view name);

// A file of the package searched for along PATH (help files, the
// configuration file): the first PATH directory holding it, the name
// matched without regard to case.
std::optional<std::string> find_on_path(std::string_view name);

}  // namespace zolm::kit
