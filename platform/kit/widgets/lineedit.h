// The one-row input field under every dialog kit of the package: the text
// it holds, the cursor, the part that shows when the text is longer than
// the field, and what each editing key does. Each kit reads keys by its
// own numbers, turns them into an EditKey and draws the field its own
// way; the editing itself is done here, once.
//
// The first key replaces: a field entered anew offers its old text whole,
// and the first key decides what becomes of it, whatever that key is: a
// character replaces the text with itself, a key that deletes (Backspace,
// Del, the line and word deletions) empties it, a key that moves the
// cursor keeps the text for editing; a key that does neither (Ins, a key
// the field does not take) leaves the offer standing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zolm::kit {

// What a key does in a field, whatever kit read it.
enum class EditKey {
    none,            // not an editing key: the kit handles it (or refuses it)
    character,       // a character to store
    left,            // one back
    right,           // one forward, up to the end of the text
    home,            // to the start
    end,             // to the end of the text
    word_left,       // to the start of the word before the cursor
    word_right,      // to the start of the next word
    backspace,       // one back and remove
    del,             // remove the character at the cursor
    del_left,        // remove everything before the cursor
    del_right,       // remove from the cursor to the end
    del_all,         // remove the whole text
    del_word_left,   // remove the word before the cursor
    del_word_right,  // remove from the cursor to the next word
    undelete_line,   // put back the text the last line deletion took
    undelete_word,   // put back, at the cursor, the last word deleted
    insert_mode,     // the Insert state changed (set_insert follows)
};

// What a key did.
enum class Edited {
    kept,     // nothing changed (a move at either end, a key that does nothing)
    moved,    // the cursor moved
    changed,  // the text changed
    full,     // refused: the field holds no more characters (full_message)
};

// Whether c ends a word in a field: a blank or one of ",.-+/*=()'<>".
bool is_word_delimiter(char c);

class LineEdit {
public:
    // A field holding text (cut to capacity, at least 1) offered whole:
    // the first key replaces it (replace_first false: a field that is
    // edited as it stands).
    LineEdit(std::string_view text, std::size_t capacity, bool replace_first = true);

    const std::string& text() const { return text_; }
    std::size_t capacity() const { return capacity_; }
    // The cursor: 0 .. min(size, capacity - 1).
    std::size_t cursor() const { return cursor_; }
    // True while the old text is still offered whole.
    bool offered() const { return offered_; }
    // Insert (true) or overtype.
    void set_insert(bool on) { insert_ = on; }
    bool insert() const { return insert_; }

    // Carries out a key; ch is the character stored by EditKey::character
    // (a kit forcing upper case or checking digits does so first).
    Edited apply(EditKey key, char ch = 0);
    // Puts the cursor at pos (kept within the text).
    void move_to(std::size_t pos);
    // Replaces the whole text (cut to capacity), cursor at the start, the
    // offer withdrawn.
    void set_text(std::string_view text);

    // The width columns of the field as they show now (blank-padded), the
    // view following the cursor and moving as little as it can; and the
    // cursor's column in them.
    std::string view(std::size_t width);
    std::size_t cursor_column() const { return cursor_ - first_; }
    std::size_t first_shown() const { return first_; }

    // The message of a field that refused a character.
    static std::string full_message(std::size_t capacity);

private:
    std::size_t word_start_before(std::size_t pos) const;
    std::size_t word_start_after(std::size_t pos) const;
    std::size_t last_position() const;
    void erase(std::size_t from, std::size_t to);

    std::string text_;
    std::size_t capacity_;
    std::size_t cursor_ = 0;
    std::size_t first_ = 0;
    bool offered_;
    bool insert_ = true;
    bool pinned_ = false;  // a character went into the last place: no more go in
    std::string deleted_line_, deleted_word_;
};

}  // namespace zolm::kit
