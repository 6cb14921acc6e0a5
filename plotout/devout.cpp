// devout: device plot file to a device.
#include "plotout/devout.h"
#include "platform/kit/files/workfile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>

#include <unistd.h>

#include "platform/kit/files/scratch.h"
#include "plotout/notdevplot.h"
#include "plotout/outfile.h"

// The player's printout in the temporary directory, for the start sweep.
static const zolm::kit::ScratchKind kDevoutPrintFiles{{"devout-", ".prn"}};

namespace zolm::plotout {

namespace {

constexpr const char* kUsage = "Usage : devout PlotFile DriverFile OutputDevice";

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// After devout's own message for an output file that could not be made or
// written: the file and the system's reason, when there is one.
void TellWriteFailure(const std::string& name, const std::string& reason, std::ostream& err) {
    if (!reason.empty()) err << "Cannot write \"" << name << "\": " << reason << '\n';
}

// True when name is word alone or word followed by a colon (and anything).
bool IsDevice(const std::string& upper, const std::string& word) {
    if (upper.compare(0, word.size(), word) != 0) return false;
    return upper.size() == word.size() || upper[word.size()] == ':';
}

// Writes a device's output to a private scratch file and hands it to the
// printer behind DEVICE. A printer that is not there leaves the output in a
// kept file whose name the result's message gives.
// A scratch file that cannot be made or written gives devout's own message
// with the file and the system's reason on the line after it.
kit::PrintResult ToPrinter(const std::string& bytes, const std::string& device) {
    kit::PrintResult r;
    kit::ScratchFile scratch;
    if (const kit::Status made = scratch.create("devout-", ".prn"); !made.ok) {
        r.message = "Read/Write error.\n" + made.message;
        return r;
    }
    if (!scratch.file().write(bytes) || !scratch.file().close()) {
        const std::string reason = scratch.file().error_text();
        r.message =
            "Read/Write error.\nCannot write \"" + scratch.name() + "\"" + (reason.empty() ? "" : ": " + reason);
        return r;
    }
    return HandToPrinterDevice(scratch.name(), device);
}

}  // namespace

OutputTarget ClassifyOutput(const std::string& name) {
    const std::string upper = Upper(name);
    if (IsDevice(upper, "CON")) return {OutputKind::kScreen, 0, "CON"};
    if (IsDevice(upper, "NUL")) return {OutputKind::kNull, 0, "NUL"};
    for (int i = 0; i < 4; ++i) {
        const std::string com = "COM" + std::to_string(i + 1);
        if (IsDevice(upper, com)) return {OutputKind::kPort, i, com};
    }
    for (int i = 0; i < 4; ++i) {
        const std::string lpt = "LPT" + std::to_string(i + 1);
        if (IsDevice(upper, lpt)) return {OutputKind::kPort, 4 + i, lpt};
    }
    if (IsDevice(upper, "PRN")) return {OutputKind::kPort, 4, "PRN"};
    if (IsDevice(upper, "AUX")) return {OutputKind::kPort, 0, "AUX"};
    return {OutputKind::kFile, 0, ""};
}

kit::PrintResult HandToPrinterDevice(const std::string& path, const std::string& device) {
    return kit::hand_to_printer(path, device);
}

int ChoosePause(const std::vector<std::string>& args, int openResult, int kind) {
    if (args.size() >= 4) {
        // Leading decimal digits with an optional sign; no digits give 0.
        const std::string& s = args[3];
        std::size_t i = 0;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        long long v = 0;
        for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
            v = std::min<long long>(v * 10 + (s[i] - '0'), INT_MAX);
        }
        return static_cast<int>(negative ? -v : v);
    }
    return openResult >= 1 && kind < 2 ? -1 : 0;
}

