#include "flib/outplots/pltprt.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "flib/outplots/plot_hooks.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/pcconsole.h"
#include "flib/runtime/run/pcfiles.h"
#include "platform/kit/base/trim.h"

namespace zolm {

namespace {

// A line of a plot as the side-by-side layout writes it: NX + 12 characters.
std::string full_line(const PlotArray& f, std::int64_t line) {
    const std::int64_t w = std::min<std::int64_t>(static_cast<std::int64_t>(f.I(9)) + 12,
                                                  static_cast<std::int64_t>(f.I(4)) * chars_per_word());
    return image_chars(f, line, 1, w);
}

// Words lo..hi of an image line, without its trailing words of blanks.
std::string word_run(const PlotArray& f, std::int64_t line, std::int64_t lo, std::int64_t hi) {
    const std::int64_t p = chars_per_word();
    std::string s = image_chars(f, line, (lo - 1) * p + 1, hi * p);
    while (s.size() >= static_cast<std::size_t>(p) &&
           s.find_first_not_of(' ', s.size() - static_cast<std::size_t>(p)) == std::string::npos)
        s.resize(s.size() - static_cast<std::size_t>(p));
    return s;
}

void print_line(const std::string& text) {
    LINUP(1, 0);
    listing_line(" " + text);
}

bool failed_message(const PlotArray& f) {
    const std::int32_t k = f.I(1);
    const char* first = nullptr;
    if (k == -1) first = " DATA TO BE PLOTTED ON HORIZONTAL AXIS HAVE ZERO RANGE.";
    else if (k == -2) first = " DATA TO BE PLOTTED ON VERTICAL AXIS HAVE ZERO RANGE. ";
    else if (k == kNoHorizontalValues) first = " ALL DATA TO BE PLOTTED ON HORIZONTAL AXIS ARE MISSING.";
    else if (k == kNoVerticalValues) first = " ALL DATA TO BE PLOTTED ON VERTICAL AXIS ARE MISSING.";
    else if (k == 0) first = " NOT ENOUGH ROOM IN MEMORY FOR THE PLOT IMAGE.       ";
    if (first == nullptr) return false;
    LINUP(3, 0);
    listing_line(first);
    listing_line(" PLOT CAN NOT BE PRODUCED.");
    return true;
}

// A frame ready to print whose printed lines lie inside the array (the
// statistics table takes the four lines kept behind the image, so a plot
// sized to its image holds them).
bool printable(const PlotArray& f) {
    if (f.I(1) != 2 || f.I(2) != kPlotHeader || f.I(3) <= 0 || f.I(4) <= 0) return false;
    return kPlotHeader + static_cast<std::int64_t>(f.I(3)) * f.I(4) <= f.size();
}

void print_alone(const PlotArray& f, std::int64_t offset) {
    const std::int64_t p = chars_per_word();
    const std::int64_t words = f.I(4), lines = f.I(3);
    const std::int64_t line_size = pcunits().line_size();
    std::int64_t strip = words;
    if (words * p + offset > line_size) strip = std::max<std::int64_t>(1, (line_size - offset) / p);
    for (std::int64_t first = 1; first <= words; first += strip) {
        const std::int64_t last = std::min(words, first + strip - 1);
        if (first > 1) LINUP(0, static_cast<std::int32_t>(lines));
        for (std::int64_t l = 1; l <= lines; ++l) print_line(word_run(f, l, first, last));
    }
}

// Offers each plot for the viewer: ENTER shows it, S skips to the next,
// Q ends the offers and the run's instructions; any other key asks again.
// The end of the keyboard's input ends the offers.
void offer(const std::vector<PlotArray*>& plots) {
    const std::string choices = "(S)kip, (Q)uit Run, or ENTER to display ...";
    for (PlotArray* f : plots) {
        const std::int32_t number = f->I(33);
        const std::int32_t kind = f->I(1);
        std::string reason;
        if (kind == 0) reason = "NOT ENOUGH MEMORY FOR PLOT";
        else if (kind == -1) reason = "X-AXIS DATA HAVE ZERO RANGE";
        else if (kind == -2) reason = "Y-AXIS DATA HAVE ZERO RANGE";
        else if (kind == kNoHorizontalValues) reason = "X-AXIS DATA ARE ALL MISSING";
        else if (kind == kNoVerticalValues) reason = "Y-AXIS DATA ARE ALL MISSING";
        for (;;) {
            // The listing reaches the disk before the offer shows: what
            // the user has read is there while the run waits.
            pc_flush_output();
            if (reason.empty()) {
                console_line(" Plot" + fmt_i(number, 4) + ":  " + choices);
            } else {
                reason.resize(30, ' ');
                console_line(" Plot" + fmt_i(number, 4) + ":  " + reason);
                console_line(std::string(12, ' ') + choices);
            }
            pcunits().page_lines() = 0;
            const std::optional<std::string> key = services().plot_files.offer_key();
            if (!key) return;
            const char c = key->empty() ? '\r' : (*key)[0];
            if (c == '\r' || c == '\n') {
                services().plot_files.show_plot(number);
                break;
            }
            if (c == 'Q' || c == 'q') {
                skip_rest_of_run();
                return;
            }
            if (c == 'S' || c == 's') break;
        }
    }
}

void close_in_work_file(std::int32_t nleft, PlotArray& f1, std::int32_t n2, PlotArray* f2, std::int32_t answer) {
    auto& h = services().plot_files;
    const std::array<char, 4> none{0, 0, 0, 0};
    std::vector<PlotArray*> plots{&f1};
    if (n2 > 0 && f2 != nullptr) plots.push_back(f2);
    for (PlotArray* f : plots) {
        const std::int32_t number = f->I(33);
        const std::int32_t maxplt = h.plot_count();
        if (number < 1 || number > maxplt) {
            console_line(" PROGRAM BUG:  Plot number out of range in PLTPRT()");
            console_line(fmt_i(nleft, 8) + fmt_i(f->I(2), 8) + fmt_i(number, 8) + fmt_i(maxplt, 8));
            console_line(" Press any key...");
            console_wait_key();
        }
        h.pydata(f->words(), 0, 0, none, "(PLTPRT)", -1);
    }
    h.pydata(plots.back()->words(), 0, 0, none, "(PLTPRT)", 9999);
    h.reopen_data();
    // Every closed plot goes to the run's plot file at the keep, whether it
    // was offered on the screen or not: the keep's lines name it under the
    // number it gets there.
    for (PlotArray* f : plots) h.claim_added(f->I(33));
    if (ggluns().Kpdev != 0 && answer != 0) offer(plots);
}

}  // namespace

void PLTPRT(std::int32_t nleft, PlotArray& f1, std::int32_t n2, PlotArray* f2) {
    std::int32_t answer = 1;
    IUSERR(answer, 2);
    const bool two = n2 > 0 && f2 != nullptr;
    if (answer != 0 && character_plots()) {
        const bool bad1 = failed_message(f1);
        const bool bad2 = two && failed_message(*f2);
        const bool ok1 = !bad1 && printable(f1);
        const bool ok2 = two && !bad2 && printable(*f2);
        const std::int64_t p = chars_per_word();
        const std::int64_t left = std::max(1, nleft);
        if (ok1 && ok2 && left + p * f1.I(4) + 2 + p * f2->I(4) <= static_cast<std::int64_t>(pcunits().line_size())) {
            const std::int64_t l1 = f1.I(3), l2 = f2->I(3);
            for (std::int64_t l = 1; l <= std::max(l1, l2); ++l) {
                // Lines of the longer plot beyond the other's follow alone.
                std::string text = l > l1 ? full_line(*f2, l) : full_line(f1, l);
                if (l <= l1 && l <= l2) text += "   " + full_line(*f2, l);
                text.resize(kit::trim_right(text).size());
                print_line(text);
            }
        } else {
            if (ok1) print_alone(f1, left);
            if (ok2) print_alone(*f2, 3);
        }
    }
    if (plot_work_files()) close_in_work_file(nleft, f1, n2, f2, answer);
}

}  // namespace zolm
