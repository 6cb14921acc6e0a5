#include "dataentry/store/kiwork.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/kit/base/ending.h"
#include "platform/kit/files/dirsearch.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/scratch.h"
#include "platform/kit/files/workfile.h"

namespace zolm::ki {

// The case work files, "<data file>.ki<unique part><type>" as WorkFile
// names them, of the type the settings give.
const kit::ScratchKind kCaseWorkFiles{".ki", true, kit::ScratchKind::typed_at_run_time};

void sweep_work_files(std::string_view suffix, std::string_view dir) {
    kCaseWorkFiles.give_suffix(suffix);
    // The kit's sweep of the work folder, by the kinds ki declares.
    kit::sweep_scratch_folder(dir.empty() ? kit::temp_directory() : std::string(dir));
}

WorkFile::~WorkFile() { release(); }

WorkFile::WorkFile(WorkFile&& other) noexcept : scratch_(std::move(other.scratch_)) {}

WorkFile& WorkFile::operator=(WorkFile&& other) noexcept {
    if (this != &other) {
        release();
        scratch_ = std::move(other.scratch_);
    }
    return *this;
}

void WorkFile::release() { scratch_ = kit::ScratchFile(); }

kit::Status WorkFile::create(std::string_view prefix, std::string_view suffix, std::string_view dir) {
    release();
    kit::ScratchFile fresh;
    // Held while it is in use, so that a sweep leaves it alone, and removed
    // on every way out (ending.h), as every scratch file of the kit.
    if (auto s = fresh.create(std::string(prefix) + "ki", suffix, dir); !s) return s;
    scratch_ = std::move(fresh);
    return {};
}

// The screen copy in the temporary directory: what a killed run left goes
// at the kit's start sweep.
const kit::ScratchKind kScreenCopies{{".ki", ".tmp", true}};

bool ScreenCopy::write(std::string_view bytes) {
    WorkFile fresh;
    if (!fresh.create("scr.", ".tmp") || !fresh.file().write(bytes)) return false;
    file_ = std::move(fresh);
    return true;
}

namespace {

// The file under name as it stands, without following a link: false when
// there is none, or it is not a regular file.
bool regular_mark(const std::string& name, unsigned long long& device, unsigned long long& inode, long long& size,
                  long long& changed_s, long long& changed_ns) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    device = st.st_dev;
    inode = st.st_ino;
    size = st.st_size;
    changed_s = st.st_mtim.tv_sec;
    changed_ns = st.st_mtim.tv_nsec;
    return true;
}

}  // namespace

bool WrittenFiles::ours(const std::string& name) const {
    // The file a write under the name would replace (one found without
    // regard to case included).
    const std::string path = kit::local_name(name).value_or(name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    Mark now;
    if (!regular_mark(path, now.device, now.inode, now.size, now.changed_s, now.changed_ns)) return false;
    for (const Mark& m : marks_)
        if (m.name == name)
            return m.device == now.device && m.inode == now.inode && m.size == now.size &&
                   m.changed_s == now.changed_s && m.changed_ns == now.changed_ns;
    return false;
}

void WrittenFiles::note(const std::string& name) {
    Mark m;
    m.name = name;
    const bool regular =
        regular_mark(kit::local_name(name).value_or(name), m.device, m.inode, m.size, m.changed_s, m.changed_ns);
    std::erase_if(marks_, [&name](const Mark& old) { return old.name == name; });
    if (regular) marks_.push_back(m);
}

}  // namespace zolm::ki
