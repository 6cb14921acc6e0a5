// A form of the forms kit: fields at fixed places of a window, each with a
// prompt, a width and a help text that the form's message line shows while
// the cursor is on the field. A typed field takes characters (their case
// kept); a fixed field shows a value that only the program sets (a key
// handler then acts on its keys). A message given to a field is shown in
// its place once, the next time the field is entered.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/keys.h"
#include "platform/forms/window.h"

namespace zolm::forms {

struct Field {
    std::string name;  // "*File1"
    int row = 0, col = 0;
    std::string prompt;  // written before the value
    int width = 0;
    std::string help;  // the message line's text while on the field
    bool typed = true;
    std::string value;    // at most width characters
    std::string message;  // shown once in place of help
};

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

    kit::Screen& screen_;
    Window& window_;
    int message_row_;
    int message_col_ = 0, message_width_ = kit::kCols;
    std::vector<Field> fields_;
    std::vector<std::pair<std::array<int, 2>, std::string>> texts_;
    int current_ = 0;
    int pos_ = 0;          // cursor column within the current value
    bool entered_ = true;  // the current field was just entered
};

}  // namespace zolm::forms
