#include "flib/runtime/base/filenames.h"

#include "platform/kit/base/trim.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/files/names.h"

namespace zolm {

namespace {

bool ends_with_separator(std::string_view s) { return !s.empty() && (s.back() == '/' || s.back() == '\\'); }

// A directory part in local form, ending with "/" unless it is blank.
std::string as_directory(std::string_view dir) {
    std::string d = kit::dos_to_local(kit::typed_to_local(kit::trim_right(dir)));
    if (!d.empty() && d.back() != '/') d += '/';
    return d;
}

bool absolute(std::string_view dir) { return !dir.empty() && (dir.front() == '/' || dir.front() == '\\'); }

}  // namespace

void GETCWD(char /*which*/, std::string& drive, std::string& directory) {
    drive.clear();
    directory = kit::current_directory();
    if (directory.empty()) directory = ".";
    if (directory.back() != '/') directory += '/';
}

void FNSPLIT(std::string_view path, std::string& drive, std::string& directory, std::string& name, std::string& type) {
    drive.clear();
    directory.clear();
    name.clear();
    type.clear();
    // A leading drive is dropped; "\" becomes "/"; letters typed on the
    // screens (CP437 bytes) become UTF-8, as the file system names them.
    const std::string local = kit::dos_to_local(kit::typed_to_local(kit::trim_right(path)));
    const std::size_t slash = local.rfind('/');
    std::size_t start = 0;
    if (slash != std::string::npos) {
        directory = local.substr(0, slash + 1);
        start = slash + 1;
    }
    const std::size_t dot = local.find('.', start);
    if (dot == std::string::npos) {
        name = local.substr(start);
    } else {
        name = local.substr(start, dot - start);
        type = local.substr(dot);
    }
}

bool FULSPEC(std::string_view typed, std::string& result, std::string_view /*drive*/, std::string_view directory,
             std::string_view name, std::string_view type) {
    std::string tdrive, tdir, tname, ttype;
    FNSPLIT(typed, tdrive, tdir, tname, ttype);

    // Base directory: an absolute default directory, else the current
    // directory with a relative default directory after it.
    std::string base;
    if (absolute(kit::trim_right(directory))) {
        base = as_directory(directory);
    } else {
        std::string cdrive;
        GETCWD(' ', cdrive, base);
        base += as_directory(directory);
    }

    std::string dir;
    if (tdir.empty()) dir = base;
    else if (tdir.front() != '/') dir = base + tdir;
    else dir = tdir;
    if (!ends_with_separator(dir)) dir += '/';

    if (tname.empty()) tname = kit::trim_right(name);
    if (ttype.empty()) ttype = kit::trim_right(type);

    result = dir + tname + ttype;
    if (result.size() > kFileSpecWidth) {
        result.clear();
        return false;
    }
    return true;
}

bool FNEXPAND(std::string_view typed, std::string_view defaults, std::string& result) {
    std::string drive, dir, name, type;
    FNSPLIT(defaults, drive, dir, name, type);
    const std::string_view t = kit::trim_right(typed);
    if (name.empty() && t.empty()) {
        result.clear();
        return true;
    }
    // A device name typed alone (at most 4 characters) passes unchanged.
    if (!t.empty() && t.size() <= 4) {
        std::string upper(t);
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (kit::device_name(upper).device == upper) {
            result = upper;
            return true;
        }
    }
    return FULSPEC(typed, result, drive, dir, name, type);
}

}  // namespace zolm
