// An output file written beside its final name and renamed over it only when
// complete, so an old file is never left half overwritten. A device or FIFO
// named as the output is written straight through (see platform/kit/files/rewrite.h).
// A printer (PRN, LPT1..LPT4, COM1..COM4, AUX) is not a file: the output
// goes to a scratch file that is handed to the print command when complete.
// NUL is the null device and CON the screen (the standard output).
#pragma once

#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/scratch.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/processes/printer.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zolm::plotout {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~OutputFile();

    // Creates a new temporary file in the directory of path (or opens the
    // device or FIFO path names); false on failure. A file is held for
    // writing first (platform/kit/files/writepath.h) until Commit or the
    // end: one another program holds is refused, nothing written. writes:
    // the kind of file written (platform/kit/files/kinds.h).
    bool Open(const std::string& path, kit::FileKind writes = kit::FileKind::person);
    // The stream to write to (valid after Open).
    std::FILE* Stream() const { return file_; }
    // Closes the temporary file and renames it to the final name; false when
    // a write, the close or the rename failed (the old file is then untouched).
    bool Commit();
    // After Commit for a printer that did not print (no print command, or
    // it failed): what happened and where the output was kept.
    const std::string& PrintMessage() const { return printMessage_; }
    // Why the last Open or Commit failed, with the system's reason ("" when
    // it did not, or the system gave none).
    const std::string& OpenFailure() const { return openFailure_; }
    // After Commit for a printer: the print command failed (or the output
    // could not be kept), which the programs end with an error for.
    bool PrintFailed() const { return printFailed_; }

private:
    void Discard();
    kit::WorkLock hold_;  // the output file, held while it is written
    kit::SafeRewrite rewrite_;
    kit::ScratchFile printout_;  // the output for a printer
    std::string device_;         // that printer (or NUL, CON), empty for a file
    bool straight_ = false;      // NUL or CON: written straight to the device
    std::string printMessage_;
    std::string openFailure_;
    bool printFailed_ = false;
    std::FILE* file_ = nullptr;
};

// Why output may not be written: it is one of the program's inputs (the
// same file by device and inode, whatever the spelling); nothing when it
// may. An output that would replace an input is refused before anything
// is written or removed.
std::optional<std::string> OutputIsInput(const std::string& output, const std::vector<std::string>& inputs);

// Why output may not be written: another program holds it (a running
// run's listing, a data file open in data entry, a plot file being
// written), by any name or link; the message names the file and that
// program; or it is a file of one of the package's kinds (a save file, a
// plot file, a data file of data entry, a listing, ...) other than the
// kind writes, named by its kind. Nothing when it may.
std::optional<std::string> OutputIsHeld(const std::string& output, kit::FileKind writes = kit::FileKind::person);

// ": " and why an output file could not be opened, for the end of the
// message that names it ("" when there is no reason to give).
std::string Reason(const OutputFile& out);

// What an output program writes into a file, for the file it may replace:
// devout a device plot file, pageout PostScript, penout HP-GL.
enum class OwnOutput { device_plot, postscript, hpgl };

// Why output may not be replaced by a program that writes own: an existing
// target that is no regular file (a FIFO, a device, a directory: only the
// DOS device names NUL, CON and the printers are written straight), or a
// file that is neither empty nor the program's own kind of output (devout:
// a device plot file, as the kit knows one; pageout and penout: it starts
// with the exact opening the program writes), named by its kind.
// Nothing when it may.
std::optional<std::string> OutputNotOwn(const std::string& output, OwnOutput own);

// Why devout's copy (its bytes, the driver's signature first) may not
// replace output, an existing device plot file: it was made for another
// driver (its signature differs). Nothing when it may, or output is no
// device plot file (OutputNotOwn judges those).
std::optional<std::string> OtherDriversPlotFile(const std::string& output, std::string_view copy);

// The check each output program makes before it writes anything: why
// output may not be written, as an input (OutputIsInput), as a file held
// or of the package's kinds (OutputIsHeld) or as a file that is not the
// program's own output (OutputNotOwn); nothing when it may.
std::optional<std::string> OutputRefused(const std::string& output, const std::vector<std::string>& inputs,
                                         OwnOutput own);

// A print that failed: its command ran and failed, or the output could not
// be kept. No print command at all is no failure: the output is kept in a
// file whose name the result's message gives.
bool PrintFailed(const kit::PrintResult& printed);

// Writes bytes (of kind writes) to path through a temporary file; false
// on failure.
bool WriteFileReplacing(const std::string& path, std::string_view bytes, kit::FileKind writes = kit::FileKind::person);

}  // namespace zolm::plotout
