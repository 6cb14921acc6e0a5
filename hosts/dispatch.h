// The group hosts: the program dispatch PCRUNPGM and the main routine that
// every host runs; the hosts and their programs are in hosts/programs.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/programs.h"

namespace zolm::hosts {

// Runs the program named by PGMID from the program directory; status 0
// when a program ran, 4 for a code not in the list or a missing program
// file, 1 from the data-manager host when the errors call for skipping.
void PCRUNPGM(const HostDef& host, std::int32_t& status);

// Why the program named by PGMID cannot be run (a code not in the host's
// list, or its program file missing from the program directory), or
// nothing when it can. The host asks before it sets up the run's files.
std::optional<std::string> program_refusal(const HostDef& host);

// The debug level a first command-line word asks for (1 when none).
std::int32_t command_line_level(std::string_view args);

// The host's main routine; returns the exit code.
int host_main(const HostDef& host, int argc, char** argv);

}  // namespace zolm::hosts
