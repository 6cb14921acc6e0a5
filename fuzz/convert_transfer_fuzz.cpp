// Fuzzes the converter's transfer road on one file: the first byte picks
// the source's format code and whether its first row holds names, the
// rest is the file. It goes through the filter library (or the SPSS
// portable and Quattro Pro readers) into the portable-file writer, through
// the conversion between filter formats, and through the notes read from
// SPSS and SAS sources for the data manager's road.
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/filters/dfile.h"
#include "convert/portwrite/filter_source.h"
#include "convert/trax/trax_dfconvert.h"
#include "convert/trax/trax_sourcenotes.h"
#include "fuzz/fuzz_folder.h"

namespace {

constexpr const char* kCodes[] = {"WK1", "WK3", "DBF3", "DBF3PLUS", "DBF4", "XLS3", "XLS4",
                                  "DIF", "CSV", "TAB",  "SPSS",     "WQ1",  "SAS"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm;
    if (size == 0) return 0;
    static const bool started = filters::DFileStartup(0, 0) == 1;
    if (!started) return 0;
    const std::string code = kCodes[data[0] % std::size(kCodes)];
    const bool names = (data[0] & 0x80) != 0;
    // The readers take a file by name: the bytes as a memory file.
    const int fd = memfd_create("transfer_fuzz", 0);
    if (fd < 0) return 0;
    for (std::size_t done = 1; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    // The targets go into a folder of the target's own.
    const std::string dir = fuzz_support::fuzz_folder("traxfuzz");
    std::string message;
    std::vector<std::string> notes;
    // The notes differ by target: each is read.
    const auto source_notes = [&] {
        for (const char* target : {"ZOLM", "SAS", "SPSS"}) notes = convert::SourceNotes(name, code, target);
    };
    if (code == "SAS") {
        source_notes();
    } else {
        convert::WritePortFile(name, dir + "/out.por", code, "FUZZ", names, message, nullptr, &notes);
        if (code == "SPSS") source_notes();
        else if (code != "WQ1") convert::ConvertDFile(name, code, dir + "/out.csv", "CSV", message);
    }
    close(fd);
    return 0;
}
