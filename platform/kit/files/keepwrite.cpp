/*
 * Decides whether a write may replace an existing file, using stamps taken by stat (device, inode,
 * size, change time in nanoseconds). change_since compares a stamp with the file now and names the
 * change, and merge_changes lays one program's byte edits over another's. check_write runs its
 * checks in a fixed order: a change since the file was read, then the package's own names for a
 * file not there, then kind, holder and read-only refusals before any question, then the own_kind
 * test, then the rule's replace, ask or refuse. Any backup copy is made last, only once every
 * check has passed.
 */
#include "platform/kit/files/keepwrite.h"

#include "platform/kit/files/holders.h"
#include "platform/kit/files/names.h"

#include <sys/stat.h>

#include <cstdio>

namespace zolm::kit {

namespace {

// The change time is seconds * 1e9 + nanoseconds, so 2 s and 5 ns give 2000000005. Only a
// successful stat yields exists = true; a default stamp compares unequal to any existing file's.
FileStamp from_stat(const struct stat& st) {
    FileStamp s;
    s.exists = true;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

// The existing entry a DOS-style name gives (nothing for a device name).
std::optional<std::string> existing(std::string_view name) {
    if (is_device_name(name)) return std::nullopt;
    return resolve_name(name);
}

// A comma goes before each digit that has a multiple of three digits after it: for "2186" only i =
// 1 qualifies (3 digits left), giving "2,186".
std::string grouped(std::uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Messages name the file as found on disk, in its own case, and fall back to the name as given.
std::string shown(std::string_view target) {
    auto found = existing(target);
    return found ? *found : std::string(target);
}

}  // namespace

FileStamp stamp_file(std::string_view name) {
    auto found = existing(name);
    struct stat st {};
    if (!found || ::stat(found->c_str(), &st) != 0) return {};
    return from_stat(st);
}

FileStamp stamp_open_file(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return {};
    return from_stat(st);
}

bool same_file(std::string_view a, std::string_view b) {
    FileStamp sa = stamp_file(a), sb = stamp_file(b);
    return sa.exists && sb.exists && sa.device == sb.device && sa.inode == sb.inode;
}

// Equal stamps mean no change. The checks run from coarse to fine: existence, then identity, then
// size. A file with the same size but a new time or inode is still reported, by the identity test
// or as "it was changed".
std::string change_since(const FileStamp& seen, std::string_view name) {
    FileStamp now = stamp_file(name);
    if (now == seen) return {};
    if (!seen.exists) return "it was made by another program";
    if (!now.exists) return "it was removed";
    if (now.device != seen.device || now.inode != seen.inode) return "it was replaced by another file";
    if (now.size > seen.size) return "it grew from " + grouped(seen.size) + " to " + grouped(now.size) + " bytes";
    if (now.size < seen.size) return "it shrank from " + grouped(seen.size) + " to " + grouped(now.size) + " bytes";
    return "it was changed";
}

// Any difference in size returns mine whole. Otherwise it starts from theirs and copies each byte
// where mine differs from base: base {1,2,3}, mine {1,9,3}, theirs {4,2,3} give {4,9,3}.
std::vector<std::uint8_t> merge_changes(std::span<const std::uint8_t> base, std::span<const std::uint8_t> mine,
                                        std::span<const std::uint8_t> theirs) {
    if (theirs.size() != mine.size() || base.size() != mine.size()) return {mine.begin(), mine.end()};
    std::vector<std::uint8_t> out(theirs.begin(), theirs.end());
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (mine[i] != base[i]) out[i] = mine[i];
    return out;
}

std::string replace_question(std::string_view target) { return "Replace " + shown(target) + "? (y/n)"; }

// Only a dot after the last '/' or '\' and before the end is an extension, so "dir.x/b" becomes
// "dir.x/b.BAK".
std::string backup_name(std::string_view target) {
    std::string name(target);
    std::size_t slash = name.find_last_of("/\\");
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < name.size())
        name.erase(dot);
    return name + ".BAK";
}

WriteCheck check_write(std::string_view target, const KeepRule& rule, const AskFunction& ask) {
    WriteCheck out;
    // The returned copy keeps existed as already set, and sets ok to false with a message that
    // names the file.
    auto refuse = [&](const std::string& why) {
        out.ok = false;
        out.message = shown(target) + " was not written: " + why;
        return out;
    };
    FileStamp now = stamp_file(target);
    out.existed = now.exists;

    // Under ask, a yes here makes the backup and ends the check at once, with no replace question
    // after it.
    if (rule.read_as) {
        std::string change = change_since(*rule.read_as, target);
        if (!change.empty()) {
            std::string why = "it was changed on disk since it was read (" + change + ")";
            if (rule.when_exists != WhenExists::ask || !ask) return refuse(why);
            if (!ask(shown(target) + ": " + why + ". Write over it? (y/n)")) {
                out.cancelled = true;
                return refuse("not replaced");
            }
            // the person has seen the change and chosen; no second question
            if (!rule.backup.empty() && now.exists) {
                if (auto s = copy_file(shown(target), rule.backup); !s) return refuse(s.message);
            }
            return out;
        }
    }
    // A name that gives no file can be refused only as one of the package's own names. Otherwise
    // the write goes on, with no question and no backup.
    if (!now.exists) {
        // The package's own files are refused by name, there or not.
        if (const auto local = local_name(target)) {
            if (const auto refusal = own_refusal(shown(target), *local, rule.writes)) {
                out.ok = false;
                out.message = *refusal;
            }
        }
        return out;
    }

    // Said before any question: the file's kind, or its holder.
    if (const auto local = resolve_name(target)) {
        if (const auto refusal = kind_refusal(shown(target), *local, rule.writes)) {
            out.ok = false;
            out.message = *refusal;
            return out;
        }
        if (const auto holder = find_holder(*local)) return refuse(holder->message());
        if (read_only_refusal(shown(target), *local)) return refuse("the file is read-only");
    }

    if (rule.own_kind && !rule.own_kind(shown(target)))
        return refuse("it is not a " + rule.what + " of this program's");

    switch (rule.when_exists) {
        case WhenExists::replace:
            break;
        case WhenExists::refuse:
            return refuse("the file already exists");
        case WhenExists::ask:
            // a rule that has already checked the file as read asks nothing more
            if (rule.read_as) break;
            if (!ask) return refuse("the file already exists");
            if (!ask(replace_question(target))) {
                out.cancelled = true;
                return refuse("not replaced");
            }
            break;
    }
    // Reached only after every refusal and question. A failed copy refuses the write, so the old
    // file is never replaced without its backup.
    if (!rule.backup.empty()) {
        if (auto s = copy_file(shown(target), rule.backup); !s) return refuse(s.message);
    }
    return out;
}

}  // namespace zolm::kit
