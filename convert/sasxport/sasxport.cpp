#include "convert/sasxport/sasxport.h"
#include "platform/kit/base/trim.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

namespace zolm::convert {

namespace {

constexpr std::string_view kHeader = "HEADER RECORD***";
constexpr std::string_view kVersion8 = "HEADER RECORD*******LIBV8";
constexpr std::string_view kMember = "HEADER RECORD*******MEMBER  HEADER RECORD";
// The longest character value of a version-5 file.
constexpr std::int32_t kMaxCharLength = 200;
// How far past the last descriptor the observation header may start.
constexpr std::int64_t kHeaderSearch = 100;

bool all_blank(std::span<const std::uint8_t> b) {
    return std::all_of(b.begin(), b.end(), [](std::uint8_t c) { return c == ' '; });
}

// A character value is missing when it is blank: SAS's missing text. It
// may be filled with zero bytes instead of blanks.
bool character_missing(std::span<const std::uint8_t> b) {
    return std::all_of(b.begin(), b.end(), [](std::uint8_t c) { return c == ' ' || c == 0; });
}

// The first byte of SAS's missing values: "." (2E), ".A" to ".Z" (41 to
// 5A) and "._" (5F).
bool missing_mark(std::uint8_t b) { return b == 0x2E || (b >= 0x41 && b <= 0x5A) || b == 0x5F; }

}  // namespace

int IBMtoIEEE(std::span<const std::uint8_t> bytes, double& value) {
    value = 0;
    if (bytes.empty() || bytes.size() > 8) return 9;
    if (missing_mark(bytes[0]) && std::all_of(bytes.begin() + 1, bytes.end(), [](std::uint8_t c) { return c == 0; }))
        return 9;
    std::uint64_t x = 0;
    for (std::size_t i = 0; i < 8; ++i) x = x << 8 | (i < bytes.size() ? bytes[i] : 0);
    const bool negative = (x >> 63) != 0;
    const int e = static_cast<int>((x >> 56) & 0x7F);
    std::uint64_t f = x & 0x00FFFFFFFFFFFFFFull;
    if (f == 0) {
        // Zero keeps its sign.
        if (negative) value = -0.0;
        return 0;
    }
    // The fraction's leading 1 moved to bit 55, then the bits past a
    // double's 53 dropped: f * 16^(e-64) / 2^56.
    int shift = 0;
    while ((f & (1ull << 55)) == 0) {
        f <<= 1;
        ++shift;
    }
    f >>= 3;
    value = std::ldexp(static_cast<double>(f), 4 * (e - 64) - 53 - shift);
    if (negative) value = -value;
    return 0;
}

void SasTransportReader::fail(const std::string& text) {
    if (message_.empty()) message_ = text;
}

bool SasTransportReader::record(std::int64_t at, std::string& out) {
    out.assign(kSasRecord, '\0');
    if (!src_.seek(at)) return false;
    return src_.read(out.data(), out.size()) == out.size();
}

int SasTransportReader::is_SASFile(std::int32_t& nvars) {
    nvars = nvars_ = 0;
    std::string r;
    if (!record(0, r)) {
        if (src_.failed()) {
            fail("* Error in reading the file (from is_SASFile).");
            return -1;
        }
        return -9;
    }
    if (r.starts_with(kVersion8)) {
        fail("* This is a SAS transport file of version 8, which cannot be read; write it as version 5.");
        return -1;
    }
    if (!r.starts_with(kHeader)) return -9;
    if (!record(kSasRecord, r) || !r.starts_with("SAS")) return -9;
    // The second record of the member descriptor: the data set's label in
    // columns 33-72.
    label_.clear();
    if (record(6 * kSasRecord, r) && r.size() >= 72) {
        label_ = r.substr(32, 40);
        label_.resize(kit::trim_right(label_).size());
    }
    if (!record(7 * kSasRecord, r)) return -9;
    // Columns 55-58 of the descriptor-header record: the number of variables.
    const std::string count = r.substr(54, 4);
    if (!std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; })) return -9;
    const int n = std::stoi(count);
    if (n < 1 || n > kSasMaxVariables) {
        fail("* This is SAS file with " + std::to_string(n) + " variables which exceed the limit.");
        return -9;
    }
    nvars = nvars_ = n;
    return 1;
}

