// The files of an open data file (its definition and case files and their
// previous copies): no write of ki's other files goes into one of them, by
// any name that gives it.
#pragma once

#include <optional>
#include <string>

#include "dataentry/store/kivars.h"

namespace zolm::ki {

// Whether name gives a file of the open data file's family (its definition
// and case files and their previous copies), there or not yet, by any
// spelling or through links (a symbolic link that leads to one not made yet
// included: a write through it would make that file).
bool is_own_family(const std::string& name, const DataFile& open);

// Why name is not written when it gives a file of the open data file's
// family: "NAME is a file of the open data file: it is not written.".
std::optional<std::string> family_refusal(const std::string& name, const DataFile& open);

}  // namespace zolm::ki
