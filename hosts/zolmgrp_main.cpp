// The main routine of the group hosts. One program serves them all: the
// program directory holds it under each host's name (zolmgrp1 .. zolmgrp8,
// zolmdmpc), and the name it was started by says which host it is.
#include <cstdio>
#include <string>

#include "hosts/compose.h"
#include "hosts/dispatch.h"
#include "platform/kit/files/workfile.h"

namespace {

// The last part of the name the program was started by ("zolmgrp3").
std::string started_as(int argc, char** argv) {
    if (argc < 1 || argv[0] == nullptr) return {};
    const std::string path = argv[0];
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string name = started_as(argc, argv);
    const auto* host = zolm::hosts::find_host(name);
    if (host == nullptr) {
        std::fprintf(stderr, "\"%s\" is not the name of a group host: start it as zolmgrp1 .. zolmgrp8 or zolmdmpc\n",
                     name.c_str());
        return 4;
    }
    // A run in batch opens no screen: it sweeps here, as a screen run does.
    zolm::kit::start_program();
    zolm::install_services(zolm::hosts::host_services(host->dmpc));
    // A service of the layers above that the composition left unset ends
    // the start with a program error naming it.
    if (zolm::check_hooks(zolm::services(), host->name, zolm::hosts::host_hooks()) > 0) return 4;
    return zolm::hosts::host_main(*host, argc, argv);
}
