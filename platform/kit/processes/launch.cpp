/*
 * Builds the environment handed to child programs. child_environment copies ours and, unless DNEWS
 * is set to a non-empty value, adds DNEWS naming the running program's directory, which
 * program_directory reads from the /proc/self/exe link. An empty DNEWS entry is dropped and
 * replaced in the same way.
 */
#include "platform/kit/processes/launch.h"

#include <unistd.h>

#include <filesystem>
#include <string_view>
#include <system_error>

extern char** environ;

namespace zolm::kit {

std::string program_directory() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string();
}

std::vector<std::string> child_environment() {
    constexpr std::string_view kNews = "DNEWS=";
    std::vector<std::string> env;
    bool news = false;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string_view entry(*e);
        if (entry.starts_with(kNews)) {
            // An empty value is no directory: it is given as when not set.
            if (entry.size() == kNews.size()) continue;
            news = true;
        }
        env.emplace_back(entry);
    }
    if (!news) {
        const std::string dir = program_directory();
        // When the directory cannot be found, DNEWS stays unset.
        if (!dir.empty()) env.push_back(std::string(kNews) + dir);
    }
    return env;
}

}  // namespace zolm::kit
