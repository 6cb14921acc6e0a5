// Output files replaced by rename once complete.
#include "plotout/outfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/gkit/devplot.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/files/writepath.h"

// A printer device's output in the temporary directory, for the start sweep.
static const zolm::kit::ScratchKind kPlotoutPrintFiles{{"plotout-", ".prn"}};

namespace zolm::plotout {

// An output never committed is dropped through Discard: the stream, rewrite, hold and printout go
// together.
OutputFile::~OutputFile() { Discard(); }

// Returns the object to its unopened state. Open calls it first and every failure path calls it,
// so each Open starts from nothing; the print message and open failure outlive it for the caller
// to read.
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

bool OutputFile::Open(const std::string& path, kit::FileKind writes) {
    Discard();
    // These messages are cleared only here, not in Discard, so they survive a failed Commit.
    printMessage_.clear();
    openFailure_.clear();
    printFailed_ = false;
    // An empty path opens nothing and leaves no reason.
    if (path.empty()) return false;
    const kit::DeviceName device = kit::device_name(path);
    if (device.kind == kit::DeviceKind::null || device.kind == kit::DeviceKind::console) {
        // NUL and CON are the null device and the screen, never files.
        const int fd = device.kind == kit::DeviceKind::null ? ::open(kit::null_device_path, O_WRONLY | O_CLOEXEC)
                                                            : ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        // CON writes to a duplicate of standard output, so closing the stream leaves the program's
        // own standard output open.
        if (fd >= 0) file_ = ::fdopen(fd, "wb");
        if (file_ == nullptr) {
            openFailure_ = std::strerror(errno);
            // fdopen failed after the descriptor was made, so no stream owns it and it is closed
            // here.
            if (fd >= 0) ::close(fd);
            return false;
        }
        device_ = device.device;
        // straight_ makes Commit stop after flushing and closing: a device has no temporary file
        // and no rename.
        straight_ = true;
        return true;
    }
    // A printer name writes into a plotout-*.prn scratch file that Commit hands to the printer;
    // from here on a non-empty device_ marks this path.
    if (device.kind == kit::DeviceKind::printer) {
        if (!printout_.create("plotout-", ".prn")) {
            openFailure_ = std::strerror(errno);
            return false;
        }
        device_ = device.device;
    } else {
        // A plain file is first held against other programs, then a rewrite begins whose content
        // replaces the path only at Commit.
        kit::WriteRule rule;
        rule.writes = writes;
        kit::Status begun = kit::hold_for_write(hold_, path, rule);
        if (begun) begun = rewrite_.begin_path(path, writes);
        if (!begun) {
            // The hold's or the rewrite's message becomes the reason, and Discard releases
            // whichever of them had begun.
            openFailure_ = begun.message;
            Discard();
            return false;
        }
    }
    // The stream writes through its own descriptor; the rewrite keeps one to
    // flush, close and rename the file at Commit.
    const int fd = ::dup(device_.empty() ? rewrite_.file().descriptor() : printout_.file().descriptor());
    // Without this, an fdopen failure would leave the duplicate open; closing it here keeps the
    // descriptor count steady.
    if (fd >= 0) file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        openFailure_ = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        Discard();
        return false;
    }
    return true;
}

// Flushes and closes the stream, then finishes by the path Open took: a device ends there, a
// printout goes to the printer, and a file's rewrite is committed. With no stream open it returns
// false.
bool OutputFile::Commit() {
    if (file_ == nullptr) return false;
    const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    // errno is taken at once, before fclose can change it; the flush's reason wins over the
    // close's.
    int err = written ? 0 : errno;
    const bool closed = std::fclose(file_) == 0;
    if (!closed && err == 0) err = errno;
    file_ = nullptr;
    if (!written || !closed) {
        // A write that failed earlier left its reason in errno only then:
        // the stream's error mark is all that is left of it.
        if (err != 0) openFailure_ = std::strerror(err);
        Discard();
        return false;
    }
    if (straight_) {
        Discard();
        return true;
    }
    // printMessage_ keeps the message whenever the job was not printed, and printFailed_ records
    // whether that counts as failure; the return is the handover's ok, not whether it printed.
    if (!device_.empty()) {
        const kit::PrintResult printed = kit::hand_to_printer(printout_.name(), device_);
        if (!printed.printed) printMessage_ = printed.message;
        printFailed_ = plotout::PrintFailed(printed);
        Discard();
        return printed.ok;
    }
    // Only a committed rewrite replaces the file at the path; the hold is released either way.
    const kit::Status committed = rewrite_.commit();
    if (!committed) openFailure_ = committed.message;
    hold_.release();
    return static_cast<bool>(committed);
}

// Formats the open failure as a suffix for an error line, such as ": Permission denied", or gives
// nothing when there is none.
std::string Reason(const OutputFile& out) {
    return out.OpenFailure().empty() ? std::string() : ": " + out.OpenFailure();
}

// A job that did not print counts as failed when a failure is reported or the handover was not ok;
// not printed, ok and with no failure is no failure.
bool PrintFailed(const kit::PrintResult& printed) {
    return !printed.printed && (!printed.failure.empty() || !printed.ok);
}

