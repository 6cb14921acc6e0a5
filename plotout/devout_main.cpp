// devout: plays a device plot file through a device driver.
#include <iostream>
#include <string>
#include <vector>

#include "plotout/devout.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return zolm::plotout::RunDevout(args, std::cerr, zolm::plotout::DevoutPause);
}
