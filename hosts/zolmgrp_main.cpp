// The main routine of one group host; ZOLM_HOST names it ("ZOLMGRP1").
#include "hosts/dispatch.h"

int main(int argc, char** argv) {
    const auto* host = zolm::hosts::find_host(ZOLM_HOST);
    return host ? zolm::hosts::host_main(*host, argc, argv) : 4;
}
