#include "flib/runtime/base/name8.h"

#include <algorithm>

namespace zolm {

Name8 name8(std::string_view s) {
    Name8 n;
    n.fill(' ');
    std::copy_n(s.begin(), std::min<std::size_t>(s.size(), n.size()), n.begin());
    return n;
}

std::string_view name_view(const Name8& n) {
    std::size_t len = n.size();
    while (len > 0 && n[len - 1] == ' ') --len;
    return std::string_view(n.data(), len);
}

}  // namespace zolm
