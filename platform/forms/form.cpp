/*
 * Runs a form of fields in a window: it draws the prompts and values, shows the current field's
 * help or pending message on a message row, places the cursor, and reads keys in a loop. Each key
 * goes to a handler first; keys it leaves move between fields or are edited into the current
 * field. The line editor for the current field is made on demand from the field's value and is
 * dropped whenever the current field or its value changes, so it is rebuilt from the stored value.
 * entered_ makes show_message show a field's pending message once.
 */
#include "platform/forms/form.h"

#include <algorithm>

namespace zolm::forms {

namespace {
// Key numbers used in this file: Backspace is 8, and Del is 256 plus the Del scan code.
constexpr int kBackspace = 8, kDel = 256 + kit::scan::kDel;

// Keeps at most n bytes; shorter values are unchanged.
std::string cut_to(std::string value, std::size_t n) {
    value.resize(std::min(value.size(), n));
    return value;
}
}  // namespace

// Unlike the curses mapping, Home and End also go to the editor here.
kit::EditKey edit_key(int key) {
    using kit::EditKey;
    // Characters: the printable ASCII ones and the screen's letters past
    // it (an accented name).
    if ((key >= 32 && key < 127) || (key >= 128 && key <= 255)) return EditKey::character;
    switch (key) {
        case kBackspace:
            return EditKey::backspace;
        case kDel:
            return EditKey::del;
        case key::kLeft:
            return EditKey::left;
        case key::kRight:
            return EditKey::right;
        case key::kHome:
            return EditKey::home;
        case key::kEnd:
            return EditKey::end;
        default:
            return EditKey::none;
    }
}

Form::Form(kit::Screen& screen, Window& window, int message_row)
    : screen_(screen), window_(window), message_row_(message_row) {}

// The value is cut to the field's capacity. The result is the new field's index.
int Form::add(Field f) {
    f.value = cut_to(std::move(f.value), f.capacity());
    fields_.push_back(std::move(f));
    return count() - 1;
}

// Out-of-range indexes are ignored. Dropping the editor makes the next editor() start from the new
// field's value.
void Form::go_to(int i) {
    if (i < 0 || i >= count()) return;
    current_ = i;
    edit_.reset();
    entered_ = true;
}

kit::LineEdit& Form::editor() {
    if (!edit_) {
        edit_.emplace(field(current_).value, field(current_).capacity());
        edit_->set_insert(false);  // the kit's fields overtype
    }
    return *edit_;
}

// Dropping the current field's editor keeps it from showing or writing back its old text.
void Form::set_value(int i, std::string value) {
    Field& f = field(i);
    f.value = cut_to(std::move(value), f.capacity());
    if (i == current_) edit_.reset();
}

void Form::draw() {
    for (const auto& [at, text] : texts_) window_.write_at(at[0], at[1], text);
    for (int i = 0; i < count(); ++i) {
        const Field& f = field(i);
        const auto width = static_cast<std::size_t>(std::max(f.width, 0));
        // Only the current typed field shows the editor's view, which can scroll; the others show
        // the value's first width characters. Both are padded to width, and a negative width
        // counts as 0.
        std::string v = i == current_ && f.typed ? editor().view(width) : f.value.substr(0, width);
        v.resize(width, ' ');
        window_.write_at(f.row, f.col, f.prompt + v);
    }
}

void Form::show_message() {
    Field& f = field(current_);
    std::string text = f.help;
    // A pending message is shown once, only right after a move or a full field, and is then
    // cleared; otherwise the help shows.
    if (entered_ && !f.message.empty()) {
        text = f.message;
        f.message.clear();
    }
    entered_ = false;
    const auto width = static_cast<std::size_t>(std::max(message_width_, 4));
    // The width is at least 4, so width - 3 keeps at least one character. Example: width 10 and a
    // 14-character text give its first 7 characters and "...".
    if (text.size() > width) text = text.substr(0, width - 3) + "...";
    text.resize(width, ' ');
    screen_.write_at(0, message_row_, message_col_, text);
}

void Form::place_cursor() {
    const Field& f = field(current_);
    const int at = f.typed ? static_cast<int>(editor().cursor_column()) : 0;
    window_.set_cursor(f.row, f.col + static_cast<int>(f.prompt.size()) + at);
}

void Form::edit(Field& f, int key) {
    const kit::EditKey e = edit_key(key);
    if (e == kit::EditKey::none) return;
    // The value is copied back after every edit key, even a refused one, so it always matches the
    // editor's text.
    if (editor().apply(e, static_cast<char>(key)) == kit::Edited::full) {
        screen_.beep();
        // A field that scrolls names its limit; a short one is full to see.
        if (f.capacity() > static_cast<std::size_t>(f.width)) f.message = kit::LineEdit::full_message(f.capacity());
        entered_ = true;
    }
    f.value = editor().text();
}

// Returns true when the handler answers leave and false on Esc. Enter and Down move to the next
// field and Up to the previous, wrapping: with 3 fields, Down from 2 goes to 0 and Up from 0 goes
// to 2. Left and Right move between fields only on fields that are not typed, since typed fields
// give those keys to the editor.
bool Form::run(int start, Keys& keys, const std::function<FormKey(int key)>& handler) {
    if (start != current_) go_to(start);
    entered_ = true;
    for (;;) {
        draw();
        show_message();
        place_cursor();
        const int k = keys.wait();
        const FormKey answer = handler(k);
        if (answer == FormKey::leave) return true;
        if (answer == FormKey::taken) continue;
        if (k == key::kEsc) return false;
        if (k == key::kEnter || k == key::kDown) {
            go_to((current_ + 1) % count());
        } else if (k == key::kUp) {
            go_to((current_ + count() - 1) % count());
        } else if (field(current_).typed) {
            edit(field(current_), k);
        } else if (k == key::kLeft) {
            go_to((current_ + count() - 1) % count());
        } else if (k == key::kRight) {
            go_to((current_ + 1) % count());
        }
    }
}

}  // namespace zolm::forms
