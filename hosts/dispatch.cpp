#include "hosts/dispatch.h"

#include <array>
#include <cctype>

#include "flib/runtime/hooks.h"
#include "flib/runtime/messages.h"
#include "flib/runtime/pcconsole.h"
#include "flib/runtime/pcstuff.h"
#include "platform/overlay/overlay.h"

namespace zolm::hosts {

namespace {

using namespace std::string_view_literals;

constexpr std::array kGroup1 = {"ZA"sv, "XD"sv, "XE"sv, "XH"sv, "XJ"sv, "XT"sv, "XW"sv, "YK"sv, "XK"sv, "YN"sv};
constexpr std::array kGroup2 = {"XL"sv, "YP"sv, "XP"sv, "YL"sv, "YM"sv, "YS"sv};
constexpr std::array kGroup3 = {"ZB"sv, "YF"sv, "YG"sv, "YH"sv, "YJ"sv, "XF"sv, "XG"sv, "XQ"sv,
                                "XR"sv, "XS"sv, "ZC"sv, "XY"sv, "XZ"sv, "YU"sv, "ZG"sv};
constexpr std::array kGroup4 = {"XA"sv};
constexpr std::array kGroup5 = {"ZD"sv, "YW"sv, "XB"sv};
constexpr std::array kGroup6 = {"XU"sv, "YQ"sv, "YR"sv, "YT"sv, "XM"sv, "YE"sv};
constexpr std::array kGroup7 = {"YD"sv};
// Group 8 runs its own three programs only; codes of group 2 are refused
// like any other code that is not in its list.
constexpr std::array kGroup8 = {"YA"sv, "XN"sv, "YB"sv};

const std::array<HostDef, 9> kHosts = {{
    {"ZOLMGRP1", 1, kGroup1, true, "ZOLMGRP1", false},
    {"ZOLMGRP2", 2, kGroup2, false, "ZOLMGRP2", false},
    {"ZOLMGRP3", 3, kGroup3, false, "ZOLMGRP3", false},
    {"ZOLMGRP4", 4, kGroup4, false, "ZOLMGRP4", false},
    {"ZOLMGRP5", 5, kGroup5, false, "ZOLMGRP5", false},
    {"ZOLMGRP6", 6, kGroup6, false, "ZOLMGRP6", false},
    {"ZOLMGRP7", 7, kGroup7, false, "ZOLMGRP7", false},
    {"ZOLMGRP8", 8, kGroup8, false, "ZOLMGRP8", false},
    {"ZOLMDMPC", 4, kGroup4, false, "ZOLMGRP4", true},
}};

}  // namespace

const HostDef* find_host(std::string_view name) {
    for (const auto& h : kHosts) {
        if (name.size() != h.name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size(); ++i)
            same = same && std::toupper(static_cast<unsigned char>(name[i])) == h.name[i];
        if (same) return &h;
    }
    return nullptr;
}

std::string program_file_name(const HostDef& host, std::string_view code) {
    if (host.dmpc) return "ZOLMDMPC1.OVL";
    return "ZOLM" + std::string(code) + std::to_string(host.group) + ".OVL";
}

int find_code(const HostDef& host, std::string_view code) {
    for (std::size_t i = 0; i < host.codes.size(); ++i)
        if (host.codes[i] == code) return static_cast<int>(i);
    return -1;
}

void PCRUNPGM(const HostDef& host, std::int32_t& status) {
    status = 0;
    std::string code(pcstuff().PGMID.data(), 2);
    if (host.fold_case)
        for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const int at = find_code(host, code);
    if (at < 0) {
        console_print("Program Bug: " + std::string(host.bug_name) + " cannot run program " + code);
        status = 4;
        return;
    }
    auto result = overlay::CallProgramEntry(overlay::ExecutableDirectory(), program_file_name(host, code));
    if (result.status != 0) {
        console_print(result.message);
        status = 4;
        return;
    }
    if (host.dmpc) {
        std::int32_t answer = 1;
        IUSERR(answer, 0);
        if (answer == 0) status = 1;
    }
}

std::int32_t command_line_level(std::string_view args) {
    auto start = args.find_first_not_of(" ,");
    if (start == std::string_view::npos) return 1;
    auto end = args.find_first_of(" ,", start);
    std::string_view word = args.substr(start, end == std::string_view::npos ? end : end - start);
    word = word.substr(0, 10);
    std::int32_t level = 1;
    if (word.find("/d") != std::string_view::npos || word.find("/D") != std::string_view::npos) level = 4;
    if (word.find("/t") != std::string_view::npos || word.find("/T") != std::string_view::npos) level = 2;
    return level;
}

}  // namespace zolm::hosts
