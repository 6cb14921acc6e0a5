// The data format of a portable file compiled by the package's format
// compiler (FORCMP) into the words the portable-file codec's FormatReader
// follows.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zolm::sf {

// Compiles a data format text; false (the compiler has printed why) when
// it is not a format.
bool compile_data_format(std::string_view text, std::vector<std::int32_t>& words);

}  // namespace zolm::sf
