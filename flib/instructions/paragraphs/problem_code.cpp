/*
 * Reads the program code and the input type out of shared records, and completes data-file names
 * through FNEXPAND using the configuration's defaults.
 */
#include "flib/instructions/paragraphs/problem_code.h"

#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"

namespace zolm {

std::string program_code() {
    const auto c = pcunits().program_code();
    return std::string(c.begin(), c.end());
}

bool code_in(std::string_view list) {
    const std::string code = program_code();
    // Steps two characters at a time, so the list "XFAB" matches XF or AB but not FA; a trailing
    // odd character is never compared.
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
        if (list.substr(i, 2) == code) return true;
    }
    return false;
}

std::string input_type() {
    const auto& t = inchar().text;
    return std::string(t.begin() + 60, t.begin() + 64);
}

void set_input_type(std::string_view s) {
    auto& t = inchar().text;
    for (std::size_t i = 0; i < 4; ++i) t[60 + i] = i < s.size() ? s[i] : ' ';
}

bool complete_data_name(std::string_view typed, std::string& result) {
    // A name that gives its own drive or directory is used as written.
    if (typed.find_first_of(":/\\") != std::string_view::npos) return FNEXPAND(typed, "", result);
    std::string defaults = trimmed(pcstufx().DATPATH);
    // Adds '/' only when the trimmed directory is not empty and lacks a trailing separator, so the
    // type follows straight after it.
    if (!defaults.empty() && defaults.back() != '/' && defaults.back() != '\\') defaults += '/';
    defaults += trimmed(pcstufx().DATTYPE);
    return FNEXPAND(typed, defaults, result);
}

}  // namespace zolm
