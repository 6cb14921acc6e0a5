// The sentence reader GETME: finds a paragraph, parses its sentences with
// the state table of the control language, reads and checks the values of
// the wanted command and blanks what it read out of the buffer.
#include "flib/instructions/reader/getme.h"
#include "flib/runtime/base/messages.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "flib/instructions/reader/gethng.h"
#include "flib/instructions/reader/getme_detail.h"
#include "flib/instructions/reader/getstr.h"
#include "flib/instructions/reader/lodbuf.h"
#include "flib/instructions/reader/problem_variables.h"
#include "flib/instructions/reader/records.h"
#include "flib/instructions/reader/whole.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "platform/kit/base/trim.h"

namespace zolm {

namespace {

// Cap on the values a sentence may give. It is the limit when maxvals is 0, and tabs and
// repetitions are clamped to one above it, so a huge count still reaches put as a position past
// any limit.
constexpr std::int32_t kNoLimit = 32765;

// Token classes for the state table of Reader::run. Its state variable reuses kCmd, kNum, kText,
// kEq and kComma for the class of the last token accepted, and kComma also marks the start of a
// sentence.
enum Class { kCmd = 1, kNum = 2, kText = 3, kEq = 4, kComma = 5, kEnd = 6, kPara = 7 };

// A token as Reader::token gives it: 1-based positions in the text, and a word as wide as the
// request's text form needs, at least 8.
struct Tok {
    std::int32_t start = 0, last = 0, kind = kEndText;
    float value = 0;
    double number = 0;  // a number's value from all its characters, in double precision
    std::string word;   // the token's first characters (blank-filled)
    bool special(char c) const { return kind == kSpecial && word[0] == c; }
    bool reserved(std::string_view w, std::int32_t n) const {
        if (kind != kName) return false;
        const Name8 a = name8(w), b = name8(word.substr(0, 8));
        return CMPCHR(a, b, -n);
    }
    Name8 name() const { return name8(std::string_view(word).substr(0, std::min<std::size_t>(8, word.size()))); }
};

// A name or a quoted text as text holds it (two quotation marks inside a
// text stand for one), trailing blanks cut.
std::string written_text(std::span<const char> text, const Tok& t) {
    // A token outside the text gives an empty result.
    if (t.start < 1 || t.last < t.start || static_cast<std::size_t>(t.last) > text.size()) return {};
    std::string_view s(text.data() + t.start - 1, static_cast<std::size_t>(t.last - t.start + 1));
    std::string out;
    // The enclosing quotation marks go and a doubled mark becomes single: 'IT''S' gives IT'S.
    if (t.kind == kString && s.size() >= 2) {
        s = s.substr(1, s.size() - 2);
        for (std::size_t i = 0; i < s.size(); ++i) {
            out += s[i];
            if ((s[i] == '\'' || s[i] == '`') && i + 1 < s.size() && s[i + 1] == s[i]) ++i;
        }
    } else {
        out = s;
    }
    out.resize(kit::trim_right(out).size());
    return out;
}

// The largest float plus half its last place: a number beyond it rounds to
// no float at all.
constexpr double kFloatBound = 0x1.ffffffp+127;

// Texts longer than an item kept for a note: a sentence may hold many.
constexpr std::size_t kLongTextsKept = 64;

// Parses one paragraph's sentences token by token through the state table in run. Only a sentence
// whose command is the requested key (wanted_) has its values checked and stored into out_; other
// sentences are checked for structure only and passed over.
class Reader {
public:
    Reader(const SentenceRequest& rq, SentenceResult& out) : rq_(rq), out_(out) {}
    // A reader of a text other than the stored instructions, which it
    // leaves as they are.
    Reader(const SentenceRequest& rq, SentenceResult& out, std::span<const char> text)
        : rq_(rq), out_(out), text_(text), own_text_(true) {}

