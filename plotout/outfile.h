// An output file written beside its final name and renamed over it only when
// complete, so an old file is never left half overwritten. A device or FIFO
// named as the output is written straight through (see platform/kit/rewrite.h).
#pragma once

#include "platform/kit/rewrite.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace zolm::plotout {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~OutputFile();

    // Creates a new temporary file in the directory of path (or opens the
    // device or FIFO path names); false on failure.
    bool Open(const std::string& path);
    // The stream to write to (valid after Open).
    std::FILE* Stream() const { return file_; }
    // Closes the temporary file and renames it to the final name; false when
    // a write, the close or the rename failed (the old file is then untouched).
    bool Commit();

private:
    void Discard();
    kit::SafeRewrite rewrite_;
    std::FILE* file_ = nullptr;
};

// Writes bytes to path through a temporary file; false on failure.
bool WriteFileReplacing(const std::string& path, std::string_view bytes);

}  // namespace zolm::plotout
