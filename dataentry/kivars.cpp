/*
 * Builds variables and lays out their slots in a case record. Each variable owns a slot whose size
 * follows from its type, and setslots places the slots one after another in declaration order. The
 * rest give display words for a type, a style or a yes/no flag.
 */
#include "dataentry/kivars.h"

namespace zolm::ki {

Variable mkvar(std::string_view name, int slot) {
    Variable v;
    v.name = std::string(name);
    v.longname = std::string(20, ' ');
    v.slot = slot;
    return v;
}

int slot_size(const Variable& v) {
    switch (v.type) {
        case kText:
            // The extra byte holds the slot's status ahead of the value.
            return v.length + 1;
        case kCategory:
            return static_cast<int>(kItemWidth) + 1;
        default:
            return 9;  // numeric value or date MMDDYYYY
    }
}

int setslots(DataFile& f) {
    int at = 0;
    for (auto& v : f.vars) {
        v.slot = at;
        at += slot_size(v);
    }
    // Example: a text of length 5 then a numeric variable get slots 0 and 6, and the record length
    // is 15.
    return at;
}

std::string_view typnam(int type) {
    switch (type) {
        case kNumeric:
            return "numeric";
        case kText:
            return "text";
        case kDate:
            return "date";
        case kCategory:
            return "category";
        default:
            return " ";
    }
}

std::string_view stylnam(int style) {
    if (style == 0) return "as typed";
    if (style == 1) return "upper case";
    return "lower case";
}

std::string_view yesno(int flag) { return flag == 1 ? "yes" : "no "; }

}  // namespace zolm::ki