    // Parses from pos to the paragraph's end (bound); returns the status.
    // after_command: pos is behind the word of the wanted command.
    std::int32_t run(std::int32_t pos, std::int32_t mark, std::int32_t bound, bool after_command = false);

private:
    // The text being read: the given span, or else the stored problem buffer cut at
    // ctlrdr().nchar, fetched again on each call.
    std::span<const char> text() const {
        if (own_text_) return text_;
        return std::span<const char>(pbuf().text).first(static_cast<std::size_t>(ctlrdr().nchar));
    }
    Tok token(std::int32_t pos) const {
        Tok t;
        const auto text = this->text();
        std::int32_t p = pos, len = 0, st = 0;
        // Text forms of 3 or more widen the word to the form's width, so long texts keep their
        // characters; positive units lets a sign begin a number.
        const std::int32_t units = std::max<std::int32_t>(8, rq_.form >= 3 ? rq_.form : 8);
        t.word.assign(static_cast<std::size_t>(units), ' ');
        GETHNG(text, p, t.value, std::span<char>(t.word), units, len, t.kind, st);
        t.last = p;
        t.start = p - len + 1;
        // A token past the paragraph's bound, or one whose run is too long, counts as the end of
        // text. It is placed no further than bound_ + 1, so run sees the paragraph's end there.
        if (t.kind != kEndText && (st != 0 || t.start > bound_)) t.kind = kEndText;
        if (t.kind == kEndText) t.start = t.last = std::min(p, bound_ + 1);
        if (t.kind == kNumber && t.start >= 1 && t.last <= static_cast<std::int32_t>(text.size())) {
            // A number keeps a double value taken from all its characters, so the range checks
            // happen before any rounding to float.
            t.number = number_value(
                std::string_view(text.data() + t.start - 1, static_cast<std::size_t>(t.last - t.start + 1)));
        }
        return t;
    }
    std::int32_t structure(std::int32_t err, const Tok& at);
    std::int32_t value_error(std::int32_t err, const Tok& at);
    std::int32_t store_number(double v, const Tok& t);
    std::int32_t store_text(const Tok& t);
    // Stores the next value through store, honouring a pending tab or repetition.
    void put(auto&& store);
    std::int32_t subscript(std::int32_t& pos);

