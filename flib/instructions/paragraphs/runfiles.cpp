/*
 * Compares a file name with the run's instruction and listing files and, when one is given, a data
 * file, all through kit::same_file.
 */
#include "flib/instructions/paragraphs/runfiles.h"

#include "flib/runtime/base/pcstuff.h"
#include "platform/kit/files/keepwrite.h"

namespace zolm {

bool run_reads_or_writes(const std::string& name, const std::string& input) {
    const PCSTUFF& run = pcstuff();
    return (!input.empty() && kit::same_file(name, input)) || kit::same_file(name, trimmed(run.INFILE)) ||
           kit::same_file(name, trimmed(run.OUTFILE));
}

}  // namespace zolm
