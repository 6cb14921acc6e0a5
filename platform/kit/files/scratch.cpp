/*
 * Makes uniquely named files. create_marked builds each name from a folder, a caller's prefix,
 * four random letters, two check letters from check_letters and a suffix, then creates it
 * exclusively, trying again while the name is taken. ScratchFile wraps one such file: create puts
 * the name on the list removed at program exit and holds the descriptor, discard removes the file
 * or, when keep() was called, leaves it and takes it off that list, and the moves hand the name on
 * so the moved-from handle no longer touches it. make_unnamed_scratch removes the name at once and
 * leaves only the descriptor, and carries_mark recomputes the check letters to tell these names
 * from others.
 */
#include "platform/kit/files/scratch.h"

#include "platform/kit/files/workfile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace zolm::kit {

namespace {

// False for a null, empty or missing path; stat follows links, so a link to a folder counts as a
// folder.
bool is_directory(const char* path) {
    struct stat st {};
    return path != nullptr && *path != '\0' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The 62 letters of a unique part: random bytes and hash values are taken modulo its size to pick
// from it.
constexpr std::string_view kUniqueLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLetters = 4;

// The two check characters of a unique part: FNV-1a over the text before
// it and its random letters.
std::string check_letters(std::string_view before, std::string_view random) {
    std::uint64_t h = 1469598103934665603ULL;
    const auto mix = [&h](std::string_view text) {
        for (const char c : text) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ULL;
        }
    };
    mix(before);
    mix(std::string_view("\0", 1));
    mix(random);
    const std::size_t n = kUniqueLetters.size();
    // n is 62, so the letters are the hash's two lowest base-62 digits: a hash of 200 would give
    // index 200 % 62 = 14, 'O', then 200 / 62 % 62 = 3, 'D'.
    return {kUniqueLetters[h % n], kUniqueLetters[(h / n) % n]};
}

void random_letters(char* out) {
    unsigned char bytes[kRandomLetters] = {};
    // Any short read or error takes the fallback, and the static seed carries over between calls,
    // so later fallback names differ from earlier ones.
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy to be had yet: the clock and the process stand in, the
        // exclusive create keeps the name unique all the same.
        static std::uint64_t seed =
            static_cast<std::uint64_t>(std::time(nullptr)) ^ (static_cast<std::uint64_t>(::getpid()) << 20);
        for (unsigned char& b : bytes) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            b = static_cast<unsigned char>(seed >> 56);
        }
    }
    for (std::size_t i = 0; i < kRandomLetters; ++i) out[i] = kUniqueLetters[bytes[i] % kUniqueLetters.size()];
}

}  // namespace

// The length is checked first so the substr calls stay in range; every letter, the random four
// included, must come from the alphabet, which the two check letters alone would not ensure.
bool carries_mark(std::string_view before, std::string_view six) {
    if (six.size() != kRandomLetters + 2) return false;
    for (const char c : six)
        if (kUniqueLetters.find(c) == std::string_view::npos) return false;
    return six.substr(kRandomLetters) == check_letters(before, six.substr(0, kRandomLetters));
}

