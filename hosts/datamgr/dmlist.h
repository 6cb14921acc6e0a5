// Listings of the work-file store: DAPNAM describes one work file, ADFILE
// lists the whole store (a debug aid). The reduced data-manager host lists
// a file's variables in its own layout; its services select it
// (data_manager.reduced).
#pragma once

#include <cstdint>
#include <span>

#include "flib/runtime/base/name8.h"

namespace zolm::dm {

// Describes work file F: with one record type a summary (role 0 "FILE
// NAME :", -1 "INPUT FILE :", 1 "OUTPUT FILE :", else no name line), with
// several the record-type table; level 2 or more adds each record type's
// variable table (its label variables left out). Names outside the arrays
// print as blanks; a table whose arrays do not cover the variables is left
// out.
void DAPNAM(std::span<const Name8> filenames, std::span<const Name8> typenames, std::span<const Name8> varnames,
            std::int32_t f, std::int32_t level, std::int32_t role);
// Lists every slot of the store with its record types and their variables.
void ADFILE(std::int32_t dump);

}  // namespace zolm::dm
