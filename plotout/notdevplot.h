// A file given as a device plot file that is a plot file of the plot
// programs instead (the plot editor's and the statistical programs' plot
// files, which zolmplot opens): the programs say what it is and where a
// device plot file comes from, after their own message.
#pragma once

#include <ostream>
#include <string>

#include "platform/kit/files/bytesource.h"

namespace zolm::plotout {

// Whether the source, read again from its start, begins as a plot file of
// the plot programs does (its first record of kind 1 with its format word
// "V2.0", or "$..$" in the older layout). False for a source that cannot
// go back to its start (a pipe).
bool IsProgramsPlotFile(kit::ByteSource& source);

// Whether the source, read again from its start, is a device driver file
// (one driver image, or the driver library's images one after another)
// rather than a device plot file: it begins with the signature of the
// driver it is, as the plot files made for that driver do. The source is
// left at its start. False for a source that cannot go back to its start.
bool IsDeviceDriverFile(kit::ByteSource& source);

// A file shorter than a device plot file's signature (8 bytes): writes a
// line to err saying that it is empty or where it ends, and gives true;
// false, writing nothing, for a longer file, one that cannot be read again
// from its start (a pipe) or one that fails to read.
bool TellShortPlotFile(kit::ByteSource& source, const std::string& name, std::ostream& err);

// Writes the line of TellShortPlotFile on a file too short for a signature;
// otherwise the two lines on such a file to err; for a device driver, HP-GL, PostScript or a
// file of another of the package's kinds, a line saying what it is;
// nothing for any other file.
void TellPlotFileKind(kit::ByteSource& source, const std::string& name, std::ostream& err);

}  // namespace zolm::plotout
