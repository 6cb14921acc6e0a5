// Reading the driver list and the driver library.
#include "plot/graphics/gglist.h"
#include "platform/kit/base/trim.h"

#include <algorithm>
#include <cctype>

#include "platform/gkit/driver.h"

namespace zolm {

namespace {

// Reads the text list of makers and models and the binary driver library. Text is first cut into
// 80-character records. A record starting with "---" opens a section and is followed by two
// heading records; a record starting with three blanks is a model, and this includes empty lines;
// any other record is a maker name. Makers are numbered from 1 across all sections in file order,
// and that number is what gg_read_models takes. The library is a chain of length-prefixed records,
// searched by their 8-character code.
constexpr std::size_t kRecord = 80;

bool is_section(const std::string& r) { return r.compare(0, 3, "---") == 0; }
bool is_model(const std::string& r) { return r.compare(0, 3, "   ") == 0; }
bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// The codes and name of a model record; false without "(" 8 characters
// ... 3 characters ")".
bool parse_model(const std::string& r, DriverModel& m) {
    // For "(ABCDEFGH 123)" at the start of a record, open is 0 and close is 13: code8 takes
    // characters 1-8 and code3 characters 10-12.
    const std::size_t open = r.find('(');
    const std::size_t close = r.find(')', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos || close < open + 1 + 8 || close < 3 ||
        close - 3 <= open) {
        return false;
    }
    m.code8 = r.substr(open + 1, 8);
    m.code3 = r.substr(close - 3, 3);
    // The codes name the driver file written in the program directory:
    // letters and digits only, so that no code reaches another directory.
    const std::string_view code8 = kit::trim_right(m.code8);
    if (code8.empty() || !std::all_of(code8.begin(), code8.end(), name_char) ||
        !std::all_of(m.code3.begin(), m.code3.end(), name_char)) {
        return false;
    }
    // The name starts two characters after ")" and is blank-padded to 54 characters; it is all
    // blanks when ")" ends the record.
    m.name = close + 2 < kRecord ? r.substr(close + 2, 54) : std::string();
    m.name.resize(54, ' ');
    return true;
}

}  // namespace

std::vector<std::string> gg_list_records(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string> out;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a newline, the rest of the text is the last record, and a final newline leaves
        // no empty record after it.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string r(line.substr(0, kRecord));
        r.resize(kRecord, ' ');
        out.push_back(std::move(r));
    }
    return out;
}

char gg_read_makers(std::span<const std::string> records, DriverMakers& out) {
    out = DriverMakers{};
    int sections = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string& r = records[i];
        if (is_section(r)) {
            if (++sections > 4) return 'B';
            // The section points at the number the next maker will get, so a section with no
            // makers points at the next section's first maker.
            out.section_start[static_cast<std::size_t>(sections - 1)] = static_cast<int>(out.names.size()) + 1;
            i += 2;  // the headings
        } else if (is_model(r)) {
            DriverModel m;
            // Blank records look like model records and are skipped; any other model record is
            // only checked here.
            if (!blank(r) && !parse_model(r, m)) return 'A';
        } else {
            if (static_cast<int>(out.names.size()) >= kMaxMakers) return 'C';
            out.names.push_back(r.substr(0, 36));
        }
    }
    return sections == 4 ? 0 : 'E';
}

char gg_read_models(std::span<const std::string> records, int maker, std::vector<DriverModel>& out) {
    out.clear();
    int count = 0;
    bool wanted = false, complete = false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string& r = records[i];
        if (is_section(r)) {
            if (complete) break;
            i += 2;
        } else if (is_model(r)) {
            if (!wanted || blank(r)) continue;
            DriverModel m;
            if (!parse_model(r, m)) return 'A';
            if (static_cast<int>(out.size()) >= kMaxModels) return 'D';
            out.push_back(std::move(m));
        } else {
            if (complete) break;
            // Models are collected only between maker number `maker` and the next maker or
            // section; a number that matches no maker leaves out empty and returns 0.
            wanted = ++count == maker;
            complete = wanted;
        }
    }
    return 0;
}

char gg_extract_driver(std::span<const std::uint8_t> library, std::string_view code8,
                       std::vector<std::uint8_t>& image) {
    std::string code(code8.substr(0, 8));
    code.resize(8, ' ');
    std::size_t at = 0;
    while (at + 10 <= library.size()) {
        // A record is as long as its length word says; the next one follows.
        const std::size_t size = static_cast<std::size_t>(library[at + 8] | (library[at + 9] << 8));
        // A record beyond the library cannot be read; one shorter than its
        // start cannot be stepped over.
        if (size > library.size() - at || size < 10) return 'A';
        if (std::equal(code.begin(), code.end(), library.begin() + static_cast<std::ptrdiff_t>(at))) {
            // A matching record must also leave room for the pen table within the largest driver
            // size.
            if (size < gkit::kDriverMinHeader || size + gkit::kPenTableSize > gkit::kDriverMaxSize) return 'M';
            image.assign(library.begin() + static_cast<std::ptrdiff_t>(at),
                         library.begin() + static_cast<std::ptrdiff_t>(at + size));
            return 0;
        }
        at += size;
    }
    return 'A';
}

}  // namespace zolm
