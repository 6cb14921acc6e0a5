// Buffered line reader of the text filters (DIF, separated values): a line
// ends at LF, CR LF or a zero byte; a CR alone belongs to the line. A line
// is always read whole, however long; the caller says how much it keeps.
#pragma once

#include "convert/filters/support.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zolm::filters {

class TextLineReader {
public:
    explicit TextLineReader(DFileFileObject* file) : file_(file) {}
    // Skips a UTF-8 byte-order mark at the reading position.
    void SkipByteOrderMark();
    // Reads the next line into line, keeping at most keep characters.
    // False at the end of the file.
    bool Next(std::string& line, std::size_t keep = std::string::npos);
    // The end of the line Next gave last: "\r\n", "\n", or "" for a last
    // line without one (a zero byte ends a line as "\n" does).
    const char* LineEnd() const { return lineEnd_; }

private:
    bool Fill();
    DFileFileObject* file_;
    std::vector<char> buf_ = std::vector<char>(65536);
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
    const char* lineEnd_ = "";
};

}  // namespace zolm::filters
