// devout PlotFile DriverFile OutputDevice [Pause]: plays a device plot file
// through the device that a driver file names, to a printer port, to NUL or
// into a new device plot file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/kit/processes/printer.h"
#include "platform/kit/screen/screen.h"
#include "plotout/player.h"

namespace zolm::plotout {

enum class OutputKind { kScreen, kPort, kNull, kFile };

struct OutputTarget {
    OutputKind kind = OutputKind::kFile;
    int port = 0;        // 0-3 COM1-COM4, 4-7 LPT1-LPT4
    std::string device;  // "LPT2", "COM1", ... for ports
};

// Sorts an output name (any case, with or without the colon): CON is the
// screen; COM1-COM4, LPT1-LPT4, PRN (LPT1) and AUX (COM1) are ports; NUL
// discards; anything else is a file name.
OutputTarget ClassifyOutput(const std::string& name);

// Hands a finished output file to the printer behind a DOS device name
// (the print command, else a kept copy in the temporary directory).
kit::PrintResult HandToPrinterDevice(const std::string& path, const std::string& device);

// The pause after each picture: the Pause argument's leading decimal digits
// when given; else the bell-and-key pause when the device asked for it on a
// screen or kind-1 driver; else none.
int ChoosePause(const std::vector<std::string>& args, int openResult, int kind);

// Runs devout on args without the program name; returns the exit code.
// openPlot opens the plot file; screen gives the screen that CON draws on
// (opened only for CON).
int RunDevout(const std::vector<std::string>& args, std::ostream& err, const PauseFn& pauseFn,
              const gkit::SourceOpener& openPlot = gkit::OpenPlotFile,
              const std::function<kit::Screen&()>& screen = kit::screen);

}  // namespace zolm::plotout
