// The data-entry port-file reader on arbitrary bytes: the variables it
// makes always lay out a case record that fits the definition file, and
// the data file can be saved and written as a port file again.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "dataentry/store/kidch.h"
#include "dataentry/store/kiport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    zolm::ki::DataFile f;
    int state = 1;
    zolm::ki::getport(f, state, &in);
    if (f.vars.empty() || f.vars.size() > 250 || f.reclen != zolm::ki::setslots(f) || f.reclen > 32767)
        __builtin_trap();
    std::vector<std::uint8_t> bytes;
    if (!zolm::ki::format_definition(f, bytes).ok) __builtin_trap();
    if (!zolm::ki::port_text(f, nullptr, {}, {})) __builtin_trap();
    return 0;
}
