// The data manager's walk over a save file that a SAVE adds a data set to,
// on arbitrary bytes: it never reads outside them, never hangs, and the
// records it keeps lie one after the other inside the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "flib/runtime/base/name8.h"
#include "hosts/datamgr/dmmerge.h"
#include "platform/kit/files/bytesource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zolm::kit::MemorySource src{std::string_view(reinterpret_cast<const char*>(data), size)};
    zolm::dm::KeptRecords kept;
    if (!zolm::dm::plan_other_data_sets(src, zolm::name8("ONE"), zolm::name8("DATA"), kept, "F").empty()) return 0;
    std::int64_t end = 0;
    for (const auto& [from, to] : kept.ranges) {
        if (from < end || to <= from || to > static_cast<std::int64_t>(size)) __builtin_trap();
        end = to;
    }
    return 0;
}
