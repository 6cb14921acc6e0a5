// Output files replaced by rename once complete.
#include "plotout/outfile.h"

#include <unistd.h>

namespace zolm::plotout {

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    rewrite_.abandon();
}

bool OutputFile::Open(const std::string& path) {
    Discard();
    if (path.empty() || !rewrite_.begin_path(path)) return false;
    // The stream writes through its own descriptor; the rewrite keeps one to
    // flush, close and rename the file at Commit.
    const int fd = ::dup(rewrite_.file().descriptor());
    if (fd >= 0) file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        if (fd >= 0) ::close(fd);
        Discard();
        return false;
    }
    return true;
}

bool OutputFile::Commit() {
    if (file_ == nullptr) return false;
    const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!written || !closed) {
        Discard();
        return false;
    }
    return static_cast<bool>(rewrite_.commit());
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes) {
    OutputFile out;
    if (!out.Open(path)) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.Stream()) != bytes.size()) return false;
    return out.Commit();
}

}  // namespace zolm::plotout
