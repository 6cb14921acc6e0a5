/*
 * Reads a whole listing file into memory as lines converted to the PC set, then hands them out one
 * at a time from a position the caller moves. open gathers the bytes and load splits them, leaving
 * the position after the last line, so a caller steps back before reading.
 */
#include "sx/console/listing_reader.h"

#include <array>

#include "platform/kit/base/cp437.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/files.h"

namespace zolm {

bool ListingReader::open(const std::string& name) {
    kit::File f;
    if (!f.open(name, kit::Access::read)) return false;
    std::string text;
    std::array<std::byte, 65536> buf{};
    for (;;) {
        const auto n = f.read(buf);
        // A failed read returns before load, so lines_ and pos_ keep what they held before.
        if (!n) return false;
        if (*n == 0) break;
        text.append(reinterpret_cast<const char*>(buf.data()), *n);
    }
    load(text);
    return true;
}

void ListingReader::load(std::string_view text) {
    lines_.clear();
    std::size_t start = 0;
    // A last line without LF still counts, and a trailing LF adds no empty line: "a\nb\n" gives
    // two records, "a\nb" the same two.
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The listing is UTF-8 (an older one PC-set bytes); the screen
        // shows the PC set.
        lines_.push_back(kit::utf8_to_pc(line));
        start = end + 1;
    }
    pos_ = lines_.size();
}

bool ListingReader::read(std::string& record) {
    if (pos_ >= lines_.size()) return false;
    const std::string& l = lines_[pos_++];
    record = kit::trim_left(l, "\f");
    return true;
}

}  // namespace zolm
