// The main routine of one group host; ZOLM_HOST names it ("ZOLMGRP1").
#include "hosts/compose.h"
#include "hosts/dispatch.h"
#include "platform/kit/files/workfile.h"

int main(int argc, char** argv) {
    // A run in batch opens no screen: it sweeps here, as a screen run does.
    zolm::kit::start_program();
    const auto* host = zolm::hosts::find_host(ZOLM_HOST);
    if (host == nullptr) return 4;
    zolm::install_services(zolm::hosts::host_services(host->dmpc));
    // A service of the layers above that the composition left unset ends
    // the start with a program error naming it.
    if (zolm::check_hooks(zolm::services(), ZOLM_HOST, zolm::hosts::host_hooks()) > 0) return 4;
    return zolm::hosts::host_main(*host, argc, argv);
}
