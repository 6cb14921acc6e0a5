// pageout: translates a device plot file to PostScript.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "plotout/postscript.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return zolm::plotout::RunPageout(args, stdout, std::cerr);
}
