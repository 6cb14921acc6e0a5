#include "platform/kit/base/status.h"

#include "platform/kit/base/shown.h"

#include <cstring>

namespace zolm::kit {

std::string system_message(const std::string& what, const std::string& name, int err) {
    std::string text = what;
    // A name is outside text: its control characters are shown as text.
    if (!name.empty()) text += " " + shown_text(name);
    if (err != 0) text += ": " + std::string(std::strerror(err));
    return text;
}

std::string read_message(const std::string& file, ReadUnit unit, std::uint64_t where, const std::string& what) {
    // The file's name and what the reader quotes of its bytes are shown as
    // text: a message never sends a terminal a file's control characters.
    return shown_text(file) + (unit == ReadUnit::byte ? ": at byte " : ": line ") + std::to_string(where) + ": " +
           shown_text(what);
}

ReadStatus read_failure(int kind, const std::string& file, ReadUnit unit, std::uint64_t where,
                        const std::string& what) {
    ReadStatus s;
    s.ok = false;
    s.message = read_message(file, unit, where, what);
    s.kind = kind;
    return s;
}

}  // namespace zolm::kit
