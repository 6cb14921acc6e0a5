/*
 * Carries out the editing of a one-row field: apply turns each EditKey into changes of the text,
 * the cursor and the offer, and view picks the visible slice around the cursor. The cursor stays
 * within 0..min(size, capacity-1), so a full text keeps it on the last character, and pinned_
 * records that a character already went into that place. Line and word deletions save what they
 * took for the undelete keys. first_ changes only in view, so cursor_column is current only after
 * view has run.
 */
#include "platform/kit/widgets/lineedit.h"

#include <algorithm>

#include "platform/kit/widgets/fieldview.h"

namespace zolm::kit {

bool is_word_delimiter(char c) { return std::string_view(" ,.-+/*=()'<>").find(c) != std::string_view::npos; }

// Capacity is raised to at least 1 so that capacity_ - 1, used as the last cursor place, cannot
// wrap around.
LineEdit::LineEdit(std::string_view text, std::size_t capacity, bool replace_first)
    : capacity_(std::max<std::size_t>(capacity, 1)), offered_(replace_first) {
    text_ = std::string(text.substr(0, std::min(text.size(), capacity_)));
}

std::string LineEdit::full_message(std::size_t capacity) {
    return "The field holds at most " + std::to_string(capacity) + " characters.";
}

// With capacity 5, text "abc" gives 3 (after the text) and text "abcde" gives 4 (on the last
// character).
std::size_t LineEdit::last_position() const { return std::min(text_.size(), capacity_ - 1); }

void LineEdit::move_to(std::size_t pos) { cursor_ = std::min(pos, last_position()); }

void LineEdit::set_text(std::string_view text) {
    text_ = std::string(text.substr(0, std::min(text.size(), capacity_)));
    cursor_ = 0;
    offered_ = false;
}

// Skips the rest of the current word, then the delimiters after it: in "ab, cd" from 0 it passes
// "ab" to 2, then ", " to stop at 4.
std::size_t LineEdit::word_start_after(std::size_t pos) const {
    const std::size_t n = text_.size();
    while (pos < n && !is_word_delimiter(text_[pos])) ++pos;
    while (pos < n && is_word_delimiter(text_[pos])) ++pos;
    return std::min(pos, n);
}

// Skips delimiters to the left, then the word: in "ab, cd" from 4 it returns 0, and from 6 it
// returns 4.
std::size_t LineEdit::word_start_before(std::size_t pos) const {
    pos = std::min(pos, text_.size());
    while (pos > 0 && is_word_delimiter(text_[pos - 1])) --pos;
    while (pos > 0 && !is_word_delimiter(text_[pos - 1])) --pos;
    return pos;
}

// Both ends are clamped to the text, so a range past the end or a reversed one erases nothing
// instead of throwing.
void LineEdit::erase(std::size_t from, std::size_t to) {
    from = std::min(from, text_.size());
    to = std::clamp(to, from, text_.size());
    text_.erase(from, to - from);
}

Edited LineEdit::apply(EditKey key, char ch) {
    const std::size_t len = text_.size();
    const bool deletes = key == EditKey::backspace || key == EditKey::del || key == EditKey::del_left ||
                         key == EditKey::del_right || key == EditKey::del_all || key == EditKey::del_word_left ||
                         key == EditKey::del_word_right;
    // Moves clear the offer and fall through to the switch, keeping the text; none and insert_mode
    // leave the offer standing.
    if (offered_ && key != EditKey::none && key != EditKey::insert_mode) {
        offered_ = false;
        // A character or a deletion first: the old text goes whole (a line
        // deletion's undelete brings it back).
        if (key == EditKey::character || deletes) {
            if (!text_.empty()) deleted_line_ = text_;
            text_.clear();
            cursor_ = 0;
            // A deletion ends here: emptying the offered text is its whole effect, reported as
            // changed only if there was text.
            if (deletes) return len > 0 ? Edited::changed : Edited::kept;
        }
    }
    const std::size_t was = cursor_;
    const std::string before = text_;
    if (key != EditKey::character && key != EditKey::none && key != EditKey::insert_mode) pinned_ = false;
    switch (key) {
        case EditKey::none:
        case EditKey::insert_mode:
            return Edited::kept;
        case EditKey::character: {
            // The last place was typed into: the text goes no further.
            if (pinned_) return Edited::full;
            if (insert_ && cursor_ < text_.size()) {
                if (text_.size() >= capacity_) return Edited::full;
                text_.insert(cursor_, 1, ch);
            } else if (cursor_ < text_.size()) {
                text_[cursor_] = ch;
            } else if (text_.size() < capacity_) {
                text_.push_back(ch);
            } else {
                return Edited::full;
            }
            pinned_ = cursor_ + 1 >= capacity_;
            cursor_ = std::min(cursor_ + 1, capacity_ - 1);
            return Edited::changed;
        }
        case EditKey::left:
            if (cursor_ > 0) --cursor_;
            break;
        case EditKey::right:
            if (cursor_ + 1 < capacity_ && cursor_ < text_.size()) ++cursor_;
            break;
        case EditKey::home:
            cursor_ = 0;
            break;
        case EditKey::end:
            cursor_ = last_position();
            break;
        case EditKey::word_left:
            cursor_ = word_start_before(cursor_);
            break;
        case EditKey::word_right:
            // Capped because the next word's start can be the text's end, which may equal
            // capacity.
            cursor_ = std::min(word_start_after(cursor_), capacity_ - 1);
            break;
        case EditKey::backspace:
            if (cursor_ > 0) {
                --cursor_;
                erase(cursor_, cursor_ + 1);
            }
            break;
        case EditKey::del:
            erase(cursor_, cursor_ + 1);
            break;
        case EditKey::del_left:
            deleted_line_ = text_;
            erase(0, cursor_);
            cursor_ = 0;
            break;
        case EditKey::del_right:
            deleted_line_ = text_;
            erase(cursor_, text_.size());
            break;
        case EditKey::del_all:
            deleted_line_ = text_;
            text_.clear();
            cursor_ = 0;
            break;
        case EditKey::del_word_left: {
            const std::size_t from = word_start_before(cursor_);
            const std::size_t upto = std::min(cursor_, text_.size());
            if (upto > from) {
                deleted_word_ = text_.substr(from, upto - from);
                erase(from, upto);
                cursor_ = from;
            }
            break;
        }
        case EditKey::del_word_right:
            if (cursor_ < text_.size()) {
                const std::size_t upto = word_start_after(cursor_);
                deleted_word_ = text_.substr(cursor_, upto - cursor_);
                erase(cursor_, upto);
            }
            break;
        case EditKey::undelete_line:
            text_ = deleted_line_.substr(0, std::min(deleted_line_.size(), capacity_));
            cursor_ = 0;
            break;
        case EditKey::undelete_word:
            // Only a word that fits whole goes back; otherwise the text stays as it is.
            if (cursor_ <= text_.size() && text_.size() + deleted_word_.size() <= capacity_)
                text_.insert(cursor_, deleted_word_);
            break;
    }
    // Deletions can leave the cursor beyond the shortened text; this pulls it back to the last
    // allowed place.
    cursor_ = std::min(cursor_, last_position());
    if (text_ != before) return Edited::changed;
    return cursor_ != was ? Edited::moved : Edited::kept;
}

std::string LineEdit::view(std::size_t width) {
    width = std::max<std::size_t>(width, 1);
    // The previous first_ is passed in so the view shifts only as far as needed to keep the cursor
    // in sight.
    first_ = static_cast<std::size_t>(
        field_first(static_cast<int>(first_), static_cast<int>(cursor_), static_cast<int>(width)));
    std::string shown = first_ < text_.size() ? text_.substr(first_, width) : std::string();
    shown.resize(width, ' ');
    return shown;
}

}  // namespace zolm::kit
