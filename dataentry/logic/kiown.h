// Files ki writes under names it gives itself (the import's error file
// "errfile.txt", the verification report NAME.ver, the scratch files of the
// printed reports): before ki writes there, a file it wrote itself (told by
// its contents) is taken as its own, and anything else found under the name
// (a file of someone else's, a link, a device) is asked about.
#pragma once

#include <string>
#include <string_view>

namespace zolm::ki {

// What a name gives.
enum class FoundFile {
    none,     // nothing: the name is free
    own,      // a regular file ki wrote under that name
    foreign,  // a regular file of another kind
    link,     // a symbolic link (ki never writes through one)
    other,    // a directory, a device, a FIFO
};

// The import's error file under name: empty, or only the lines an import
// writes there.
FoundFile error_file_found(const std::string& name);
// The verification report under name: empty, or beginning with the header
// of a verification period.
FoundFile report_found(const std::string& name);

// The printed reports whose scratch files ki writes in the working folder.
enum class PrintedReport {
    description,  // descript.fil: the data file summary
    table,        // datatabl.fil: the table listing
    form,         // dataform.fil: the standard-form listing
};
// The scratch file of a printed report under name: empty, or written as ki
// writes that report.
FoundFile print_file_found(const std::string& name, PrintedReport report);

// The question asked before a file found under a name of ki's is replaced:
// "Replace the file NAME? (y/n)".
std::string replace_found_question(const std::string& name);

}  // namespace zolm::ki
