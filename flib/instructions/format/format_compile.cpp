// FORCMP: compiles a FORMAT text into the word array of the case reader.
#include "flib/instructions/format/format_compile.h"

#include <algorithm>
#include <string>
#include <vector>

#include "flib/instructions/format/format_detail.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

using fmt_detail::Element;
using fmt_detail::itoa_w;

// What stood before the current element: decides whether a separator is
// missing or doubled.
enum class Before { open, comma, slash, item };

// Makes one pass over the elements from fmt_detail::scan and appends words to out_. groups_ tracks
// the open groups, and the Before state checks the separators. At the first error the message is
// shown and compilation stops, leaving out_ as far as it was written.
class Compiler {
public:
    Compiler(std::string_view text, std::int32_t ncpw, std::vector<std::int32_t>& out, std::int32_t unit)
        : text_(text), ncpw_(ncpw), out_(out), unit_(unit) {}

    void run();

private:
    void error(std::int32_t at, std::vector<std::string> lines);
    void illegal(const Element& e);
    bool field(const Element& e);
    bool char_field(const Element& e);
    bool close(std::int32_t& pos);
    std::int32_t word_count() const { return static_cast<std::int32_t>(out_.size()); }

    // Holds the FORMAT text with trailing blanks removed; Element positions count from 1.
    std::string_view text_;
    // Characters per word, which is also the largest width allowed for an A field.
    std::int32_t ncpw_;
    std::vector<std::int32_t>& out_;
    std::int32_t unit_;
    // Word index (from 1) of the start of every open group, outer first.
    std::vector<std::int32_t> groups_;
    // Written after kFmtEnd: the start word of the last group closed directly inside the outer
    // one, or 1 when there is none.
    std::int32_t reversion_ = 1;
    // A scale factor from an element that is not a numeric field, held for the next numeric field
    // only; an A field clears it.
    std::int32_t pending_scale_ = 0;
};

// Shows the message, the text around the error and a "$" under it.
void Compiler::error(std::int32_t at, std::vector<std::string> lines) {
    LINUP(static_cast<std::int32_t>(lines.size()) + 2, 0);
    write_line(unit_, "");
    write_line(unit_, " *** FORMAT ERROR AT OR NEAR THE '$' BELOW.");
    for (const auto& l : lines) write_line(unit_, l);

    const auto len = static_cast<std::int32_t>(text_.size());
    // Room for the text on the line after its 2-column indent, kept between 10 and 134.
    const std::int32_t room = std::clamp(pcunits().line_size() - 2, 10, 134);
    // The clamp lets the '$' sit just past the end of the text, for errors found at its end.
    at = std::clamp(at, 1, len + 1);
    std::int32_t first = 1;
    // For an error beyond the first line of text, the window starts half a line before it: room
    // 100 and at 250 give first 200, with the '$' in column 52.
    if (at > room) first = at - room / 2;
    const std::int32_t n = std::min(room, len - first + 1);
    LINUP(0, 2);
    if (n > 0) BLMVST(std::span<const char>(text_.data(), text_.size()), first, 2, n);
    BLWRIT(unit_, 0, 0);
    BLMVCH("$", 2 + (at - first), 1);
    BLWRIT(unit_, 0, 0);
    GETSER(3);
    LINUP(0, 3);
}

void Compiler::illegal(const Element& e) {
    // Shows 16 characters from the element's start, padded with blanks when the text ends sooner.
    std::string piece(text_.substr(static_cast<std::size_t>(e.start - 1), 16));
    piece.resize(16, ' ');
    error(e.start, {" ILLEGAL " + piece});
}

