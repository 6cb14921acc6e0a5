/*
 * Reads back and rewrites the hand-over file KIDEF.KI in HOME. kidef_read takes thirteen
 * six-column numbers and a data file name from an existing copy. kidef_format builds the five-line
 * text from those, together with the scratch directory, the type and five screen colours, and MXKI
 * ties the two together. When no readable, well-formed copy exists, the kept part starts as zeros
 * and an empty name.
 */
#include "menu/mxki.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "flib/runtime/base/intfield.h"
#include "flib/runtime/base/pcstuff.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/workfile.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm {
namespace {

constexpr std::size_t kMaxBytes = 64 * 1024;
// The data file's name: as long as the system takes.
constexpr std::size_t kNameWidth = kit::kMaxPathName;

// Splits one line off text and moves text past its newline; a final line without a newline is
// returned whole and leaves text empty. A trailing carriage return is dropped, so both line-end
// styles give the same line. It returns nothing only once text is empty.
std::optional<std::string_view> next_line(std::string_view& text) {
    if (text.empty()) return std::nullopt;
    const auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Numbers in six columns each (I6); asterisks when one does not fit.
std::string i6_line(std::span<const std::int32_t> values) {
    std::string out;
    for (std::int32_t v : values) {
        char buf[16];
        // The limits are what fits in six columns: -99999 takes six characters with its sign and
        // 999999 takes six digits, while 1000000 is written as ******.
        if (v < -99999 || v > 999999) {
            out += "******";
        } else {
            std::snprintf(buf, sizeof buf, "%6d", static_cast<int>(v));
            out += buf;
        }
    }
    return out;
}

}  // namespace

std::optional<KidefKept> kidef_read(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const auto l1 = next_line(text);
    const auto l2 = next_line(text);
    if (!l1 || !l2) return std::nullopt;
    KidefKept kept;
    for (std::size_t i = 0; i < kept.numbers.size(); ++i) {
        const std::size_t at = i * 6;
        const std::string_view f = at < l1->size() ? l1->substr(at, 6) : std::string_view{};
        const auto v = int_field(f);
        if (!v || *v < INT16_MIN || *v > INT16_MAX) return std::nullopt;
        kept.numbers[i] = static_cast<std::int16_t>(*v);
    }
    const std::string_view name = kit::trim_right(*l2);
    if (name.size() > kNameWidth) return std::nullopt;
    kept.data_file = std::string(name);
    return kept;
}

std::string kidef_format(const KidefKept& kept) {
    const PCSTUFF& s = pcstuff();
    const SXSCREEN& x = sxscreen();
    // The 16-bit numbers are widened to 32 bits so that i6_line takes them in the same form as the
    // colours.
    std::array<std::int32_t, 13> numbers{};
    std::copy(kept.numbers.begin(), kept.numbers.end(), numbers.begin());
    const std::string path = trimmed(s.SCRPATH);
    const std::array<std::int32_t, 5> colours = {x.attr(kTitl), x.attr(kText), x.attr(kMark), x.attr(kMenu),
                                                 x.attr(kFlip)};
    std::string out = i6_line(numbers) + "\n";
    // An empty name or path is written as a single blank instead of an empty line.
    out += (kept.data_file.empty() ? std::string(" ") : kept.data_file) + "\n";
    out += (path.empty() ? std::string(" ") : path) + "\n";
    out += full_text(s.SCRTYPE) + "\n";
    out += i6_line(colours) + "\n";
    return out;
}

void MXKI() {
    // The file goes to HOME only: a copy found along PATH is not the menu's.
    const std::string name = trimmed(pcstuff().HOME) + "KIDEF.KI";
    KidefKept kept;
    // A name that does not resolve, a file that cannot be read and a malformed file all leave kept
    // at its defaults, so the file is still written.
    if (auto local = kit::resolve_name(name)) {
        if (const auto text = kit::read_regular_file(*local, kMaxBytes)) {
            if (auto k = kidef_read(*text)) kept = *k;
        }
    }
    // A hand-over file: a link under its name is replaced, never written
    // through, and a new one is the user's alone.
    const kit::WorkFileHold own(name);
    // The file is rewritten only while own holds the name. A failed hold and a failed rewrite give
    // the same error.
    if (!own.status() || !kit::rewrite_file(name, kidef_format(kept), kit::FileKind::configuration).ok)
        SXERR("Can't create Data Entry Init file: " + name);
}

}  // namespace zolm
