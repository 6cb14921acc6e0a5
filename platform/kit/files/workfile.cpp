#include "platform/kit/files/workfile.h"

#include "platform/kit/files/holders.h"
#include "platform/kit/files/holdinode.h"
#include "platform/kit/files/lockfile.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/scratch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace zolm::kit {

namespace {

std::string absolute_name(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::vector<char> buf(PATH_MAX);
    if (::getcwd(buf.data(), buf.size()) == nullptr) return path;
    return std::string(buf.data()) + "/" + path;
}

// ------------------------------------------------ owned work files

std::mutex g_owned_mutex;
// Never destroyed: a work lock held in a static object is released after
// the other statics are gone.
std::set<std::string>& owned_names() {
    static auto& names = *new std::set<std::string>;
    return names;
}

// The path with its directory resolved, its last part as it stands (a
// link of that name is not followed).
std::string directory_resolved(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    char* real = ::realpath(dir.c_str(), nullptr);
    if (real == nullptr) return absolute_name(path);
    std::string out(real);
    std::free(real);
    return (out == "/" ? out : out + "/") + base;
}

bool stale_candidate(const std::string& full, struct stat& st, int grace) {
    if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return false;
    // No grace: any age will do (a file stamped in the clock's next second
    // is no younger than that).
    return grace <= 0 || st.st_mtime <= std::time(nullptr) - grace;
}

// Whether another program holds a record lock (fcntl or lockf) anywhere
// on the open file: a lock the sweep's flock does not see.
bool record_locked(int fd) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_GETLK, &probe) == 0) return probe.l_type != F_UNLCK;
    probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    // A system without open file description locks: unknown counts as held.
    return ::fcntl(fd, F_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
}

// Whether the open file holds exactly the record a WorkLock writes: its
// holder's process number, then a blank and what it held the file as
// when it said so, then a line end.
bool holds_lock_record(int fd) {
    char buf[64] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
    if (n <= 1 || static_cast<std::size_t>(n) >= sizeof buf || buf[n - 1] != '\n') return false;
    const std::string_view text(buf, static_cast<std::size_t>(n) - 1);
    const std::size_t digits = text.find_first_not_of("0123456789");
    const std::string_view number = text.substr(0, digits);
    if (number.empty() || number.front() == '0' || lock_owner_of(number) == 0) return false;
    if (digits == std::string_view::npos) return true;
    return text[digits] == ' ' && held_kind(text.substr(digits + 1)) != FileKind::none;
}

// What a sweep takes of a name that matches one of its kinds.
enum class Take { none, file, lock_record };

// Removes full when nobody holds it (flock or a record lock) and, for a
// lock file, when it holds the kit's own record.
bool remove_if_unheld(const std::string& full, const struct stat& seen, Take take) {
    const int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    bool removed = false;
    struct stat st {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && same_inode(st, seen) && !record_locked(fd) &&
        (take != Take::lock_record || holds_lock_record(fd)))
        removed = ::unlink(full.c_str()) == 0;
    ::close(fd);
    return removed;
}

template <class Match>
int sweep_matching(const std::string& dir, int grace, Match match) {
    const std::string where = dir.empty() ? "." : dir;
    DIR* d = ::opendir(where.c_str());
    if (d == nullptr) return 0;
    std::vector<std::pair<std::string, Take>> names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (const Take take = match(name); take != Take::none) names.emplace_back(name, take);
    }
    ::closedir(d);
    int removed = 0;
    for (const auto& [name, take] : names) {
        const std::string full = (where.back() == '/' ? where : where + "/") + name;
        struct stat st {};
        if (stale_candidate(full, st, grace) && remove_if_unheld(full, st, take)) ++removed;
    }
    return removed;
}

}  // namespace

