/*
 * Builds blank-padded 8-character names and reads them back without their trailing blanks. A
 * longer text keeps its first 8 characters.
 */
#include "flib/runtime/base/name8.h"

#include <algorithm>
#include "platform/kit/base/trim.h"

namespace zolm {

Name8 name8(std::string_view s) {
    Name8 n;
    n.fill(' ');
    std::copy_n(s.begin(), std::min<std::size_t>(s.size(), n.size()), n.begin());
    return n;
}

std::string_view name_view(const Name8& n) { return kit::trim_right(std::string_view(n.data(), n.size())); }

}  // namespace zolm
