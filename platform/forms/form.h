// A form of the forms kit: fields at fixed places of a window, each with a
// prompt, a width and a help text that the form's message line shows while
// the cursor is on the field. A typed field takes characters (their case
// kept) and is edited as the kit's line editor says (kit/lineedit.h: the
// first key replaces the text offered); one that holds more characters
// than it shows scrolls them under its width. A fixed field shows a value
// that only the program sets (a key handler then acts on its keys). A
// message given to a field is shown in its place once, the next time the
// field is entered.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/keys.h"
#include "platform/forms/window.h"
#include "platform/kit/widgets/lineedit.h"

namespace zolm::forms {

struct Field {
    std::string name;  // "*File1"
    int row = 0, col = 0;
    std::string prompt;  // written before the value
    int width = 0;
    std::string help;  // the message line's text while on the field
    bool typed = true;
    std::string value;     // at most capacity() characters
    std::string message;   // shown once in place of help
    std::size_t hold = 0;  // a typed field's characters when more than width
    std::size_t capacity() const {
        return typed ? std::max(hold, static_cast<std::size_t>(std::max(width, 1))) : static_cast<std::size_t>(width);
    }
};

// The line editor's key of a forms kit key number (EditKey::none for the
// keys a form leaves to its handler or uses to move between fields).
kit::EditKey edit_key(int key);

// What a key handler did with a key: the form handles it, the handler
// took it, or the form ends.
enum class FormKey { pass, taken, leave };

class Form {
public:
    // The form draws in window; its message line is screen row
    // message_row (written across the whole screen width, or the columns
    // set_message_columns gives).
    Form(kit::Screen& screen, Window& window, int message_row);
    // The message line's columns: within a frame's sides, so that it
    // leaves the frame whole. A message longer than the line ends in "...".
    void set_message_columns(int first, int width) {
        message_col_ = first;
        message_width_ = width;
    }

    int add(Field f);
    Field& field(int i) { return fields_.at(static_cast<std::size_t>(i)); }
    const Field& field(int i) const { return fields_.at(static_cast<std::size_t>(i)); }
    int count() const { return static_cast<int>(fields_.size()); }
    int current() const { return current_; }
    // Puts the cursor on field i, at the start of its value.
    void go_to(int i);
    // A message shown the next time field i is entered.
    void FieldMessage(int i, std::string text) { field(i).message = std::move(text); }
    void set_value(int i, std::string value);
    void set_fixed_text(std::vector<std::pair<std::array<int, 2>, std::string>> texts) { texts_ = std::move(texts); }

    // Draws the texts, prompts and values.
    void draw();
    // Runs the form from field start: every key goes to the handler first.
    // True when the handler ended it, false on Esc.
    bool run(int start, Keys& keys, const std::function<FormKey(int key)>& handler);

private:
    void show_message();
    void edit(Field& f, int key);
    void place_cursor();
    // The line editor of the current field, made when the field is entered.
    kit::LineEdit& editor();

    kit::Screen& screen_;
    Window& window_;
    int message_row_;
    int message_col_ = 0, message_width_ = kit::kCols;
    std::vector<Field> fields_;
    std::vector<std::pair<std::array<int, 2>, std::string>> texts_;
    int current_ = 0;
    std::optional<kit::LineEdit> edit_;  // the current typed field's editor
    bool entered_ = true;                // the current field was just entered
};

}  // namespace zolm::forms
