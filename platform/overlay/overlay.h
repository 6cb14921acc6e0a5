// The overlay manager: runs the body of a statistical program, which lives in
// a program file (a shared object) in the program directory.
//
// A program file is looked up in the program directory only, never through
// PATH or the working directory; its name ("ZOLMXA4.OVL") is matched without
// regard to case, since files are installed in lower case. The program's
// entry is an exported function with C linkage and no arguments.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zolm::overlay {

// Name of the entry every program file exports.
inline constexpr const char* kEntrySymbol = "ZOLMPGM";

// Outcome of a call into a program file.
struct [[nodiscard]] CallResult {
    int status = 0;       // 0 the entry ran and returned; 4 the file or its entry is missing
    std::string message;  // what went wrong, for the console, when status is 4
};

// The directory that holds the running executable: the package's program
// directory. Empty when it cannot be found.
std::filesystem::path ExecutableDirectory();

// Finds FILENAME in DIR, exact name first, then without regard to case.
// Returns an empty path when there is no such regular file.
std::filesystem::path FindProgramFile(const std::filesystem::path& dir, std::string_view fileName);

// Loads FILENAME from the program directory DIR (which must be absolute),
// calls its entry and returns when the entry returns. The file stays loaded
// for the rest of the process, as program code that may still be on the
// stack of an orderly stop must not be unmapped.
CallResult CallProgramEntry(const std::filesystem::path& dir, std::string_view fileName,
                            const char* entry = kEntrySymbol);

}  // namespace zolm::overlay
