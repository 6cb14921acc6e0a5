// The VIEW item: a text file, by default the last run's output, shown in a
// full-screen read-only viewer that pages, searches, and saves or prints a
// marked range of lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zolm {

// Runs the viewer until the user quits.
void MXVIEW();

// Asks for a file name in a one-line box ("File Name:") showing name (with
// mode 1 and a blank name, defspec). Escape gives status 1. Else the name
// goes through the input-file dialog (mode 1) or the output-file dialog
// (other modes); when that is cancelled the box asks again; else name is
// its result and status 2. The screen is restored before returning. With
// overwrite given, an existing file to be overwritten is not emptied: it
// is said there (true), for the caller to replace when its copy is whole.
void MXFNVIEW(std::string& name, std::string_view defspec, int mode, std::int16_t& status, bool* overwrite = nullptr);

}  // namespace zolm