bool hold_file(int fd) { return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

// ------------------------------------------------ WorkLock

namespace {

// The locks this program holds, for renew_holds (never destroyed, as
// owned_names()).
std::set<WorkLock*>& live_locks() {
    static auto& locks = *new std::set<WorkLock*>;
    return locks;
}

}  // namespace

WorkLock::WorkLock(WorkLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      file_(std::move(other.file_)),
      lock_(std::move(other.lock_)),
      inodes_(std::exchange(other.inodes_, {})),
      holds_(other.holds_) {
    std::lock_guard<std::mutex> hold(g_owned_mutex);
    if (live_locks().erase(&other) != 0) live_locks().insert(this);
}

WorkLock& WorkLock::operator=(WorkLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        file_ = std::move(other.file_);
        lock_ = std::move(other.lock_);
        inodes_ = std::exchange(other.inodes_, {});
        holds_ = other.holds_;
        std::lock_guard<std::mutex> hold(g_owned_mutex);
        if (live_locks().erase(&other) != 0) live_locks().insert(this);
    }
    return *this;
}

void WorkLock::let_go_inodes() {
    for (int fd : inodes_) detail::let_go_inode(fd);
    inodes_.clear();
}

void WorkLock::renew() {
    if (fd_ < 0) return;
    let_go_inodes();
    for (const std::string& member : detail::family_members(file_)) {
        long other = -1;
        if (const int fd = detail::hold_inode(member, other); fd >= 0) inodes_.push_back(fd);
    }
}

void renew_holds(const std::string& path) {
    if (path.empty()) return;
    const std::string name = directory_resolved(path);
    const auto head = family_head(name);
    std::vector<WorkLock*> renewing;
    {
        std::lock_guard<std::mutex> hold(g_owned_mutex);
        for (WorkLock* lock : live_locks()) {
            const std::string own = directory_resolved(lock->file());
            if (own == name || (head && directory_resolved(*head) == own)) renewing.push_back(lock);
        }
    }
    for (WorkLock* lock : renewing) lock->renew();
}

std::string WorkLock::lock_name(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    return dir + "." + base + ".lock";
}

namespace {

// The lock's record: this program's process number, and what it holds the
// file as when it says.
bool write_record(int fd, FileKind holds) {
    const std::string word = hold_word(holds);
    const std::string record = std::to_string(::getpid()) + (word.empty() ? "" : " " + word) + "\n";
    return ::ftruncate(fd, 0) == 0 &&
           ::pwrite(fd, record.data(), record.size(), 0) == static_cast<ssize_t>(record.size());
}

}  // namespace

void WorkLock::hold_as(FileKind kind) {
    holds_ = kind;
    if (held()) (void)write_record(fd_, holds_);
}

Status WorkLock::take(const std::string& given) {
    release();
    holder_ = 0;
    busy_ = false;
    held_file_.clear();
    if (given.empty()) return Status::failure("cannot lock a file without a name");
    // Kept whole: the program may change its directory meanwhile.
    const std::string file = absolute_name(given);
    const std::string lock = lock_name(file);
    ExitSignalsHeld held;  // the lock file is registered before a signal can end the program
    using Outcome = LockFileTry::Outcome;
    const LockFileTry t = lock_lock_file(lock);
    switch (t.outcome) {
        case Outcome::taken:
            break;
        case Outcome::cannot_open:
        case Outcome::cannot_lock:
            return Status::failure(system_message("cannot lock", file, t.error));
        case Outcome::not_yours:
            return Status::failure("cannot lock " + file + ": " + lock + " is not a file of yours");
        case Outcome::held:
            holder_ = t.holder;
            busy_ = true;
            held_file_ = file;
            return Status::failure(file + " is in use by " + holder_words(t.holder));
        case Outcome::changing:
            busy_ = true;
            return Status::failure("cannot lock " + file + ": its lock file " + lock + " keeps changing");
    }
    if (!write_record(t.fd, holds_)) {
        // Only the process number is lost: the lock holds all the same.
    }
    // The file itself, by whatever other name: a program that holds it
    // through a hard link (or a member of its data file family) holds it.
    for (const std::string& member : detail::family_members(file)) {
        long other = -1;
        const int fd = detail::hold_inode(member, other);
        if (fd >= 0) {
            inodes_.push_back(fd);
            continue;
        }
        if (other < 0) continue;
        let_go_inodes();
        ::unlink(lock.c_str());
        ::close(t.fd);
        holder_ = other;
        busy_ = true;
        // The file that is held is named, not the family's head.
        held_file_ = member;
        return Status::failure(Holder{member, other, {}}.message());
    }
    detail::note_own_lock_file(t.fd, true);
    fd_ = t.fd;
    file_ = file;
    lock_ = lock;
    remove_at_exit(lock_);
    std::lock_guard<std::mutex> hold(g_owned_mutex);
    owned_names().insert(directory_resolved(file_));
    live_locks().insert(this);
    return Status::success();
}

bool WorkLock::holds(const std::string& given) const {
    return held() && !given.empty() && file_ == absolute_name(given);
}

void WorkLock::release() {
    if (fd_ < 0) return;
    {
        std::lock_guard<std::mutex> hold(g_owned_mutex);
        owned_names().erase(directory_resolved(file_));
        live_locks().erase(this);
    }
    let_go_inodes();
    detail::note_own_lock_file(fd_, false);
    keep_at_exit(lock_);
    // Removed while still locked: a program that opened it meanwhile sees
    // the name gone and makes a new one.
    ::unlink(lock_.c_str());
    ::close(fd_);
    fd_ = -1;
    file_.clear();
    lock_.clear();
}

WorkFileHold::WorkFileHold(std::string_view name) {
    const auto path = local_name(name);
    if (!path) {
        status_ = Status::failure("cannot use a work file without a name");
        return;
    }
    work_file(*path);
    if (owned_work_file(*path)) return;
    status_ = lock_.take(*path);
}

namespace {

std::multiset<std::string>& replacing_names() {
    static auto& names = *new std::multiset<std::string>;  // never destroyed, as owned_names()
    return names;
}

// While it lives, rewrites of target replace a link under its name.
class ReplacingLinks {
public:
    explicit ReplacingLinks(std::string_view target) {
        const auto path = local_name(target);
        if (!path) return;
        name_ = directory_resolved(*path);
        std::lock_guard<std::mutex> hold(g_owned_mutex);
        replacing_names().insert(name_);
    }
    ~ReplacingLinks() {
        if (name_.empty()) return;
        std::lock_guard<std::mutex> hold(g_owned_mutex);
        replacing_names().erase(replacing_names().find(name_));
    }
    ReplacingLinks(const ReplacingLinks&) = delete;
    ReplacingLinks& operator=(const ReplacingLinks&) = delete;

private:
    std::string name_;
};

}  // namespace

bool replaces_links(const std::string& path) {
    if (path.empty()) return false;
    std::lock_guard<std::mutex> hold(g_owned_mutex);
    if (replacing_names().empty()) return false;
    return replacing_names().count(directory_resolved(path)) != 0;
}

Status rewrite_own_file(std::string_view target, std::string_view text) {
    ReplacingLinks scope(target);
    return rewrite_file(target, text);
}

Status copy_to_own_file(std::string_view from, std::string_view to) {
    ReplacingLinks scope(to);
    return copy_file(from, to);
}

namespace {

std::set<std::string>& work_names() {
    static auto& names = *new std::set<std::string>;  // never destroyed, as owned_names()
    return names;
}

}  // namespace

void work_file(const std::string& path) {
    if (path.empty()) return;
    const std::string name = directory_resolved(absolute_name(path));
    std::lock_guard<std::mutex> hold(g_owned_mutex);
    work_names().insert(name);
}

bool is_work_file(const std::string& path) {
    if (path.empty()) return false;
    const std::string name = directory_resolved(absolute_name(path));
    std::lock_guard<std::mutex> hold(g_owned_mutex);
    return work_names().count(name) != 0;
}

bool owned_work_file(const std::string& path) {
    if (path.empty()) return false;
    std::lock_guard<std::mutex> hold(g_owned_mutex);
    if (owned_names().empty()) return false;
    return owned_names().count(directory_resolved(path)) != 0;
}

// ------------------------------------------------ work files

Status open_work_file(const std::string& path, File& file) {
    if (path.empty()) return Status::failure("cannot open a file without a name");
    work_file(path);
    for (int tries = 0; tries < 8; ++tries) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd >= 0) {
            file.adopt(fd, path);
            return Status::success();
        }
        if (errno != EEXIST) return Status::failure(system_message("cannot open", path, errno));
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) continue;
            return Status::failure(system_message("cannot open", path, errno));
        }
        if (S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink > 1)) {
            // A link under the work file's name: removed, a file of our own
            // made in its place; what it named is not touched.
            if (::unlink(path.c_str()) != 0 && errno != ENOENT)
                return Status::failure(system_message("cannot replace the link", path, errno));
            continue;
        }
        if (!S_ISREG(st.st_mode)) return Status::failure("cannot open " + path + ": not a regular file");
        if (st.st_uid != ::geteuid())
            return Status::failure("cannot open " + path + ": the file belongs to another user");
        fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            if (errno == ELOOP || errno == ENOENT) continue;
            return Status::failure(system_message("cannot open", path, errno));
        }
        struct stat now {};
        if (::fstat(fd, &now) != 0 || !same_inode(now, st) || now.st_nlink != 1) {
            ::close(fd);
            continue;
        }
        file.adopt(fd, path);
        return Status::success();
    }
    return Status::failure("cannot open " + path + ": the name keeps changing");
}

