// The launcher's command line on arbitrary words (split at NUL bytes),
// read against a table of installed programs: a line is refused with the
// offending word (a tenth word, or one longer than a path the system
// takes), or read into a request whose exit code names a host (11..18),
// the data-entry or plot program, or the common tail, with the run
// settings and the program code in range; a missing instruction file is
// named whole. A word of any length up to a path's is read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/reset.h"
#include "launcher/mx1args.h"
#include "platform/kit/files/names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm;
    reset_library();
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    const SplitWords split = mx1_split_words(args);
    if (split.too_many || !split.refused.empty()) {
        if (!split.words.empty()) __builtin_trap();
        if (!split.too_many && split.refused.size() <= kit::kMaxPathName) __builtin_trap();
        return 0;
    }
    if (split.words.size() > 9) __builtin_trap();
    for (const std::string& w : split.words)
        if (w.size() > kit::kMaxPathName) __builtin_trap();
    static constexpr std::array<InstalledEntry, 4> kInstalled = {
        InstalledEntry{'X', 'A', '4'}, InstalledEntry{'X', 'D', '1'}, InstalledEntry{'Z', 'A', '1'},
        InstalledEntry{'Y', 'K', '3'}};
    std::array<std::int16_t, 4> settings{};
    mx1_start_settings(settings);
    LaunchRequest r = mx1_read_command(split.words, kInstalled, settings);
    if (!r.error_line1.empty()) {
        if (r.exit_code != 0) __builtin_trap();
        // A missing instruction file is named whole, however long.
        if (r.error_line1.starts_with("Cannot access") && r.error_line2 != "  " + trimmed(pcstuff().INFILE))
            __builtin_trap();
        mx1_reset_after_error(r);
        return 0;
    }
    const int e = r.exit_code;
    if (!(e == 0 || (e >= 11 && e <= 18) || e == 20 || e == 21 || e == 30 || e == 31 || e == 40)) __builtin_trap();
    if (e >= 11 && e <= 18) {
        const auto& id = pcstuff().PGMID;
        bool known = false;
        for (const auto& p : kInstalled) known = known || (p[0] == id[0] && p[1] == id[1] && p[2] - '0' == e - 10);
        if (!known) __builtin_trap();
    }
    mx1_run_modes(r);
    return 0;
}
