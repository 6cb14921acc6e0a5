// The data step's case readers: the cases of the current problem read by
// the compiled input format (FORMRC), in free format or as binary records
// (FREERC), or from a save file or portable file (SFDINP), each behind the
// one case-reader interface. They work on the problem's records (PROBLM,
// PCUNITS, PROBCH, SFSTAT) and the case reader's areas (CASERD) as the
// INPUT paragraph left them; the data unit is already open.
#pragma once

#include <cstdint>
#include <memory>

#include "flib/casedata/files/case_reader.h"

namespace zolm {

// The reader for the problem's input kind (PROBLM word 12): 2 the compiled
// format, 3 and above the free reader's kinds, below 2 the save file.
// open() sets up the record areas, the copies of the format, names, read
// codes and save-file positions, and the format reader's place; describe()
// then gives the problem's input variables. The case number of next() is
// one more than the cases it has given since open(). A failure's status
// kind is the record reader's own: 2 (a record could not be read) for the
// raw-data readers, SFDINP's code (below -1) for the save file.
std::unique_ptr<cases::CaseReader> make_datastep_reader(std::int32_t input_kind);

}  // namespace zolm
