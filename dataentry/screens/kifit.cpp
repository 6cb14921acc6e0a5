#include "dataentry/screens/kifit.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "dataentry/store/kidch.h"
#include "dataentry/store/kisave.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/names.h"

namespace zolm::ki {

namespace {

namespace fs = std::filesystem;

// The size of a regular file, or nothing.
std::optional<std::uintmax_t> fit_regular_size(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return size;
}

bool fit_whole_records(std::uintmax_t size, int reclen) {
    return reclen > 0 && size % static_cast<std::uintmax_t>(reclen) == 0;
}

std::string fit_shown_name(const std::string& path) { return fs::path(path).filename().string(); }

// The definitions kept in the backup definition file at path, for f.
std::optional<DataFile> fit_kept_definitions(const std::string& path, const DataFile& f) {
    const auto size = fit_regular_size(path);
    if (!size || *size > static_cast<std::uintmax_t>(kMaxDefinitionBytes)) return std::nullopt;
    auto src = kit::open_read_source(path);
    if (!src) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
    if (src->read(bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
    DataFile kept;
    kept.name = f.name;
    if (!parse_definition(bytes, kept, path).ok || kept.vars.empty()) return std::nullopt;
    kept.name = f.name;
    kept.verify = f.verify;
    return kept;
}

// The prompt box is 40 columns wide: each line of the question filled
// up to it, so that the box breaks it between words.
std::string fit_lines(const std::string& text) {
    constexpr std::size_t kWidth = 40;
    std::string out, line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        if (!line.empty() && line.size() + 1 + word.size() > kWidth) {
            out += line + std::string(kWidth - std::min(kWidth, line.size()), ' ');
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    return out + line;
}

bool fit_agreed(Session& s, const std::string& question) {
    const std::string a = s.ask ? s.ask(fit_lines(question)) : std::string();
    return !a.empty() && (a[0] == 'y' || a[0] == 'Y');
}

}  // namespace

kit::Status fit_cases(Session& s, const std::string& file, bool& opened) {
    opened = false;
    const auto found = kit::resolve_name(file);
    if (!found) return {};
    const auto size = fit_regular_size(*found);
    if (!size || fit_whole_records(*size, s.f.reclen)) return {};
    const std::string dch = definition_path(s.f);
    const std::string misfit = fit_shown_name(*found) + " does not fit " + fit_shown_name(dch) + ". ";

    // The definitions as they were before their last change.
    const std::string dak = previous_copy(dch, ".DAK");
    if (auto kept = fit_kept_definitions(dak, s.f); kept && fit_whole_records(*size, kept->reclen)) {
        if (fit_agreed(s, misfit + "Open it with the definitions kept in " + fit_shown_name(dak) + "? (y/n)")) {
            kept->no_cases = *size == 0 ? 1 : 0;
            kept->cases = static_cast<std::int64_t>(*size / static_cast<std::uintmax_t>(kept->reclen));
            kept->changed = 1;
            // The definitions that did not fit are kept in their turn.
            if (auto st = save_files(&*kept, nullptr); !st) return st;
            s.f = std::move(*kept);
            return {};
        }
    }

    // The cases as they were before their last save.
    const std::string bak = previous_copy(*found, ".BAK");
    if (const auto bak_size = fit_regular_size(bak); bak_size && fit_whole_records(*bak_size, s.f.reclen)) {
        if (fit_agreed(s, misfit + "Open the cases kept in " + fit_shown_name(bak) + "? (y/n)")) {
            if (s.store.isopen(bak, s.f.reclen, s.settings.workdir, s.settings.workext) < 0)
                return kit::Status::failure(s.store.message());
            // Written as the case file at once; the one that did not fit
            // is kept in .BAK in its turn.
            s.store.set_file(*found);
            s.store.set_modified(true);
            if (s.store.issav1() < 0) {
                const std::string message = s.store.message();
                s.store.isclose();
                return kit::Status::failure(message);
            }
            // The definition file is written with their number at the next save.
            s.f.cases = s.store.count();
            s.f.changed = 1;
            opened = true;
            return {};
        }
    }

    const std::string holds = fit_shown_name(*found) + " holds " + std::to_string(*size) +
                              " bytes, not whole records of " + std::to_string(s.f.reclen) + " bytes.";
    if (fit_agreed(s, holds + " Open only its whole records? (y/n)")) {
        if (s.store.isopen(*found, s.f.reclen, s.settings.workdir, s.settings.workext, true) < 0)
            return kit::Status::failure(s.store.message());
        s.f.cases = s.store.count();
        opened = true;
        return {};
    }
    return kit::Status::failure("The case file " + holds);
}

}  // namespace zolm::ki