bool SasTransportReader::SASgetFileInfo() {
    vars_.clear();
    obs_length_ = 0;
    done_ = false;
    next_member_.clear();
    const std::int64_t first = 8 * kSasRecord;
    std::vector<std::uint8_t> d(kSasDescriptor);
    if (!src_.seek(first)) {
        fail("* SYSERR: error in fgetc() from SASgetFileInfo().");
        return false;
    }
    for (std::int32_t i = 0; i < nvars_; ++i) {
        if (src_.read(d.data(), d.size()) != d.size()) {
            fail("* SYSERR: error in fgetc() from SASgetFileInfo().");
            return false;
        }
        SasVariable v;
        v.type = d[1];
        v.length = d[5];
        v.name = std::string(kit::trim_right(std::string(d.begin() + 8, d.begin() + 16)));
        v.label = std::string(kit::trim_right(std::string(d.begin() + 16, d.begin() + 56)));
        const bool numeric = v.type == 1 && v.length >= 2 && v.length <= 8;
        const bool character = v.type == 2 && v.length >= 1 && v.length <= kMaxCharLength;
        if (!numeric && !character) {
            fail("* Variable " + std::to_string(i + 1) + " has type " + std::to_string(v.type) + " and length " +
                 std::to_string(v.length) + ", which a SAS transport file does not hold.");
            return false;
        }
        obs_length_ += v.length;
        vars_.push_back(std::move(v));
    }
    // The observation header follows the blank fill of the last
    // descriptor's record.
    const std::int64_t end = src_.tell();
    std::vector<std::uint8_t> look(static_cast<std::size_t>(kHeaderSearch) + 13);
    const std::size_t got = src_.read(look.data(), look.size());
    std::size_t h = 0;
    while (h < got && h <= static_cast<std::size_t>(kHeaderSearch) && look[h] != 'H') ++h;
    if (h >= got || h > static_cast<std::size_t>(kHeaderSearch)) {
        fail("* SYSERR: from SASgetFileInfo() (error=100). Check the file.");
        return false;
    }
    if (h + 13 > got) {
        fail("* SYSERR: from SASgetFileInfo() (error=2). Check the file.");
        return false;
    }
    if (std::string_view(reinterpret_cast<const char*>(look.data()) + h + 1, 12) != "EADER RECORD") {
        fail("* SYSERR: from SASgetFileInfo() (error=3). Check the file.");
        return false;
    }
    next_ = end + static_cast<std::int64_t>(h) + kSasRecord;
    return true;
}

bool SasTransportReader::member_follows() {
    // The next member's header starts the first record after the blank
    // fill of the last observation.
    const std::int64_t at = (next_ + kSasRecord - 1) / kSasRecord * kSasRecord;
    std::vector<std::uint8_t> gap(static_cast<std::size_t>(at - next_));
    std::string r;
    if (!src_.seek(next_) || src_.read(gap.data(), gap.size()) != gap.size() || !all_blank(gap) || !record(at, r) ||
        !r.starts_with(kMember))
        return false;
    // Its descriptor's first record holds the data set's name in columns
    // 9-16.
    if (record(at + 2 * kSasRecord, r)) next_member_ = std::string(kit::trim_right(r.substr(8, 8)));
    if (next_member_.empty()) next_member_ = "?";
    return true;
}

int SasTransportReader::next_observation(std::vector<SasValue>& out) {
    if (done_ || obs_length_ <= 0) return message_.empty() ? 0 : -1;
    // A second data set ends the first one's observations.
    if (member_follows()) {
        done_ = true;
        return 0;
    }
    std::vector<std::uint8_t> obs(static_cast<std::size_t>(obs_length_));
    const std::int64_t size = src_.size();
    std::size_t got = 0;
    if (src_.seek(next_)) got = src_.read(obs.data(), obs.size());
    if (src_.failed()) {
        fail("* SYSERR: from DisplaySAScells() (error=4). Check the file.");
        done_ = true;
        return -1;
    }
    const std::span<const std::uint8_t> read(obs.data(), got);
    // The end of the file, or the blank fill of the last record: what is
    // left of the file is blank and shorter than a record.
    if (got == 0 || (all_blank(read) && size - next_ < kSasRecord)) {
        done_ = true;
        return 0;
    }
    if (got < obs.size()) {
        // The file ends inside an observation: at a value's start or
        // inside a value.
        std::int64_t at = 0;
        bool boundary = false;
        for (const auto& v : vars_) {
            if (at == static_cast<std::int64_t>(got)) boundary = true;
            at += v.length;
        }
        fail("* SYSERR: from DisplaySAScells() (error=" + std::string(boundary ? "5" : "7") + "). Check the file.");
        done_ = true;
        return -1;
    }
    next_ += obs_length_;
    out.assign(vars_.size(), SasValue{});
    std::size_t at = 0;
    for (std::size_t i = 0; i < vars_.size(); ++i) {
        const std::span<const std::uint8_t> b(obs.data() + at, static_cast<std::size_t>(vars_[i].length));
        at += b.size();
        SasValue& v = out[i];
        if (vars_[i].type == 1) {
            v.missing = IBMtoIEEE(b, v.number) == 9;
            if (v.missing && b[0] != 0x2E) v.special = static_cast<char>(b[0]);
        } else {
            v.missing = character_missing(b);
            if (!v.missing) {
                std::string_view raw(reinterpret_cast<const char*>(b.data()), b.size());
                raw = kit::trim_right(raw, std::string_view(" \0", 2));
                v.text = sas_text_to_package(raw, &vars_[i].lost_characters);
            }
        }
    }
    return 1;
}

void sas_cells(const std::vector<SasVariable>& vars, const std::vector<SasValue>& values,
               std::vector<PortCell>& cells) {
    cells.assign(values.size(), PortCell{});
    for (std::size_t i = 0; i < values.size() && i < vars.size(); ++i) {
        const SasValue& v = values[i];
        PortCell& c = cells[i];
        if (vars[i].type != 1) {
            // SAS's blank text is a blank text of the package, not a
            // missing one.
            c.kind = PortCell::Kind::text;
            c.text = v.text;
        } else if (!v.missing) {
            c.kind = PortCell::Kind::number;
            c.number = v.number;
        } else {
            c.beyond = v.special == kSasAbove ? 1 : v.special == kSasBelow ? -1 : 0;
        }
    }
}

}  // namespace zolm::convert