bool Compiler::field(const Element& e) {
    // The checks run in order, and only the first one that fails is reported.
    if (e.width == 0) {
        error(e.start, {" FIELD WIDTH IS ZERO."});
        return false;
    }
    if (e.width > kFmtMaxWidth) {
        error(e.start, {" FORMAT ELEMENT FIELD WIDTH IS " + itoa_w(e.width, 2) + " MAXIMUM IS 20."});
        return false;
    }
    if (e.decimals > kFmtMaxDecimals) {
        error(e.start, {" NUMBER OF DECIMAL DIGITS IS " + itoa_w(e.decimals, 2) + " MAXIMUM IS 9."});
        return false;
    }
    if (e.decimals > e.width) {
        error(e.start, {" FIELD WIDTH IS LESS THAN NUMBER OF DECIMAL PLACES."});
        return false;
    }
    // A scale factor written apart from its field ("1P,F8.2") reaches it here.
    std::int32_t scale = e.scale;
    // An explicit scale on the field wins; the pending one is cleared either way, so it reaches
    // one field at most.
    if (scale == 0) scale = pending_scale_;
    pending_scale_ = 0;
    const bool e_type = e.kind == kElemNumericE || e.kind == kElemScaledE;
    if (scale != 0) {
        // The scaled forms carry a fifth word for the scale; E kinds get the E codes.
        out_.insert(out_.end(), {e_type ? kFmtScaledE : kFmtScaled, e.repeat, e.width, e.decimals, scale});
    } else {
        out_.insert(out_.end(), {e_type ? kFmtNumericE : kFmtNumeric, e.repeat, e.width, e.decimals});
    }
    return true;
}

bool Compiler::char_field(const Element& e) {
    pending_scale_ = 0;
    // The width limit is checked before zero width, so an oversized A field reports that limit
    // first.
    if (e.width > ncpw_) {
        error(e.start, {" MAXIMUM FIELD SIZE(" + itoa_w(ncpw_, 1) + ") FOR A - TYPE FORMAT EXCEEDED."});
        return false;
    }
    if (e.width == 0) {
        error(e.start, {" FIELD WIDTH IS ZERO."});
        return false;
    }
    out_.insert(out_.end(), {kFmtChar, e.repeat, e.width});
    return true;
}

// Closes the innermost group; at the outer group the text must be used up.
bool Compiler::close(std::int32_t& pos) {
    // groups_.back() is the word index of the innermost group's header.
    const std::int32_t start = groups_.back();
    const auto depth = static_cast<std::int32_t>(groups_.size());
    // Depth 2 is a group directly inside the outer one.
    if (depth == 2) reversion_ = start;
    groups_.pop_back();
    if (depth > 1) {
        // An inner group ends with its own start word, which links the end back to its header.
        out_.insert(out_.end(), {kFmtGroupEnd, start});
        return true;
    }
    // After the outer ')' only the end of the text may follow.
    Element rest = fmt_detail::scan(text_, pos);
    if (rest.kind != kElemEnd) {
        error(rest.start, {" EXTRA CHARACTER(S) FOUND AFTER CLOSING RIGHT PARENTHESIS."});
        return false;
    }
    out_.insert(out_.end(), {kFmtEnd, reversion_});
    // out_[2] is the count word of the outer header, which starts at 1 and gains one per slash in
    // the outer group; the close adds one more.
    out_[2] += 1;
    return true;
}

