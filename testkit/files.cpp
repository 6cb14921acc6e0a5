/*
 * These helpers use std::filesystem and POSIX calls to read and write files whole, to make a
 * TempDir with mkdtemp that is removed with everything in it on destruction, and to provide
 * ScopedEnv and ScopedCwd, which undo their change in their destructors. fitting_name shortens a
 * path that would not fit in a field by using a ScopedCwd held in the caller's optional.
 */
#include "testkit/files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace testkit {

namespace fs = std::filesystem;

std::string read_text(const fs::path& file) {
    // A file that cannot be opened yields an empty string.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool write_text(const fs::path& file, std::string_view bytes) {
    std::error_code ec;
    // A failure to make the directories is not reported here; it shows up as the stream failing
    // below.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // flush returns the stream, and its state tells whether the write succeeded.
    return static_cast<bool>(out.flush());
}

TempDir::TempDir(std::string_view tag, const fs::path& parent) {
    const fs::path where = parent.empty() ? fs::temp_directory_path() : parent;
    // mkdtemp replaces the six X characters in place, so the pattern is copied into a writable
    // buffer ending in NUL.
    std::string pattern = (where / (std::string(tag) + "-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr) throw std::runtime_error("cannot make a directory like " + pattern);
    // The directory as the programs see it after a change into it.
    path_ = fs::canonical(buf.data()).string();
}

// Errors during removal are swallowed so the destructor does not throw.
TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

// The parts are joined with a plain '/', so rel is meant to be relative.
std::string TempDir::operator/(std::string_view rel) const { return path_ + "/" + std::string(rel); }

void TempDir::put(std::string_view rel, std::string_view bytes) const {
    if (!write_text(*this / rel, bytes)) throw std::runtime_error("cannot write " + *this / rel);
}

std::string TempDir::read(std::string_view rel) const { return read_text(*this / rel); }

void TempDir::mkdir(std::string_view rel) const { fs::create_directories(*this / rel); }

// The old value is saved before the change, or recorded as absent when the variable is unset.
ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
}

// A variable that was unset at first is unset again rather than set to empty.
ScopedEnv::~ScopedEnv() {
    if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
    else ::unsetenv(name_.c_str());
}

// old_ is captured in the member initialiser, before the directory is changed.
ScopedCwd::ScopedCwd(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }

ScopedCwd::~ScopedCwd() {
    std::error_code ec;
    // A failure to change back is ignored.
    fs::current_path(old_, ec);
}

std::string fitting_name(const TempDir& dir, std::string_view rel, std::size_t width, std::optional<ScopedCwd>& cwd) {
    const std::string whole = dir / rel;
    // For example, width 40 with a 55-character whole path gives "./" + rel; the first such call
    // makes dir the working directory, and later calls reuse the same cwd.
    if (whole.size() <= width) return whole;
    if (!cwd) cwd.emplace(dir.path());
    return "./" + std::string(rel);
}

}  // namespace testkit
