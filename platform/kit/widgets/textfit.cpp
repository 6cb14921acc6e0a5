#include "platform/kit/widgets/textfit.h"

#include <algorithm>

namespace zolm::kit {

std::string fit_middle(std::string_view text, std::size_t width) {
    if (text.size() <= width) return std::string(text);
    constexpr std::string_view kDots = "...";
    if (width <= kDots.size()) return std::string(kDots.substr(0, width));
    const std::size_t room = width - kDots.size();
    // The end keeps two thirds of the room, or the file's own name (from
    // its separator on) whole where that leaves a character of the start.
    std::size_t tail = room - room / 3;
    const std::size_t sep = text.find_last_of("/\\");
    if (sep != std::string_view::npos && text.size() - sep < room) tail = std::max(tail, text.size() - sep);
    const std::size_t head = room - tail;
    return std::string(text.substr(0, head)) + std::string(kDots) + std::string(text.substr(text.size() - tail));
}

}  // namespace zolm::kit
