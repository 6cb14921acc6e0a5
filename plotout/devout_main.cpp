// devout: plays a device plot file through a device driver.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kit/files/workfile.h"
#include "platform/kit/screen/screen.h"
#include "plotout/devout.h"
#include "plotout/outfile.h"

namespace {

// What a devout run is given: where its messages go and how it pauses
// between pictures.
struct DevoutServices {
    std::ostream& err;
    zolm::plotout::PauseFn pause;
};

// Everything devout wires: messages to the standard error stream, the pause
// on the console.
DevoutServices compose_devout() { return {std::cerr, zolm::plotout::DevoutPause}; }

}  // namespace

int main(int argc, char** argv) {
    // No screen opens to sweep them: the start does.
    zolm::kit::start_program();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const DevoutServices services = compose_devout();
    // An output that is an input, a file another program holds, or a file
    // that is neither empty nor a device plot file (devout's own output
    // into a file) is refused before anything is written.
    if (args.size() > 2) {
        if (const auto refusal =
                zolm::plotout::OutputRefused(args[2], {args[0], args[1]}, zolm::plotout::OwnOutput::device_plot)) {
            services.err << *refusal << "\n";
            return 4;
        }
    }
    // A message written while CON's screen is open would go with the
    // terminal's alternate screen: the run's messages wait until the
    // screen is left.
    std::ostringstream held;
    const int rc = zolm::plotout::RunDevout(args, held, services.pause);
    if (zolm::kit::screen_is_open()) zolm::kit::close_screen();
    services.err << held.str() << std::flush;
    return rc;
}
