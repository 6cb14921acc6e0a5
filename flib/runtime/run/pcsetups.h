// The run's set-up: PCSETUPS opens the run's files before the program
// starts; SETUPS is the per-run initialisation a program calls first, with
// IBSIZE, GETCOR and SETPLT; ENDTEE ends the console tee.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zolm {

// Opens the input, listing, log and news files of the run. On a failure it
// writes the reason, stops the tee and returns error = true; the caller ends
// the process with exit code 4.
void PCSETUPS(std::span<std::int32_t> colors, bool& error);

// Per-run initialisation of a program; both arguments are passed through.
void SETUPS(std::int32_t arg1, std::int32_t arg2);

// Sizes the workspace once per run.
void IBSIZE();
// result = -1, memory = the memory size in bytes; the workspace length is
// 16,300 words.
void GETCOR(std::int32_t spare, std::int32_t& memory, std::int32_t& result);
// Printer-plot width and height from the line size and page length.
void SETPLT(std::int32_t line_size, std::int32_t page_length);
// Stops the console tee and closes its file.
void ENDTEE();

// Whether name gives the editor's work file: the file the configuration
// makes it (SCRPATH + "ZOLMEDIT" + SCRTYPE), or one under its standard name
// "ZOLMEDIT.TMP" in any folder. It holds the editor's lines as binary
// records and is never run as instructions.
bool pc_editor_work_file(const std::string& name);

// The eleven program codes that can draw plots.
bool plot_capable(std::string_view code);

// GGLUNS.LunGG as the set-up leaves it for a run without a graphics
// configuration (none named, or its file missing); -1 is a program that
// makes no plots.
inline constexpr std::int32_t kNoGraphicsConfiguration = -2;

}  // namespace zolm
