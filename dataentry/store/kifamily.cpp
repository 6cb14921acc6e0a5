#include "dataentry/store/kifamily.h"

#include <filesystem>

#include "dataentry/store/kidch.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/writepath.h"

namespace zolm::ki {

bool is_own_family(const std::string& name, const DataFile& open) {
    const std::string dch = definition_path(open), kia = case_path(open);
    // The file a write under n reaches: its links followed one by one, a
    // link that leads to nothing yet too.
    const auto where = [](const std::string& n) {
        std::error_code ec;
        const auto p = std::filesystem::weakly_canonical(kit::hold_target(kit::local_name(n).value_or(n)), ec);
        return ec ? std::filesystem::path(n) : p;
    };
    const auto typed = where(name);
    for (const std::string& own : {dch, kia, previous_copy(dch, ".DAK"), previous_copy(kia, ".BAK")})
        if (kit::same_file(name, own) || typed == where(own)) return true;
    return false;
}

std::optional<std::string> family_refusal(const std::string& name, const DataFile& open) {
    if (!is_own_family(name, open)) return std::nullopt;
    return name + " is a file of the open data file: it is not written.";
}

}  // namespace zolm::ki
