// The names of the files a matrix of small plots is exported into, one
// page per file: the export name with a sequence character after its
// base name (MAT.HGL gives MAT1.HGL, MAT2.HGL, ...).
#pragma once

#include <string>

namespace zolm {

// Advances the sequence character at index pos of name: a blank becomes
// "1", "9" becomes "A", a character below "Z" the next one, and "Z" (or
// above) becomes "1" with the character before it raised by one.
void px_next_sequence(std::string& name, std::size_t pos);

// Mode 1: from the export name in name, announces on the text screen how
// many files (pages) of how many frames will be written and under which
// names, waits for a key, and returns the first file's name in name, the
// index (from 1) of its sequence character in position and the
// extension. Mode 2: name becomes the next file's name.
void PXHPGLNM(int frames, int files, std::string& name, int& position, std::string& extension, int mode);

}  // namespace zolm
