// Writes the editor's default definitions file ("ZOLMEDIT.DEF"): an editor
// configuration file holding the package's standard keys and settings and
// no macros. Run by the build; the file goes into the program directory.
#include <cstdio>
#include <span>
#include <vector>

#include "platform/kit/files/rewrite.h"
#include "sx/editor/sxedit.h"

int main(int argc, char** argv) {
    using namespace zolm;
    if (argc != 2) {
        std::fprintf(stderr, "usage: sx_mkdef OUTPUT\n");
        return 4;
    }
    sx_standard_settings();
    sxview().Ippend = 2;  // start with the last contents
    std::vector<std::uint8_t> bytes;
    int slot = 0;
    if (const int status = sx_build_config(bytes, slot); status != 0) {
        std::fprintf(stderr, "sx_mkdef: cannot build the definitions (%d)\n", status);
        return 4;
    }
    if (kit::Status st = kit::rewrite_file(argv[1], std::as_bytes(std::span(bytes)), kit::FileKind::configuration);
        !st) {
        std::fprintf(stderr, "sx_mkdef: %s\n", st.message.c_str());
        return 4;
    }
    return 0;
}
