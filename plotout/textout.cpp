// Buffered text output of the translators.
#include "plotout/textout.h"

#include <cerrno>
#include <charconv>

namespace zolm::plotout {

namespace {
// With a sink, the buffer is written once it reaches 65,536 bytes. Without one, it grows and keeps
// all text for Text().
constexpr std::size_t kFlushAt = 64 * 1024;
}

void TextOut::Put(std::string_view s) {
    buffer_.append(s);
    MaybeFlush();
}

void TextOut::Put(char c) {
    buffer_.push_back(c);
    MaybeFlush();
}

void TextOut::Int(long long v) {
    // 24 characters hold any long long; the longest, -9223372036854775808, takes 20.
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    Put(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

void TextOut::MaybeFlush() {
    if (sink_ != nullptr && buffer_.size() >= kFlushAt) Flush();
}

bool TextOut::Flush() {
    if (sink_ == nullptr) return true;
    // A short fwrite count marks the failure. errno is kept only for the first one, so Error()
    // reports that.
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), sink_) != buffer_.size()) {
        if (!failed_) error_ = errno;
        failed_ = true;
    }
    // The buffer is emptied even after a failed write. failed_ never resets, so every later Flush
    // returns false.
    buffer_.clear();
    return !failed_;
}

}  // namespace zolm::plotout
