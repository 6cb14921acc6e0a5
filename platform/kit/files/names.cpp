#include "platform/kit/files/names.h"

#include "platform/kit/base/cp437.h"
#include "platform/kit/base/trim.h"

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <memory>
#include <vector>

namespace zolm::kit {

namespace {

bool entry_exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

// The entry of dir whose name equals want without regard to case; the
// first such name in byte order when several differ only in case.
std::optional<std::string> find_nocase(const std::string& dir, std::string_view want) {
    std::unique_ptr<DIR, DirCloser> d(::opendir(dir.empty() ? "." : dir.c_str()));
    if (!d) return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* e = ::readdir(d.get())) {
        std::string_view name(e->d_name);
        if (name == "." || name == "..") continue;
        if (!same_name_nocase(name, want)) continue;
        if (!best || name < *best) best = std::string(name);
    }
    return best;
}

std::string join(const std::string& base, std::string_view comp) {
    if (base.empty()) return std::string(comp);
    if (base.back() == '/') return base + std::string(comp);
    return base + "/" + std::string(comp);
}

struct Split {
    bool absolute = false;
    std::vector<std::string_view> parts;
};

Split split_local(std::string_view s) {
    Split out;
    out.absolute = !s.empty() && s.front() == '/';
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = s.find('/', i);
        if (j == std::string_view::npos) j = s.size();
        if (j > i) out.parts.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

// Resolves the first n parts of sp one by one; nothing when one is missing.
std::optional<std::string> resolve_parts(const Split& sp, std::size_t n) {
    std::string cur = sp.absolute ? "/" : "";
    for (std::size_t k = 0; k < n; ++k) {
        std::string_view comp = sp.parts[k];
        std::string exact = join(cur, comp);
        if (comp == "." || comp == ".." || entry_exists(exact)) {
            cur = std::move(exact);
            continue;
        }
        auto found = find_nocase(cur, comp);
        if (!found) return std::nullopt;
        cur = join(cur, *found);
    }
    if (cur.empty()) cur = ".";
    return cur;
}

std::size_t drive_prefix(std::string_view s) {
    if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) return 2;
    return 0;
}

}  // namespace

std::string typed_to_local(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        if (static_cast<unsigned char>(name[i]) < 0x80) {
            out += name[i++];
        } else if (const std::size_t n = utf8_length(name, i); n != 0) {
            out.append(name.substr(i, n));
            i += n;
        } else {
            cp437_append_utf8(static_cast<std::uint8_t>(name[i++]), out);
        }
    }
    return out;
}

std::string local_to_typed(std::string_view name) { return utf8_to_pc(name); }

char fold_case(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold_case(a[i]) != fold_case(b[i])) return false;
    return true;
}

bool usable_name(std::string_view name) { return !name.empty() && name.find('\0') == std::string_view::npos; }

