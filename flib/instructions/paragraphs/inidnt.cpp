/*
 * Finds which paragraph comes next for a program, and runs the readers of the standard paragraphs
 * it meets on the way. On the first reading (end_required) it only searches the held text for the
 * program's own paragraph names and takes the earliest. Otherwise LODBUF gives each paragraph's
 * first word, which is matched against the program's names first and then against kGroup6. Matches
 * in kGroup6 come back as negative codes, and GROUP, CATEG, VARIABLE and CONTROL are read on the
 * spot. An unknown word is reported with the names that may be used, and either the next word is
 * read or the code becomes the fall-back.
 */
#include "flib/instructions/paragraphs/inidnt.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "flib/instructions/paragraphs/incont.h"
#include "flib/instructions/paragraphs/ingrp.h"
#include "flib/instructions/paragraphs/invar_program.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/lodbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

// INIDNT's standard paragraphs; entry k is reported as -k.
constexpr std::string_view kGroup6[] = {"TRAN", "PRIN", "SAVE", "PLOT", "INP", "END",
                                        "GR",   "CAT",  "VAR",  "CONT", "FIN"};

// The keyword's characters before its first blank, at most most of them,
// agree with the name's first characters in either case.
bool inidnt_keyword_matches(const Name8& keyword, const Name8& name, std::size_t most) {
    // k counts the keyword characters compared, and it stops at a blank, a NUL or most. An empty
    // keyword gives k = 0 and never matches. With most = 4, "GR" matches "GROUP" on two
    // characters, and "CATEGORY" is compared only as "CATE".
    std::size_t k = 0;
    for (; k < most && keyword[k] != ' ' && keyword[k] != '\0'; ++k) {
        if (std::toupper(static_cast<unsigned char>(keyword[k])) != std::toupper(static_cast<unsigned char>(name[k])))
            return false;
    }
    return k > 0;
}

// The program has sized its workspace: one of its own arrays exists.
bool inidnt_program_arrays_sized() {
    // Workspace arrays 1..kProgramArrays are the program's own; any one with a size above zero
    // counts.
    for (std::int32_t j = 1; j <= kProgramArrays; ++j) {
        if (ws::size(j) > 0) return true;
    }
    return false;
}

}  // namespace

void INIDNT(std::int32_t& code, std::span<const Name8> names, std::span<const std::int32_t> group_list,
            std::int32_t& cunit, std::int32_t& vstat) {
    const auto count = static_cast<std::int32_t>(names.size());
    std::int32_t fallback = kIdEnd;
    // The loop runs to the end, so the last entry that matches END on its first three characters
    // gives the fall-back.
    for (std::int32_t i = 0; i < count; ++i) {
        if (inidnt_keyword_matches(names[static_cast<std::size_t>(i)], name8("END"), 3)) fallback = i + 1;
    }
    code = fallback;
    const auto& c = ctlrdr();
    for (;;) {
        if (probop().end_required) {
            // First reading: the program's paragraph that comes first in
            // the text held (the later name on a tie).
            const std::int32_t start = problm().status == 1 ? 1 : std::max(c.resume, 1);
            std::int32_t best = 0;
            for (std::int32_t i = 0; i < count; ++i) {
                std::int32_t p = start, st = 0;
                GETSTR(p, names[static_cast<std::size_t>(i)], st);
                // A name counts only when GETSTR finds it (st == 0) inside the held characters.
                // Using <= rather than < lets a later name take a tie.
                if (st == 0 && p <= c.nchar && (best == 0 || p <= best)) {
                    best = p;
                    code = i + 1;
                }
            }
            // The search returns even when nothing is found, leaving the fall-back code.
            return;
        }
        if (probop().echo) {
            LINUP(1, 0);
            listing_line("");
        }
        for (;;) {
            Name8 first;
            LODBUF(first);
            if (name_view(first).empty()) {
                code = kIdInput;
                return;
            }
            for (std::int32_t i = 0; i < count; ++i) {
                // The program's own names are tried before the standard ones, so one of them wins
                // over a standard paragraph with the same first four characters.
                if (inidnt_keyword_matches(names[static_cast<std::size_t>(i)], first, 4)) {
                    code = i + 1;
                    return;
                }
            }
            std::int32_t k = 0;
            // The first match in kGroup6 order is kept, and the k == 0 test stops the search
            // there. Entry j is reported as -(j + 1).
            for (std::size_t j = 0; j < std::size(kGroup6) && k == 0; ++j) {
                if (inidnt_keyword_matches(name8(kGroup6[j]), first, 4)) k = static_cast<std::int32_t>(j + 1);
            }
            if (k != 0) {
                code = -k;
                if (code == kIdGroup || code == kIdCateg) {
                    std::int32_t error = 0;
                    // GETCCM's error is kept only in a local, so INIDNT passes no group error on
                    // to its caller.
                    GETCCM(problm().ntotal, 0, error, group_list);
                } else if (code == kIdVariable) {
                    INVAR(vstat, cunit);
                } else if (code == kIdControl) {
                    INCONT();
                    // When CONTROL comes before any program array is sized, break leaves the inner
                    // loop, and the outer loop reads the next paragraph in place of returning.
                    if (!inidnt_program_arrays_sized()) break;
                }
                return;
            }
            const bool ended = probop().end_of_instructions;
            // An almost empty buffer before the end of the instructions is taken as the start of a
            // new problem.
            if (c.nchar <= 1 && !ended) {
                LINUP(5, 0);
                listing_line("");
                new_problem_message();
                code = kIdInput;
                return;
            }
            // The lines reserved are the names in rows of five, plus a blank line, the error line
            // and the heading. For 7 names that is (7 + 4) / 5 + 3 = 5.
            LINUP((count + 4) / 5 + 3, 0);
            listing_line("");
            listing_line(" ***  ERROR  *** PARAGRAPH " + std::string(name_view(first)) + " CANNOT BE RECOGNIZED.");
            const std::string indent(17, ' ');
            listing_line(indent + "THE FOLLOWING PARAGRAPHS MAY BE USED AT THIS POINT:");
            std::string line;
            for (std::int32_t i = 0; i < count; ++i) {
                // Each name is written at its full eight characters after a blank, and a row is
                // flushed after every fifth name and after the last.
                line += " " + std::string(names[static_cast<std::size_t>(i)].data(), 8);
                if ((i + 1) % 5 == 0 || i + 1 == count) {
                    listing_line(indent + line);
                    line.clear();
                }
            }
            GETSER(kError);
            // Unless the instructions have ended or iuserr(0) returns something other than 1, the
            // inner loop reads the next paragraph's first word.
            if (ended || services().instructions.iuserr(0) != 1) {
                code = fallback;
                return;
            }
        }
    }
}

}  // namespace zolm
