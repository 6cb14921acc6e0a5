#include "dataentry/logic/kidatafile.h"

#include <algorithm>
#include <span>

#include "dataentry/store/kidch.h"
#include "dataentry/store/kiport.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/folderlist.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"

namespace zolm::ki {

namespace {

// Where the last part of a path starts.
std::size_t last_part(std::string_view path) {
    const auto sep = path.find_last_of("\\/:");
    return sep == std::string_view::npos ? 0 : sep + 1;
}

// The path cut at the first of the characters in its last part.
std::string cut_last_part(std::string_view path, std::string_view at) {
    const auto cut = path.find_first_of(at, last_part(path));
    return std::string(path.substr(0, cut));
}

}  // namespace

bool isdirname(std::string_view typed) {
    const std::string name(kit::trim_right(typed));
    if (name.empty()) return false;
    const auto found = kit::resolve_name(kit::dos_to_local(name));
    return (found && kit::is_directory(*found)) || kit::is_directory(name);
}

std::optional<DataFile> opendata(std::string_view name, ExprEnv& env) {
    DataFile f;
    f.name = std::string(kit::trim_right(name));
    if (f.name.empty()) {
        env.bell();
        return std::nullopt;
    }
    if (!kit::file_exists(definition_path(f))) return std::nullopt;
    // A damaged definition file: what was read before the damage is shown,
    // read-only (the table set-up keeps every save from writing it back).
    if (const kit::ReadStatus s = getchk(f); !s) {
        f.damaged = s.message;
        env.msgbox(s.message + ": the file is opened read-only.");
    }
    f.changed = 0;
    return f;
}

std::optional<DataFile> openchosen(std::string_view name, bool verify, ExprEnv& env) {
    auto f = opendata(name, env);
    if (f && verify) f->verify = 1;
    return f;
}

int dchlist(std::string_view typed, FileList& list, ExprEnv& env) {
    list = {};
    const std::string name = std::string(kit::trim_right(typed));
    if (!name.empty()) {
        DataFile probe;
        probe.name = name;
        if (kit::file_exists(definition_path(probe))) {
            list.chosen = name;
            return 1;
        }
    }
    // Otherwise the text names a directory: a pattern or a type typed after
    // it is dropped; "." and ".." name the directory itself and its parent.
    const std::string_view last = std::string_view(name).substr(last_part(name));
    std::string dir = last.empty() || last == "." || last == ".." || isdirname(name) ? name : cut_last_part(name, "*.");
    while (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
    list.dir = dir;
    for (kit::ListedFile& f : kit::list_folder(dir.empty() ? "*.dch" : dir + "\\*.dch", {.stems = true}).files) {
        list.names.push_back(std::move(f.name));
        list.shown.push_back(std::move(f.shown));
    }
    if (list.names.empty()) {
        env.msgbox(" The system cannot find data entry files.");
        return 0;
    }
    return 2;
}

std::string dchname(const FileList& list, std::size_t i) {
    const std::string& name = list.names.at(i);
    if (list.dir.empty()) return name;
    const char last = list.dir.back();
    return last == '\\' || last == '/' ? list.dir + name : list.dir + "\\" + name;
}

std::string standing_refusal(const std::string& standing) {
    return standing + " already exists: the new data file is not made.";
}

kit::Status makedata(std::string_view name, int count, DataFile& out) {
    if (count < 1 || count > kMaxVariables)
        return kit::Status::failure("The number of variables must be 1 to " + std::to_string(kMaxVariables) + ".");
    DataFile f;
    f.name = std::string(kit::trim_right(cut_last_part(name, ".")));
    if (f.name.empty() || last_part(f.name) == f.name.size()) return kit::Status::failure("A file name is required.");
    f.no_cases = 1;
    f.direction = 1;
    f.verify = 0;
    int state = 0;
    getport(f, state, static_cast<std::istream*>(nullptr), count);
    f.selection = std::string(kSelectionWidth, ' ');
    f.checks.clear();
    // A name that the definition file cannot hold is refused before any
    // file is made.
    std::vector<std::uint8_t> bytes;
    if (kit::Status s = format_definition(f, bytes); !s) return s;
    const std::string path = definition_path(f);
    if (kit::file_exists(path)) return kit::Status::failure("The data file " + f.name + " exists already.");
    // Nor is a file of the new data file's family that stands there already
    // (a case file or a previous copy, the person's own or one left over)
    // taken in: it would become this data file's and be replaced or read
    // as its cases.
    if (const auto standing = family_standing(f.name)) return kit::Status::failure(standing_refusal(*standing));
    // A new definition file: written whole beside its name and renamed to
    // it, with no previous copy (there was no earlier file to keep).
    if (kit::Status s = kit::rewrite_file(path, std::as_bytes(std::span(bytes)), kit::FileKind::data_file); !s)
        return s;
    f.changed = 0;
    out = std::move(f);
    return {};
}

}  // namespace zolm::ki
