// PLINF5: loads the next problem, processes the CONTROL blocks ahead of it
// and reads its PROBLEM, PLOT and PRINT settings.
#include <algorithm>
#include <string>
#include <vector>

#include "flib/instructions/paragraphs/inctrl.h"
#include "flib/instructions/paragraphs/inprint.h"
#include "flib/instructions/paragraphs/plinfg.h"
#include "flib/instructions/paragraphs/plinfo.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/paragraphs/problem_code.h"
#include "flib/instructions/reader/lodbuf.h"
#include "flib/instructions/reader/paragraph_commands.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/services.h"
#include "flib/runtime/run/stopit.h"
#include "platform/kit/base/trim.h"

namespace zolm {

namespace {

// At debug level above 2 this lists LENGTH, LEXICN and the index and size of each JPCZAP array.
// Separately, whenever LENGTH exceeds LEXICN by fewer than 500 words, every nonzero JPCZAP array
// is resized to zero. For example, LENGTH 10000 and LEXICN 9700 leave 300 words, so the arrays are
// emptied.
void debug_entry() {
    const auto& d = memdir();
    if (pcunits().ndebug() > 2) {
        listing_line(" Start of PLINF5:  LENGTH, LEXICN =" + fmt_i(d.LENGTH, 8) + fmt_i(d.LEXICN, 8));
        for (std::size_t k = 0; k < pczap().JPCZAP.size(); ++k) {
            const std::int32_t j = pczap().JPCZAP[k];
            std::string line = " JPCZAP(" + std::to_string(k + 1);
            if (j == 0) {
                line += ") = 0";
            } else {
                line += ") =" + fmt_i(j, 4) + "  SIZE() =" + fmt_i(ws::size(j), 6);
            }
            listing_line(line);
        }
        if (d.LENGTH - d.LEXICN >= 500) listing_line(" More than 500 words -- NOT Zapping arrays");
    }
    if (d.LENGTH - d.LEXICN < 500) {
        for (const std::int32_t j : pczap().JPCZAP) {
            if (j != 0) ws::resize(j, 0);
        }
    }
}

// Marked noreturn: it ends through STOPIT, so its callers never continue past it.
[[noreturn]] void no_more() {
    listing_line("");
    listing_line(" NO MORE CONTROL LANGUAGE.");
    STOPIT("PLINF5", 0);
}

// echo_units is held negative only while LODBUF loads the next problem; afterwards its magnitude
// is restored as a positive value.
void load() {
    echo_units() = -std::abs(echo_units());
    Name8 first;
    LODBUF(first);
    echo_units() = std::abs(echo_units());
}

// The first word of the stored problem is END.
bool only_end() {
    // Reads at most nchar characters, skipping blanks, slashes and tabs until a word begins. It
    // uppercases up to three of its characters and stops at three or at the first separator. For
    // example, " /end" gives "END", and so does "ENDX". The answer is true only if npara is at
    // most 1.
    const auto& b = pbuf();
    const std::int32_t n = std::min<std::int32_t>(ctlrdr().nchar, static_cast<std::int32_t>(b.text.size()));
    std::string s;
    for (std::int32_t i = 0; i < n; ++i) {
        const char c = b.text[static_cast<std::size_t>(i)];
        if (c == ' ' || c == '/' || c == '\t') {
            if (!s.empty()) break;
            continue;
        }
        s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (s.size() == 3) break;
    }
    return s == "END" && ctlrdr().npara <= 1;
}

void store_title(const std::string& title) {
    std::vector<Name8> t(20, name8(""));
    // Packs up to 160 characters into 20 eight-character names: character i goes to name i/8 at
    // place i%8. For example, character 17 goes to name 2, place 1.
    for (std::size_t i = 0; i < title.size() && i < 160; ++i) t[i / 8][i % 8] = title[i];
    ws::assign(ws::TITL, t);
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(title.size(), 160));
    // Counts the eight-character words the title fills, rounded up: a 20-character title gives
    // (20+7)/8 = 3.
    pcunits().title_units() = (n + 7) / 8;
}

}  // namespace

