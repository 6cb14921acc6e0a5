/*
 * Keeps one static instance of each of five instruction records behind accessor functions, and
 * returns all five to their default state through a LibraryReset registration. It also converts
 * between strings and blank-padded eight-character names.
 */
#include "flib/instructions/records.h"

#include <algorithm>

#include "flib/runtime/reset.h"

namespace zolm {

Name8 name8(std::string_view s) {
    Name8 n;
    n.fill(' ');
    std::copy_n(s.begin(), std::min<std::size_t>(s.size(), 8), n.begin());
    return n;
}

// Trailing blanks are dropped, so an all-blank name gives an empty view. The view points into n
// and is valid only while n lives.
std::string_view name_view(const Name8& n) {
    std::size_t len = 8;
    while (len > 0 && n[len - 1] == ' ') --len;
    return std::string_view(n.data(), len);
}

PBUF& pbuf() {
    static PBUF b;
    return b;
}
CTLRDR& ctlrdr() {
    static CTLRDR c;
    return c;
}
PROBOP& probop() {
    static PROBOP p;
    return p;
}
RUNFLG& runflg() {
    static RUNFLG r;
    return r;
}
TRANBK& tranbk() {
    static TRANBK t;
    return t;
}

static void reset_instruction_records() {
    pbuf() = PBUF{};
    ctlrdr() = CTLRDR{};
    probop() = PROBOP{};
    runflg() = RUNFLG{};
    tranbk() = TRANBK{};
}
const LibraryReset instruction_records_joins{reset_instruction_records};

}  // namespace zolm
