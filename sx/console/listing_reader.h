// The output file read back record by record, forward and backward, as
// the pager's scroll-back does it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zolm {

class ListingReader {
public:
    // Reads the file; false when it cannot be read. The position is then
    // after the last record, as for a file opened for appending.
    bool open(const std::string& name);
    // Takes the records from text (lines ended by LF or CR LF), each read
    // into the PC set: UTF-8 as UTF-8, any other byte as a PC-set byte.
    void load(std::string_view text);
    void rewind() { pos_ = 0; }
    void to_end() { pos_ = lines_.size(); }
    // Steps back n records (not before the first).
    void backspace(std::size_t n) { pos_ = n > pos_ ? 0 : pos_ - n; }
    // The next record, without carriage-control form feeds; false at the end.
    bool read(std::string& record);
    std::size_t position() const { return pos_; }
    std::size_t size() const { return lines_.size(); }

private:
    std::vector<std::string> lines_;
    std::size_t pos_ = 0;
};

}  // namespace zolm
