#include "platform/kit/files/writepath.h"

#include "platform/kit/base/ending.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

namespace zolm::kit {

namespace {

std::function<std::string()>& leave_asked() {
    static std::function<std::string()> asked;
    return asked;
}

std::optional<RefusedWait>& refused_wait() {
    static std::optional<RefusedWait> last;
    return last;
}

void say_line(const SayLine& say, const std::string& line) {
    if (say) say(line);
}

// One try for the hold: nullopt when lock now holds file (or its lock
// cannot be made at all), else the program in the way.
std::optional<Holder> try_hold(WorkLock& lock, const std::string& file) {
    if (auto h = find_holder(file)) return h;
    const Status taken = lock.take(file);
    if (!taken) return lock.busy() ? std::optional<Holder>(Holder{file, lock.holder(), {}}) : std::nullopt;
    // Another program may have taken a hold under another spelling of a
    // name not made yet at the same moment: it is asked again once held.
    if (struct stat st{}; ::lstat(file.c_str(), &st) != 0 && errno == ENOENT)
        if (auto h = find_holder(file)) {
            lock.release();
            return h;
        }
    return std::nullopt;
}

}  // namespace

void leave_lock_waits_on(std::function<std::string()> asked) { leave_asked() = std::move(asked); }

std::string own_hold_message(const std::string& file) { return file + " is in use by this program itself"; }

std::string waiting_line(const Holder& holder, int seconds) {
    return " " + holder.message() + ": waiting for it at most " + std::to_string(seconds) + " seconds ...";
}

std::string hold_target(const std::string& target) {
    // The links followed one by one, a dangling one too: the file a write
    // makes or replaces is the one the last link names.
    std::filesystem::path p(target);
    for (int links = 0; links < 40; ++links) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(p, ec)) break;
        const std::filesystem::path to = std::filesystem::read_symlink(p, ec);
        if (ec) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    std::error_code ec;
    // A relative name not made yet stays relative in weakly_canonical:
    // made absolute first, it names the file as it will once made.
    if (p.is_relative())
        if (std::filesystem::path whole = std::filesystem::absolute(p, ec); !ec) p = std::move(whole);
    const std::filesystem::path real = std::filesystem::weakly_canonical(p, ec);
    return ec || real.empty() ? p.string() : real.string();
}

std::optional<RefusedWait> last_refused_wait() { return refused_wait(); }