std::string dos_to_local(std::string_view name) {
    // A leading part up to a "/" that is an existing directory as written
    // is a Linux folder's own name ("/home/a\\b/", "C:x/"): it is kept.
    std::size_t kept = 0;
    if (drive_prefix(name) != 0 || name.find('\\') != std::string_view::npos) {
        // So is the whole name, when it exists as written.
        struct stat whole {};
        if (::stat(std::string(name).c_str(), &whole) == 0) return std::string(name);
        for (std::size_t p = name.rfind('/'); p != std::string_view::npos && kept == 0;
             p = p == 0 ? std::string_view::npos : name.rfind('/', p - 1)) {
            const std::string_view front = name.substr(0, p + 1);
            if (front.find('\\') == std::string_view::npos && drive_prefix(front) == 0) break;
            struct stat st {};
            if (::stat(std::string(front).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) kept = p + 1;
        }
    }
    std::string out(name.substr(0, kept));
    std::string rest(name.substr(kept == 0 ? drive_prefix(name) : kept));
    for (char& c : rest)
        if (c == '\\') c = '/';
    return out + rest;
}

std::optional<std::string> resolve_name(std::string_view name) {
    if (!usable_name(name)) return std::nullopt;
    if (entry_exists(std::string(name))) return std::string(name);
    // Letters typed on the package's screens are CP437 bytes: the file
    // system's names are UTF-8.
    const std::string given = typed_to_local(name);
    if (given != name && entry_exists(given)) return given;
    // Read as a Linux name first: only "/" separates, so a folder named
    // "a\b" or "C:x" is found by its own name.
    {
        Split sp = split_local(given);
        if (!sp.parts.empty())
            if (auto found = resolve_parts(sp, sp.parts.size())) return found;
    }
    std::string local = dos_to_local(given);
    if (local == given) return std::nullopt;
    if (local.empty()) return std::string(".");  // "C:" alone: the current directory
    Split sp = split_local(local);
    return resolve_parts(sp, sp.parts.size());
}

std::optional<ResolvedSplit> split_resolved(std::string_view typed) {
    if (!usable_name(typed)) return std::nullopt;
    const std::string local = typed_to_local(typed);
    const std::string_view name = local;
    // A name whose own last part holds no "\" and that has no drive is read
    // as a Linux name first: its directories as written (a folder "a\b"
    // stays one folder). Else the DOS reading comes first, and the Linux one
    // is taken only for a name whose directory exists as written ("C:x/y").
    auto read = [](std::string_view text, bool with_directory = false) -> std::optional<ResolvedSplit> {
        Split sp = split_local(text);
        if (sp.parts.empty() || text.back() == '/') return std::nullopt;
        if (with_directory && sp.parts.size() == 1) return std::nullopt;
        ResolvedSplit out;
        out.last = std::string(sp.parts.back());
        if (sp.parts.size() == 1) {
            if (sp.absolute) out.directory = "/";
            return out;
        }
        auto dir = resolve_parts(sp, sp.parts.size() - 1);
        if (!dir) return std::nullopt;
        out.directory = *dir;
        return out;
    };
    const std::size_t slash = name.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    if (drive_prefix(name) == 0 && last.find('\\') == std::string_view::npos)
        if (auto linux_name = read(name)) return linux_name;
    if (auto dos_name = read(dos_to_local(name))) return dos_name;
    return read(name, true);
}

std::optional<std::string> local_name(std::string_view name) {
    if (!usable_name(name)) return std::nullopt;
    if (auto found = resolve_name(name)) return found;
    if (auto split = split_resolved(name)) return join(split->directory, split->last);
    std::string local = dos_to_local(typed_to_local(name));
    return local.empty() ? std::string(".") : local;
}

bool has_wildcards(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    return name.find_first_of("*?", slash == std::string_view::npos ? 0 : slash + 1) != std::string_view::npos;
}

DeviceName device_name(std::string_view name) {
    // Only a bare device name is the device: "nul", "LPT1", "CON:" (with
    // blanks around it trimmed). A name with a drive, a directory or a type
    // ("nul.sav", "out/CON", "C:NUL") is an ordinary file.
    std::string_view s = trim(name);
    if (!s.empty() && s.back() == ':') s.remove_suffix(1);
    if (s.size() < 3 || s.size() > 4) return {};

    struct Known {
        const char* name;
        DeviceKind kind;
    };
    static constexpr std::array<Known, 12> known{{
        {"NUL", DeviceKind::null},
        {"CON", DeviceKind::console},
        {"PRN", DeviceKind::printer},
        {"AUX", DeviceKind::printer},
        {"LPT1", DeviceKind::printer},
        {"LPT2", DeviceKind::printer},
        {"LPT3", DeviceKind::printer},
        {"LPT4", DeviceKind::printer},
        {"COM1", DeviceKind::printer},
        {"COM2", DeviceKind::printer},
        {"COM3", DeviceKind::printer},
        {"COM4", DeviceKind::printer},
    }};
    for (const Known& k : known)
        if (same_name_nocase(s, k.name)) return {k.kind, k.name};
    return {};
}

}  // namespace zolm::kit
