/*
 * Decides what follows an error in a problem, using the highest error level kept in
 * ctlerr().highest: zero means no error, a positive value is a level to act on, and a negative one
 * means the problem is already being skipped. IUSERR looks up an action by run kind, level and
 * ERRLEV through iuserr_action, then goes on, asks at the keyboard through INQUIR, skips the
 * problem or stops the run. GETSER raises the level as errors are found. LREADI reads one input
 * record into 8-character items for the answers.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/services.h"
#include "flib/runtime/run/stopit.h"
#include "platform/units/format.h"
#include "platform/units/units.h"

namespace zolm {

namespace {

// Actions by run kind (interactive first), level 1..4 and ERRLEV 1..5.
constexpr std::int32_t kActions[2][4][5] = {
    {{1, 2, 2, 2, 3}, {1, 2, 2, 2, 3}, {3, 3, 3, 3, 3}, {4, 4, 4, 4, 4}},
    {{1, 1, 1, 4, 3}, {1, 1, 4, 4, 3}, {3, 4, 4, 4, 3}, {4, 4, 4, 4, 4}},
};

// INQUIR cuts or pads this to the width it is given (40 from IUSERR) before adding the answer
// hint.
constexpr std::string_view kQuestion = "                Proceed with execution ?";
constexpr std::int32_t kInputUnit = 5;
// Ten 8-character items make the 80-character answer line.
constexpr std::int32_t kLineItems = 10;

// Reads a keyboard line as 80 characters; false at the end of input or on
// a read error. Where the instructions come from a file on the input unit
// the person answers at the keyboard: no line of the file is an answer.
bool read_answer(std::string& line) {
    // An input unit with a file name means the instructions come from that file, so the answer is
    // taken from the keyboard instead.
    if (!run_units().file_name(kInputUnit).empty()) {
        auto typed = services().runtime.keyboard_line();
        if (!typed) return false;
        // Cut to 80 and blank-padded, so the line has the same length as one read through LREADI.
        line = typed->substr(0, 8 * kLineItems);
        line.resize(8 * kLineItems, ' ');
        return true;
    }
    std::array<char, 8 * kLineItems> items{};
    std::int32_t status = 0;
    LREADI(kInputUnit, items, kLineItems, status);
    line.assign(items.data(), items.size());
    // LREADI gives -1 at the end of input and 1 on a bad read; only 0 counts as an answer.
    return status == 0;
}

// Writes the skip message and hands back answer 0. Negating the level makes every later IUSERR
// call return 0 at once, and GETSER leaves a negative level as it is.
void skip_problem(std::int32_t& answer) {
    auto& u = pcunits();
    auto& h = ctlerr().highest;
    const bool sub = services().listing.subproblem();
    listing_line("");
    listing_line(std::string(" * * * BECAUSE OF AN ERROR, ABOVE, THIS") + (sub ? " SUB" : "    ") +
                 "PROBLEM WILL BE SKIPPED.");
    // Both lines are written directly, so they are counted here rather than by the buffer's
    // writer.
    u.page_lines() += 2;
    if (QINTER()) {
        services().runtime.screen_write(".. hit RETURN to continue ");
        std::string line;
        read_answer(line);
        // The page line count starts again from zero after the wait for RETURN.
        u.page_lines() = 0;
    }
    answer = 0;
    h = -h;
}

[[noreturn]] void stop_for(std::int32_t h) {
    LINUP(4, 0);
    listing_line("");
    listing_line(" SEE ERROR MESSAGE ABOVE.");
    // Under strict ERRLEV, levels below 2 can stop the run, and the note says why.
    if (pcunits().errlev() == 4 && h < 2) {
        listing_line("");
        listing_line(" NOTE:  ERRLEV IS STRICT");
    }
    if (h >= 4) listing_line(" THIS IS AN INTERNAL FAILURE.  PLEASE REPORT IT, WITH THIS LISTING, TO ZOLM SUPPORT.");
    // stop_run does not return, as the [[noreturn]] attribute requires.
    stop_run("IUSERR", h);
}

}  // namespace

// Clamping keeps any level or ERRLEV inside the table. For example, a batch run at level 2 with
// ERRLEV 3 reads kActions[1][1][2] = 4. A value outside 1..4 would give go_on.
Action iuserr_action(bool interactive, std::int32_t level, std::int32_t errlev) {
    const auto l = static_cast<std::size_t>(std::clamp(level, 1, 4) - 1);
    const auto e = static_cast<std::size_t>(std::clamp(errlev, 1, 5) - 1);
    const std::int32_t a = kActions[interactive ? 0 : 1][l][e];
    return a >= 1 && a <= 4 ? static_cast<Action>(a) : Action::go_on;
}

void IUSERR(std::int32_t& answer, std::int32_t mode) {
    auto& h = ctlerr().highest;
    if (h < 0) {
        answer = 0;
        return;
    }
    if (h == 0) {
        answer = 1;
        return;
    }
    // Levels above 4 are treated as 4.
    switch (iuserr_action(QINTER(), std::min(h, 4), pcunits().errlev())) {
        case Action::go_on:
            answer = 1;
            h = 0;
            return;
        case Action::ask: {
            std::int32_t reply = 0;
            // The preset is 1, so a batch run, where INQUIR does not ask, goes on. Mode 0 offers
            // Y/N; any other mode offers Y/N/H.
            INQUIR(reply, kQuestion, 40, 1, mode == 0 ? 2 : 3);
            if (reply == 1) {
                answer = 1;
                h = 0;
            } else if (reply == -1) {
                skip_problem(answer);
            } else {
                answer = -1;
            }
            return;
        }
        case Action::skip:
            skip_problem(answer);
            return;
        case Action::stop:
            stop_for(h);
    }
}

void GETSER(std::int32_t level) {
    auto& h = ctlerr().highest;
    // The level only rises and is capped at 4, and it is left alone while the problem is being
    // skipped. run_highest keeps the run's maximum even then.
    if (h >= 0) h = std::min(std::max(h, level), 4);
    ctlerr().run_highest = std::max(ctlerr().run_highest, std::min(level, 4));
    if (level >= 4) stop_run("GETSER", 1);
}

void INQUIR(std::int32_t& reply, std::string_view question, std::int32_t width, std::int32_t preset,
            std::int32_t hint) {
    reply = preset;
    auto& h = services().runtime;
    if (!QINTER()) return;
    LINUP(2, 0);
    // A hint of plus or minus 2 offers Y/N; every other hint offers Y/N/H.
    const std::string_view hint_text = (hint < 0 ? -hint : hint) == 2 ? " (Y/N)  " : " (Y/N/H)";
    std::string prompt(question.substr(0, static_cast<std::size_t>(std::clamp(width, 0, 60))));
    prompt.resize(static_cast<std::size_t>(std::clamp(width, 0, 60)), ' ');
    prompt += hint_text;
    prompt += '\x10';
    for (;;) {
        h.screen_write(prompt);
        std::string line;
        // At the end of input nobody can answer: the preset stands.
        if (!read_answer(line)) break;
        std::int32_t done = 0;
        BSYSTM(line, done);
        // When BSYSTM takes the line (done not 0), the question is shown again.
        if (done != 0) continue;
        const char c = line.empty() ? ' ' : line[0];
        if (c == 'Y' || c == 'y') {
            reply = 1;
            break;
        }
        if (c == 'N' || c == 'n') {
            reply = -1;
            break;
        }
        // A blank answer keeps the preset only when the hint is 0 or negative.
        if (hint <= 0 && line.find_first_not_of(' ') == std::string::npos) {
            reply = preset;
            break;
        }
        // With Y/N/H, any other answer gives 0; with Y/N the loop asks again.
        if (hint_text == " (Y/N/H)") {
            reply = 0;
            break;
        }
    }
    pcunits().page_lines() = 0;
}

void LREADI(std::int32_t unit, std::span<char> items, std::int32_t count, std::int32_t& status) {
    const std::size_t n = static_cast<std::size_t>(std::max(count, 0));
    // Only whole items that fit both the span and count are used. For example, an 80-character
    // span with count 12 gives 10 items, and all 80 characters are blanked.
    const std::size_t size = std::min(items.size() / 8, n) * 8;
    std::fill(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(size), ' ');
    auto line = services().runtime.read_record(unit);
    if (!line) {
        status = -1;
        return;
    }
    // The run-time line layout (ten 8-character items for an 80-character
    // line); plain 8-character items when it has not been built.
    const auto& layout = inchar().text;
    // The first 20 characters of the run-time layout are used as the format. A blank or
    // uncompilable layout falls back to (10A8).
    std::string text(layout.data(), 20);
    units::Format format;
    if (text.find_first_not_of(' ') == std::string::npos || units::compile_format(text, format) != 0) {
        units::compile_format("(10A8)", format);
    }
    std::vector<std::string> values(size / 8);
    std::vector<units::InItem> targets;
    for (auto& v : values) targets.emplace_back(&v);
    // On a conversion failure the items stay blank and status is 1.
    if (units::read_internal(std::string_view(*line), format, targets) > 0) {
        status = 1;
        return;
    }
    for (std::size_t k = 0; k < values.size(); ++k) {
        const std::string& v = values[k];
        // Each value fills at most 8 characters of its item; a shorter value leaves the rest
        // blank.
        for (std::size_t j = 0; j < 8 && j < v.size(); ++j) items[k * 8 + j] = v[j];
    }
    status = 0;
}

}  // namespace zolm
