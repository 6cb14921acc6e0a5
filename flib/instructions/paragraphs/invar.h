// Checks of the variables a statistical program's own commands name:
// GETNCH refuses special variables, FUNCHK warns about variables that a
// transformation assigns to; the VARIABLE paragraph's list and value
// commands, shared by its readers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "flib/instructions/paragraphs/inctrl.h"
#include "flib/instructions/reader/records.h"

namespace zolm {

// Positions in names of the variables a list command of the paragraph
// names (at most maxn); nullopt when the command is absent or wrong.
// status, when passed, receives the list reader's status.
std::optional<std::vector<std::int32_t>> read_variable_list(ParaReader& p, std::string_view key,
                                                            const std::vector<Name8>& names, std::int32_t maxn,
                                                            std::int32_t* status = nullptr);

// MISSING, MAXIMUM or MINIMUM: up to total reals into the leading values;
// whether the command was given.
bool read_variable_values(ParaReader& p, std::string_view key, std::vector<float>& into, std::int32_t total);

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
