// The installed-program scan and the program catalogue: which statistical
// programs the program directory holds (MXONLINE), the 45 program codes
// with their descriptions, and the program list from which a user picks a
// program or by which a typed code is checked (MXPGMLST).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zolm {

// One catalogue entry: the program code and its description.
struct CatalogEntry {
    std::string_view code;
    std::string_view description;
};
// The 45 programs in catalogue order.
std::span<const CatalogEntry> program_catalog();
// Whether code is one of the catalogue's program codes.
bool is_catalog_code(std::string_view code);

// One installed program: code and group digit ("ZA1").
using InstalledEntry = std::array<char, 3>;

// The scan of a program directory: the installed entries in the order the
// directory search returns the program files; count as MXONLINE gives it
// (-1 after a program file whose name does not hold a code and group).
struct ProgramScan {
    std::vector<InstalledEntry> table;
    int count = 0;
    std::string pattern, found;  // the search and the name of a bad file
    int nf1 = 0, nf2 = 0;        // positions of the code and the digit in it
};
// Scans dir (ending with a separator) for the group hosts "ZOLMGRP?.EXE",
// also without the type, and the program files "ZOLM???.OVL", keeping at
// most capacity entries; names are matched without regard to case.
ProgramScan scan_program_directory(std::string_view dir, int capacity);

// Scans PGMPATH into table (capacity entries); count out. A bad program
// file name is reported on the console with a key wait and gives -1.
void MXONLINE(std::span<InstalledEntry> table, std::int16_t capacity, std::int16_t& count);

// The lines of the program list for mode 2 or 3 over the installed table,
// with the group word of each line and the line (from 1) to highlight for
// code.
struct ProgramList {
    std::vector<std::string> lines;
    std::vector<int> groups;
    int highlight = 3;
};
ProgramList build_program_list(std::span<const InstalledEntry> installed, int mode, std::string_view code);

// Lets the user pick a program (mode 2 or 3) or checks code (mode 1 or
// less); see the routine's description in mxpgmlst.cpp.
void MXPGMLST(std::string& code, std::int16_t& group, std::int16_t mode, std::string_view title, std::int16_t& status);

}  // namespace zolm
