// pageout: translates a device plot file to PostScript.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/kit/files/workfile.h"
#include "plotout/outfile.h"
#include "plotout/postscript.h"

namespace {

// What a pageout run is given: where the pages go without an output file,
// and where its messages go.
struct PageoutServices {
    std::FILE* pages;
    std::ostream& err;
};

// Everything pageout wires: pages to the standard output, messages to the
// standard error stream.
PageoutServices compose_pageout() { return {stdout, std::cerr}; }

}  // namespace

int main(int argc, char** argv) {
    // No screen opens to sweep them: the start does.
    zolm::kit::start_program();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const PageoutServices services = compose_pageout();
    // An output that is an input, a file that is not this program's own
    // output, or a file another program holds, is refused before anything
    // is written (a command line with more arguments is refused with the
    // usage line).
    if (args.size() == 2) {
        if (const auto refusal =
                zolm::plotout::OutputRefused(args[1], {args[0]}, zolm::plotout::OwnOutput::postscript)) {
            services.err << *refusal << "\n";
            return 4;
        }
    }
    return zolm::plotout::RunPageout(args, services.pages, services.err);
}
