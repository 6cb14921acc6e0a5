#include "dataentry/screens/kireplace.h"

#include "dataentry/screens/kitable.h"
#include "dataentry/screens/kiwin.h"
#include "dataentry/store/kidch.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/workfile.h"

namespace zolm::ki {

std::string kept_copy_name(const std::string& target) {
    const std::string bak = kit::backup_name(target);
    if (bak == target) return target + ".BAK";
    // NAME.BAK beside a data file NAME holds that file's previous cases.
    const std::string stem = bak.substr(0, bak.size() - 4);
    if (kit::file_exists(stem + ".KIA") || kit::file_exists(stem + ".DCH")) return target + ".BAK";
    return bak;
}

bool may_write_typed(const std::string& name, const DataFile& open, const Settings& s) {
    if (name.find_first_not_of(' ') == std::string::npos) return true;
    for (const std::string& own : {definition_path(open), case_path(open)})
        if (kit::same_file(name, own)) {
            msgbox(name + " is a file of the open data file: it is not written.", s);
            return false;
        }
    // Only a file's contents can be lost: a device or a FIFO is written
    // straight through, and a directory is the writer's to refuse.
    const auto found = kit::resolve_name(name);
    if (!found || !kit::regular_target(*found)) return true;
    const auto ask = [&s](const std::string& question) {
        std::string answer;
        return askline(7, 10, 40, question, answer, 1, s) == 1 && !answer.empty() &&
               (answer[0] == 'y' || answer[0] == 'Y');
    };
    kit::KeepRule rule;
    rule.when_exists = kit::WhenExists::ask;
    const kit::WriteCheck check = kit::check_write(name, rule, ask);
    if (!check.ok) {
        if (!check.cancelled) msgbox(check.message, s);
        return false;
    }
    if (!check.existed) return true;
    // The copy's name is ki's own: a link there is replaced, never written through.
    if (auto st = kit::copy_to_own_file(*found, kept_copy_name(*found)); !st) {
        msgbox(st.message + " The file is not written.", s);
        return false;
    }
    return true;
}

}  // namespace zolm::ki
