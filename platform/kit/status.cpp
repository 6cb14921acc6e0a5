/*
 * Joins an action, an optional name and the strerror text of a nonzero errno into one message.
 */
#include "platform/kit/status.h"

#include <cstring>

namespace zolm::kit {

std::string system_message(const std::string& what, const std::string& name, int err) {
    std::string text = what;
    if (!name.empty()) text += " " + name;
    if (err != 0) text += ": " + std::string(std::strerror(err));
    return text;
}

}  // namespace zolm::kit
