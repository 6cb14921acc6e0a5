// Changes of the variable list that change the slot layout of the case
// records: adding, deleting and resizing a variable. The store's records
// are rebuilt at once for the new layout (in the work file; the case file
// is written by the next save, together with the definition file), the
// slot offsets are recomputed and the record length changes by the
// difference of the slot sizes, whether or not the file has cases.
#pragma once

#include <cstddef>

#include "dataentry/store/kistore.h"
#include "dataentry/store/kivars.h"
#include "platform/kit/base/status.h"

namespace zolm::ki {

// Inserts v before variable at (at the end when at is the count); its slot
// is empty in every case.
kit::Status add_variable(DataFile& f, CaseStore* store, std::size_t at, Variable v);
// Drops variable at and its slot from every case.
kit::Status delete_variable(DataFile& f, CaseStore* store, std::size_t at);
// Gives variable at the attributes of v; a present value keeps its first
// bytes, cut to the new size or padded with blanks.
kit::Status change_variable(DataFile& f, CaseStore* store, std::size_t at, Variable v);

}  // namespace zolm::ki
