#include "platform/kit/files/holders.h"

#include "platform/kit/files/holdinode.h"
#include "platform/kit/files/lockfile.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/workfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace zolm::kit {

std::string program_of(long process) {
    if (process <= 0) return {};
    std::ifstream in("/proc/" + std::to_string(process) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

namespace {

using InodeKey = std::pair<std::uint64_t, std::uint64_t>;  // device, inode

std::mutex g_mutex;
// The inodes this program holds (never destroyed: a lock in a static
// object lets go after the other statics are gone).
std::multiset<InodeKey>& own_inodes() {
    static auto& keys = *new std::multiset<InodeKey>;
    return keys;
}

InodeKey key_of(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool own_inode(const struct stat& st) {
    std::lock_guard<std::mutex> hold(g_mutex);
    return own_inodes().count(key_of(st)) != 0;
}

std::string absolute_path(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::array<char, PATH_MAX> buf{};
    if (::getcwd(buf.data(), buf.size()) == nullptr) return path;
    return std::string(buf.data()) + "/" + path;
}

// The path with its directory's links followed, its last part as it stands.
std::string directory_real(const std::string& path) {
    const std::string abs = absolute_path(path);
    const std::size_t slash = abs.rfind('/');
    if (slash == std::string::npos) return abs;
    const std::string dir = slash == 0 ? "/" : abs.substr(0, slash);
    char* real = ::realpath(dir.c_str(), nullptr);
    if (real == nullptr) return abs;
    std::string out(real);
    std::free(real);
    return (out == "/" ? out : out + "/") + abs.substr(slash + 1);
}

// The process other than this one that holds a lock (flock) on the inode,
// as the system's table of locks tells it: nullopt when none, 0 when one
// does but its number cannot be told.
std::optional<long> flock_holder(const struct stat& st, int fd) {
    std::ifstream in("/proc/locks");
    if (in) {
        char want[64];
        std::snprintf(want, sizeof want, "%02x:%02x:%llu", ::major(st.st_dev), ::minor(st.st_dev),
                      static_cast<unsigned long long>(st.st_ino));
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string number, kind, mode, access, pid, where;
            fields >> number >> kind;
            if (kind == "->") continue;  // a program waiting for the lock, not holding it
            fields >> mode >> access >> pid >> where;
            if (kind != "FLOCK" || where != want) continue;
            const long p = std::strtol(pid.c_str(), nullptr, 10);
            if (p == ::getpid()) continue;
            return p;
        }
        return std::nullopt;
    }
    // Without the table: a lock that a shared one cannot join is held.
    if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0) return 0;
    if (fd >= 0) ::flock(fd, LOCK_UN);
    return std::nullopt;
}

Holder holder(const std::string& file, long process) { return Holder{file, process, program_of(process), {}}; }

// What a lock file's record says its holder holds the file as: the word
// after the process number ("1234 listing"); none when it says nothing.
FileKind record_kind(int fd) {
    char buf[64] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return FileKind::none;
    const std::string_view text(buf, static_cast<std::size_t>(n));
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return FileKind::none;
    const std::string_view rest = text.substr(blank + 1);
    return held_kind(rest.substr(0, rest.find_first_of(" \r\n")));
}

// The holder of the lock file beside file, when another program holds it.
std::optional<Holder> lock_file_holder(const std::string& file) {
    const std::string lock = WorkLock::lock_name(file);
    const int fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::optional<Holder> found;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 0 && !own_inode(st)) {
        if (const auto p = flock_holder(st, fd)) {
            // A number its holder has not written over yet is the last
            // holder's: the table's holder then.
            const long named = lock_owner(fd);
            const bool current = named > 0 && (*p <= 0 || keeps_open(named, st, fd));
            found = holder(file, current ? named : *p);
            found->holds = record_kind(fd);
        }
    }
    ::close(fd);
    return found;
}

// A file held by its inode, reached through a hard link the holder never
// named: the holder's lock file is among the files it keeps open, beside
// the name it holds the file under, and its record says what it holds the
// file as. The system shows a program's open files to their owner alone;
// for another user's program nothing more is known (nullopt).
std::optional<Holder> lock_file_of_holder(const struct stat& held, long process) {
    if (process <= 0) return std::nullopt;
    const std::string fds = "/proc/" + std::to_string(process) + "/fd";
    DIR* dir = ::opendir(fds.c_str());
    if (dir == nullptr) return std::nullopt;
    std::optional<Holder> found;
    while (!found) {
        const struct dirent* e = ::readdir(dir);
        if (e == nullptr) break;
        if (e->d_name[0] == '.') continue;
        std::array<char, PATH_MAX> buf{};
        const ssize_t n = ::readlink((fds + "/" + e->d_name).c_str(), buf.data(), buf.size() - 1);
        if (n <= 0) continue;
        const std::string lock(buf.data(), static_cast<std::size_t>(n));
        const std::size_t slash = lock.rfind('/');
        if (slash == std::string::npos) continue;
        const std::string_view base = std::string_view(lock).substr(slash + 1);
        constexpr std::string_view kEnd = ".lock";
        if (base.size() <= kEnd.size() + 1 || base.front() != '.' || !base.ends_with(kEnd)) continue;
        const std::string file = lock.substr(0, slash + 1) + std::string(base.substr(1, base.size() - 1 - kEnd.size()));
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0 || !same_inode(st, held)) continue;
        found = lock_file_holder(file);
    }
    ::closedir(dir);
    return found;
}

