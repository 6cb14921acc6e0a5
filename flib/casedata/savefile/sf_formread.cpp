/*
 * Compiles a portable file's data format text into words with FORCMP, which reports errors on the
 * listing unit, and judges success by the words produced.
 */
#include "flib/casedata/savefile/sf_formread.h"

#include <algorithm>
#include <string_view>

#include "flib/instructions/format/format_compile.h"
#include "flib/runtime/base/pcunits.h"

namespace zolm::sf {

namespace {

constexpr int kLongestFormat = 1 << 16;

}  // namespace

bool compile_data_format(std::string_view text, std::vector<std::int32_t>& words) {
    std::int32_t used = 0;
    // Four characters a word, rounded up: 10 characters give 3 words.
    const auto nwords = static_cast<std::int32_t>(std::min<std::size_t>((text.size() + 3) / 4, kLongestFormat));
    FORCMP(text, 4, words, pcunits().listing_unit(), nwords, used);
    return words.size() >= 6 && words[words.size() - 2] == kFmtEnd;
}

}  // namespace zolm::sf
