#include "sx/widgets/sxhelpfile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/kit/base/trim.h"
#include "platform/kit/files/files.h"

namespace zolm {
namespace {

std::int32_t i32_at(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
                                     (static_cast<std::uint32_t>(b[at + 2]) << 16) |
                                     (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

// Upper case, blank padded (or cut) to width.
std::string padded(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, std::min(text.size(), width)));
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    s.resize(width, ' ');
    return s;
}

// A field of a record matches a wanted key over the key's trimmed length
// (at least one character); "*" matches every record.
bool matches(std::string_view wanted, std::string_view field) {
    const std::size_t n = std::max<std::size_t>(kit::trim_right(wanted).size(), 1);
    if (wanted.substr(0, n) == "*") return true;
    return field.substr(0, n) == wanted.substr(0, n);
}

struct Section {
    bool present = false;
    std::size_t begin = 0, end = 0;
};

// The section and alternative section from the directory: an entry with
// the alternative key records it (a later one replaces an earlier one);
// the entry with the section key records the section and ends the scan,
// as does the first entry whose offset is not above 0.
int find_sections(std::span<const std::uint8_t> file, const std::string& key, const std::string& alt, Section& section,
                  Section& alternative) {
    for (int i = 0; i < kHelpDirEntries; ++i) {
        const std::size_t at = static_cast<std::size_t>(8 * i);
        const std::int32_t offset = i32_at(file, at + 4);
        if (offset <= 0) break;
        const std::string_view name(reinterpret_cast<const char*>(file.data() + at), 4);
        if (name != key && name != alt) continue;
        // The section ends where the next entry's section starts (or at
        // the end of the file after the last entry).
        std::int64_t end = static_cast<std::int64_t>(file.size());
        if (i + 1 < kHelpDirEntries) {
            const std::int32_t next = i32_at(file, at + 12);
            if (next > 0) end = next;
        }
        if (offset < kHelpDirBytes || end < offset || end > static_cast<std::int64_t>(file.size())) return 803;
        const Section s{true, static_cast<std::size_t>(offset), static_cast<std::size_t>(end)};
        if (name == key) {
            section = s;
            break;
        }
        alternative = s;
    }
    return 0;
}

// The text offset of the first record of a section matching key and
// sub-key; none when no record does.
std::optional<std::int64_t> find_record(std::span<const std::uint8_t> file, const Section& s, const std::string& key,
                                        const std::string& subkey) {
    if (!s.present) return std::nullopt;
    for (std::size_t at = s.begin; at + kHelpRecordBytes <= s.end; at += kHelpRecordBytes) {
        const std::string_view rkey(reinterpret_cast<const char*>(file.data() + at), 8);
        const std::string_view rsub(reinterpret_cast<const char*>(file.data() + at + 8), 8);
        if (matches(key, rkey) && matches(subkey, rsub)) return i32_at(file, at + 16);
    }
    return std::nullopt;
}

// The lines of a topic from offset up to an end marker of level stop or
// lower (markers above it are passed over) or the end of the file.
int read_text(std::span<const std::uint8_t> file, std::int64_t offset, int stop, std::vector<std::string>& lines) {
    if (offset < kHelpDirBytes || offset > static_cast<std::int64_t>(file.size())) return 804;
    auto at = static_cast<std::size_t>(offset);
    while (at < file.size()) {
        const int length = file[at++];
        if (length >= 128) {
            if (length - 256 <= stop) break;
            continue;
        }
        if (at + static_cast<std::size_t>(length) > file.size()) return 804;
        const std::string_view line(reinterpret_cast<const char*>(file.data() + at), static_cast<std::size_t>(length));
        lines.emplace_back(line.substr(0, std::min<std::size_t>(line.size(), 80)));
        at += static_cast<std::size_t>(length);
    }
    return 0;
}

}  // namespace

int sx_read_help_file(const std::string& name, std::vector<std::uint8_t>& bytes) {
    kit::File f;
    if (!f.open(name, kit::Access::read)) return 801;
    bytes.clear();
    std::array<std::byte, 8192> buf{};
    for (;;) {
        const auto n = f.read(buf);
        if (!n) return 801;
        if (*n == 0) return 0;
        if (bytes.size() + *n > kHelpMaxBytes) return 801;
        for (std::size_t i = 0; i < *n; ++i) bytes.push_back(static_cast<std::uint8_t>(buf[i]));
    }
}

int sx_help_lookup(std::span<const std::uint8_t> file, const HelpRequest& request, HelpTopic& topic) {
    topic = HelpTopic{};
    if (file.size() < static_cast<std::size_t>(kHelpDirBytes)) return 802;
    Section section, alternative;
    if (const int st =
            find_sections(file, padded(request.section, 4), padded(request.alternative, 4), section, alternative);
        st != 0)
        return st;
    std::string key = padded(request.key, 8), subkey = padded(request.subkey, 8);
    const std::string any = padded("*", 8);
    // The text of an exact topic ends at any marker; after the sub-key fell
    // back to "*" at level -2 or lower, after the key fell back at -3.
    int stop = -1;
    for (;;) {
        const auto first = find_record(file, section, key, subkey);
        const auto second = find_record(file, alternative, key, subkey);
        if (first || second) {
            for (const auto& offset : {first, second}) {
                if (!offset) continue;
                if (const int st = read_text(file, *offset, stop, topic.lines); st != 0) return st;
            }
            topic.found = true;
            topic.general = key == any;
            return 0;
        }
        if (subkey != any) {
            subkey = any;
            stop = -2;
        } else if (key != any) {
            key = any;
            stop = -3;
        } else {
            return 0;
        }
    }
}

}  // namespace zolm
