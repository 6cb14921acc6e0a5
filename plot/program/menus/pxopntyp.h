// The data-source choice of the File menu's Open and Include: a plot file
// or one of the three data sources, with the file-name pattern of the kind.
#pragma once

#include <cstdint>
#include <string>

namespace zolm {

// Asks for the kind of file to open. On acceptance (function 2): kind 1
// plot file, 2 portable file, 3 save file, 4 raw data; pattern the kind's
// file-name pattern; Psource and Chartmode set for the kind. Escape gives
// function 1 and changes nothing.
void PXOPNTYP(std::string& pattern, std::int16_t& kind, int& function);

}  // namespace zolm