int sweep_stale_files(const std::string& dir, const StaleKind& kind, int grace) {
    return sweep_matching(dir, grace, [&](const std::string& name) {
        if (!name.ends_with(kind.suffix)) return Take::none;
        if (kind.digits) {
            // prefix, then digits up to the suffix.
            const std::string_view n(name);
            if (n.size() <= kind.suffix.size()) return Take::none;
            const std::string_view stem = n.substr(0, n.size() - kind.suffix.size());
            const std::size_t last = stem.find_last_not_of("0123456789");
            const std::size_t first_digit = last == std::string_view::npos ? 0 : last + 1;
            if (first_digit == stem.size() || first_digit < kind.prefix.size()) return Take::none;
            if (first_digit > kind.prefix.size() && !kind.after_any) return Take::none;
            return stem.substr(first_digit - kind.prefix.size(), kind.prefix.size()) == kind.prefix ? Take::file
                                                                                                    : Take::none;
        }
        const std::size_t unique = kind.prefix.size() + 6 + kind.suffix.size();
        if (name.size() < unique) return Take::none;
        const std::size_t lead = name.size() - unique;
        if (lead > 0 && !kind.after_any) return Take::none;
        const std::string_view n(name);
        if (n.substr(lead, kind.prefix.size()) != kind.prefix) return Take::none;
        // Only a name the kit made: a person's of the same shape stays.
        const std::size_t six = lead + kind.prefix.size();
        return carries_mark(n.substr(0, six), n.substr(six, 6)) ? Take::file : Take::none;
    });
}

