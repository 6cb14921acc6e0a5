/*
 * Finds a program file by name in the program directory and runs its exported entry.
 * FindProgramFile refuses names with a directory part, tries the exact name, then scans the
 * directory for a case-blind match. CallProgramEntry checks that the directory is absolute, finds
 * the file, and checks its headers with ProgramFileFault before dlopen maps it. It then looks up
 * the entry and calls it. Every failure returns status 4 with a message, and a loaded file's
 * handle is closed only when its entry is missing.
 */
#include "platform/overlay/overlay.h"

#include <dlfcn.h>
#include <unistd.h>

#include <system_error>

#include "platform/kit/files/names.h"
#include "platform/overlay/elfcheck.h"

namespace zolm::overlay {

std::filesystem::path ExecutableDirectory() {
    std::error_code ec;
    // On Linux /proc/self/exe is a link to the running executable; any error gives an empty path.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

std::filesystem::path FindProgramFile(const std::filesystem::path& dir, std::string_view fileName) {
    // A name with a directory part would reach outside the program directory.
    if (fileName.empty() || fileName.find('/') != std::string_view::npos ||
        fileName.find('\\') != std::string_view::npos || fileName == "." || fileName == "..")
        return {};
    std::error_code ec;
    auto exact = dir / std::string(fileName);
    // The exact name wins, so the directory is scanned only when it is absent.
    if (std::filesystem::is_regular_file(exact, ec)) return exact;
    std::filesystem::path found;
    // A listing error ends the scan and keeps whatever was found so far.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        auto name = it->path().filename().string();
        if (!kit::same_name_nocase(name, fileName)) continue;
        // Anything that is not a regular file, such as a directory named like the program file, is
        // skipped.
        if (!it->is_regular_file(ec)) continue;
        // Several names differing only in case: take the first in name order so the
        // choice does not depend on the directory's listing order.
        if (found.empty() || name < found.filename().string()) found = it->path();
    }
    return found;
}

CallResult CallProgramEntry(const std::filesystem::path& dir, std::string_view fileName, const char* entry) {
    CallResult r;
    // A relative directory would be resolved against the working directory, which lookup must not
    // depend on.
    if (dir.empty() || !dir.is_absolute()) {
        r.status = 4;
        r.message = "Program directory is not known: cannot load " + std::string(fileName);
        return r;
    }
    auto file = FindProgramFile(dir, fileName);
    if (file.empty()) {
        r.status = 4;
        r.message = "Program file not found: " + (dir / std::string(fileName)).string();
        return r;
    }
    // Fills r with status 4 and the reason, and returns a copy of it.
    auto cannotLoad = [&](const std::string& why) {
        r.status = 4;
        r.message = "Program file cannot be loaded: " + file.string() + (why.empty() ? "" : ": " + why);
        return r;
    };
    // A damaged file must be refused before the loader maps it.
    if (auto fault = ProgramFileFault(file.string()); !fault.empty()) return cannotLoad(fault);
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here and not during the
    // call; RTLD_LOCAL keeps the file's symbols out of later lookups.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return cannotLoad(why ? why : "");
    }
    // Clears any earlier error before dlsym.
    dlerror();
    void* sym = dlsym(handle, entry);
    if (!sym) {
        r.status = 4;
        r.message = "Program file " + file.string() + " has no entry " + entry;
        dlclose(handle);
        return r;
    }
    // The entry takes no arguments and returns nothing.
    auto fn = reinterpret_cast<void (*)()>(sym);
    fn();
    return r;
}

}  // namespace zolm::overlay