// Only a taken name (EEXIST) is tried again, up to 1000 times; any other error ends the loop at
// once with open's errno. With O_EXCL, a link planted under the name counts as taken instead of
// being followed.
int create_marked(std::string_view where, std::string_view before, std::string_view after, std::string& path) {
    for (int tries = 0; tries < 1000; ++tries) {
        char random[kRandomLetters];
        random_letters(random);
        const std::string_view r(random, kRandomLetters);
        std::string name =
            std::string(where) + std::string(before) + std::string(r) + check_letters(before, r) + std::string(after);
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd >= 0) {
            path = std::move(name);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

std::string temp_directory() {
    for (const char* var : {"TMPDIR", "TEMP", "TMP"}) {
        const char* value = std::getenv(var);
        // A variable that names a file or a missing folder is passed over for the next one.
        if (is_directory(value)) return value;
    }
    return "/tmp";
}

ScratchFile::~ScratchFile() { discard(); }

// other's name is cleared so that its destructor's discard neither removes the file nor takes it
// off the exit list.
ScratchFile::ScratchFile(ScratchFile&& other) noexcept
    : file_(std::move(other.file_)), name_(std::move(other.name_)), keep_(other.keep_) {
    other.name_.clear();
}

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept {
    if (this != &other) {
        // The file this handle had goes first, removed unless kept, before the handle takes over
        // other's.
        discard();
        file_ = std::move(other.file_);
        name_ = std::move(other.name_);
        keep_ = other.keep_;
        other.name_.clear();
    }
    return *this;
}

void ScratchFile::discard() {
    file_.close();
    if (!name_.empty()) {
        // A kept file leaves the list of files the end of the program
        // removes; another is removed now.
        if (!keep_) ::unlink(name_.c_str());
        keep_at_exit(name_);
    }
    // With the name cleared, a later discard, such as the destructor's after a move or create,
    // finds no name and leaves the file system alone.
    name_.clear();
    keep_ = false;
}

Status ScratchFile::create(std::string_view prefix, std::string_view suffix, std::string_view dir) {
    discard();
    // A '/' would put the file in another folder and a zero byte would cut the name short at open,
    // so both are refused before anything is made; dir may hold '/' but no zero byte.
    if (prefix.find('/') != std::string_view::npos || suffix.find('/') != std::string_view::npos ||
        prefix.find('\0') != std::string_view::npos || suffix.find('\0') != std::string_view::npos ||
        dir.find('\0') != std::string_view::npos)
        return Status::failure("scratch file prefix or suffix holds a separator");
    std::string where = dir.empty() ? temp_directory() : std::string(dir);
    // where is never empty here, because temp_directory gives an existing folder or "/tmp". The
    // slash is added only when missing, so "/tmp" and "/tmp/" both give "/tmp/".
    if (where.back() != '/') where += '/';
    ExitSignalsHeld held;  // made and registered before a signal can end the program
    std::string made;
    const int fd = create_marked(where, prefix, suffix, made);
    // errno is still the one create_marked left.
    if (fd < 0) return Status::failure(system_message("cannot create a scratch file in", where, errno));
    name_ = std::move(made);
    file_.adopt(fd, name_);
    keep_ = false;
    hold_file(fd);
    remove_at_exit(name_);
    return Status::success();
}

Status make_unnamed_scratch(std::string_view prefix, int& fd, std::string& name) {
    // fd is -1 on any failure, so the caller never takes a stale descriptor.
    fd = -1;
    std::string where = temp_directory();
    if (where.back() != '/') where += '/';
    std::string path;
    ExitSignalsHeld held;
    const int made = create_marked(where, prefix, {}, path);
    if (made < 0) return Status::failure(system_message("cannot create a scratch file in", where, errno));
    ::unlink(path.c_str());  // gone with the last descriptor, even after a crash
    fd = made;
    // name is only for messages: the file no longer has it.
    name = path;
    return Status::success();
}

bool ScratchFile::hold_again() {
    if (name_.empty()) return false;
    // O_NONBLOCK keeps a named pipe put under the name from stalling the open, and O_NOFOLLOW
    // refuses a link.
    const int fd = ::open(name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return false;
    }
    // The old file stays open until the new one has passed every check, so a failed hold_again
    // leaves the handle as it was.
    file_.close();
    file_.adopt(fd, name_);
    return hold_file(fd);
}

// No folder is passed, so the file is made in the temporary directory; name is set only on
// success.
Status make_scratch_name(std::string_view prefix, std::string_view suffix, ScratchFile& held, std::string& name) {
    if (Status st = held.create(prefix, suffix); !st) return st;
    name = held.name();
    return Status::success();
}

}  // namespace zolm::kit
