/*
 * Reads and sets environment variables, reads and changes the current directory, and looks names
 * up along PATH. get_env refuses a name that usable_name rejects or that holds "=". EnvironmentSet
 * records each variable's earlier value before it sets it, and puts the values back in reverse
 * order when it is destroyed. find_program and find_on_path both walk PATH through each_path_dir
 * and stop at the first hit. find_program takes the command word as it stands, while find_on_path
 * first turns the DOS-style name local and resolves it through resolve_name.
 */
#include "platform/kit/files/environ.h"

#include "platform/kit/files/names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <vector>

namespace zolm::kit {

namespace {

// stat follows links, so a link to an executable regular file counts as one.
bool is_executable_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Calls visit for each PATH directory until it returns true.
void each_path_dir(const std::function<bool(const std::string&)>& visit) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return;
    std::string_view rest(path);
    for (;;) {
        std::size_t colon = rest.find(':');
        std::string_view piece = rest.substr(0, colon);
        // An empty piece stands for the current directory; for example, PATH "/bin::" visits
        // "/bin", then ".", then ".".
        const std::string dir = piece.empty() ? std::string(".") : std::string(piece);
        if (visit(dir)) return;
        if (colon == std::string_view::npos) return;
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace

std::optional<std::string> get_env(std::string_view name) {
    if (!usable_name(name) || name.find('=') != std::string_view::npos) return std::nullopt;
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

EnvironmentSet::EnvironmentSet(std::initializer_list<std::pair<std::string, std::string>> settings) {
    for (const auto& [name, value] : settings) {
        // The earlier value, or its absence, is recorded before setenv. If a name is given twice,
        // it is recorded twice, and restoring in reverse order puts the first value back last.
        old_.emplace_back(name, get_env(name));
        ::setenv(name.c_str(), value.c_str(), 1);
    }
}

EnvironmentSet::~EnvironmentSet() {
    for (auto it = old_.rbegin(); it != old_.rend(); ++it) {
        if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else ::unsetenv(it->first.c_str());
    }
}

std::string current_directory() {
    std::vector<char> buf(4096);
    for (;;) {
        if (::getcwd(buf.data(), buf.size()) != nullptr) return std::string(buf.data());
        // The buffer doubles from 4096 only while getcwd reports ERANGE, and the last try is with
        // 2 MiB. Any other error, such as a removed directory, gives the empty string.
        if (errno != ERANGE || buf.size() > (1u << 20)) return {};
        buf.resize(buf.size() * 2);
    }
}

Status change_directory(std::string_view dir) {
    auto path = resolve_name(dir);
    // A name that resolve_name cannot find is reported as ENOENT.
    if (!path) return Status::failure(system_message("cannot change to directory", std::string(dir), ENOENT));
    if (::chdir(path->c_str()) != 0) return Status::failure(system_message("cannot change to directory", *path, errno));
    return Status::success();
}

std::optional<std::string> find_program(std::string_view name) {
    if (!usable_name(name)) return std::nullopt;
    std::string word(name);
    // A word with a slash is checked as a path, relative to the current directory, and PATH is not
    // searched.
    if (word.find('/') != std::string::npos) {
        if (is_executable_file(word)) return word;
        return std::nullopt;
    }
    std::optional<std::string> found;
    each_path_dir([&](const std::string& dir) {
        std::string candidate = dir + "/" + word;
        if (is_executable_file(candidate)) found = candidate;
        // Returning true ends each_path_dir's walk at the first executable found.
        return found.has_value();
    });
    return found;
}

std::optional<std::string> find_on_path(std::string_view name) {
    if (!usable_name(name)) return std::nullopt;
    std::string local = dos_to_local(name);
    std::optional<std::string> found;
    each_path_dir([&](const std::string& dir) {
        auto hit = resolve_name(dir + "/" + local);
        struct stat st {};
        // Only a regular file counts, so a directory of that name in an earlier PATH entry is
        // passed over.
        if (hit && ::stat(hit->c_str(), &st) == 0 && S_ISREG(st.st_mode)) found = hit;
        return found.has_value();
    });
    return found;
}

}  // namespace zolm::kit
