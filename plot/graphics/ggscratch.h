// Scratch files of the plot programs that must not outlive the program,
// however it ends: a normal return, exit() from anywhere, or a signal (a
// closed terminal, Ctrl-C, a kill, a crash). A file is named here while it
// exists; guard_scratch_files() makes every way out delete the files
// named at that moment.
#pragma once

#include <string>

namespace zolm {

// Installs the exit and signal clean-up once (later calls do nothing).
// Each signal handler deletes the named files, then hands the signal on
// to the handler that was there before (the terminal's restore) or to the
// default action.
void guard_scratch_files();

// Names a file for deletion on the way out; returns its slot, or -1 when
// all slots are taken (the file is then only deleted by its owner).
int name_scratch_file(const std::string& path);
// The owner deleted the file (or keeps it): the slot is free again.
void forget_scratch_file(int slot);

}  // namespace zolm
