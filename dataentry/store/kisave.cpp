#include "dataentry/store/kisave.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <vector>

#include "dataentry/store/kidch.h"
#include "dataentry/store/kikept.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/workfile.h"

namespace zolm::ki {

namespace {

// The previous copy of a regular file that is about to be replaced; a
// device or a name that does not exist yet has none.
struct Previous {
    std::string from, to;
};
std::optional<Previous> previous(const std::string& target, const char* type) {
    const auto found = kit::resolve_name(target);
    std::error_code ec;
    if (!found || !std::filesystem::is_regular_file(*found, ec)) return std::nullopt;
    return Previous{*found, previous_copy(*found, type)};
}

// Keeps the previous copies, all or none: a name among them that may not
// be written (a read-only file there) is refused before any copy is made.
// The previous copy's name is the program's: a link planted there is
// replaced, never written through.
kit::Status keep_previous(std::initializer_list<std::optional<Previous>> copies) {
    for (const auto& c : copies)
        if (c)
            if (const auto refused = kept_refusal(c->from, c->to)) return kit::Status::failure(*refused);
    for (const auto& c : copies)
        if (c)
            if (auto s = keep_copy(c->from, c->to); !s) return s;
    return {};
}

// Definitions read only in part are never written: a save would drop the
// variables after the damage, and with them the meaning of the cases.
kit::Status whole_definitions(const DataFile& f) {
    if (!f.damaged.empty()) return kit::Status::failure(f.damaged + ": the file is read-only.");
    return {};
}

kit::Status definition_bytes(const DataFile& f, kit::SafeRewrite& dch) {
    std::vector<std::uint8_t> bytes;
    if (auto s = format_definition(f, bytes); !s) return s;
    if (auto s = dch.begin(definition_path(f), kit::FileKind::data_file); !s) return s;
    if (!dch.file().write(std::as_bytes(std::span(bytes))))
        return kit::Status::failure(
            kit::system_message("Cannot write the definition file", dch.target(), dch.file().error()));
    return {};
}

}  // namespace

kit::Status save_copy(const DataFile& copy, CaseStore& store, const std::string& case_file,
                      const std::vector<KeptAside>& aside) {
    if (auto s = whole_definitions(copy); !s) return s;
    kit::SafeRewrite dch, kia;
    if (auto s = definition_bytes(copy, dch); !s) return s;
    if (auto s = kia.begin(case_file, kit::FileKind::data_file); !s) return s;
    if (store.write_cases(kia.file(), case_file) < 0) return kit::Status::failure(store.message());
    for (const KeptAside& k : aside)
        if (const auto refused = kept_refusal(k.from, k.to)) return kit::Status::failure(*refused);
    for (const KeptAside& k : aside)
        if (auto s = keep_copy(k.from, k.to); !s) return s;
    if (auto s = dch.commit(); !s) return s;
    return kia.commit();
}

kit::Status save_files(DataFile* f, CaseStore* store) {
    if (store && !store->read_only().empty()) return kit::Status::failure(store->read_only());
    if (f) {
        if (auto s = whole_definitions(*f); !s) return s;
    }
    const bool cases = store && store->modified();
    // The definition file keeps the number of cases saved with it: it is
    // written with every case file.
    const bool defs = f && (f->changed == 1 || cases);
    kit::SafeRewrite dch, kia;
    if (defs) {
        DataFile saved = *f;
        if (cases) saved.cases = store->count();
        if (auto s = definition_bytes(saved, dch); !s) return s;
    }
    if (cases) {
        if (auto s = kia.begin(store->file(), kit::FileKind::data_file); !s) return s;
        if (store->write_cases(kia.file(), store->file()) < 0) return kit::Status::failure(store->message());
    }
    if (auto s = keep_previous({defs ? previous(dch.target(), ".DAK") : std::nullopt,
                                cases ? previous(kia.target(), ".BAK") : std::nullopt});
        !s)
        return s;
    if (defs) {
        if (auto s = dch.commit(); !s) return s;
        f->changed = 0;
        if (cases) f->cases = store->count();
    }
    if (cases) {
        if (auto s = kia.commit(); !s) return s;
        store->set_modified(false);
    }
    return {};
}

kit::Status save_command(DataFile& f, CaseStore* store, const Settings& s, const std::string& working_dir) {
    if (auto st = save_files(&f, store); !st) return st;
    return saveset(f.name, s, working_dir);
}

}  // namespace zolm::ki
