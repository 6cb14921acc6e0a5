// The question before changed plots are given up, and the return from
// graphics to the plot program's text screen.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/kit/screen/screen_buffer.h"

namespace zolm {

// Asks "Save Current Plots?" when plots changed since the last save (not
// while a data file is open for charts) and saves them all into a plot
// file the user names, file offered (and given back). result 1: the user
// cancelled, or the save failed (the plots are still unsaved); 2: go on.
void PXSAVCUR(std::string& file, std::int16_t& result);

// The question and the file-name dialog of PXSAVCUR, with the plots
// written by keep (false when the save failed, the writer having said
// why). Shared by the plot program and the group hosts' viewer. True: go
// on; false: the user cancelled or the save failed (the plots are still
// unsaved).
// question: the name dialog's question before an existing file is written
// (empty: "Overwrite NAME?"); refuse: why the writer would refuse a name,
// said before that question (empty: no refusal of its own).
bool save_current_plots(std::string& file, const std::function<bool(const std::string&)>& keep,
                        const std::function<std::string(const std::string&)>& question = {},
                        const std::function<std::optional<std::string>(const std::string&)>& refuse = {});

// Clears the text screen, hides the cursor, draws the status line and the
// key legend, and saves the screen into save.
void CLRPLT(kit::ImageSpan save);

}  // namespace zolm
