// The codecs' readers on arbitrary bytes from memory, with no unit and no
// record of the run: the first byte chooses a save file (even) or a
// portable file (odd) and the data set (its position, 0 by CODE), the rest
// is the file. Every case of the data set is read, and the file is looked
// at as each output kind of a save would look at it before writing.
#include <cmath>
#include <cstdint>
#include <vector>

#include "flib/casedata/files/dataset_reader.h"
#include "flib/casedata/files/file_kind.h"
#include "flib/casedata/savefile/sf_formread.h"
#include "platform/kit/files/bytesource.h"
#include "sf_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm;
    if (size < 1) return 0;
    static const bool started = (fuzz::start_quiet_run(), true);
    (void)started;
    const bool binary = (data[0] & 1) == 0;
    cases::WantedSet wanted;
    wanted.position = (data[0] >> 1) & 3;
    kit::MemorySource src(std::span<const std::uint8_t>(data + 1, size - 1));
    // The data format is compiled by the package's compiler, which may end
    // the run on a format it refuses.
    auto compile = [](std::string_view text, std::vector<std::int32_t>& words) {
        try {
            return sf::compile_data_format(text, words);
        } catch (const StopRun&) {
            fuzz::start_quiet_run();
            return false;
        }
    };
    cases::DataSetCaseReader r(src, binary, "fuzz", wanted, std::ldexp(1.0f, 108), 500, compile);
    if (r.open()) {
        std::vector<float> x(r.describe().values > 0 ? static_cast<std::size_t>(r.describe().values) : 1);
        float w = 0;
        for (int i = 0; i < 100000 && r.next(x, w) == cases::CaseStatus::read; ++i) {
        }
    }
    r.close();
    for (std::int32_t kind = 1; kind <= 6; ++kind) {
        kit::MemorySource again(std::span<const std::uint8_t>(data + 1, size - 1));
        (void)cases::holds_kind(again, kind);
    }
    return 0;
}
