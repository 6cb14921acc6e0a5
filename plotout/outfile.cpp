// Output files replaced by rename once complete.
#include "plotout/outfile.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/files/writepath.h"

// A printer device's output in the temporary directory, for the start sweep.
static const zolm::kit::ScratchKind kPlotoutPrintFiles{{"plotout-", ".prn"}};

namespace zolm::plotout {

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    rewrite_.abandon();
    hold_.release();
    printout_ = kit::ScratchFile();
    device_.clear();
    straight_ = false;
}

bool OutputFile::Open(const std::string& path) {
    Discard();
    printMessage_.clear();
    printFailed_ = false;
    if (path.empty()) return false;
    const kit::DeviceName device = kit::device_name(path);
    if (device.kind == kit::DeviceKind::null || device.kind == kit::DeviceKind::console) {
        // NUL and CON are the null device and the screen, never files.
        const int fd = device.kind == kit::DeviceKind::null ? ::open(kit::null_device_path, O_WRONLY | O_CLOEXEC)
                                                            : ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (fd >= 0) file_ = ::fdopen(fd, "wb");
        if (file_ == nullptr) {
            if (fd >= 0) ::close(fd);
            return false;
        }
        device_ = device.device;
        straight_ = true;
        return true;
    }
    if (device.kind == kit::DeviceKind::printer) {
        if (!printout_.create("plotout-", ".prn")) return false;
        device_ = device.device;
    } else {
        if (!kit::hold_for_write(hold_, path) || !rewrite_.begin_path(path)) {
            Discard();
            return false;
        }
    }
    // The stream writes through its own descriptor; the rewrite keeps one to
    // flush, close and rename the file at Commit.
    const int fd = ::dup(device_.empty() ? rewrite_.file().descriptor() : printout_.file().descriptor());
    if (fd >= 0) file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        if (fd >= 0) ::close(fd);
        Discard();
        return false;
    }
    return true;
}

bool OutputFile::Commit() {
    if (file_ == nullptr) return false;
    const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!written || !closed) {
        Discard();
        return false;
    }
    if (straight_) {
        Discard();
        return true;
    }
    if (!device_.empty()) {
        const kit::PrintResult printed = kit::hand_to_printer(printout_.name(), device_);
        if (!printed.printed) printMessage_ = printed.message;
        printFailed_ = plotout::PrintFailed(printed);
        Discard();
        return printed.ok;
    }
    const bool committed = static_cast<bool>(rewrite_.commit());
    hold_.release();
    return committed;
}

bool PrintFailed(const kit::PrintResult& printed) {
    return !printed.printed && (!printed.failure.empty() || !printed.ok);
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes) {
    OutputFile out;
    if (!out.Open(path)) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.Stream()) != bytes.size()) return false;
    return out.Commit();
}

std::optional<std::string> OutputIsHeld(const std::string& output) {
    if (kit::device_name(output).kind != kit::DeviceKind::none) return std::nullopt;
    const std::string local = kit::local_name(output).value_or(output);
    const auto holder = kit::find_holder(local);
    if (!holder) {
        if (const auto refusal = kit::kind_refusal(output, local, kit::FileKind::person)) return "ERROR: " + *refusal;
        return std::nullopt;
    }
    return "ERROR: output file \"" + output + "\" is in use by another program" +
           (holder->process > 0 ? " (process " + std::to_string(holder->process) + ")" : std::string()) +
           ": nothing was written";
}

std::optional<std::string> OutputIsInput(const std::string& output, const std::vector<std::string>& inputs) {
    for (const std::string& in : inputs) {
        if (kit::same_file(output, in))
            return "ERROR: output file \"" + output + "\" is the input file \"" + in + "\": nothing was written";
    }
    return std::nullopt;
}

}  // namespace zolm::plotout
