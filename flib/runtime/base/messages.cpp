#include "flib/runtime/base/messages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"

namespace zolm {

namespace {

constexpr std::string_view kBannerWords[5] = {"N O T E", "WARNING", "MISTAKE", " ERROR ", "FAILURE"};
constexpr std::int32_t kCodeBlank = 36;
constexpr std::int32_t kCodeOther = 56;

std::string banner(std::int32_t level) {
    std::string b = "*** 5678901 ***";
    b.replace(4, 7, kBannerWords[std::clamp(level, 0, 4)]);
    return b;
}

bool is_centre(char c) { return intchr_code(static_cast<unsigned char>(c)) == intchr_code('C'); }

bool good_delimiter(char d) {
    const std::int32_t code = intchr_code(static_cast<unsigned char>(d));
    return code != kCodeBlank && code != kCodeOther && !is_centre(d);
}

// One step of a message: a line of text (plain or centred) or an underline.
struct Step {
    enum Kind { plain, centred, underline } kind;
    std::string_view text;  // the line's text
    char mark = ' ';        // the underline character
};

enum class Parse { ok, bad_delimiter, too_long };

// Splits the message into its steps; the closing delimiter pair must lie
// within the first kMaxMessage characters.
Parse parse(std::string_view text, std::vector<Step>& steps) {
    if (text.empty() || !good_delimiter(text[0])) return Parse::bad_delimiter;
    const char d = text[0];
    const std::size_t limit = std::min(text.size(), kMaxMessage);
    std::size_t i = 0;  // at a delimiter
    for (;;) {
        if (i + 1 >= limit) return Parse::too_long;
        const char c = text[i + 1];
        if (c == d) return Parse::ok;
        const std::size_t next = text.substr(0, limit).find(d, i + 2);
        if (next == std::string_view::npos) return Parse::too_long;
        if (intchr_code(static_cast<unsigned char>(c)) == kCodeBlank) {
            steps.push_back({Step::plain, text.substr(i + 2, next - i - 2)});
        } else if (is_centre(c)) {
            steps.push_back({Step::centred, text.substr(i + 2, next - i - 2)});
        } else {
            steps.push_back({Step::underline, {}, c});
        }
        i = next;
    }
}

void failure(std::string_view what) {
    BLMVCH("*** FAILURE ***", 1, 15);
    BLMVCH(what, 17, static_cast<std::int32_t>(what.size()));
    BLRITE(0, 0);
    auto& h = ctlerr().highest;
    if (h >= 0) h = kFailure;
    ctlerr().run_highest = kFailure;
}

// Writes the message's lines through the line buffer.
class Layout {
public:
    Layout(std::int32_t level, std::int32_t start, std::int32_t avail)
        : banner_(level != 0 && level < 5), level_(level), start_(start), avail_(avail) {}

    void text(std::string_view s, bool centred) {
        for (;;) {
            std::size_t cut = s.size();
            std::size_t resume = s.size();
            const auto avail = static_cast<std::size_t>(avail_);
            if (s.size() > avail) {
                // Cut after the last word that fits; the text goes on after
                // the blank that follows it. A word longer than the line is
                // cut where the line ends.
                cut = avail;
                resume = avail;
                for (std::size_t k = avail; k-- > 0;) {
                    if (s[k] != ' ' && s[k + 1] == ' ') {
                        cut = k + 1;
                        resume = k + 2;
                        break;
                    }
                }
            }
            const std::string_view piece = s.substr(0, cut);
            std::int32_t col = start_;
            const auto len = static_cast<std::int32_t>(piece.size());
            if (centred) col += (avail_ - len + 1) / 2;
            put_banner();
            BLMVCH(piece, col, len);
            BLRITE(0, 0);
            last_ = piece;
            last_col_ = col;
            if (resume >= s.size()) return;
            s = s.substr(resume);
        }
    }

    void underline(char mark) {
        put_banner();
        for (std::size_t k = 0; k < last_.size(); ++k) {
            if (last_[k] != ' ') BLMVCH(std::string_view(&mark, 1), last_col_ + static_cast<std::int32_t>(k), 1);
        }
        BLRITE(0, 0);
    }

private:
    void put_banner() {
        if (!banner_) return;
        BLMVCH(banner(std::max(level_, 0)), 1, 15);
        banner_ = false;
    }

    bool banner_;
    std::int32_t level_, start_, avail_;
    std::string_view last_;
    std::int32_t last_col_ = 1;
};

}  // namespace

CTLERR& ctlerr() {
    static CTLERR c;
    return c;
}

void start_ctlerr() { ctlerr() = CTLERR{}; }

void note_error_written() { ctlerr().run_highest = std::max(ctlerr().run_highest, kError); }

int run_exit_code(int code) { return code == 0 && ctlerr().run_highest >= kError ? 1 : code; }
const LibraryReset ctlerr_joins{start_ctlerr};

void GETSEM(std::int32_t level, std::string_view text) {
    const std::int32_t width = std::min(pcunits().line_size(), 132);
    const std::int32_t start = level < 5 ? 17 : 1;
    auto& h = ctlerr().highest;
    // Levels of 5 or more are headings without a banner: they do not count
    // as errors (the next error decision would otherwise end the run).
    if (h >= 0 && level < 5) h = std::max(h, std::max(level, 0));
    if (level < 5) ctlerr().run_highest = std::max(ctlerr().run_highest, level);

    std::vector<Step> steps;
    switch (parse(text, steps)) {
        case Parse::bad_delimiter:
            failure("IN GETSEM.  FIRST CHARACTER OF STRING IS BLANK, C OR ILLEGAL.");
            return;
        case Parse::too_long:
            failure("IN GETSEM.  MORE THAN 999 CHARACTERS IN STRING.");
            return;
        case Parse::ok:
            break;
    }
    // A line size too small for the start column still gets one character.
    Layout out(level, start, std::max(width - start, 1));
    for (const Step& s : steps) {
        if (s.kind == Step::underline) {
            out.underline(s.mark);
        } else {
            out.text(s.text, s.kind == Step::centred);
        }
    }
}

}  // namespace zolm
