// penout: translates a device plot file to HP-GL.
#include <iostream>
#include <string>
#include <vector>

#include "plotout/hpgl.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return zolm::plotout::RunPenout(args, std::cerr);
}
