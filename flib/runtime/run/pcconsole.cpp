#include "flib/runtime/run/pcconsole.h"

#include <cstdio>
#include <string>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit.h"

namespace zolm {

namespace {

ConsoleHooks default_console_hooks() {
    ConsoleHooks h;
    h.line = [](std::string_view text) {
        if (run_units().file_name(units::kConsoleUnit).empty()) {
            write_record(units::kConsoleUnit, ' ', text);
            return;
        }
        std::string line(text);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    };
    h.file_banner = [](std::string_view input, std::string_view output, std::string_view runfile) {
        if (!input.empty()) {
            console_line("     ZOLM Program Input File : " +
                         (input == runfile ? std::string("(from Editor)") : std::string(input)));
            console_line("");
        }
        console_line("     ZOLM Program Output File:" +
                     (output == "NUL" ? std::string(" <none> ") : " " + std::string(output)));
        console_line("");
        console_line("     ...");
    };
    return h;
}

}  // namespace

ConsoleHooks& console_hooks() {
    static ConsoleHooks h = default_console_hooks();
    return h;
}

static void reset_console_hooks() { console_hooks() = default_console_hooks(); }
const LibraryReset console_hooks_joins{reset_console_hooks};

void console_line(std::string_view text) { console_hooks().line(text); }

void console_print(std::string_view text) {
    std::string line = " ";
    line += text;
    console_line(line);
}

void console_wait_key() {
    if (runtime_hooks().wait_key) runtime_hooks().wait_key();
}

}  // namespace zolm
