// Compiles arbitrary FORMAT text; a format that compiles is walked for a
// few variables, which must never find it damaged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "flib/instructions/format/format_check.h"
#include "flib/instructions/format/format_compile.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/reset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm;
    if (size < 1 || size > 4096) return 0;
    reset_library();
    services().runtime.write_record = [](std::int32_t, char, std::string_view) {};
    BLINIT();
    // The first byte chooses the number of variables and of cases per record.
    const std::int32_t variables = data[0] % 40;
    const std::int32_t cases = 1 + (data[0] >> 6);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::int32_t> compiled;
    std::int32_t used = 0;
    FORCMP(text, 4, compiled, 6, static_cast<std::int32_t>((text.size() + 3) / 4), used);
    if (ctlerr().highest > 0) return 0;  // refused
    std::vector<std::int32_t> table;
    std::int32_t longest = 0, records = 0;
    try {
        FORSIM(compiled, table, 6, longest, cases, variables, records, 80);
    } catch (const StopRun&) {
        std::abort();  // the compiler wrote a format its own walk refuses
    }
    std::vector<std::int32_t> formats(static_cast<std::size_t>(variables), 0);
    VARPRT(table, std::string(8 * static_cast<std::size_t>(variables), 'V'), variables, cases, formats, true);
    return 0;
}
