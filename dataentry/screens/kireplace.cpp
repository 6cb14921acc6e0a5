#include "dataentry/screens/kireplace.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "dataentry/screens/kitable.h"
#include "dataentry/screens/kiwin.h"
#include "dataentry/store/kidch.h"
#include "dataentry/store/kikept.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/files/writepath.h"

namespace zolm::ki {

std::string kept_copy_name(const std::string& target) {
    const std::string bak = kit::backup_name(target);
    if (bak == target) return target + ".BAK";
    // NAME.BAK beside a data file NAME holds that file's previous cases.
    const std::string stem = bak.substr(0, bak.size() - 4);
    if (kit::file_exists(stem + ".KIA") || kit::file_exists(stem + ".DCH")) return target + ".BAK";
    return bak;
}

namespace {

// The file name gives, when another program holds it (its own lock, its
// data file family's, or a hold reached through a symbolic or hard link):
// why the name is not written. held then holds nothing; otherwise it holds
// the file (a data file's family, for a member of one) until the caller
// lets it go.
std::optional<std::string> held_elsewhere(const std::string& name, const kit::WorkLock& owner, kit::WorkLock& held,
                                          kit::FileKind writes) {
    const std::string path = kit::local_name(name).value_or(name);
    const auto say = [](const kit::Holder& h) { return in_use_refusal(h.file, h.process); };
    if (const auto h = kit::find_holder(path)) return say(*h);
    if (const auto head = kit::family_head(kit::hold_target(path))) {
        std::filesystem::path stem(*head);
        stem.replace_extension();
        if (auto st = take_data_file(held, owner, stem.string()); !st && (held.holder() != 0 || held.busy()))
            return st.message;
        return std::nullopt;
    }
    kit::WriteRule rule;
    rule.writes = writes;
    if (const kit::WriteHold h = kit::hold_for_write(held, path, rule); !h && h.holder) return say(*h.holder);
    return std::nullopt;
}

}  // namespace

std::string free_copy_name(const std::string& target, const KeptCopies& kept) {
    const auto free = [&](const std::string& n) {
        if (!kept.made.ours(n)) return false;
        const auto copy = kept.of.find(n);
        if (copy == kept.of.end() || copy->second == target) return true;
        struct stat st {};
        return ::lstat(kit::local_name(n).value_or(n).c_str(), &st) != 0;
    };
    const std::string first = kept_copy_name(target);
    if (free(first)) return first;
    if (free(target + ".BAK")) return target + ".BAK";
    const std::string stem = first.substr(0, first.size() - 4);
    for (int i = 1; i <= 9; ++i)
        if (const std::string n = stem + std::to_string(i) + ".BAK"; free(n)) return n;
    return {};
}

std::string note_copy(KeptCopies& kept_copies, const std::string& shown, const std::string& target,
                      const std::string& kept) {
    kept_copies.made.note(kept);
    kept_copies.of[kept] = target;
    if (kept == kit::backup_name(target)) return {};
    return "The old " + shown + " is kept as " + kept + ".";
}

void say_kept(KeptCopies& kept, const Settings& s) {
    if (kept.note.empty()) return;
    msgbox(std::exchange(kept.note, {}), s);
}

bool may_write_typed(const std::string& name, const DataFile& open, const kit::WorkLock& owner, kit::WorkLock& held,
                     const Settings& s, KeptCopies& kept_copies, kit::FileKind writes) {
    kept_copies.note.clear();
    if (name.find_first_not_of(' ') == std::string::npos) return true;
    if (const auto refused = family_refusal(name, open)) {
        msgbox(*refused, s);
        return false;
    }
    // That program would replace it at its next save, or lose its cases to it.
    if (const auto why = held_elsewhere(name, owner, held, writes)) {
        msgbox(*why + " " + name + " is not written.", s);
        return false;
    }
    // Only a file's contents can be lost: a device or a FIFO is written
    // straight through, and a directory is the writer's to refuse.
    const auto found = kit::resolve_name(name);
    if (!found || !kit::regular_target(*found)) return true;
    // The copy of the old file is kept under a name of ki's: one the person
    // made read-only there is left as it is, and said before any question.
    const std::string kept = free_copy_name(*found, kept_copies);
    if (!kept.empty()) {
        if (const auto refused = kept_refusal(name, kept)) {
            msgbox(*refused, s);
            return false;
        }
    }
    const auto ask = [&s](const std::string& question) {
        std::string answer;
        return askline(7, 10, 40, question, answer, 1, s) == 1 && !answer.empty() &&
               (answer[0] == 'y' || answer[0] == 'Y');
    };
    kit::KeepRule rule;
    rule.when_exists = kit::WhenExists::ask;
    rule.writes = writes;
    const kit::WriteCheck check = kit::check_write(name, rule, ask);
    if (!check.ok) {
        if (!check.cancelled) msgbox(check.message, s);
        return false;
    }
    if (!check.existed) return true;
    if (kept.empty()) {
        msgbox("Every name for the copy of " + name + " holds a file already: it is not written.", s);
        return false;
    }
    // The copy's name is ki's own: a link there is replaced, never written through.
    if (auto st = keep_copy(*found, kept); !st) {
        msgbox(st.message + " The file is not written.", s);
        return false;
    }
    kept_copies.note = note_copy(kept_copies, name, *found, kept);
    return true;
}

}  // namespace zolm::ki
