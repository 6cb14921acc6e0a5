// Data files for a session, as the opening and creating screens take them:
// opening one by its name, listing the data files of a directory for the
// user to choose from, and creating a new one with numeric variables.
// Messages and the bell go to env.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataentry/logic/kiexpr.h"
#include "dataentry/store/kivars.h"
#include "platform/kit/base/status.h"

namespace zolm::ki {

// Opens the data file name (its definition file <name>.DCH): nothing for an
// empty name (the bell) or when the definition file does not exist (no
// message). A definition file that cannot be read completely still gives
// the record as far as it was read, and its message.
std::optional<DataFile> opendata(std::string_view name, ExprEnv& env);
// The same for a name chosen from the list; verify sets the verify flag.
std::optional<DataFile> openchosen(std::string_view name, bool verify, ExprEnv& env);

// What the typed "file name or directory name" gives: the name itself when
// <typed>.DCH exists, else the data files of the directory it names.
struct FileList {
    std::string chosen;              // the typed name of an existing data file
    std::string dir;                 // the directory listed, empty for the current one
    std::vector<std::string> names;  // base names of its data files, sorted
    std::vector<std::string> shown;  // each of them as the screen shows it
};
// Whether the typed name (DOS or local form) is an existing directory.
bool isdirname(std::string_view typed);
// 1: typed names a data file (chosen); 2: names holds the data files to
// choose from; 0: none found (" The system cannot find data entry files.").
int dchlist(std::string_view typed, FileList& list, ExprEnv& env);
// The data file name of entry i of the list: the directory, "\" and the
// base name.
std::string dchname(const FileList& list, std::size_t i);

// Creates the data file name (cut at the first "." of its last part) with
// count numeric variables " var1", " var2", ...: the definition file is
// written whole under a new name and renamed to <name>.DCH; there is no
// previous copy. Nothing is written when a file of the new data file's
// family (.DCH, .KIA, .DAK, .BAK) stands already.
kit::Status makedata(std::string_view name, int count, DataFile& out);
// Why a new data file is not made where the file standing stands.
std::string standing_refusal(const std::string& standing);

}  // namespace zolm::ki
