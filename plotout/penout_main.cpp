// penout: translates a device plot file to HP-GL.
#include <iostream>
#include <string>
#include <vector>

#include "plotout/hpgl.h"

namespace {

// What a penout run is given: where its messages go.
struct PenoutServices {
    std::ostream& err;
};

// Everything penout wires: messages to the standard error stream.
PenoutServices compose_penout() { return {std::cerr}; }

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const PenoutServices services = compose_penout();
    return zolm::plotout::RunPenout(args, services.err);
}