void Compiler::run() {
    LINUP(0, 5);
    std::int32_t pos = 1;
    const Element first = fmt_detail::scan(text_, pos);
    // The first element must begin with the '(' character itself.
    if (first.kind != kElemOpen || text_[static_cast<std::size_t>(first.start - 1)] != '(') {
        error(first.start, {" FORMAT MUST START WITH LEFT PARENTHESIS."});
        return;
    }
    // The outer header is kind, repeat 1, count 1, then a record word; its start word is 1.
    out_.insert(out_.end(), {kFmtGroup, 1, 1, kFmtRecord});
    groups_.push_back(1);
    Before before = Before::open;
    // The loop ends only by return: at an error or at the outer close.
    for (;;) {
        const Element e = fmt_detail::scan(text_, pos);
        switch (e.kind) {
            case kElemEnd:
                error(e.start, {" NUMBER OF LEFT PARENTHESES IS NOT EQUAL TO", " NUMBER OF RIGHT PARENTHESES."});
                return;
            case kElemNumeric:
            case kElemScaled:
            case kElemNumericE:
            case kElemScaledE:
            case kElemChar:
            case kElemColumn:
            case kElemSkip:
            case kElemOpen:
                // Any item or '(' right after an item or ')' needs a comma or slash between them.
                if (before == Before::item) {
                    error(e.start, {" A COMMA OR SLASH IS MISSING."});
                    return;
                }
                break;
            case kElemClose:
            case kElemComma:
            case kElemSlash:
                break;
            default:
                illegal(e);
                return;
        }
        // A scale carried by a non-field element, as in "1P,F8.2", is kept for the next numeric
        // field.
        if (e.kind != kElemNumeric && e.kind != kElemScaled && e.kind != kElemNumericE && e.kind != kElemScaledE &&
            e.scale != 0) {
            pending_scale_ = e.scale;
        }
        switch (e.kind) {
            case kElemNumeric:
            case kElemScaled:
            case kElemNumericE:
            case kElemScaledE:
                if (!field(e)) return;
                before = Before::item;
                break;
            case kElemChar:
                if (!char_field(e)) return;
                before = Before::item;
                break;
            case kElemColumn:
                if (e.width <= 0) {
                    error(e.start, {" COLUMN NOT SPECIFIED FOR TAB OR COLUMN COMMAND."});
                    return;
                }
                out_.insert(out_.end(), {kFmtColumn, e.width});
                before = Before::item;
                break;
            case kElemSkip:
                out_.insert(out_.end(), {kFmtSkip, e.repeat});
                before = Before::item;
                break;
            case kElemOpen:
                // The depth count includes the outer group.
                if (groups_.size() >= static_cast<std::size_t>(kFmtMaxDepth)) {
                    error(e.start, {" TOO MANY SETS OF PARENTHESES. ", " ONLY 5 LEVELS OF NESTING ARE AVAILABLE."});
                    return;
                }
                // The new header starts at the next word (from 1), with its count word at 0.
                groups_.push_back(word_count() + 1);
                out_.insert(out_.end(), {kFmtGroup, e.repeat, 0});
                before = Before::open;
                break;
            case kElemClose:
                if (before == Before::comma && !e.scaled) {
                    // A comma needs an element (or a scale factor) after it.
                    illegal(e);
                    return;
                }
                if (!close(pos)) return;
                // The outer group is closed, and the compiled format is complete.
                if (groups_.empty()) return;
                // A closed group counts as an item, so whatever follows it needs a separator.
                before = Before::item;
                break;
            case kElemComma:
                if (before == Before::open && !e.scaled) {
                    // A comma separates elements (a scale factor counts as one
                    // here); none stands before the first of a group.
                    illegal(e);
                    return;
                }
                if (before == Before::comma) {
                    error(e.start, {" TWO ADJACENT COMMAS FOUND."});
                    return;
                }
                before = Before::comma;
                break;
            case kElemSlash:
                out_.push_back(kFmtRecord);
                // groups_.back() + 1, used from 0, is the count word of the innermost open header;
                // each slash adds one.
                out_[static_cast<std::size_t>(groups_.back() + 1)] += 1;
                // After a slash, an element may follow without a comma.
                before = Before::slash;
                break;
            default:
                break;
        }
    }
}

}  // namespace

void FORCMP(std::string_view text, std::int32_t ncpw, std::vector<std::int32_t>& compiled, std::int32_t unit,
            std::int32_t words, std::int32_t& used) {
    // Only the first words x ncpw characters are text; negative counts become 0, and the product
    // is taken in 64 bits.
    const std::int64_t chars = static_cast<std::int64_t>(std::max(words, 0)) * std::max(ncpw, 0);
    std::string_view t =
        text.substr(0, static_cast<std::size_t>(std::min<std::int64_t>(chars, static_cast<std::int64_t>(text.size()))));
    while (!t.empty() && fmt_detail::is_blank(t.back())) t.remove_suffix(1);
    compiled.clear();
    Compiler(t, ncpw, compiled, unit).run();
    // used is the number of words written, also when compilation stopped at an error.
    used = static_cast<std::int32_t>(compiled.size());
}

}  // namespace zolm
