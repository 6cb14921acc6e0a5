// Two editors that share one configuration file: what one writes back
// keeps what the other wrote there since the first one read it.
#include "sx/editor/sxcfgmerge.h"

#include <algorithm>

#include "platform/kit/files/keepwrite.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/editor/sxedit.h"

namespace zolm {
namespace {

constexpr int kMergeMacroFunction = 70;  // macro k is function 70 + k
constexpr std::size_t kMergeNameChars = 15;
constexpr std::size_t kMergeHead = 478;  // bytes before the first macro record

void put_word(std::uint8_t* p, std::int32_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    p[0] = static_cast<std::uint8_t>(u & 0xFF);
    p[1] = static_cast<std::uint8_t>(u >> 8);
}

SXSCREEN screen_of(const SxConfigImage& img) {
    SXSCREEN s;
    unpack_sxscreen(img.screen, s);
    return s;
}

// One keyboard macro of a file: its records, name and key.
struct Macro {
    std::vector<std::array<std::uint8_t, 82>> records;
    std::string name;
    std::int16_t key = -1;
    bool operator==(const Macro&) const = default;
    bool empty() const { return records.empty(); }
};

Macro macro_of(const SxConfigImage& img, const SXSCREEN& s, int k) {
    Macro m;
    m.records = img.macros[static_cast<std::size_t>(k)];
    // The links are renumbered when the file is written: only the
    // keystrokes, and where the chain ends, tell two macros apart.
    for (auto& r : m.records) put_word(r.data(), 0);
    m.name.assign(img.macname.begin() + static_cast<std::ptrdiff_t>(k * kMergeNameChars), kMergeNameChars);
    m.key = s.FKEY[static_cast<std::size_t>(kMergeMacroFunction + k + 1)];
    return m;
}

// The file's bytes for a screen record, start-up choice and ten macros.
std::vector<std::uint8_t> bytes_of(SXSCREEN s, std::int32_t ippend, const std::array<Macro, 10>& macros) {
    std::vector<std::uint8_t> out(kMergeHead, 0);
    std::int32_t next = 1;
    for (std::size_t k = 0; k < 10; ++k) {
        const Macro& m = macros[k];
        s.FKEY[static_cast<std::size_t>(kMergeMacroFunction) + k + 1] = m.key;
        if (m.empty()) {
            s.Macros[k] = -1;
            continue;
        }
        s.Macros[k] = static_cast<std::int16_t>(next);
        for (std::size_t i = 0; i < m.records.size(); ++i) {
            std::array<std::uint8_t, 82> r = m.records[i];
            ++next;
            put_word(r.data(), i + 1 < m.records.size() ? next : -1);
            out.insert(out.end(), r.begin(), r.end());
        }
        std::copy(m.name.begin(), m.name.end(),
                  out.begin() + static_cast<std::ptrdiff_t>(kSxscreenBytes + k * kMergeNameChars));
    }
    for (std::size_t k = 0; k < 10; ++k)
        if (macros[k].empty())
            std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(kSxscreenBytes + k * kMergeNameChars),
                        kMergeNameChars, ' ');
    const auto screen = pack_sxscreen(s);
    std::copy(screen.begin(), screen.end(), out.begin());
    put_word(&out[474], ippend);
    put_word(&out[476], next);
    return out;
}

}  // namespace

std::vector<std::uint8_t> sx_merge_config(std::span<const std::uint8_t> base, std::span<const std::uint8_t> mine,
                                          std::span<const std::uint8_t> theirs) {
    const std::vector<std::uint8_t> whole(mine.begin(), mine.end());
    SxConfigImage b, m, t;
    int slot = 0;
    if (sx_parse_config(base, b, slot) != 0 || sx_parse_config(mine, m, slot) != 0 ||
        sx_parse_config(theirs, t, slot) != 0)
        return whole;
    const SXSCREEN bs = screen_of(b), ms = screen_of(m), ts = screen_of(t);

    // The settings and keys: each byte this editor changed over the file.
    const auto screen = kit::merge_changes(b.screen, m.screen, t.screen);
    SXSCREEN s;
    unpack_sxscreen(std::span<const std::uint8_t, kSxscreenBytes>(screen.data(), kSxscreenBytes), s);
    const std::int32_t ippend = m.ippend != b.ippend ? m.ippend : t.ippend;

    // The macros: a slot this editor changed takes its macro; a slot the
    // other one changed too keeps the other's, and this editor's macro
    // goes to a slot left free (its key with it, unless the key is taken:
    // then it is kept without a key).
    std::array<Macro, 10> out, moved;
    for (int k = 0; k < 10; ++k) {
        const Macro before = macro_of(b, bs, k), ours = macro_of(m, ms, k), others = macro_of(t, ts, k);
        const auto at = static_cast<std::size_t>(k);
        if (ours == before) out[at] = others;
        else if (others == before || others == ours) out[at] = ours;
        else {
            out[at] = others;
            if (!ours.empty()) moved[at] = ours;
        }
    }
    for (Macro& mv : moved) {
        if (mv.empty()) continue;
        const auto free = std::find_if(out.begin(), out.end(), [](const Macro& x) { return x.empty(); });
        if (free == out.end()) continue;  // ten macros already: the other editor's stay
        *free = mv;
        // A key the other editor's macro holds stays its: this one keeps
        // its place without a key, as a macro whose key another item took.
        for (const Macro& x : out)
            if (&x != &*free && x.key == mv.key && mv.key > 0) free->key = 0;
    }
    std::vector<std::uint8_t> merged = bytes_of(s, ippend, out);
    // Keys given to two commands, one by each editor: this editor's key
    // table as a whole, with the macros as merged.
    SxConfigImage check;
    if (sx_parse_config(merged, check, slot) != 0) {
        s = ms;
        merged = bytes_of(s, ippend, out);
        if (sx_parse_config(merged, check, slot) != 0) return whole;
    }
    return merged;
}

}  // namespace zolm
