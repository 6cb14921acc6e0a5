// The main routine of one group host; ZOLM_HOST names it ("ZOLMGRP1").
#include "hosts/compose.h"
#include "hosts/dispatch.h"

int main(int argc, char** argv) {
    const auto* host = zolm::hosts::find_host(ZOLM_HOST);
    if (host == nullptr) return 4;
    zolm::install_services(zolm::hosts::host_services(host->dmpc));
    return zolm::hosts::host_main(*host, argc, argv);
}
