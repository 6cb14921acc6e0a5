// Output files replaced by rename once complete.
#include "plotout/outfile.h"

#include <cstdlib>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace zolm::plotout {

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

bool OutputFile::Open(const std::string& path) {
    Discard();
    if (path.empty()) return false;
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty()) return false;
    std::string name = dir + "." + base + ".XXXXXX";
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data());
    if (fd < 0) return false;
    temp_.assign(buf.data());
    // mkstemp makes the file private; give it the usual mode of a new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, static_cast<mode_t>(0666 & ~mask));
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        ::close(fd);
        Discard();
        return false;
    }
    path_ = path;
    return true;
}

bool OutputFile::Commit() {
    if (file_ == nullptr) return false;
    const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!written || !closed || std::rename(temp_.c_str(), path_.c_str()) != 0) {
        Discard();
        return false;
    }
    temp_.clear();
    return true;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes) {
    OutputFile out;
    if (!out.Open(path)) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.Stream()) != bytes.size()) return false;
    return out.Commit();
}

}  // namespace zolm::plotout