void PLINF5() {
    auto& u = pcunits();
    auto& pr = problm();
    debug_entry();
    probop().news = false;
    // A later problem whose DATA input (kind 1) comes from the control unit has no instructions
    // after it, so the run stops here as it does at the end of the instructions.
    if (probop().end_of_instructions ||
        (u.problem_count() > 0 && pr.input_unit == control_unit() && input_type() == "DATA" && pr.input_kind == 1)) {
        no_more();
    }
    if (interactive()) u.page_lines() = 0;
    if (u.print_level() > 1) {
        LINUP(3, 0);
        listing_line("");
        listing_line(" PROGRAM INSTRUCTIONS");
        listing_line("  ");
    }
    std::optional<std::string> title;
    ParaReader prob("PROB");
    bool title_in_prob = false;
    // Each pass loads one problem. A reset returns and a following block reloads. A PROBLEM or
    // INPUT paragraph ends the search, FINISH stops the run, and a problem holding only END is
    // skipped.
    for (;;) {
        load();
        const ControlBlock cb = read_control_block();
        if (cb == ControlBlock::reset) return;
        if (cb == ControlBlock::next_block) continue;
        prob = ParaReader("PROB");
        // TITLE is taken from PROBLEM first and from INPUT only when PROBLEM gave none;
        // title_in_prob records which paragraph supplied it.
        title = read_text(prob, "TIT", 160);
        title_in_prob = title.has_value();
        ParaReader inp("INP");
        if (!title) title = read_text(inp, "TIT", 160);
        if (prob.present() || inp.present()) break;
        if (para_present("FINISH")) no_more();
        if (only_end()) continue;
        if (u.problem_count() > 0) {
            pr.status = 2;
            // After the first problem, one with neither PROBLEM nor INPUT gets status 2. With
            // subproblems it returns quietly; otherwise it is an error, after which an interactive
            // run loads again and a batch run returns.
            if (probop().subproblems) return;
            LINUP(4, 0);
            GETSEM(kError,
                   "/ NO INPUT PARAGRAPH WAS SPECIFIED.  SUBPROBLEMS AS REPEATED SUBSETS OF PARAGRAPHS "
                   "WITHOUT AN INPUT PARAGRAPH ARE NOT PERMITTED IN THIS PROGRAM.//");
            if (interactive()) continue;
            return;
        }
        // The first problem goes ahead even with neither paragraph.
        break;
    }
    // A new problem.
    if (pr.scratch_unit > 0) {
        // A scratch unit left by the previous problem is closed if open and then cleared, so the
        // new problem starts with none.
        bool open = false;
        FLQUOP(pr.scratch_unit, open);
        if (open) FLCLOS(pr.scratch_unit);
        pr.scratch_unit = 0;
    }
    tranbk().nselect = 0;
    // With no TITLE given, the saved label stands in, trimmed at the right.
    if (!title) {
        const auto& l = probch().save_label;
        title = std::string(l.begin(), l.end());
        title->resize(kit::trim_right(*title).size());
    }
    store_title(*title);
    pr.status = 1;
    ++u.problem_count();
    if (prob.present()) {
        // The PROBLEM paragraph is still the one located last when its
        // TITLE was read; otherwise it is located again.
        if (title_in_prob) {
            read_run_settings(prob, false, false);
        } else {
            ParaReader again("PROB");
            read_run_settings(again, false, false);
        }
        prob.finish();
    }
    // The line size is kept from before PLOT and PRINT so that a change made by them can be
    // detected at the end.
    const std::int32_t line_size = u.line_size();
    PLINFG(name8("PLOT"));
    // Only the first problem of an interactive run clears these flags and forces an 80-column
    // line.
    if (interactive() && u.problem_count() == 1) {
        probop().vnames = probop().gnames = probop().vuse = false;
        u.line_size() = 80;
    }
    read_print_paragraph();
    settle_page_size("/ PAGESIZE LESS THAN TEN WAS RESET TO TEN.//");
    // Recomputes echo_units from the new line size: a 132 line gives min(118,160)/8 = 14, and a
    // 200 line gives 160/8 = 20.
    if (u.line_size() != line_size) echo_units() = std::min(u.line_size() - 14, 160) / 8;
}

}  // namespace zolm
