// Checks of the variables a statistical program's own commands name:
// GETNCH refuses special variables, FUNCHK warns about variables that a
// transformation assigns to.
#pragma once

#include <cstdint>
#include <span>

#include "flib/instructions/records.h"

namespace zolm {

// Reports the variables of list (n indexes) named in a command that the
// mode refuses (units digit: 1 frequency, 2 also weight, 3 also regression
// weight; tens digit: label variables; thousands digit 1: the use list).
void GETNCH(const Name8& paragraph, const Name8& command, std::int32_t n, std::span<const std::int32_t> list,
            std::int32_t mode);

// Warns for every code word below -16000 that assigns to a variable
// between 1 and nmax, naming the paragraph pname.
void FUNCHK(std::span<const Name8> names, std::span<const std::int32_t> codes, std::int32_t ncode,
            std::string_view pname, std::int32_t nmax, std::int32_t unit);

}  // namespace zolm