// A short write returns false before Commit, and the destructor then discards the partial output.
bool WriteFileReplacing(const std::string& path, std::string_view bytes, kit::FileKind writes) {
    OutputFile out;
    if (!out.Open(path, writes)) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.Stream()) != bytes.size()) return false;
    return out.Commit();
}

// Devices are never checked. For a file, another program holding it gives the in-use message;
// otherwise kind_refusal may still refuse it for the kind written.
std::optional<std::string> OutputIsHeld(const std::string& output, kit::FileKind writes) {
    if (kit::device_name(output).kind != kit::DeviceKind::none) return std::nullopt;
    const std::string local = kit::local_name(output).value_or(output);
    const auto holder = kit::find_holder(local);
    if (!holder) {
        if (const auto refusal = kit::kind_refusal(output, local, writes)) return "ERROR: " + *refusal;
        return std::nullopt;
    }
    return "ERROR: output file \"" + output + "\" is in use by " + kit::holder_words(holder->process, holder->program) +
           ": nothing was written";
}

namespace {

// The kind of file own writes.
kit::FileKind own_kind(OwnOutput own) {
    switch (own) {
        case OwnOutput::device_plot:
            return kit::FileKind::device_plot_file;
        case OwnOutput::postscript:
            return kit::FileKind::postscript;
        case OwnOutput::hpgl:
            break;
    }
    // The hpgl case leaves the switch and reaches this return.
    return kit::FileKind::hpgl;
}

// The words for the file local when it is not own's output: the package's
// kind it is, or a person's file.
std::string not_own_words(const std::string& local, kit::FileKind kind, OwnOutput own) {
    // The run lock is known by the last path component alone, compared without case.
    const std::size_t slash = local.rfind('/');
    if (kit::same_name_nocase(std::string_view(local).substr(slash == std::string::npos ? 0 : slash + 1), "ZOLM.LCK"))
        return "the run lock of the package";
    if (kind != kit::FileKind::person && kind != kit::FileKind::none) return kit::kind_words(kind);
    switch (own) {
        case OwnOutput::device_plot:
            return "a person's file, not a device plot file";
        case OwnOutput::postscript:
            return "a person's file, not PostScript";
        case OwnOutput::hpgl:
            break;
    }
    return "a person's file, not HP-GL";
}

}  // namespace

std::optional<std::string> OutputNotOwn(const std::string& output, OwnOutput own) {
    if (kit::device_name(output).kind != kit::DeviceKind::none) return std::nullopt;
    const std::string local = kit::local_name(output).value_or(output);
    struct stat st {};
    if (::stat(local.c_str(), &st) != 0) return std::nullopt;  // nothing there yet (a dangling link is made)
    // Directories, FIFOs and other non-regular files are refused outright; an empty regular file
    // may be overwritten.
    if (!S_ISREG(st.st_mode)) return "ERROR: " + output + " is not a regular file: nothing was written";
    if (st.st_size == 0) return std::nullopt;
    // Each program replaces only its own earlier output: the kit's kinds
    // know it by its content.
    const kit::FileKind kind = kit::file_kind(local);
    // Only the program's own kind passes, so one program never overwrites another's output.
    if (kind == own_kind(own)) return std::nullopt;
    return "ERROR: " + output + " is " + not_own_words(local, kind, own) + ": nothing was written";
}

std::optional<std::string> OtherDriversPlotFile(const std::string& output, std::string_view copy) {
    const std::string local = kit::local_name(output).value_or(output);
    if (kit::file_kind(local) != kit::FileKind::device_plot_file) return std::nullopt;
    char head[gkit::kDevSignatureSize] = {};
    ssize_t got = 0;
    // O_NONBLOCK keeps the open from waiting on a FIFO; a file that cannot be opened or read
    // passes.
    if (const int fd = ::open(local.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); fd >= 0) {
        got = ::read(fd, head, sizeof head);
        ::close(fd);
    }
    if (got <= 0 || std::string_view(head, static_cast<std::size_t>(got)) == copy.substr(0, sizeof head))
        return std::nullopt;
    return "ERROR: " + output + " is a device plot file for another driver: nothing was written";
}

std::optional<std::string> OutputRefused(const std::string& output, const std::vector<std::string>& inputs,
                                         OwnOutput own) {
    // The checks run in this order and the first refusal wins, so an output naming an input is
    // reported as such even when it is also held.
    if (auto refusal = OutputIsInput(output, inputs)) return refusal;
    if (auto refusal = OutputIsHeld(output, own_kind(own))) return refusal;
    return OutputNotOwn(output, own);
}

std::optional<std::string> OutputIsInput(const std::string& output, const std::vector<std::string>& inputs) {
    // The first input that kit::same_file matches names the refusal.
    for (const std::string& in : inputs) {
        if (kit::same_file(output, in))
            return "ERROR: output file \"" + output + "\" is the input file \"" + in + "\": nothing was written";
    }
    return std::nullopt;
}

}  // namespace zolm::plotout