int sweep_stale_files(const std::string& dir, std::string_view prefix, std::string_view suffix, int grace) {
    return sweep_stale_files(dir, StaleKind{prefix, suffix}, grace);
}

int sweep_stale_rewrites(const std::string& dir, int grace) {
    return sweep_matching(dir, grace, [](const std::string& name) {
        if (name.size() < 3 || name.front() != '.') return Take::none;
        // A lock file goes only when it holds a WorkLock's record.
        if (name.size() > 6 && name.ends_with(".lock")) return Take::lock_record;
        // ".NAME.new-XXXXXX", as SafeRewrite makes them, marked.
        const std::size_t at = name.rfind(".new-");
        if (at == std::string::npos || at <= 1 || name.size() - at != 11) return Take::none;
        const std::string_view n(name);
        return carries_mark(n.substr(0, at + 5), n.substr(at + 5)) ? Take::file : Take::none;
    });
}

namespace {

// A kind a module declares, with its own copy of the names' parts: the
// suffix of a kind typed at run time comes later, from the settings.
struct DeclaredKind {
    std::string prefix;
    std::string suffix;
    bool after_any = false;
    bool digits = false;
    bool typed = true;  // false until a kind typed at run time is given its type
};

// The kinds the program's modules declare (ScratchKind): filled before
// main, read after; the type of a kind typed at run time is given once the
// program knows it.
std::vector<DeclaredKind>& declared_kinds() {
    static auto& k = *new std::vector<DeclaredKind>;  // never destroyed
    return k;
}

}  // namespace

