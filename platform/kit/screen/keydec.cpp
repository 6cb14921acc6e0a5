#include "platform/kit/screen/keydec.h"

#include <array>
#include <string_view>

#include "platform/kit/base/cp437.h"

namespace zolm::kit {

MemoryKeyStream::MemoryKeyStream(std::vector<std::string> chunks) : chunks_(std::move(chunks)) {}

int MemoryKeyStream::read_byte(int) {
    while (chunk_ < chunks_.size()) {
        const std::string& c = chunks_[chunk_];
        if (pos_ < c.size()) return static_cast<unsigned char>(c[pos_++]);
        ++chunk_;
        pos_ = 0;
        if (chunk_ < chunks_.size()) return kTimeout;
    }
    return kEnd;
}

KeyDecoder::KeyDecoder(KeyByteStream& in, std::uint8_t erase) : in_(in), erase_(erase == 8 ? 8 : 127) {}

std::optional<Key> KeyDecoder::next(int timeout_ms) {
    while (pending_.empty()) {
        int b;
        if (unread_ >= 0) {
            b = unread_;
            unread_ = -1;
        } else {
            if (ended_) return std::nullopt;
            b = in_.read_byte(timeout_ms);
        }
        if (b == KeyByteStream::kEnd) {
            ended_ = true;
            return std::nullopt;
        }
        if (b < 0) return std::nullopt;
        decode_byte(b);
    }
    const Key k = pending_.front();
    pending_.pop_front();
    return k;
}

int KeyDecoder::more() {
    if (ended_) return KeyByteStream::kTimeout;
    const int b = in_.read_byte(kEscTimeoutMs);
    if (b == KeyByteStream::kEnd) {
        ended_ = true;
        return KeyByteStream::kTimeout;
    }
    return b;
}

void KeyDecoder::decode_byte(int b) {
    if (b == 27) {
        decode_escape();
    } else if (b == erase_) {
        push(key_from_char(8));
    } else if (b == 8 || b == 127) {
        push(key_from_char(127));  // the other erase byte: Ctrl-Backspace
    } else if (b == 0) {
        // Ctrl-Space and Ctrl-@ give no key.
    } else if (b >= 0x80) {
        decode_utf8(b);
    } else {
        push(key_from_char(static_cast<std::uint8_t>(b)));
    }
}

// After an Esc: a control sequence, an Alt key, or Esc alone.
void KeyDecoder::decode_escape() {
    int b = more();
    // rxvt sends Alt with a cursor or function key as Esc before the key's
    // sequence ("Esc Esc [ 1 5 ~" is Alt-F5); Esc before anything else is
    // Esc typed, and what follows is read on its own.
    while (b == 27) {
        const int c = more();
        if (c == '[' || c == 'O') {
            decode_csi(c == 'O', kAltHeld);
            return;
        }
        push(key_from_char(27));
        b = c;
    }
    if (b < 0) {
        push(key_from_char(27));
    } else if (b == '[') {
        decode_csi(false);
    } else if (b == 'O') {
        decode_csi(true);
    } else if (auto alt = key_alt(static_cast<char>(b))) {
        push(*alt);
    } else {
        push(key_from_char(27));
        unread_ = b;
    }
}

namespace {

// Base scan code of a cursor-pad or function key by the final byte of its
// sequence; 0 when the final names no key.
std::uint8_t final_key(int final_byte) {
    switch (final_byte) {
        case 'A':
            return scan::kUp;
        case 'B':
            return scan::kDown;
        case 'C':
            return scan::kRight;
        case 'D':
            return scan::kLeft;
        case 'H':
            return scan::kHome;
        case 'F':
            return scan::kEnd;
        case 'E':
        case 'G':
            return scan::kCentre;
        case 'P':
            return scan::kF1;
        case 'Q':
            return scan::kF1 + 1;
        case 'R':
            return scan::kF1 + 2;
        case 'S':
            return scan::kF1 + 3;
        default:
            return 0;
    }
}

// Base scan code of an "Esc [ n ~" key.
std::uint8_t tilde_key(int n) {
    switch (n) {
        case 1:
        case 7:
            return scan::kHome;
        case 2:
            return scan::kIns;
        case 3:
            return scan::kDel;
        case 4:
        case 8:
            return scan::kEnd;
        case 5:
            return scan::kPgUp;
        case 6:
            return scan::kPgDn;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return static_cast<std::uint8_t>(scan::kF1 + n - 11);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return static_cast<std::uint8_t>(scan::kF1 + n - 12);
        case 23:
            return scan::kF11;
        case 24:
            return scan::kF12;
        default:
            return 0;
    }
}

// rxvt and the Linux console send Shift-F3..Shift-F10 as "Esc [ n ~" with
// n from 25 to 34: the base scan code of F3..F10, 0 for another n.
std::uint8_t shifted_tilde_key(int n) {
    switch (n) {
        case 25:
        case 26:
            return static_cast<std::uint8_t>(scan::kF1 + n - 23);
        case 28:
        case 29:
            return static_cast<std::uint8_t>(scan::kF1 + n - 24);
        case 31:
        case 32:
        case 33:
        case 34:
            return static_cast<std::uint8_t>(scan::kF1 + n - 25);
        default:
            return 0;
    }
}

// The character of a keypad key in the keypad's application mode
// ("Esc O p" is 0 ... "Esc O y" is 9), 0 for another final.
std::uint8_t keypad_char(int final_byte) {
    constexpr std::string_view kFinals = "jklmnopqrstuvwxyX";
    constexpr std::string_view kChars = "*+,-./0123456789=";
    const auto at = kFinals.find(static_cast<char>(final_byte));
    return at == std::string_view::npos ? 0 : static_cast<std::uint8_t>(kChars[at]);
}

}  // namespace

// "Esc [" (CSI) or "Esc O" (SS3) has been read: parameters, then a final.
void KeyDecoder::decode_csi(bool ss3, int held_before) {
    std::array<int, 4> params{};
    std::size_t nparams = 0, length = 0;
    bool digits = false;
    int b = more();
    if (b < 0) {  // the sequence introducer alone: Alt-O, or Esc and "["
        if (held_before != 0) push(key_from_char(27));
        if (ss3) {
            push(*key_alt('O'));
        } else {
            push(key_from_char(27));
            push(key_from_char('['));
        }
        return;
    }
    if (!ss3 && b == '[') {  // Linux console F1..F5: "Esc [ [ A".."E"
        const int f = more();
        if (f >= 'A' && f <= 'E') push(key_modified(static_cast<std::uint8_t>(scan::kF1 + f - 'A'), held_before));
        return;
    }
    while (b >= 0x20 && b <= 0x3F) {  // parameter and intermediate bytes
        ++length;
        if (b >= '0' && b <= '9') {
            digits = true;
            if (nparams < params.size() && params[nparams] < 10000) params[nparams] = params[nparams] * 10 + (b - '0');
        } else if (b == ';') {
            ++nparams;
        }
        b = more();
    }
    if (digits || nparams > 0) ++nparams;
    if (b < 0x40 || b > 0x7E) {  // cut short: drop it, keep a byte that came
        if (b >= 0) unread_ = b;
        return;
    }
    if (length > kMaxSequence) return;  // too long to be a key: dropped whole
    // Modifier parameter: xterm sends 1 + (Shift 1, Alt 2, Ctrl 4).
    auto modifiers = [&](std::size_t i) { return ((nparams > i && params[i] >= 2) ? params[i] - 1 : 0) | held_before; };
    if ((b == '~' || b == '^' || b == '@') && !ss3) {
        // rxvt ends a key with Ctrl held by '^', with Ctrl and Shift by '@'.
        const int held = modifiers(1) | (b == '~' ? 0 : b == '^' ? 4 : 5);
        if (const std::uint8_t base = tilde_key(params[0])) {
            push(key_modified(base, held));
        } else if (const std::uint8_t shifted = shifted_tilde_key(params[0])) {
            push(key_modified(shifted, held | 1));
        }
    } else if (b == 'Z' && !ss3) {
        push(key_from_scan(scan::kTab));
    } else if (b == 'M' && !ss3 && nparams == 0 && length == 0) {
        // A mouse report of the old kind: three bytes follow that are not
        // keys (a terminal left with mouse reports on by another program).
        for (int i = 0; i < 3; ++i) more();
    } else if (b == 'M' && ss3) {
        push(key_from_char(13));  // keypad Enter
    } else if (const std::uint8_t c = ss3 ? keypad_char(b) : 0) {
        push(key_from_char(c));
    } else if (b >= 'a' && b <= 'd') {
        // rxvt's cursor keys with Shift ("Esc [ a") or Ctrl ("Esc O a").
        push(key_modified(final_key(b - 'a' + 'A'), (ss3 ? 4 : 1) | held_before));
    } else if (const std::uint8_t base = final_key(b)) {
        // "Esc [ 1 ; 5 A"; SS3 forms may carry the modifier alone: "Esc O 5 P".
        push(key_modified(base, ss3 && nparams == 1 ? modifiers(0) : modifiers(1)));
    }
}

void KeyDecoder::meta_key(int b) {
    if (auto alt = key_alt(static_cast<char>(b & 0x7F))) push(*alt);
}

void KeyDecoder::decode_utf8(int lead) {
    int extra;
    char32_t cp;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, cp = lead & 0x07;
    } else {
        meta_key(lead);  // not a lead byte: Alt as the eighth bit, or nothing
        return;
    }
    for (int i = 0; i < extra; ++i) {
        const int b = more();
        if (b < 0 && i == 0) {
            // A lead byte alone: a terminal that sends Alt as the eighth bit
            // (Alt-a as 0xE1), the rest of a character would have come with it.
            meta_key(lead);
            return;
        }
        if (b < 0x80 || b > 0xBF) {
            if (b >= 0) unread_ = b;
            return;
        }
        cp = (cp << 6) | static_cast<char32_t>(b & 0x3F);
    }
    if (const auto c = unicode_to_cp437(cp)) push(key_from_char(*c));
}

}  // namespace zolm::kit
