// The key decoder: turns the bytes an xterm-like terminal (xterm, tmux,
// the Linux console) sends into PC keys. It reads from a KeyByteStream, not a
// file descriptor, so tests and the fuzz target feed it bytes from memory.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/screen/keys.h"

namespace zolm::kit {

// The bytes a terminal sends for keys, in the order typed.
class KeyByteStream {
public:
    static constexpr int kTimeout = -1;  // nothing arrived in time
    static constexpr int kEnd = -2;      // the input is closed
    virtual ~KeyByteStream() = default;
    // The next byte (0..255), waiting up to timeout_ms (negative: no limit).
    virtual int read_byte(int timeout_ms) = 0;
};

// Bytes from memory in chunks: a timeout separates one chunk from the next
// (as a pause in typing would), and kEnd follows the last.
class MemoryKeyStream : public KeyByteStream {
public:
    explicit MemoryKeyStream(std::vector<std::string> chunks);
    int read_byte(int timeout_ms) override;

private:
    std::vector<std::string> chunks_;
    std::size_t chunk_ = 0, pos_ = 0;
};

class KeyDecoder {
public:
    // How long the rest of a sequence may take after its Esc, in ms.
    static constexpr int kEscTimeoutMs = 40;
    // Longest control sequence taken; longer ones are dropped.
    static constexpr std::size_t kMaxSequence = 32;

    // erase is the byte the terminal sends for Backspace (termios VERASE,
    // 127 or 8); the other of the two is Ctrl-Backspace.
    explicit KeyDecoder(KeyByteStream& in, std::uint8_t erase = 127);

    // The next key, waiting up to timeout_ms for its first byte (negative:
    // no limit). nullopt when nothing came in time or the input ended.
    std::optional<Key> next(int timeout_ms);
    // True once the source reported its end and no decoded key is left.
    bool ended() const { return ended_ && pending_.empty() && unread_ < 0; }
    // Drops decoded keys not yet taken.
    void discard() {
        pending_.clear();
        unread_ = -1;
    }

private:
    int more();  // a further byte of a sequence, with the Esc timeout
    void decode_escape();
    // held_before: modifiers held by a prefix (kAltHeld after an extra Esc).
    void decode_csi(bool ss3, int held_before = 0);
    static constexpr int kAltHeld = 2;  // as xterm's modifier parameter less 1
    void decode_utf8(int lead);
    void meta_key(int b);  // a byte with the eighth bit set as an Alt key
    void decode_byte(int b);
    void push(const Key& k) { pending_.push_back(k); }

    KeyByteStream& in_;
    std::uint8_t erase_;
    std::deque<Key> pending_;
    bool ended_ = false;
    int unread_ = -1;  // a byte that ended a sequence, decoded next
};

}  // namespace zolm::kit
