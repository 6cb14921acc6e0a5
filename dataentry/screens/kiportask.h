// Writing the port file from the session: the file name asked for in a
// prompt box, tidied, the data set's CODE shown, the file written, and a
// failure shown in a message box.
#pragma once

#include "dataentry/screens/kireplace.h"
#include "dataentry/store/kiport.h"
#include "dataentry/store/kiset.h"
#include "platform/kit/files/workfile.h"

namespace zolm::ki {

// 1 when the port file was written; 0 when the prompt was cancelled or no
// name was given; -1 when the file could not be written.
// owner is the session's hold on its data file, kept the run's copies of
// replaced files (kireplace.h).
int askport(const DataFile& f, CaseStore* store, const CaseFilter& filter, const kit::WorkLock& owner,
            const Settings& s, KeptCopies& kept);

}  // namespace zolm::ki
