// The memo file beside a dBASE file (its name with the extension "DBT", in
// any case): the texts of the memo fields by their block numbers. A dBASE
// III memo runs from the start of its block to the byte 0x1A; a dBASE IV
// block starts with FF FF 08 00 and the memo's length (these 8 bytes
// included), and the block size stands at offset 20 of the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/kit/files/bytesource.h"

namespace zolm::filters {

class DbaseMemoFile {
public:
    // The memo file of the dBASE file dbfName (none when the name is empty
    // or no memo file is there).
    explicit DbaseMemoFile(const std::string& dbfName);
    // The memo file's bytes from a source (tests, fuzzing).
    explicit DbaseMemoFile(std::unique_ptr<kit::ByteSource> src);
    bool open() const { return src_ != nullptr; }
    // How a memo was read: whole; cut to a cell's kMaxCellText characters;
    // a dBASE III memo that runs to the end of the file without its end
    // mark (out holds it up to there); or none (out empty): its block lies
    // past the end of the file, its dBASE IV length runs past the end of
    // the file or is less than the 8 bytes of the memo's head, or the file
    // cannot be read there.
    enum class Read { whole, cut, no_end_mark, past_end, runs_past_end, too_short, unreadable };
    // The memo of block n, whatever the number of blocks it runs over. A
    // dBASE IV memo's length as it stands in its head goes to stored (when
    // given).
    Read Text(std::uint64_t block, std::string& out, std::uint64_t* stored = nullptr);

private:
    void ReadHeader();
    // How far a dBASE III memo is searched for its end mark.
    static constexpr std::uint64_t kScanLimit = 1 << 20;
    std::unique_ptr<kit::ByteSource> src_;
    std::uint64_t blockSize_ = 512;
    std::uint64_t size_ = 0;  // of the file
};

}  // namespace zolm::filters
