#include "platform/forms/form.h"

#include <algorithm>

namespace zolm::forms {

namespace {
constexpr int kBackspace = 8, kDel = 256 + 83;
}

Form::Form(kit::Screen& screen, Window& window, int message_row)
    : screen_(screen), window_(window), message_row_(message_row) {}

int Form::add(Field f) {
    f.value.resize(std::min(f.value.size(), static_cast<std::size_t>(f.width)));
    fields_.push_back(std::move(f));
    return count() - 1;
}

void Form::go_to(int i) {
    if (i < 0 || i >= count()) return;
    current_ = i;
    pos_ = 0;
    entered_ = true;
}

void Form::set_value(int i, std::string value) {
    Field& f = field(i);
    value.resize(std::min(value.size(), static_cast<std::size_t>(f.width)));
    f.value = std::move(value);
}

void Form::draw() {
    for (const auto& [at, text] : texts_) window_.write_at(at[0], at[1], text);
    for (const Field& f : fields_) {
        std::string v = f.value;
        v.resize(static_cast<std::size_t>(f.width), ' ');
        window_.write_at(f.row, f.col, f.prompt + v);
    }
}

void Form::show_message() {
    Field& f = field(current_);
    std::string text = f.help;
    if (entered_ && !f.message.empty()) {
        text = f.message;
        f.message.clear();
    }
    entered_ = false;
    const auto width = static_cast<std::size_t>(std::max(message_width_, 4));
    if (text.size() > width) text = text.substr(0, width - 3) + "...";
    text.resize(width, ' ');
    screen_.write_at(0, message_row_, message_col_, text);
}

void Form::place_cursor() {
    const Field& f = field(current_);
    window_.set_cursor(f.row, f.col + static_cast<int>(f.prompt.size()) + pos_);
}

void Form::edit(Field& f, int key) {
    const auto p = static_cast<std::size_t>(pos_);
    if (key >= 32 && key < 127) {
        if (p >= static_cast<std::size_t>(f.width)) return;
        if (f.value.size() <= p) f.value.resize(p + 1, ' ');
        f.value[p] = static_cast<char>(key);
        ++pos_;  // past the last column: further typing is refused
    } else if (key == kBackspace) {
        if (pos_ == 0) return;
        --pos_;
        if (static_cast<std::size_t>(pos_) < f.value.size()) f.value.erase(static_cast<std::size_t>(pos_), 1);
    } else if (key == kDel) {
        if (p < f.value.size()) f.value.erase(p, 1);
    } else if (key == key::kLeft) {
        pos_ = std::max(pos_ - 1, 0);
    } else if (key == key::kRight) {
        pos_ = std::min(pos_ + 1, f.width - 1);
    } else if (key == key::kHome) {
        pos_ = 0;
    } else if (key == key::kEnd) {
        pos_ = std::min(static_cast<int>(f.value.size()), f.width - 1);
    }
    const std::size_t last = f.value.find_last_not_of(' ');
    f.value.resize(last == std::string::npos ? 0 : last + 1);
}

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
