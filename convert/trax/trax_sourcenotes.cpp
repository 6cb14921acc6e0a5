/*
 * Reads an SPSS portable or SAS transport source again with the converter's own readers and turns
 * what the chosen target cannot hold into upper-case note sentences. SourceNotes opens the file
 * and dispatches by code. Each reader's label findings go through LabelNotes, which picks the
 * label note by target, with Names and Count building the variable lists.
 */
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
    // For six names A to F this gives "A, B, C, D, E, ..."; an empty list gives an empty string.
    for (std::size_t i = 0; i < names.size() && i < 5; ++i) out += (i ? ", " : "") + names[i];
    if (names.size() > 5) out += ", ...";
    return out;
}

std::string Count(std::size_t n, const char* one, const char* many) {
    // Zero takes the plural: Count(0, "VARIABLE", "VARIABLES") is "0 VARIABLES", and Count(1, ...)
    // is "1 VARIABLE".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Why a target does not keep something: the place it lacks.
std::string NoPlace(const std::string& target) {
    return target == "SAS" ? "THE SAS TRANSPORT FILE HAS NO PLACE FOR THEM."
                           : "THE PACKAGE'S FILE HAS NO PLACE FOR THEM.";
}

// Variable labels the target does not keep: all of them in the package's
// file; those beyond 40 characters are cut in a SAS transport file; an
// SPSS portable file keeps them whole.
void LabelNotes(const std::vector<std::string>& labelled, const std::vector<std::string>& long_labels,
                const std::string& target, std::vector<std::string>& notes) {
    if (target == "SPSS") return;
    if (target == "SAS") {
        if (!long_labels.empty())
            notes.push_back("THE LABELS OF " + Count(long_labels.size(), "VARIABLE", "VARIABLES") + " (" +
                            Names(long_labels) + ") ARE CUT TO 40 CHARACTERS: THE SAS TRANSPORT FILE HOLDS NO MORE.");
        return;
    }
    // Any target other than SPSS and SAS, "ZOLM" included, loses every label.
    if (!labelled.empty())
        notes.push_back("THE LABELS OF " + Count(labelled.size(), "VARIABLE", "VARIABLES") + " (" + Names(labelled) +
                        ") ARE NOT KEPT: " + NoPlace(target));
}

std::vector<std::string> SpssNotes(kit::ByteSource& in, const std::string& target) {
    std::vector<std::string> notes;
    SpssPortReader spss(in);
    // A source the reader does not recognise, or whose header it cannot read, yields no notes at
    // all.
    if (spss.is_SPSSFile() != 1 || !spss.SPSSgetFileInfo()) return notes;
    // Value labels are passed over: the data manager notes them itself.
    std::vector<std::string> labelled, long_labels;
    for (const SpssVariable& v : spss.variables()) {
        if (!v.label.empty()) labelled.push_back(v.name);
        // A label longer than 40 characters puts its variable in both lists; only a SAS target
        // reads the second.
        if (v.label.size() > 40) long_labels.push_back(v.name);
    }
    LabelNotes(labelled, long_labels, target, notes);
    if (!spss.weight().empty())
        notes.push_back("THE WEIGHT VARIABLE " + spss.weight() +
                        " IS KEPT AS AN ORDINARY VARIABLE: THE CASES ARE NOT WEIGHTED.");
    return notes;
}

std::vector<std::string> SasNotes(kit::ByteSource& in, const std::string& target) {
    std::vector<std::string> notes;
    SasTransportReader sas(in);
    std::int32_t n = 0;
    if (sas.is_SASFile(n) != 1 || !sas.SASgetFileInfo()) return notes;
    std::vector<std::string> labelled;
    for (const SasVariable& v : sas.variables())
        if (!v.label.empty()) labelled.push_back(v.name);
    LabelNotes(labelled, {}, target, notes);
    std::vector<SasValue> values;
    // The observations are read through so that next_member() afterwards names a data set
    // following the first, if any.
    while (sas.next_observation(values) == 1) {
    }
    if (!sas.next_member().empty())
        notes.push_back("THE FILE HOLDS MORE THAN ONE DATA SET: ONLY THE FIRST IS CONVERTED; THE DATA SET " +
                        sas.next_member() + " AND ANY AFTER IT ARE LEFT OUT.");
    return notes;
}

}  // namespace

std::vector<std::string> SourceNotes(const std::string& file, const std::string& code, const std::string& target) {
    // Other codes return at once, without opening the file.
    if (code != "SPSS" && code != "SAS") return {};
    const std::unique_ptr<kit::FdSource> in = kit::open_read_source(file);
    if (!in) return {};
    return code == "SPSS" ? SpssNotes(*in, target) : SasNotes(*in, target);
}

}  // namespace zolm::convert
