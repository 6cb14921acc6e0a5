/*
 * Compiles help source into a byte image. parse splits the source into sections of topics and
 * their text lines, checking each line as it goes. compile_help then lays out three parts in
 * order: a directory of 8-byte entries (a 4-character name and the 32-bit offset of that section's
 * index), the index records (an 8-character key, an 8-character sub-key and the 32-bit offset of
 * the topic's text), and the texts. Each text line is stored as a length byte followed by its
 * characters, and each topic ends in a marker byte.
 */
#include "sx/tools/helpc.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "sx/widgets/sxhelpfile.h"

namespace zolm {
namespace {

struct Topic {
    std::string key, subkey;
    std::vector<std::string> lines;
};
struct Section {
    std::string name;
    std::vector<Topic> topics;
};

// Upper case, cut or blank padded to width (keys are looked up by their
// first 8 characters).
std::string upper_padded(std::string_view s, std::size_t width) {
    // For example, "edit" at width 8 becomes "EDIT    ", and a longer word is cut to its first 8
    // characters.
    std::string out(s.substr(0, std::min(s.size(), width)));
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    out.resize(width, ' ');
    return out;
}

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::size_t v) {
    // Stores v little-endian, so 0x01020304 becomes the bytes 04 03 02 01.
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The words of a directive after its name.
std::vector<std::string> words(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

bool parse(std::string_view source, std::vector<Section>& sections, std::string& error) {
    int number = 0;
    const auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (!source.empty()) {
        const std::size_t nl = source.find('\n');
        std::string_view line = source.substr(0, nl);
        // A last line without a newline takes the rest of the source, which ends the loop.
        source.remove_prefix(nl == std::string_view::npos ? source.size() : nl + 1);
        ++number;
        // Removes a trailing carriage return, so sources with CRLF line ends give the same lines
        // as LF ones.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Only a single leading dot makes a directive; ".." escapes a text line that itself begins
        // with ".".
        if (line.starts_with(".") && !line.starts_with("..")) {
            const std::vector<std::string> w = words(line);
            if (w[0] == ".rem") continue;
            if (w[0] == ".section") {
                if (w.size() != 2 || w[1].size() > 4) return fail("a section needs one name of 1 to 4 characters");
                sections.push_back({upper_padded(w[1], 4), {}});
                continue;
            }
            if (w[0] == ".topic") {
                if (sections.empty()) return fail("a topic outside a section");
                if (w.size() < 2 || w.size() > 3) return fail("a topic needs a key and a sub-key");
                sections.back().topics.push_back(
                    {upper_padded(w[1], 8), upper_padded(w.size() == 3 ? w[2] : "*", 8), {}});
                continue;
            }
            return fail("unknown directive " + w[0]);
        }
        // Drops one of the two dots, so "..x" is stored as ".x".
        if (line.starts_with("..")) line.remove_prefix(1);
        // Lines are capped at 80 characters, which also keeps each length within the single byte
        // written for it.
        if (line.size() > 80) return fail("a line longer than 80 characters");
        if (sections.empty() || sections.back().topics.empty()) {
            // Blank lines before the first topic are skipped; any other text there is an error.
            if (line.find_first_not_of(' ') == std::string_view::npos) continue;
            return fail("text outside a topic");
        }
        sections.back().topics.back().lines.emplace_back(line);
    }
    if (sections.size() > static_cast<std::size_t>(kHelpDirEntries - 1)) {
        number = 0;
        return fail("more than " + std::to_string(kHelpDirEntries - 1) + " sections");
    }
    return true;
}

}  // namespace

bool compile_help(std::string_view source, std::vector<std::uint8_t>& out, std::string& error) {
    std::vector<Section> sections;
    if (!parse(source, sections, error)) return false;
    // Directory, then every section's index, then the texts.
    std::size_t records = 0;
    for (const Section& s : sections) records += s.topics.size();
    const std::size_t text_start = kHelpDirBytes + records * kHelpRecordBytes;
    // The buffer is zero-filled up to text_start, so unused directory entries stay zero; text
    // lines are then appended after that point.
    out.assign(text_start, 0);
    std::size_t index = kHelpDirBytes;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Section& s = sections[i];
        std::copy(s.name.begin(), s.name.end(), out.begin() + static_cast<std::ptrdiff_t>(8 * i));
        put32(out, 8 * i + 4, index);
        for (std::size_t t = 0; t < s.topics.size(); ++t) {
            const Topic& topic = s.topics[t];
            std::copy(topic.key.begin(), topic.key.end(), out.begin() + static_cast<std::ptrdiff_t>(index));
            std::copy(topic.subkey.begin(), topic.subkey.end(), out.begin() + static_cast<std::ptrdiff_t>(index + 8));
            // out.size() at this point is the offset where this topic's first text line is about
            // to be appended.
            put32(out, index + 16, out.size());
            index += kHelpRecordBytes;
            for (const std::string& line : topic.lines) {
                out.push_back(static_cast<std::uint8_t>(line.size()));
                out.insert(out.end(), line.begin(), line.end());
            }
            // The end of a topic: -1 before another topic of its key, -2
            // before the next key, -3 at the end of the section.
            const bool last = t + 1 == s.topics.size();
            // For keys A, A, B in one section, the markers written are 0xFF, 0xFE and 0xFD.
            out.push_back(last ? 0xFD : s.topics[t + 1].key == topic.key ? 0xFF : 0xFE);
        }
    }
    // A last entry, without a name, marks where the last index ends.
    std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(8 * sections.size()), 4, ' ');
    // This closing entry's offset, text_start, is also where the last section's index records end.
    put32(out, 8 * sections.size() + 4, text_start);
    return true;
}

}  // namespace zolm
