// The RUN item: the program choice and the run dialog (MXRUN), and the
// run's mode words and file names made from the answers and the
// configured defaults (MXSETINI).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/kit/screen/screen.h"

namespace zolm {

// code and group in and out (group 0: the program chosen is not
// installed); status 1 cancelled, 2 accepted.
void MXRUN(std::string& code, std::int16_t& group, std::int16_t& status);

// Sets INPUT, OUTPUT and the mode words of /PCSTUFF/ from the SETRUN
// words; ask: confirm a named output file that exists (MXFNOUT). status 2,
// or 1 after a cancel there.
void MXSETINI(std::span<const std::int16_t> settings, kit::ImageSpan screen, bool ask, std::int16_t& status);

// The output name the dialog offers for an input name: OUTPATH, the input's
// base name (after its last separator, up to its first ".") and OUTTYPE.
std::string default_output_name(std::string_view input);

}  // namespace zolm
