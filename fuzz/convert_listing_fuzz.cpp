// Fuzzes the converter's reading of its listing "ZOLMTRAX.OUT": the check
// of its heading (by which a listing of the converter is told from another
// file of that name) and the reading of its error and note lines for the
// form's box. The bytes are the listing, in a folder of the target's own.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "convert/trax/trax_cmdfile.h"
#include "convert/trax/trax_dmrun.h"
#include "convert/trax/trax_listing.h"
#include "fuzz/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm::convert;
    // The target works in a folder of its own.
    static const bool there = ::chdir(fuzz_support::fuzz_folder("traxlistfuzz").c_str()) == 0;
    if (!there) __builtin_trap();
    {
        std::ofstream out(kListingFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const bool ours = ListingIsOurs();
    if (ours == ListingTaken()) __builtin_trap();  // a regular file is one or the other
    const auto details = ListingDetails();
    if (details.size() > 13) __builtin_trap();  // at most 12 lines and the count of the others
    return 0;
}
