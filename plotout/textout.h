// Buffered text output of the translators: to a stdio stream, flushed in
// large blocks, or kept in memory when there is no stream.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zolm::plotout {

class TextOut {
public:
    // sink nullptr keeps everything in Text().
    explicit TextOut(std::FILE* sink = nullptr) : sink_(sink) {}
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;
    ~TextOut() { Flush(); }

    void Put(std::string_view s);
    void Put(char c);
    // A signed decimal number without blanks.
    void Int(long long v);
    // Writes buffered text to the sink; false when a write failed before.
    bool Flush();
    // The system's error number of the first failed write (0 when none).
    int Error() const { return error_; }
    const std::string& Text() const { return buffer_; }

private:
    void MaybeFlush();
    std::FILE* sink_;
    std::string buffer_;
    bool failed_ = false;
    int error_ = 0;
};

}  // namespace zolm::plotout
