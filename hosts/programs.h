// The statistical programs and the hosts that run them, as listed in
// hosts/programs.def: the hosts' dispatch and every listing of the programs
// read them here.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace zolm::hosts {

// One program of the table.
struct ProgramDef {
    std::string_view code;  // program code, "XA"
    int group;              // group digit of its host
    std::string_view host;  // host executable that runs it, "ZOLMGRP4"
    std::string_view file;  // program file the host loads, "ZOLMXA4.OVL"
};

// One host executable of the table.
struct HostDef {
    std::string_view name;      // executable name in messages, "ZOLMGRP1"
    int group;                  // group digit of its program files
    bool fold_case;             // group 1 upper-cases the code first
    std::string_view bug_name;  // host named in "Program Bug: ..."
    bool dmpc;                  // the reduced data-manager host
};

namespace program_table {

inline constexpr std::array kPrograms = {
#define ZOLM_HOST_ROW(name, group, fold_case, bug_name, dmpc)
#define ZOLM_PROGRAM_ROW(code, group, host, file) ProgramDef{code, group, host, file},
#include "hosts/programs.def"
#undef ZOLM_HOST_ROW
#undef ZOLM_PROGRAM_ROW
};

// Where HOST's rows start in the table and how many follow in a row.
constexpr std::size_t first_row(std::string_view host) {
    std::size_t i = 0;
    while (i < kPrograms.size() && kPrograms[i].host != host) ++i;
    return i;
}
constexpr std::size_t row_count(std::string_view host) {
    std::size_t n = 0;
    for (std::size_t i = first_row(host); i < kPrograms.size() && kPrograms[i].host == host; ++i) ++n;
    return n;
}

inline constexpr std::array kHosts = {
#define ZOLM_HOST_ROW(name, group, fold_case, bug_name, dmpc) HostDef{name, group, fold_case, bug_name, dmpc},
#define ZOLM_PROGRAM_ROW(code, group, host, file)
#include "hosts/programs.def"
#undef ZOLM_HOST_ROW
#undef ZOLM_PROGRAM_ROW
};

constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace program_table

// Every program, each host's programs together in test order.
constexpr std::span<const ProgramDef> programs() { return program_table::kPrograms; }

// Every host executable.
constexpr std::span<const HostDef> hosts() { return program_table::kHosts; }

// The programs of HOST in test order.
constexpr std::span<const ProgramDef> programs_of(const HostDef& host) {
    return programs().subspan(program_table::first_row(host.name), program_table::row_count(host.name));
}

// The host executable NAME in any case ("zolmgrp1"); nullptr for others.
constexpr const HostDef* find_host(std::string_view name) {
    for (const HostDef& h : hosts()) {
        if (name.size() != h.name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size(); ++i) same = same && program_table::ascii_upper(name[i]) == h.name[i];
        if (same) return &h;
    }
    return nullptr;
}

// The program CODE of HOST, compared exactly; nullptr when HOST does not
// run it.
constexpr const ProgramDef* find_program(const HostDef& host, std::string_view code) {
    for (const ProgramDef& p : programs_of(host))
        if (p.code == code) return &p;
    return nullptr;
}

namespace program_table {

// A host's rows stand together, its programs carry its group digit, and no
// program names a host the table lacks or comes twice in one host.
constexpr bool consistent() {
    std::size_t rows = 0;
    for (const HostDef& h : hosts()) {
        rows += programs_of(h).size();
        for (const ProgramDef& p : programs_of(h))
            if (p.group != h.group || find_program(h, p.code) != &p) return false;
    }
    return rows == kPrograms.size();
}
static_assert(consistent(), "programs.def: a host's rows stand together, carry its group and name a code once");

}  // namespace program_table

}  // namespace zolm::hosts