int RunDevout(const std::vector<std::string>& args, std::ostream& err, const PauseFn& pauseFn,
              const gkit::SourceOpener& openPlot, const std::function<kit::Screen&()>& screen) {
    DriverImage driver;
    if (!StartWithDriver(args, kUsage, driver, err)) return 4;
    const std::string& plotName = args[0];
    const std::string& outName = args[2];

    // Open the output.
    const OutputTarget target = ClassifyOutput(outName);
    std::unique_ptr<PlotDevice> device;
    PlotFileCopyDevice* copy = nullptr;
    auto unsuitable = [&err, &outName]() {
        err << "ERROR: Unable to initialize output device \"" << outName << "\"\n";
        return 4;
    };
    // A file is held from here until it is replaced, so that a second
    // devout onto the same file is refused with the name of the first.
    OutputFile outFile;
    if (target.kind == OutputKind::kFile && !outFile.Open(outName, kit::FileKind::device_plot_file)) {
        // Another program that took the file first is named.
        const auto held = OutputIsHeld(outName, kit::FileKind::device_plot_file);
        if (held) {
            err << *held << '\n';
        } else {
            err << "ERROR: Read/Write error.\n";
            // The reason names the file.
            if (!outFile.OpenFailure().empty()) err << outFile.OpenFailure() << '\n';
        }
        return 4;
    }
    int openResult = 0;
    switch (target.kind) {
        case OutputKind::kScreen:
            if (!driver.IsScreen()) return unsuitable();
            device = std::make_unique<ScreenDevice>(driver, screen());
            openResult = device->Open(0);
            break;
        case OutputKind::kPort:
            if (driver.IsScreen()) return unsuitable();
            device = BindDevice(driver);
            if (!device) {
                err << "ERROR: Cannot load device driver \"" << args[1] << "\"\n";
                return 4;
            }
            openResult = device->Open(target.port);
            break;
        case OutputKind::kNull:
        case OutputKind::kFile: {
            auto c = std::make_unique<PlotFileCopyDevice>(driver);
            copy = c.get();
            device = std::move(c);
            openResult = device->Open(1);
            break;
        }
    }
    if (openResult < 0) {
        if (openResult == kDevUnsuitable) return unsuitable();
        err << "ERROR: "
            << (openResult == kDevReadWrite ? std::string("Read/Write error.")
                                            : "Internal error (" + std::to_string(-openResult) + ").")
            << '\n';
        return 4;
    }

    const int pause = ChoosePause(args, openResult, driver.Kind());
    const auto plot = openPlot(plotName);
    if (!plot) {
        err << "ERROR: Cannot find plot file \"" << plotName << "\"\n";
        return 4;
    }
    // A driver file begins with its own signature, as the plot files made
    // for it do: it is no plot file of any driver.
    if (IsDeviceDriverFile(*plot)) {
        err << "ERROR: Inconsistent driver and plot file.\n";
        TellPlotFileKind(*plot, plotName, err);
        return 4;
    }
    // The screen shows the picture before it pauses at its end.
    auto* onScreen = dynamic_cast<ScreenDevice*>(device.get());
    const PauseFn pauseShown = [&pauseFn, onScreen](int seconds) {
        if (onScreen != nullptr) onScreen->Present();
        pauseFn(seconds);
    };
    const PlayResult played = Play(*plot, driver.Signature(), *device, driver.IsScreen(), pause, pauseShown);
    switch (played.status) {
        case 0:
            break;
        case kDevInconsistent:
            err << "ERROR: Inconsistent driver and plot file.\n";
            TellPlotFileKind(*plot, plotName, err);
            return 4;
        case kDevReadWrite:
            err << "ERROR: Read/Write error.\n";
            // A file too short for its signature is named as such.
            TellShortPlotFile(*plot, plotName, err);
            return 4;
        case kPlayTruncated:
            err << "ERROR: Unexpected end of file while reading \"" << plotName << "\"\n";
            return 4;
        case kPlayBadOpcode:
            err << "ERROR: Unrecognized command (" << played.opcode << ").\n";
            return 4;
        case kPlayReadError:
            // Nothing was written or printed yet: the output is made only
            // after the whole plot file played.
            err << "ERROR: Cannot read plot file \"" << plotName << "\"\n";
            return 4;
        default:
            err << "ERROR: Internal error (" << -played.status << ").\n";
            return 4;
    }

    // Deliver the output.
    if (target.kind == OutputKind::kPort) {
        device->Close();
        const kit::PrintResult printed = ToPrinter(device->Output(), target.device);
        if (PrintFailed(printed)) {
            err << "ERROR: " << printed.message << '\n';
            return 4;
        }
        if (!printed.printed) err << printed.message << '\n';
    } else if (copy != nullptr) {
        if (copy->Close() < 0) {
            err << "ERROR: Read/Write error.\n";
            return 4;
        }
        if (target.kind == OutputKind::kFile) {
            // A device plot file made for another driver is a person's
            // hardcopy of that device: only a copy for this driver replaces.
            if (const auto refusal = OtherDriversPlotFile(outName, copy->Output())) {
                err << *refusal << '\n';
                return 4;
            }
            const std::string& bytes = copy->Output();
            const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), outFile.Stream()) == bytes.size();
            const int writeError = wrote ? 0 : errno;
            if (!wrote || !outFile.Commit()) {
                err << "ERROR: Read/Write error.\n";
                TellWriteFailure(outName, writeError != 0 ? std::strerror(writeError) : outFile.OpenFailure(), err);
                return 4;
            }
        }
    }
    return 0;
}

}  // namespace zolm::plotout
