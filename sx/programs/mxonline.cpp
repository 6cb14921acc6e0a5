#include <algorithm>
#include <array>
#include <cstdio>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/run/pcconsole.h"
#include "platform/kit/files/dirsearch.h"
#include "sx/programs/mxprograms.h"

namespace zolm {
namespace {

// Only ASCII letters are changed.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// 1-based position of what in name without regard to case; 0 when absent.
std::size_t find_nocase(std::string_view name, std::string_view what) {
    // The loop stops once what no longer fits; an empty what matches at position 1.
    for (std::size_t i = 0; i + what.size() <= name.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < what.size() && same; ++k) same = upper(name[i + k]) == upper(what[k]);
        if (same) return i + 1;
    }
    return 0;
}

// A program file name holds "ZOLM", the two-character code, the group
// digit and ".OVL": the type stands at position 8.
constexpr std::size_t kTypeAt = 8;

}  // namespace

ProgramScan scan_program_directory(std::string_view dir, int capacity) {
    ProgramScan scan;
    // Indexed by group digit 1 to 8; slot 0 stays unused.
    std::array<bool, 9> group_there{};
    // The hosts are installed without a type; a name with ".EXE" counts too.
    for (std::string_view pattern : {"ZOLMGRP?.EXE", "ZOLMGRP?"}) {
        for (const kit::DirEntry& e : kit::find_files(std::string(dir) + std::string(pattern))) {
            const std::size_t at = find_nocase(e.name, "ZOLMGRP");
            // The digit is the character right after the seven letters of "ZOLMGRP": in
            // "ZOLMGRP3.EXE" it is '3'. Names too short to have that character are skipped.
            if (at == 0 || at - 1 + 7 >= e.name.size()) continue;
            const char digit = e.name[at - 1 + 7];
            if (digit >= '1' && digit <= '8') group_there[static_cast<std::size_t>(digit - '0')] = true;
        }
    }
    // With no host at all, the scan is returned empty, with count 0.
    if (std::none_of(group_there.begin(), group_there.end(), [](bool b) { return b; })) return scan;

    scan.pattern = std::string(dir) + "ZOLM???.OVL";
    for (const kit::DirEntry& e : kit::find_files(scan.pattern)) {
        const std::size_t p = find_nocase(e.name, ".OVL");
        if (p != kTypeAt) {
            // The pattern lets "?" stand for nothing: "zolm1.ovl" holds no
            // code and group.
            scan.found = e.name;
            // For "ZOLM1.OVL", ".OVL" stands at 6, so NF1 is 3 and NF2 is 5.
            scan.nf1 = static_cast<int>(p) - 3;
            scan.nf2 = static_cast<int>(p) - 1;
            scan.count = -1;
            scan.table.clear();
            return scan;
        }
        // In "ZOLMXA3.OVL", p is 8, so the code is the characters at 0-based 4 and 5 ("XA") and
        // the digit is the one at 6 ('3').
        const char digit = e.name[p - 2];
        if (digit < '1' || digit > '8') continue;
        // Overlays beyond capacity are dropped without notice.
        if (static_cast<int>(scan.table.size()) >= capacity) continue;
        if (!group_there[static_cast<std::size_t>(digit - '0')]) continue;
        scan.table.push_back({upper(e.name[p - 4]), upper(e.name[p - 3]), digit});
    }
    scan.count = static_cast<int>(scan.table.size());
    return scan;
}

void MXONLINE(std::span<InstalledEntry> table, std::int16_t capacity, std::int16_t& count) {
    // Clamped to the table's size so that the copy below cannot run past its end.
    const int cap = std::clamp<int>(capacity, 0, static_cast<int>(table.size()));
    const ProgramScan scan = scan_program_directory(trimmed(pcstuff().PGMPATH), cap);
    if (scan.count < 0) {
        char nums[16];
        // Each number is clamped to -9..99 so that it fits its two-column field.
        std::snprintf(nums, sizeof nums, "%2d%2d", std::clamp(scan.nf1, -9, 99), std::clamp(scan.nf2, -9, 99));
        console_line("ZOLMPATH =" + scan.pattern);
        console_line("FILFND  =" + scan.found);
        console_line(std::string("NF1,NF2 =") + nums);
        console_line("---- Fatal ZOLM Error ----");
        console_line("Press any key to continue...");
        console_wait_key();
        count = -1;
        return;
    }
    // Only the found entries are written; the rest of the table is left as it was.
    std::copy(scan.table.begin(), scan.table.end(), table.begin());
    count = static_cast<std::int16_t>(scan.count);
}

}  // namespace zolm