    const SentenceRequest& rq_;
    SentenceResult& out_;
    std::span<const char> text_{};
    bool own_text_ = false;
    // mark_ is where the paragraph's mark stands, and bound_ is its last character.
    std::int32_t mark_ = 0, bound_ = 0;
    // Set while the sentence being read has the requested command.
    bool wanted_ = false;
    // Values of the wanted sentence.
    std::int32_t index_ = 0;  // last value position written
    std::int32_t tab_ = 0;    // the next value's position, from a tab
    std::int32_t rep_ = 0;    // the next value's repetition
    bool over_ = false;       // more values than accepted
};

// A structural fault. In a given text it is reported with code 100 * err + 1 and err is returned.
// In the stored instructions, the paragraph from its mark to the fault is printed and the span
// from the mark to the paragraph's end goes to MOVBLK. The highest error level then rises to at
// least 2 unless it is negative, and kGetmeDeleted is returned.
std::int32_t Reader::structure(std::int32_t err, const Tok& at) {
    out_.error_at = at.last;
    if (own_text_) {
        // The text is not a paragraph of the instructions, which stay as
        // they are: the fault is reported as one of its family.
        GETERR(rq_.para, rq_.key, name8(at.word.substr(0, 1)), 0, 100 * err + 1);
        return err;
    }
    auto& b = pbuf();
    const std::int32_t to = std::clamp(at.last, mark_, ctlrdr().nchar);
    PRTBUF(std::span<const char>(b.text).first(static_cast<std::size_t>(ctlrdr().nchar)), std::max(mark_, 1), to,
           pcunits().line_size(), 0);
    GETERR(rq_.para, rq_.key, name8(at.word.substr(0, 1)), 0, 100 * err);
    MOVBLK(b.text, std::max(mark_, 1), std::min(bound_, ctlrdr().nchar));
    if (ctlerr().highest >= 0) ctlerr().highest = std::max(ctlerr().highest, 2);
    return kGetmeDeleted;
}

// A fault in a value: it is reported with code 100 * err and err is returned, with the buffer left
// untouched.
std::int32_t Reader::value_error(std::int32_t err, const Tok& at) {
    out_.error_at = at.last;
    GETERR(rq_.para, rq_.key, name8(at.word.substr(0, 1)), 0, 100 * err);
    return err;
}

void Reader::put(auto&& store) {
    const std::int32_t times = rep_ > 0 ? rep_ : 1;
    rep_ = 0;
    std::int32_t idx = tab_ > 0 ? tab_ : index_ + 1;
    tab_ = 0;
    for (std::int32_t r = 0; r < times; ++r, ++idx) {
        if (idx > rq_.limit) {
            over_ = true;
            break;
        }
        store(idx);
        if (const auto i = static_cast<std::size_t>(idx - 1); i < out_.given.size()) out_.given[i] = 1;
        index_ = idx;
        out_.count = std::max(out_.count, idx);
    }
}

// Checks run in this order before anything is stored. First a fraction for the integer form (fault
// 2, or cut toward zero when truncate is set). Then a number where only text is wanted (9), a real
// beyond float range, and a whole number beyond integer range. Last come the sign checks: check 1
// allows no negatives (5), check 2 only positives (7).
std::int32_t Reader::store_number(double v, const Tok& t) {
    if (rq_.form == 1) {
        if (v != std::floor(v)) {
            if (!rq_.truncate) return value_error(2, t);
            v = std::trunc(v);
        }
    }
    if (rq_.form >= 3 && !rq_.mixed) {
        GETERR(rq_.para, rq_.key, t.name(), 0, 900);
        return 9;
    }
    // A real beyond a float cannot be held: refused, never stored as an
    // infinity.
    if ((rq_.form == 2 || rq_.mixed) && !(std::fabs(v) < kFloatBound)) {
        // The constant is divided by 100 because value_error multiplies its code by 100.
        return value_error(geterr::kBeyondRange / 100, t);
    }
    // Nor can a whole number beyond what an integer holds.
    if (rq_.form == 1 && !whole_in(v, kMinWhole, kMaxWhole)) return value_error(geterr::kWholeRange / 100, t);
    if (rq_.check == 1 && v < 0) return value_error(5, t);
    if (rq_.check == 2 && v <= 0) return value_error(7, t);
    put([&](std::int32_t idx) {
        const auto i = static_cast<std::size_t>(idx - 1);
        if (i < out_.numeric.size()) out_.numeric[i] = 1;
        if (rq_.form == 1 && i < out_.ivals.size()) {
            out_.ivals[i] = static_cast<std::int32_t>(v);
        }
        if ((rq_.form == 2 || rq_.mixed) && i < out_.rvals.size()) out_.rvals[i] = static_cast<float>(v);
        if (rq_.form >= 3) {
            // A number as text, without the period that may close it.
            std::string text = t.word;
            const std::size_t used = kit::trim_right(text).size();
            if (used > 1 && text[used - 1] == '.') text[used - 1] = ' ';
            store_item(out_.tvals, rq_.form, idx, text);
        }
    });
    return 0;
}

// Text is refused unless the form is a text form or the request is mixed (fault 4). The written
// text, without quotation marks, updates longest, and up to kLongTextsKept texts longer than 8 are
// kept. The stored item, though, is the token's word at width max(form, 8).
std::int32_t Reader::store_text(const Tok& t) {
    if (rq_.form < 3 && !rq_.mixed) {
        GETERR(rq_.para, rq_.key, t.name(), 0, 400);
        return 4;
    }
    const std::string written = written_text(text(), t);
    out_.longest = std::max(out_.longest, static_cast<std::int32_t>(written.size()));
    if (written.size() > 8 && out_.long_texts.size() < kLongTextsKept) out_.long_texts.push_back(written);
    put([&](std::int32_t idx) {
        store_item(out_.tvals, std::max(rq_.form, 8), idx, t.word);
        const auto i = static_cast<std::size_t>(idx - 1);
        if (i < out_.numeric.size()) out_.numeric[i] = 0;
        if (i < out_.rvals.size() && t.kind == kName) out_.rvals[i] = t.value;  // n of X(n)
    });
    return 0;
}

// The subscript after the wanted command word; pos is on the "(".
std::int32_t Reader::subscript(std::int32_t& pos) {
    const Tok open = token(pos);
    Tok v = token(open.last + 1);
    const Tok close = token(v.last + 1);
    if (!rq_.sub_ok) {
        GETERR(rq_.para, rq_.key, rq_.key, v.kind == kNumber ? whole_clamped(v.number, kMinWhole, kMaxWhole) : 0, 13);
        return 13;
    }
    if (!close.special(')')) return value_error(12, v);
    const auto number =
        v.kind == kNumber && v.number == std::floor(v.number) ? whole_in(v.number, kMinWhole, kMaxWhole) : std::nullopt;
    if (number) {
        out_.subscript = *number;
    } else if (v.kind == kName && rq_.sub_name) {
        std::int32_t found = 0;
        for (std::size_t i = 0; i < rq_.sub_names.size() && found == 0; ++i) {
            if (CMPCHR(rq_.sub_names[i], v.name(), -8)) found = static_cast<std::int32_t>(i + 1);
        }
        if (found == 0) {
            GETERR(rq_.para, name8("CX"), v.name(), 0, 10);
            return 10;
        }
        out_.subscript = found;
    } else {
        return value_error(12, v);
    }
    pos = close.last + 1;
    return 0;
}

// Returns 0 when the paragraph ends without the wanted sentence, found()'s status when that
// sentence is read, or a fault's code.
std::int32_t Reader::run(std::int32_t pos, std::int32_t mark, std::int32_t bound, bool after_command) {
    mark_ = mark;
    bound_ = bound;
    auto& b = pbuf();
    // Starting in kCmd lets a given text begin with "=" or a subscript at once; kComma expects a
    // command word first.
    std::int32_t state = after_command ? kCmd : kComma;
    bool in_values = false, no_flag = false;
    bool ranged = false, repeated = false;  // the last value began a range, was repeated
    bool star = false;                      // a repetition waits for its value
    std::int32_t no_start = 0;              // where a "NO" before the command stands
    Tok last_value;
    // prev_last is the last character of the last accepted token. It becomes the sentence's end
    // when a following token closes the sentence without a period.
    std::int32_t sent_start = pos, prev_last = pos - 1;
    wanted_ = after_command;
    auto begin_sentence = [&](std::int32_t at) {
        state = kComma;
        in_values = false;
        wanted_ = false;
        no_flag = false;
        sent_start = at;
    };
    // Records the sentence's span even when there were too many values; in that case fault 9 is
    // reported and returned.
    auto found = [&](std::int32_t last) {
        out_.found = true;
        out_.sent_start = sent_start;
        out_.sent_last = last;
        if (over_) {
            GETERR(rq_.para, rq_.key, rq_.key, rq_.limit, 9);
            return std::int32_t{9};
        }
        return std::int32_t{0};
    };
    for (;;) {
        Tok t = token(pos);
        std::int32_t cls = 0;
        // The paragraph's end closes it, as do "/" and "$", which open another paragraph.
        if (t.kind == kEndText) {
            cls = kPara;
        } else if (t.kind == kSpecial) {
            switch (t.word[0]) {
                case '=':
                    cls = kEq;
                    break;
                case ',':
                    cls = kComma;
                    break;
                case '.':
                case ';':
                    cls = kEnd;
                    break;
                case '/':
                case '$':
                    cls = kPara;
                    break;
                case '(':
                    // A tab where the request forbids tabs is refused only in the wanted sentence.
                    if (in_values && (state == kEq || state == kComma) && wanted_ && rq_.no_tab) {
                        out_.error_at = t.last;
                        GETERR(rq_.para, rq_.key, name8("("), 0, geterr::kSpecialChar + 1);
                        return geterr::kTabValue / 100;
                    }
                    if (in_values && (state == kEq || state == kComma)) {
                        // A tab: "(" n ")" makes the next value the n-th.
                        const Tok n = token(t.last + 1);
                        const Tok cl = token(n.last + 1);
                        // A tab needs a whole number of at least 1 and a closing ")". In another
                        // sentence a faulty tab is passed over when its ")" is there.
                        if (n.kind != kNumber || n.number != std::floor(n.number) || n.number < 1 || !cl.special(')')) {
                            if (wanted_) return value_error(17, n);
                            if (!cl.special(')')) return structure(14, t);
                            pos = cl.last + 1;
                            continue;
                        }
                        // Example: (100000) becomes 32766, one past any limit, so put sets over_.
                        if (wanted_) tab_ = static_cast<std::int32_t>(std::min<double>(n.number, kNoLimit + 1));
                        pos = cl.last + 1;
                        continue;
                    }
                    return structure(14, t);
                case '*':
                    // A "*" that reaches here did not follow a repetition count, since "n *" is
                    // taken together with its number below.
                    if (in_values) {
                        if (wanted_) return value_error(6, t);
                        pos = t.last + 1;
                        continue;
                    }
                    return structure(14, t);
                default:
                    return structure(14, t);
            }
        } else if (t.kind == kNumber) {
            cls = kNum;
        } else if (t.kind == kString) {
            cls = kText;
        } else if (t.reserved("IS", 3) || t.reserved("ARE", 4)) {
            cls = kEq;
        } else if (in_values && (state == kNum || state == kText) && (t.reserved("TO", 3) || t.reserved("BY", 3))) {
            // A range a TO b (BY c).
            const bool to = t.reserved("TO", 3);
            // BY with no TO before it is a fault in the wanted sentence; elsewhere it is skipped
            // together with its number.
            if (!to) {
                if (wanted_) return value_error(11, t);
                const Tok c = token(t.last + 1);  // passed over with its step
                pos = (c.kind == kNumber ? c.last : t.last) + 1;
                continue;
            }
            // A range straight after a range, or after a repeated value, is refused in the wanted
            // sentence.
            if (ranged || repeated) {
                if (wanted_) return value_error(10, t);
            }
            const Tok z = token(t.last + 1);
            // A number range needs a number at its end; a text range with a number at its end is
            // refused when wanted.
            if (state == kNum && z.kind != kNumber) return structure(16, z);
            if (state == kText && z.kind == kNumber) {
                if (wanted_) return value_error(10, z);
            }
            if (z.kind == kEndText || z.kind == kSpecial) return structure(8, z);
            pos = z.last + 1;
            double step = 1;
            const Tok by = token(pos);
            // For a text range the step is kept as text: 1 unless BY gives one.
            Tok step_tok = by;  // the step as text: "1" unless BY gives one
            step_tok.kind = kString;
            step_tok.word.assign(step_tok.word.size(), ' ');
            step_tok.word[0] = '1';
            if (by.reserved("BY", 3)) {
                const Tok c = token(by.last + 1);
                if (c.kind != kNumber) return structure(16, c);
                if (state == kText && !rq_.range_step && wanted_) return value_error(10, c);
                step = c.number;
                step_tok.word = c.word;
                pos = c.last + 1;
            }
            const Tok after = token(pos);
            // A range cannot be repeated with "*".
            if (after.special('*')) return structure(15, after);
            ranged = true;
            if (wanted_) {
                if (state == kNum) {
                    const double a = last_value.number, zz = z.number;
                    // The start a was stored when it was read, so the numbers begin at a + step. A
                    // range running the wrong way adds nothing, and a step of 0 is a fault.
                    // Example: 1 TO 2 BY 0.5 adds 1.5 and 2, with the 1e-9 letting rounding still
                    // reach the end.
                    if (step == 0 || (zz - a) / step < 0) {
                        if (step == 0) return value_error(10, by);
                    } else {
                        for (double v = a + step; (step > 0 ? v <= zz + 1e-9 : v >= zz - 1e-9) && !over_; v += step) {
                            if (const auto st = store_number(v, z); st != 0) return st;
                        }
                    }
                } else {
                    // A text range is stored as three items: the marker ...TO..., the end value
                    // and, when range_step is set, the step text.
                    Tok marker = z;
                    marker.kind = kName;
                    marker.word.assign(marker.word.size(), ' ');
                    marker.word.replace(0, 8, "...TO...");
                    if (const auto st = store_text(marker); st != 0) return st;
                    if (const auto st = store_text(z); st != 0) return st;
                    if (rq_.range_step) {
                        if (const auto st = store_text(step_tok); st != 0) return st;
                    }
                }
            }
            // The sentence runs to the step, when one is given; after a step
            // the state is that of a number, so that a period the scanner
            // took into the step ("BY 2.") is supplied by the next word.
            prev_last = pos - 1;
            if (by.reserved("BY", 3)) state = kNum;
            continue;
        } else if (!in_values && state == kComma && t.reserved("NO", 3)) {
            no_flag = true;
            no_start = t.start;
            pos = t.last + 1;
            continue;
        } else {
            // Inside values, a name after "=" or "," is a text. Anywhere else, including after a
            // number, it is a command word; after a number it closes the sentence.
            cls = (in_values && state != kNum) ? kText : kCmd;
        }

        // The action of the state table.
        switch (cls) {
            case kCmd:
                if (state == kNum) break;  // closes the sentence, read again below
                if (state != kComma || in_values) return structure(8, t);
                // The paragraph's own name, met where a command should stand, goes to MOVBLK and
                // is skipped.
                if (CMPCHR(rq_.para, t.name(), 8)) {
                    MOVBLK(b.text, t.start, t.last);
                    pos = t.last + 1;
                    continue;
                }
                // Every command word seen counts a sentence, wanted or not.
                ++ctlrdr().nsent;
                sent_start = no_flag ? no_start : t.start;
                // A scan-only request never wants a sentence. Exact requests compare the key with
                // -8, others with 8.
                wanted_ = !rq_.scan_only && (rq_.exact ? CMPCHR(rq_.key, t.name(), -8) : CMPCHR(rq_.key, t.name(), 8));
                state = kCmd;
                pos = t.last + 1;
                prev_last = t.last;
                ranged = repeated = star = false;
                // After the wanted command a subscript is read. After any other command "(" x ")"
                // is skipped, and a missing ")" is a structural fault.
                if (token(pos).special('(')) {
                    if (wanted_) {
                        if (const auto st = subscript(pos); st != 0) return st;
                    } else {
                        // Another command's subscript: passed over.
                        const Tok v = token(token(pos).last + 1);
                        const Tok cl = token(v.last + 1);
                        if (!cl.special(')')) return structure(14, token(pos));
                        pos = cl.last + 1;
                    }
                }
                // A logical command (form 0) takes no values. It must be followed at once by "."
                // or ";" (fault 18), and it reads true unless NO stood before it.
                if (wanted_ && rq_.form == 0) {
                    const Tok e = token(pos);
                    if (!(e.special('.') || e.special(';'))) return value_error(18, e);
                    out_.logical = !no_flag;
                    out_.count = 1;
                    return found(e.last);
                }
                no_flag = false;
                continue;
            case kNum:
            case kText:
                // A value after a command without "=", a value after a text, or a number after a
                // number is a structural fault. A text after a number closes the sentence instead.
                if (state == kCmd || state == kText || (state == kNum)) {
                    if (state == kNum && cls == kText) break;  // S
                    return structure(8, t);
                }
                if (state == kEq || state == kComma) {
                    // In the wanted sentence, a value before any "=" is fault 3.
                    if (wanted_ && !in_values) return value_error(3, t);
                    pos = t.last + 1;
                    if (cls == kNum) {
                        const Tok op = token(pos);
                        // Example: 3 * 0 sets rep_ to 3, so the 0 that follows is stored three
                        // times. A count that is not a whole number of at least 1 is refused only
                        // when wanted.
                        if (op.special('*') && in_values) {
                            // n * value: the next value repeats n times.
                            if (t.number < 1 || t.number != std::floor(t.number)) {
                                if (wanted_) return value_error(6, op);
                            }
                            const Tok v = token(op.last + 1);
                            if (v.kind != kNumber && v.kind != kString && v.kind != kName) {
                                if (wanted_) return value_error(6, v);
                                pos = op.last + 1;
                                continue;
                            }
                            if (wanted_) rep_ = static_cast<std::int32_t>(std::min<double>(t.number, kNoLimit + 1));
                            star = true;
                            pos = op.last + 1;
                            continue;
                        }
                    }
                    // Only the wanted sentence stores values; the others are read for their
                    // structure.
                    if (wanted_ && in_values) {
                        const std::int32_t st = cls == kNum ? store_number(t.number, t) : store_text(t);
                        if (st != 0) return st;
                    }
                    ranged = false;
                    // Remembers that this value was repeated, so a TO after it is refused.
                    repeated = star;
                    star = false;
                    last_value = t;
                    state = cls;
                    prev_last = t.last;
                    continue;
                }
                return structure(8, t);
            case kEq:
                // "=" after the command opens its values and starts the positions afresh.
                if (state == kCmd) {
                    in_values = true;
                    index_ = 0;
                    tab_ = rep_ = 0;
                    over_ = false;
                    state = kEq;
                    pos = t.last + 1;
                    prev_last = t.last;
                    continue;
                }
                if (state == kNum) break;  // S
                return structure(8, t);
            case kComma:
                // A comma may follow a command or a value. It clears ranged, so the next value may
                // begin a new range.
                if (state == kCmd || state == kNum || state == kText) {
                    state = kComma;
                    pos = t.last + 1;
                    prev_last = t.last;
                    ranged = false;
                    continue;
                }
                return structure(8, t);
            case kEnd:
                // A command ended by a period has no values. That is fault 3 when the command is
                // wanted; otherwise the next sentence begins.
                if (state == kCmd) {
                    if (wanted_) return value_error(3, t);
                    begin_sentence(t.last + 1);
                    pos = t.last + 1;
                    continue;
                }
                if (state == kNum || state == kText) {
                    if (wanted_) return found(t.last);
                    begin_sentence(t.last + 1);
                    pos = t.last + 1;
                    continue;
                }
                return structure(8, t);
            case kPara:
                // The paragraph may end after a command or before any command; without the wanted
                // sentence the result is then 0. After a number the end closes the sentence; in
                // any other state it is a structural fault.
                if (state == kCmd || (state == kComma && !in_values)) return 0;
                if (state == kNum) break;  // S
                return structure(8, t);
        }
        // S: the sentence closes as if a period stood before this token,
        // which is read again as the first token of what follows.
        if (wanted_) return found(prev_last);
        begin_sentence(t.start);
        pos = t.start;
    }
}

// The last character of the text of the paragraph that starts at start:
// the character before the next paragraph, or the last one stored.
std::int32_t paragraph_end(std::int32_t start) {
    // Example: for start 10, lpnm holding 1, 10, 40 and 90, and 120 characters stored, the result
    // is 39.
    const auto& c = ctlrdr();
    std::int32_t bound = std::min<std::int32_t>(c.nchar, static_cast<std::int32_t>(pbuf().text.size()));
    for (const auto p : pbuf().lpnm) {
        if (p > start && p - 1 < bound) bound = p - 1;
    }
    return bound;
}

}  // namespace

// Finds the paragraph from the start of the stored text and records its start, name and end in
// ctlrdr. Returns false when GETSTR reports a nonzero status.
bool locate_paragraph(const Name8& para) {
    std::int32_t p = 1, st = 0;
    GETSTR(p, para, st);
    if (st != 0) return false;
    auto& c = ctlrdr();
    c.para_start = p;
    c.para_name = para;
    c.para_end = paragraph_end(p);
    return true;
}

void store_item(std::span<Name8> tvals, std::int32_t width, std::int32_t idx, std::string_view text) {
    // Each item takes (width + 7) / 8 entries of 8 characters. Example: width 20 takes 3 entries,
    // so idx 2 fills entries 3, 4 and 5 (0-based) with characters 0-7, 8-15 and 16-23. Entries
    // past the end of tvals are not written.
    const auto per = static_cast<std::size_t>((std::max(width, 1) + 7) / 8);
    const std::size_t first = static_cast<std::size_t>(idx - 1) * per;
    for (std::size_t k = 0; k < per; ++k) {
        if (first + k >= tvals.size()) return;
        const std::size_t off = k * 8;
        const std::string_view piece =
            off < text.size() ? text.substr(off, std::min<std::size_t>(8, text.size() - off)) : "";
        tvals[first + k] = name8(piece);
    }
}

std::int32_t read_sentence(const SentenceRequest& rq, SentenceResult& out) {
    auto& c = ctlrdr();
    auto& b = pbuf();
    // out is reset while keeping the caller's arrays, whose given flags start at 0.
    out = SentenceResult{out.ivals, out.rvals, out.tvals, out.numeric, out.given};
    std::fill(out.given.begin(), out.given.end(), std::uint8_t{0});
    // END and FINISH paragraphs hold no sentences to read, so the result is 0 at once.
    if (CMPCHR(name8("END"), rq.para, 4) || CMPCHR(name8("FINISH"), rq.para, 7)) return 0;
    if (b.text.size() < static_cast<std::size_t>(c.nchar)) c.nchar = static_cast<std::int32_t>(b.text.size());
    const std::int32_t base = rq.base;
    std::int32_t start = 0;
    bool located = false;
    // Bases -3, 3 and 2 search for the paragraph: -3 from the start of the text, the others from
    // the last resume point. The sentence search then starts after the mark, and for base 2 no
    // earlier than resume.
    if (base == -3 || base == 3 || base == 2) {
        std::int32_t p = base == -3 ? 1 : std::max(c.resume, 1);
        std::int32_t st = 0;
        GETSTR(p, rq.para, st);
        if (st != 0) return 0;
        located = true;
        c.para_start = p;
        c.para_name = rq.para;
        c.para_end = paragraph_end(p);
        start = p + 1;
        if (base != -3 && base != 3) start = std::max(start, c.resume);
        // For -3 and 3 the whole paragraph is first scanned without storing, so a structural fault
        // anywhere in it deletes the paragraph before any value is taken.
        if (base == -3 || base == 3) {
            SentenceRequest check = rq;
            check.scan_only = true;
            SentenceResult scratch;
            Reader r(check, scratch);
            if (r.run(p + 1, p, paragraph_end(p)) == kGetmeDeleted) return kGetmeDeleted;
        }
    } else if (c.para_start > 0) {
        // With the paragraph already found, base -2 reads from its start, base 1 after the last
        // sentence, and any other base from the last sentence's start again.
        start = base == -2 ? c.para_start + 1 : base == 1 ? c.sent_end + 1 : std::max(c.sent_start, c.para_start + 1);
    } else {
        return 0;
    }
    const std::int32_t mark = c.para_start;
    Reader r(rq, out);
    const std::int32_t st = r.run(start, mark, paragraph_end(mark));
    if (out.found) {
        c.sent_start = out.sent_start;
        c.sent_end = out.sent_last;
        c.resume = out.sent_last + 1;
        // A sentence that was read goes to MOVBLK, even one with too many values (9). When this
        // call found the paragraph, its mark and the name after it go as well.
        if (st == 0 || st == 9) {
            MOVBLK(b.text, out.sent_start, out.sent_last);
            if (located) {
                // The paragraph's mark and name go as well.
                float v;
                Name8 w;
                std::int32_t p = mark + 1, len, kind, s2;
                GETHNG(std::span<const char>(b.text).first(static_cast<std::size_t>(c.nchar)), p, v, w, 8, len, kind,
                       s2);
                // When the name after the mark is not the paragraph's name, only the mark's
                // position goes.
                MOVBLK(b.text, mark, kind == kName && CMPCHR(rq.para, w, 8) ? p : mark);
            }
        }
    }
    if (!out.found) out.count = 0;
    return st;
}

// Reads the values that follow a command word at pos, in a text of its own, within bound
// characters. On a fault pos moves to the fault but never back; otherwise it moves to the
// sentence's last character when a sentence was read.
std::int32_t read_values(std::span<const char> text, std::int32_t bound, std::int32_t& pos, const SentenceRequest& rq,
                         SentenceResult& out) {
    out = SentenceResult{out.ivals, out.rvals, out.tvals, out.numeric, out.given};
    std::fill(out.given.begin(), out.given.end(), std::uint8_t{0});
    bound = std::clamp<std::int32_t>(bound, 0, static_cast<std::int32_t>(text.size()));
    Reader r(rq, out, text.first(static_cast<std::size_t>(bound)));
    const std::int32_t st = r.run(pos + 1, pos, bound, true);
    if (st != 0 && st != 9) {
        pos = std::max(out.error_at, pos);
    } else if (out.found) {
        pos = out.sent_last;
    }
    if (!out.found) out.count = 0;
    return st;
}

// Decodes the packed arguments. For kind, |kind| is the form, less 10 when kind is below -10; -1
// and -2 allow no negatives, -11 and -12 only positives. maxvals 0 means no limit, and a negative
// maxvals means mixed values. For type, 200 allows name subscripts, 100 subscripts and 10 exact
// keys, and the rest, with type's sign, is the base. Example: kind -12 with type -213 gives form
// 2, check 2, name subscripts, exact keys and base -3.
SentenceRequest make_request(const Name8& para, const Name8& keyword, std::int32_t kind, std::int32_t maxvals,
                             std::int32_t type) {
    SentenceRequest rq;
    rq.para = para;
    rq.key = keyword;
    // Taken first because the general rule would make its form 91.
    if (kind == -101) {
        rq.form = 1;
        rq.truncate = true;
    } else {
        std::int32_t m = std::abs(kind);
        if (kind < -10) m -= 10;
        rq.form = m;
        if (kind == -1 || kind == -2) rq.check = 1;
        if (kind == -11 || kind == -12) rq.check = 2;
    }
    rq.limit = maxvals == 0 ? kNoLimit : std::min(std::abs(maxvals), kNoLimit);
    rq.mixed = maxvals < 0;
    std::int32_t mag = std::abs(type);
    if (mag >= 200) {
        rq.sub_name = rq.sub_ok = true;
        mag -= 200;
    }
    if (mag >= 100) {
        rq.sub_ok = true;
        mag -= 100;
    }
    if (mag >= 10) {
        rq.exact = true;
        mag -= 10;
    }
    rq.base = type < 0 ? -mag : mag;
    return rq;
}

// Builds the request, lists the call when debugging is above level 2, and reads the sentence.
// Structural codes 8, 14, 15 and 16 come back as kGetmeDeleted.
std::int32_t getme_read(const Name8& para, const Name8& keyword, std::int32_t kind, std::int32_t maxvals,
                        std::int32_t type, SentenceResult& out) {
    SentenceRequest rq = make_request(para, keyword, kind, maxvals, type);
    if (rq.sub_name) {
        // Name subscripts are matched against the names variable_names() gives.
        const auto names = variable_names();
        rq.sub_names.assign(names.begin(), names.end());
    }
    if (pcunits().ndebug() > 2) {
        std::string t(8, ' ');
        ITOA(t, type, 1, 8);
        listing_line(" GETME CALL *  " + std::string(para.data(), 8) + " " + std::string(keyword.data(), 8) + " " +
                     std::string(keyword.data(), 8) + t);
    }
    std::int32_t status = read_sentence(rq, out);
    if (status == 8 || status == 14 || status == 15 || status == 16) status = kGetmeDeleted;
    return status;
}

// logical is written only when a logical sentence (kind 0) was found, so otherwise the caller's
// value stands.
void GETME(const Name8& para, const Name8& keyword, std::int32_t& subscript, std::int32_t kind, std::int32_t maxvals,
           std::int32_t& count, bool& logical, std::span<std::int32_t> ivals, std::span<float> rvals,
           std::span<Name8> tvals, std::int32_t type, std::int32_t& status) {
    SentenceResult out{ivals, rvals, tvals};
    status = getme_read(para, keyword, kind, maxvals, type, out);
    count = out.count;
    subscript = out.subscript;
    if (out.found && kind == 0) logical = out.logical;
}

}  // namespace zolm
