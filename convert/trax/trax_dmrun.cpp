#include "convert/trax/trax_dmrun.h"

#include <system_error>

#include "convert/trax/trax_cmdfile.h"
#include "convert/trax/trax_swap.h"
#include "platform/kit/bytesource.h"
#include "platform/overlay/overlay.h"

namespace zolm::convert {

int RunDataManager(const std::filesystem::path& program_dir, kit::Screen* screen, std::string& message) {
    std::error_code ec;
    std::filesystem::remove(kListingFile, ec);
    SwapOverwriteFile(1);
    SwapRestoreDir(1);
    SwapSaveScreen(1);
    SwapUseEMS(1);
    SwapUseXMS(1);
    const std::filesystem::path host =
        program_dir.empty() ? std::filesystem::path() : overlay::FindProgramFile(program_dir, "zolmdmpc");
    // A missing host gets the status of a program that was not found.
    const int status = host.empty() ? kSwapNotFound : SwapRun("", 0, {host.string(), "XA", kCommandFile}, screen);
    if (status != 0) {
        message =
            std::string("* Error in running \"") + kDataManagerCommand + "\". (error=" + std::to_string(status) + ").";
        return status;
    }
    const int code = SwapExitCode();
    if (code != 0) {
        message = "* Error in conversion. Check the import/export files. (error=" + std::to_string(code) + ")";
        return code;
    }
    return 0;
}

std::vector<std::string> ListingDetails(std::size_t most) {
    std::vector<std::string> out;
    std::string line;
    kit::SourceStream in(kit::open_read_source(kListingFile));
    std::size_t more = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (const char* marker : {"*** ERROR *** ", "*** NOTE *** "}) {
            const auto at = line.find(marker);
            if (at == std::string::npos) continue;
            if (out.size() < most) {
                out.push_back(line.substr(at + std::char_traits<char>::length(marker)));
            } else {
                ++more;
            }
        }
    }
    if (more > 0) out.push_back("... and " + std::to_string(more) + " more in " + kListingFile + ".");
    return out;
}

}  // namespace zolm::convert
