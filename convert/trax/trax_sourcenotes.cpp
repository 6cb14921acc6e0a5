#include "convert/trax/trax_sourcenotes.h"

#include <memory>

#include "convert/sasxport/sasxport.h"
#include "convert/spssport/spssport.h"
#include "platform/kit/files/bytesource.h"

namespace zolm::convert {

namespace {

// "A, B, C" of at most five names, then "...".
std::string Names(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < 5; ++i) out += (i ? ", " : "") + names[i];
    if (names.size() > 5) out += ", ...";
    return out;
}

std::string Count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::vector<std::string> SpssNotes(kit::ByteSource& in) {
    std::vector<std::string> notes;
    SpssPortReader spss(in);
    if (spss.is_SPSSFile() != 1 || !spss.SPSSgetFileInfo()) return notes;
    std::vector<std::string> labelled;
    for (const SpssVariable& v : spss.variables())
        if (v.value_labels > 0) labelled.push_back(v.name);
    if (!labelled.empty())
        notes.push_back("THE VALUE LABELS OF " + Count(labelled.size(), "VARIABLE", "VARIABLES") + " (" +
                        Names(labelled) + ") ARE NOT KEPT: THE PACKAGE'S FILE HAS NO PLACE FOR THEM.");
    if (!spss.weight().empty())
        notes.push_back("THE WEIGHT VARIABLE " + spss.weight() +
                        " IS KEPT AS AN ORDINARY VARIABLE: THE CASES ARE NOT WEIGHTED.");
    return notes;
}

std::vector<std::string> SasNotes(kit::ByteSource& in) {
    std::vector<std::string> notes;
    SasTransportReader sas(in);
    std::int32_t n = 0;
    if (sas.is_SASFile(n) != 1 || !sas.SASgetFileInfo()) return notes;
    std::vector<std::string> labelled;
    for (const SasVariable& v : sas.variables())
        if (!v.label.empty()) labelled.push_back(v.name);
    if (!labelled.empty())
        notes.push_back("THE LABELS OF " + Count(labelled.size(), "VARIABLE", "VARIABLES") + " (" + Names(labelled) +
                        ") ARE NOT KEPT: THE PACKAGE'S FILE HAS NO PLACE FOR THEM.");
    std::vector<SasValue> values;
    while (sas.next_observation(values) == 1) {
    }
    if (!sas.next_member().empty())
        notes.push_back("THE FILE HOLDS MORE THAN ONE DATA SET: ONLY THE FIRST IS CONVERTED; THE DATA SET " +
                        sas.next_member() + " AND ANY AFTER IT ARE LEFT OUT.");
    return notes;
}

}  // namespace

std::vector<std::string> SourceNotes(const std::string& file, const std::string& code) {
    if (code != "SPSS" && code != "SAS") return {};
    const std::unique_ptr<kit::FdSource> in = kit::open_read_source(file);
    if (!in) return {};
    return code == "SPSS" ? SpssNotes(*in) : SasNotes(*in);
}

}  // namespace zolm::convert
