// The main routine of one group host; ZOLM_HOST names it ("ZOLMGRP1").
#include "hosts/compose.h"
#include "hosts/dispatch.h"
#include "platform/kit/files/workfile.h"

int main(int argc, char** argv) {
    // The scratch files a killed run of a host leaves: the control file of
    // a macro, the editor's printout, the data manager's portable file and
    // new save file, the plot hardcopy's work file and what the hardcopy
    // program said.
    static constexpr zolm::kit::StaleKind kScratch[] = {{"zolmctl", ".tmp"},  {"zolmprt", ".txt"},
                                                        {"zolmdm", ".por"},   {"zolmdm", ".sav"},
                                                        {"ZOLMPLOT", ".tmp"}, {"ZOLMSAID", ".tmp"}};
    zolm::kit::sweep_own_at_start(kScratch);
    // A run in batch opens no screen: it sweeps here, as a screen run does.
    zolm::kit::sweep_at_start();
    const auto* host = zolm::hosts::find_host(ZOLM_HOST);
    if (host == nullptr) return 4;
    zolm::install_services(zolm::hosts::host_services(host->dmpc));
    // A service of the layers above that the composition left unset ends
    // the start with a program error naming it.
    if (zolm::check_hooks(zolm::services(), ZOLM_HOST, zolm::hosts::host_hooks()) > 0) return 4;
    return zolm::hosts::host_main(*host, argc, argv);
}
