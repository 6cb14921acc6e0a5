#include "platform/kit/base/status.h"

#include <cstring>

namespace zolm::kit {

std::string system_message(const std::string& what, const std::string& name, int err) {
    std::string text = what;
    if (!name.empty()) text += " " + name;
    if (err != 0) text += ": " + std::string(std::strerror(err));
    return text;
}

std::string read_message(const std::string& file, ReadUnit unit, std::uint64_t where, const std::string& what) {
    return file + (unit == ReadUnit::byte ? ": at byte " : ": line ") + std::to_string(where) + ": " + what;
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
