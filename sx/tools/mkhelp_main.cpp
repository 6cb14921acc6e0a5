// Compiles a help text source into a help file: run by the build for the
// help files of the program directory.
#include <cstdio>
#include <span>
#include <vector>

#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/rewrite.h"
#include "sx/tools/helpc.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sx_mkhelp SOURCE OUTPUT\n");
        return 4;
    }
    const auto text = zolm::kit::read_regular_file(argv[1]);
    if (!text) {
        std::fprintf(stderr, "sx_mkhelp: cannot read %s\n", argv[1]);
        return 4;
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!zolm::compile_help(*text, bytes, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 4;
    }
    if (zolm::kit::Status st = zolm::kit::rewrite_file(argv[2], std::as_bytes(std::span(bytes))); !st) {
        std::fprintf(stderr, "sx_mkhelp: %s\n", st.message.c_str());
        return 4;
    }
    return 0;
}
