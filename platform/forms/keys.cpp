/*
 * Turns the screen's keys into the forms kit's numbers and polls for Esc without taking any other
 * key.
 */
#include "platform/forms/keys.h"

namespace zolm::forms {

// An extended key has character 0: scan 72 gives 256 + 72 = 328, the kit's Up.
int key_number(const kit::Key& k) { return k.character != 0 ? k.character : 256 + k.scan; }

int Keys::wait() { return key_number(screen_.wait_key()); }

int Keys::answer() { return key_number(screen_.wait_answer_key()); }

bool Keys::escape_waiting() {
    const auto k = screen_.peek_key();
    if (!k || key_number(*k) != key::kEsc) return false;
    screen_.wait_key();
    return true;
}

}  // namespace zolm::forms
