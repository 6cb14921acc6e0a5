// Verification by double entry: comparing a re-keyed case with the stored
// one, and the verification report, a text file named after the data file
// that each verification period appends to.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dataentry/store/kivars.h"
#include "platform/kit/base/status.h"

namespace zolm::ki {

// The report's name: the whole data-file name without trailing blanks and ".ver".
std::string vername(std::string_view datafile);

// Whether the variable differs between the two records: the status bytes
// differ, or both are present and the values differ (a text under an upper
// or lower case rule compared as that rule shows it, else byte by byte).
bool cmpslot(const Variable& v, const std::string& a, const std::string& b);
// The index of the first variable in list order that differs between the
// keyed and the stored record, or -1 (the caller sounds the bell).
int firstdiff(const DataFile& f, const std::string& keyed, const std::string& stored);

// The case as it is keyed again: every variable that is not an id
// variable emptied, the id variables keeping their values.
std::string idonly(const DataFile& f, const std::string& rec);

// The report text of one period, built up as the period runs.
struct VerifyReport {
    bool column_line = true;  // the column line is still to be written
    bool open_line = false;   // the last difference line written has no line end yet
    std::string text;

    // The period header; opened: the file was opened for verification.
    void header(bool opened, std::string_view time, std::string_view date);
    // The lines of the case for every variable from first on that differs;
    // old values from the stored, new ones from the keyed record.
    void verline(const DataFile& f, std::int64_t caseno, std::size_t first, const std::string& keyed,
                 const std::string& stored);
    // The end line; at_quit: the session ended while verifying. The next
    // period writes the column line again.
    void end(bool at_quit, std::string_view time, std::string_view date);
};

// The time ("HH:MM:SS") and the date ("MM/DD/YY") that the period's
// header and end lines carry: now.
struct VerStamp {
    std::string time, date;
};
VerStamp verstamp();

// Appends text to the report file through a new file renamed over the old.
// Anything under the name that is not a report of ki's (a file of another
// kind, a link, a device) is replaced only when ask (given the question)
// says so, and never written through; otherwise nothing is written. A name
// that gives a file of the data file open (by a link of either kind) and a
// report made read-only by its owner are refused before any question.
kit::Status verappend(const std::string& name, std::string_view text,
                      const std::function<bool(const std::string& question)>& ask = {}, const DataFile* open = nullptr);

// Why the report under name is not printed: it is read only where a
// report of ki's stands, never through a link, from a file of another kind
// or a device, nor from a file of the data file open (by a link of either
// kind); said as the writes say it, with "nothing was printed".
std::optional<std::string> verprint_refusal(const std::string& name, const DataFile& open);

}  // namespace zolm::ki
