// The converter's read of a port file's header on arbitrary bytes: the code
// name it takes from bytes 8 to 15 is either refused or, once taken, makes
// a command file of exactly its three sentences, the code standing whole
// between its quotes.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "convert/trax/trax_cmdfile.h"
#include "fuzz/fuzz_folder.h"

namespace {

const std::string& portcode_file() {
    static const std::string name = fuzz_support::fuzz_folder("zolm-fuzz-portcode") + "/SOURCE.POR";
    return name;
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm::convert;
    const std::string& file = portcode_file();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string code;
    const bool read = ReadPortCode(file, code);
    if (read != (size >= 20)) __builtin_trap();
    if (!read) return 0;
    if (code.size() != kCodeLength) __builtin_trap();
    if (!ValidCodeName(code)) return 0;
    CommandSides sides{"ZOLM", file, code, "SAS", "TARGET.XPT", {}};
    const std::string text = CommandFileText(sides);
    if (count_of(text, "\r\n") != 3 || count_of(text, "\n") != 3 || count_of(text, "'") != 6) __builtin_trap();
    if (text.find("CODE IS '" + code + "'.") == std::string::npos) __builtin_trap();
    return 0;
}