bool same_text_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// A name not made yet is the same file under any spelling: the holder of
// a lock under another spelling of its own name in its directory (a run
// writing "v.sav" anew, not yet in place, while this one names "V.SAV").
std::optional<Holder> other_spelling_holder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string lead = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    if (base.empty()) return std::nullopt;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return std::nullopt;
    constexpr std::string_view kEnd = ".lock";
    std::optional<Holder> found;
    while (!found) {
        const struct dirent* e = ::readdir(d);
        if (e == nullptr) break;
        const std::string_view name(e->d_name);
        if (name.size() != base.size() + 1 + kEnd.size() || name.front() != '.' || !name.ends_with(kEnd)) continue;
        const std::string_view spelt = name.substr(1, base.size());
        if (spelt == base || !same_text_nocase(spelt, base)) continue;
        found = lock_file_holder(lead + std::string(spelt));
    }
    ::closedir(d);
    return found;
}

constexpr std::array<std::string_view, 4> kFamily = {".DCH", ".KIA", ".DAK", ".BAK"};

}  // namespace

std::string holder_words(long process, std::string program) {
    if (process <= 0) return "another program";
    if (program.empty()) program = program_of(process);
    return "another program (" + (program.empty() ? std::string() : program + ", ") + "process " +
           std::to_string(process) + ")";
}

std::string holder_words_in_capitals(long process, std::string program) {
    std::string words = holder_words(process, std::move(program));
    for (char& c : words)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return words;
}

std::string Holder::message() const { return file + " is in use by " + holder_words(process, program); }

std::optional<std::string> family_head(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
    const std::string_view ext = std::string_view(path).substr(dot);
    bool member = false;
    for (std::string_view e : kFamily) member = member || same_text_nocase(ext, e);
    if (!member) return std::nullopt;
    const std::string stem = path.substr(0, dot);
    if (same_text_nocase(ext, ".DCH")) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) return path;
    }
    return resolve_name(stem + ".DCH");
}

std::optional<Holder> find_holder(const std::string& path) {
    if (path.empty()) return std::nullopt;
    // Only a file is held: a device or a FIFO is written straight through
    // by each of its writers, and never opened here.
    struct stat kind {};
    if (::stat(path.c_str(), &kind) == 0 && !S_ISREG(kind.st_mode)) return std::nullopt;
    // The names the file goes by: as given (its directory's links
    // followed), and with a link under its own name followed.
    std::vector<std::string> names{directory_real(path)};
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        if (names.front() != real) names.emplace_back(real);
        std::free(real);
    }
    for (const std::string& name : names) {
        if (auto h = lock_file_holder(name)) return h;
        if (const auto head = family_head(name); head && directory_real(*head) != name)
            if (auto h = lock_file_holder(directory_real(*head))) return h;
    }
    // A hold on the file itself: seen through any name, hard links too.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        struct stat there {};
        return ::lstat(path.c_str(), &there) != 0 && errno == ENOENT ? other_spelling_holder(names.front())
                                                                     : std::nullopt;
    }
    std::optional<Holder> found;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !own_inode(st))
        if (const auto p = flock_holder(st, fd)) found = holder(names.back(), *p);
    ::close(fd);
    // Its holder's own lock file says what it holds the file as (a listing
    // its run writes), as under the name the holder gave.
    if (found)
        if (const auto named = lock_file_of_holder(st, found->process)) found->holds = named->holds;
    return found;
}

bool held_by_this_program(const std::string& path) {
    if (path.empty()) return false;
    if (owned_work_file(directory_real(path))) return true;
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return false;
    const bool named = owned_work_file(real);
    std::free(real);
    if (named) return true;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && own_inode(st);
}

namespace detail {

int hold_inode(const std::string& path, long& other) {
    other = -1;
    struct stat kind {};
    if (::stat(path.c_str(), &kind) != 0 || !S_ISREG(kind.st_mode)) return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    if (own_inode(st)) {  // held already by this program, under another name
        ::close(fd);
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Held by another program; a lock of this program's own (a scratch
        // file it keeps) is no other program's hold.
        const auto p = flock_holder(st, -1);
        other = p ? *p : -1;
        ::close(fd);
        return -1;
    }
    std::lock_guard<std::mutex> hold(g_mutex);
    own_inodes().insert(key_of(st));
    return fd;
}

void let_go_inode(int fd) {
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        std::lock_guard<std::mutex> hold(g_mutex);
        if (const auto at = own_inodes().find(key_of(st)); at != own_inodes().end()) own_inodes().erase(at);
    }
    ::close(fd);
}

void note_own_lock_file(int fd, bool own) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return;
    std::lock_guard<std::mutex> hold(g_mutex);
    if (own) {
        own_inodes().insert(key_of(st));
    } else if (const auto at = own_inodes().find(key_of(st)); at != own_inodes().end()) {
        own_inodes().erase(at);
    }
}

std::vector<std::string> family_members(const std::string& head) {
    std::vector<std::string> out{head};
    const std::size_t dot = head.rfind('.');
    if (dot == std::string::npos || !same_text_nocase(std::string_view(head).substr(dot), ".DCH")) return out;
    for (std::size_t i = 1; i < kFamily.size(); ++i)
        if (auto found = resolve_name(head.substr(0, dot) + std::string(kFamily[i]))) out.push_back(*found);
    return out;
}

}  // namespace detail

}  // namespace zolm::kit