WriteHold wait_for_lock(WorkLock& lock, const std::string& file, int seconds, const SayLine& say) {
    const auto refused = [&file](WriteHold out) {
        refused_wait() = RefusedWait{file, out};
        return out;
    };
    WriteHold out;
    out.ok = true;
    if (lock.holds(file)) return out;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (bool told = false;; told = true) {
        // A name not made yet when the wait began may be made meanwhile
        // under another spelling: the hold goes to the file so made, found
        // without regard to case.
        struct stat there {};
        const auto in_the_way =
            try_hold(lock, ::lstat(file.c_str(), &there) == 0 ? file : hold_target(resolve_name(file).value_or(file)));
        if (!in_the_way) return out;
        lock.release();
        // This program's own hold (another of its locks on the file) never
        // lets go while it waits: refused at once, never waited on.
        if (in_the_way->process == static_cast<long>(::getpid())) {
            out.ok = false;
            out.own = true;
            out.message = own_hold_message(file);
            return refused(out);
        }
        if (std::chrono::steady_clock::now() >= until) {
            out.ok = false;
            out.message = in_the_way->message();
            out.holder = in_the_way;
            return refused(out);
        }
        if (!told) say_line(say, waiting_line(*in_the_way, seconds));
        // A wait of minutes is where a run may be stopped: an ending signal
        // runs the program's ending actions (its listing closed in order)
        // before it ends the program, as a key wait does.
        end_if_signalled();
        // The person may leave it too: the writer then goes its way for a
        // file it cannot have.
        if (const std::string key = leave_asked() ? leave_asked()() : std::string(); !key.empty()) {
            out.ok = false;
            out.left = true;
            out.message = in_the_way->message() + ": the wait for it was left by " + key;
            out.holder = in_the_way;
            return refused(out);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

WriteHold hold_for_write(WorkLock& lock, const std::string& target, const WriteRule& rule) {
    WriteHold out;
    out.ok = true;
    const std::string file = hold_target(target);
    // A device or FIFO is written straight through by each of its writers:
    // nothing is held, nothing replaced.
    struct stat kind {};
    if (::stat(file.c_str(), &kind) == 0 && !S_ISREG(kind.st_mode)) return out;
    // The rule of kinds: a file the writer would refuse anyway is refused
    // at once, whoever holds it; one that passes is looked at again once
    // held (another program may have replaced it meanwhile).
    const auto wrong_kind = [&]() -> std::optional<std::string> {
        if (auto refusal = kind_refusal(target, file, rule.writes)) return refusal;
        if (rule.kind) {
            struct stat st {};
            if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && !rule.kind(file))
                return target + rule.not_kind;
        }
        return std::nullopt;
    };
    const auto refuse = [&](std::string message) {
        out.ok = false;
        out.wrong_kind = true;
        out.message = std::move(message);
        return out;
    };
    if (auto refusal = wrong_kind()) return refuse(*refusal);
    const bool own = owned_work_file(file) || owned_work_file(target) || lock.holds(file);
    // The package's own files, there or not, asked before the hold makes
    // the name this program's.
    if (const auto refusal = own ? std::nullopt : own_refusal(target, file, rule.writes)) {
        out.ok = false;
        out.wrong_kind = true;
        out.message = *refusal;
        return out;
    }
    if (!own) {
        if (rule.wait_seconds > 0) {
            if (WriteHold w = wait_for_lock(lock, file, rule.wait_seconds, rule.say); !w) return w;
        } else if (auto h = try_hold(lock, file)) {
            lock.release();
            out.ok = false;
            out.own = h->process == static_cast<long>(::getpid());
            out.message = out.own ? own_hold_message(file) : h->message();
            if (!out.own) out.holder = h;
            return out;
        }
    }
    if (auto refusal = wrong_kind()) {
        if (!own) lock.release();
        return refuse(*refusal);
    }
    return out;
}

namespace {

Status held_for(const WorkLock& lock, const std::string& target) {
    const std::string file = hold_target(target);
    if (!lock.holds(file) && !owned_work_file(file) && !owned_work_file(target)) {
        // A device or a FIFO takes no hold: it is written straight through,
        // never removed or renamed over.
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return Status::failure("cannot change " + target + ": it is not a regular file");
        return Status::failure("cannot change " + target + ": the file is not held for writing");
    }
    if (auto h = find_holder(file)) return Status::failure(h->message());
    return Status::success();
}

}  // namespace

Status remove_held(const WorkLock& lock, const std::string& target) {
    if (Status s = held_for(lock, target); !s) return s;
    if (::unlink(target.c_str()) != 0 && errno != ENOENT)
        return Status::failure(system_message("cannot delete", target, errno));
    return Status::success();
}

Status truncate_held(const WorkLock& lock, const std::string& target) {
    if (Status s = held_for(lock, target); !s) return s;
    if (const auto refusal = read_only_refusal(target, target)) return Status::failure(*refusal);
    if (::truncate(target.c_str(), 0) != 0 && errno != ENOENT)
        return Status::failure(system_message("cannot empty", target, errno));
    return Status::success();
}

Status rename_held(const WorkLock& lock, const std::string& from, const std::string& to) {
    if (Status s = held_for(lock, to); !s) return s;
    if (auto h = find_holder(from)) return Status::failure(h->message());
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return Status::failure(system_message("cannot rename " + from + " to", to, errno));
    renew_holds(to);
    return Status::success();
}

}  // namespace zolm::kit
