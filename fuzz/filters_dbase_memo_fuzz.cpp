// Fuzzes the dBASE memo file (.DBT) reader: the block size from its header,
// then the memos of the first blocks, of a block number taken from the bytes
// themselves (as a memo field names one) and of the largest block number a
// memo field may give.
#include "convert/filters/dbase_memo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace zolm::filters;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DbaseMemoFile memo(std::make_unique<zolm::kit::MemorySource>(std::vector<std::uint8_t>(data, data + size)));
    std::string text;
    for (std::uint64_t block = 0; block < 8; ++block) memo.Text(block, text);
    if (size >= 4) {
        const std::uint64_t block =
            data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::uint64_t>(data[3]) << 24);
        memo.Text(block, text);
    }
    memo.Text(4000000000u, text);
    return 0;
}
