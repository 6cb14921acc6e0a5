// Import of cases from a text file into a data file: free-format values
// separated by blanks, tabs, commas or line ends, one per variable in list
// order, case after case (a text takes the rest of its line, up to its
// length; a date ends with its third number); or, in port mode, the fixed
// fields of a port file's cases after its format text. Refused values are
// listed in the error file and left empty. The text file and the error file
// are UTF-8 (a byte that is not part of a UTF-8 character is a PC-set
// byte); the port file's bytes are taken as they are.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "dataentry/store/kistore.h"
#include "dataentry/store/kivars.h"
#include "platform/kit/base/status.h"

namespace zolm::ki {

// What an import that read its file to the end added.
struct ImportCounts {
    std::int64_t cases = 0;  // cases added
    int errors = 0;          // values refused
    std::string summary;     // "N error(s) in M case(s), read ERRFILE" when values were refused
};

// The error file of an import, in the current directory.
inline constexpr const char* kErrorFile = "errfile.txt";

// Why the file name is not read as cases: it is the error file the import
// writes (by any spelling, through a link or a hard link), whose lines the
// import would replace with its own. Nothing when it may be read.
std::optional<std::string> source_refusal(const std::string& name, const std::string& errfile = kErrorFile);

// Appends the cases of the text to the store (importfile). The error file
// is written through a new file renamed over the old one. When a case
// cannot be stored or the error file cannot be written, the cases added
// are taken out again, the store is as it was and the failure says why.
kit::Result<ImportCounts> importfile(std::istream& in, DataFile& f, CaseStore& store, bool port_mode,
                                     const std::string& errfile = kErrorFile);
// The same, opening the file by name; "Open file error." when it cannot,
// and source_refusal's words for the error file.
kit::Result<ImportCounts> importfile(const std::string& name, DataFile& f, CaseStore& store, bool port_mode,
                                     const std::string& errfile = kErrorFile);

// Why the cases of the port file name, of n variables, cannot be imported
// whole (the file cut inside a case, a line of one cut short, or no file
// to open), in the words of importfile's refusal; nothing when they can.
// Asked before a data file is made for them.
std::optional<std::string> port_cut(const std::string& name, std::size_t n);

}  // namespace zolm::ki
