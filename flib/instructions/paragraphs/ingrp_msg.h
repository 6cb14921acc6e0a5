// The GROUP paragraph's messages, written to the listing after one blank
// line with their lines reserved first.
#pragma once

#include <cstdint>
#include <string>

#include "flib/instructions/reader/records.h"

namespace zolm::grpmsg {

std::string f8(const Name8& n);  // an 8-character field
void space(const Name8& para);
void subscript(const Name8& cmd, const Name8& para);
void component_count(const Name8& var, const Name8& para, std::int32_t count);
void component_order(const Name8& para, const Name8& comp, const Name8& var);
void few_categories(const Name8& para, const Name8& comp, const Name8& var);
void alpha_alike(const Name8& cmd, const Name8& para, const Name8& a, const Name8& b);
void values_twice(const Name8& para, const Name8& var);
void code_twice(const Name8& cmd, const Name8& para, const Name8& var, float code);
// A note: cut points that do not rise one after another (each value still
// goes to the category of the smallest cut point at or above it).
void cut_order(const Name8& cmd, const Name8& para, const Name8& var);
void names_twice(const Name8& para, const Name8& var);
void category_count(std::int32_t categories, std::int32_t names, const Name8& var, const Name8& para);
void old_names_repeated(const Name8& var);
void stack_duplicates(const Name8& var);
void stack_ignored(const Name8& cmd, const Name8& para, const Name8& var);
void component_repeated(const Name8& para, const Name8& comp, const Name8& var);
void alpha_format(const Name8& var, const Name8& para);
void one_grouping_variable();

}  // namespace zolm::grpmsg
