// penout: translates a device plot file to HP-GL.
#include <iostream>
#include <string>
#include <vector>

#include "platform/kit/files/workfile.h"
#include "plotout/hpgl.h"
#include "plotout/outfile.h"

namespace {

// What a penout run is given: where its messages go.
struct PenoutServices {
    std::ostream& err;
};

// Everything penout wires: messages to the standard error stream.
PenoutServices compose_penout() { return {std::cerr}; }

}  // namespace

int main(int argc, char** argv) {
    // No screen opens to sweep them: the start does.
    zolm::kit::start_program();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const PenoutServices services = compose_penout();
    // An output that is an input, a file that is not this program's own
    // output, or a file another program holds, is refused before anything
    // is written (a command line with more arguments is refused with the
    // usage line).
    if (args.size() == 3) {
        if (const auto refusal =
                zolm::plotout::OutputRefused(args[2], {args[0], args[1]}, zolm::plotout::OwnOutput::hpgl)) {
            services.err << *refusal << "\n";
            return 4;
        }
    }
    return zolm::plotout::RunPenout(args, services.err);
}