ScratchKind::ScratchKind(StaleKind kind) : index_(declared_kinds().size()) {
    declared_kinds().push_back({std::string(kind.prefix), std::string(kind.suffix), kind.after_any, kind.digits, true});
}

ScratchKind::ScratchKind(std::string_view prefix, bool after_any, TypedAtRunTime) : index_(declared_kinds().size()) {
    declared_kinds().push_back({std::string(prefix), {}, after_any, false, false});
}

void ScratchKind::give_suffix(std::string_view suffix) const {
    DeclaredKind& k = declared_kinds()[index_];
    k.typed = !suffix.empty() && suffix.find('/') == std::string_view::npos;
    k.suffix = k.typed ? std::string(suffix) : std::string();
}

int sweep_scratch_folder(const std::string& dir, int grace) {
    int removed = 0;
    for (const DeclaredKind& k : declared_kinds())
        if (k.typed) removed += sweep_stale_files(dir, StaleKind{k.prefix, k.suffix, k.after_any, k.digits}, grace);
    return removed;
}

void sweep_at_start() {
    static std::once_flag once;
    std::call_once(once, [] {
        sweep_stale_rewrites(".");
        // The kit's own scratch files (a printer's log), then the program's
        // by the names it gave. A kept printer copy
        // ("zolm-DEVICE-XXXXXX.prn") is the user's and stays.
        const std::string tmp = temp_directory();
        sweep_stale_files(tmp, StaleKind{"zolmprint-", ".txt"});
        sweep_scratch_folder(tmp);
    });
}

void start_program() {
    ::signal(SIGXFSZ, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
    // A program the batch driver started (the driver hands its lock down)
    // is told to end when the driver is ended (a kill, its window closed),
    // so that its run stops in order rather than going on alone.
    if (std::getenv("ZOLM_LOCK_FD") != nullptr) {
        const pid_t parent = ::getppid();
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::raise(SIGTERM);
    }
    // A child whose parent asked it to end with it: the parent named is
    // the one it must still have, or it ends now (its parent went before
    // the request could be made). The request is the program's named, not
    // another's it starts.
    if (const char* asked = std::getenv(kEndsWithParent); asked != nullptr) {
        const std::string_view value(asked);
        const std::size_t blank = value.find(' ');
        long parent = 0;
        const std::string number(value.substr(0, blank));
        char* end = nullptr;
        parent = std::strtol(number.c_str(), &end, 10);
        const bool named = blank != std::string_view::npos && end != number.c_str() && *end == '\0' && parent > 1;
        // The name it was started by: the group hosts are one program
        // under several names.
        const std::string_view own = program_invocation_short_name != nullptr ? program_invocation_short_name : "";
        if (named && !own.empty() && value.substr(blank + 1) == own) {
            ::unsetenv(kEndsWithParent);
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != static_cast<pid_t>(parent)) ::raise(SIGTERM);
        }
    }
    sweep_at_start();
}

std::string ends_with_this_program(std::string_view child) {
    const std::size_t slash = child.rfind('/');
    return std::to_string(::getpid()) + " " +
           std::string(child.substr(slash == std::string_view::npos ? 0 : slash + 1));
}

std::string argument_name(const std::string& name) {
    if (!name.empty() && name.front() == '-') return "./" + name;
    return name;
}

}  // namespace zolm::kit
