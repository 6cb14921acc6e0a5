/*
 * Builds and reads the words of save-file records and walks a save file record by record.
 * RecordOut lays out a record as little-endian 32-bit words and blank-padded text, RecordIn takes
 * one apart and refuses any read past its end, and SaveFileWriter hands each built record to a
 * RecordChannel, which frames it. The writer's calls keep writing after a failure and return the
 * first failing status. find_append_point reads records by their first word to reach the
 * end-of-file record and compare headers. read_case_record and case_value read data records, whose
 * values start at byte 8, after the kind word and the weight.
 */
#include "flib/casedata/files/savefile_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/units/iostat.h"

namespace zolm::cases {

namespace {

// Low byte first on any machine: 0x01020304 is stored as 04 03 02 01.
void store_le(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

void put_le(std::vector<std::uint8_t>& b, std::uint32_t v) {
    const std::size_t at = b.size();
    b.resize(at + 4);
    store_le(b.data() + at, v);
}

std::uint32_t bits(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return u;
}

// p must have room for 4 * v.size() bytes. On a big-endian machine each float's bit pattern is
// stored byte by byte through store_le.
void store_reals(std::uint8_t* p, std::span<const float> v) {
    if constexpr (std::endian::native == std::endian::little) {
        // The file's byte order is the machine's: the values go as they are.
        if (!v.empty()) std::memcpy(p, v.data(), 4 * v.size());
        return;
    }
    for (const float x : v) {
        store_le(p, bits(x));
        p += 4;
    }
}

std::uint32_t get_le(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Appends n copies of the 4-byte text "EOF "; n of zero or less appends nothing.
void eof_words(RecordOut& r, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) r.put_text("EOF ", 4);
}

// Keeps the first failure.
void note(int& first, int st) {
    // A later failure never replaces an earlier one, so the caller sees the earliest write that
    // failed.
    if (first == units::IOS_OK) first = st;
}

// Whether the header record repeats the CODE and CONTENT (-1) and also
// the LABEL (1).
std::int32_t compare_header(std::span<const std::uint8_t> rec, const Name8& code, const Name8& content,
                            const std::array<char, 40>& label) {
    // Reads kind, count, two 8-byte names and the 40-byte label in that order. A record too short
    // for any of them gives 0, as does a CODE or CONTENT that differs.
    RecordIn r(rec);
    std::int32_t kind = 0, n = 0;
    Name8 c{}, t{};
    std::array<char, 40> l{};
    if (!r.get_int(kind) || !r.get_int(n) || !r.get_name(c) || !r.get_name(t) || !r.get_text(l.data(), l.size()))
        return 0;
    if (!same_text(c, code, 8) || !same_text(t, content, 8)) return 0;
    return same_text(l, label, 40) ? 1 : -1;
}

}  // namespace

void RecordOut::put_int(std::int32_t v) { put_le(bytes_, static_cast<std::uint32_t>(v)); }

void RecordOut::put_real(float v) { put_le(bytes_, bits(v)); }

void RecordOut::put_reals(std::span<const float> v) { store_reals(extend(4 * v.size()), v); }

// Low 32 bits first, then high, so the 8 bytes are little-endian as a whole.
void RecordOut::put_double(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    put_le(bytes_, static_cast<std::uint32_t>(u));
    put_le(bytes_, static_cast<std::uint32_t>(u >> 32));
}

void RecordOut::put_text(std::string_view s, std::size_t n) {
    // A longer text is cut to n bytes; a shorter one is padded with blanks up to n.
    for (std::size_t i = 0; i < n; ++i) bytes_.push_back(static_cast<std::uint8_t>(i < s.size() ? s[i] : ' '));
}

bool RecordIn::get_int(std::int32_t& v) {
    if (left() < 4) return false;
    v = static_cast<std::int32_t>(get_le(b_.data() + at_));
    at_ += 4;
    return true;
}

bool RecordIn::get_real(float& v) {
    if (left() < 4) return false;
    const std::uint32_t u = get_le(b_.data() + at_);
    std::memcpy(&v, &u, 4);
    at_ += 4;
    return true;
}

std::size_t RecordIn::get_reals(std::span<float> v) {
    // Only whole words count. With 10 bytes left and a span of 5, n is 2, at_ moves 8, and the
    // last 2 bytes stay unread.
    const std::size_t n = std::min(v.size(), left() / 4);
    const std::uint8_t* p = b_.data() + at_;
    if constexpr (std::endian::native == std::endian::little) {
        if (n > 0) std::memcpy(v.data(), p, 4 * n);
        at_ += 4 * n;
        return n;
    }
    for (std::size_t i = 0; i < n; ++i, p += 4) {
        const std::uint32_t u = get_le(p);
        std::memcpy(&v[i], &u, 4);
    }
    at_ += 4 * n;
    return n;
}

bool RecordIn::get_name(Name8& n) { return get_text(n.data(), 8); }

bool RecordIn::get_text(char* out, std::size_t n) {
    if (left() < n) return false;
    std::memcpy(out, b_.data() + at_, n);
    at_ += n;
    return true;
}

bool RecordIn::skip(std::size_t n) {
    if (left() < n) return false;
    at_ += n;
    return true;
}

bool first_word(std::span<const std::uint8_t> rec, std::int32_t& w) {
    RecordIn r(rec);
    return r.get_int(w);
}

namespace {

// Letters a-z as capitals; every other byte as it is (no locale: the
// comparison runs for every case written).
char capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// A position past the end of either span compares as a blank, so "AB" and "ab  " agree for n = 4.
bool same_text(std::span<const char> a, std::span<const char> b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const char x = i < a.size() ? a[i] : ' ';
        const char y = i < b.size() ? b[i] : ' ';
        if (capital(x) != capital(y)) return false;
    }
    return true;
}

// Only the first 4 characters are compared; a shorter word is padded with blanks.
bool content_is(const Name8& content, std::string_view word) {
    for (std::size_t i = 0; i < 4; ++i)
        if (capital(content[i]) != capital(i < word.size() ? word[i] : ' ')) return false;
    return true;
}

// Stops at the shorter of n and s, so an empty span counts as blank.
bool blank_text(std::span<const char> s, std::size_t n) {
    for (std::size_t i = 0; i < n && i < s.size(); ++i)
        if (s[i] != ' ') return false;
    return true;
}

int SaveFileWriter::put(RecordChannel& c, bool open) { return c.write_record(out_.bytes(), open); }

// The -1 and -2 records, then back to the start. The rewind's status is noted too.
int SaveFileWriter::start(RecordChannel& c) {
    int st = units::IOS_OK;
    for (const std::int32_t w : {-1, -2}) {
        out_.clear();
        out_.put_int(w);
        note(st, put(c, false));
    }
    note(st, c.rewind());
    return st;
}

// The records go in a fixed order: the header, then the name record with the open marker, then the
// grouping counts and grouping data when grouped, then the print-format records.
int SaveFileWriter::description(RecordChannel& c, const DataSet& d) {
    int st = units::IOS_OK;
    RecordOut& r = out_;
    r.clear();
    r.put_int(d.kind);
    r.put_int(d.values);
    r.put_name(d.code);
    r.put_name(d.content);
    r.put_text(std::string_view(d.label.data(), d.label.size()), 40);
    r.put_int(d.label1);
    r.put_int(d.label2);
    note(st, put(c, false));

    r.clear();
    r.put_int(d.kind);
    for (const std::int32_t v : d.numbers) r.put_int(v);
    for (const Name8& n : d.names) r.put_name(n);
    note(st, put(c, true));

    if (d.grouped) {
        const Grouping& g = d.groups;
        r.clear();
        r.put_int(d.kind);
        r.put_int(static_cast<std::int32_t>(g.codes.size()));
        r.put_int(static_cast<std::int32_t>(g.code_at.size()));
        note(st, put(c, false));
        r.clear();
        r.put_int(d.kind);
        for (const std::int32_t v : g.code_at) r.put_int(v);
        for (const std::int32_t v : g.name_at) r.put_int(v);
        for (const float v : g.codes) r.put_real(v);
        for (const Name8& n : g.names) r.put_name(n);
        note(st, put(c, true));
    }
    // Kinds 3 and up add a lead record (5, 1, 0, 4 * m for m formats), a formats record starting
    // with 5, and a record of four zero words.
    if (d.kind >= 3) {
        const auto m = static_cast<std::int32_t>(d.formats.size());
        r.clear();
        for (const std::int32_t v : {5, 1, 0, 4 * m}) r.put_int(v);
        note(st, put(c, false));
        r.clear();
        r.put_int(5);
        for (const std::int32_t v : d.formats) r.put_int(v);
        note(st, put(c, true));
        r.clear();
        for (int i = 0; i < 4; ++i) r.put_int(0);
        note(st, put(c, false));
    }
    return st;
}

int SaveFileWriter::case_record(RecordChannel& c, float w, std::span<const float> values) {
    out_.clear();
    // A single extend covers the whole record: 0 at byte 0, the weight at byte 4, the values from
    // byte 8. This is the layout case_value reads.
    std::uint8_t* p = out_.extend(8 + 4 * values.size());
    store_le(p, 0);
    store_le(p + 4, bits(w));
    store_reals(p + 8, values);
    return put(c, true);
}

int SaveFileWriter::values_record(RecordChannel& c, std::span<const float> values) {
    out_.clear();
    out_.put_reals(values);
    return put(c, true);
}

// The data set's -1 record comes first. The end-of-file record is two -2 words, 14 "EOF " words,
// then two -2 words. The backspace leaves the channel in front of it.
int SaveFileWriter::end(RecordChannel& c, std::int32_t words) {
    int st = units::IOS_OK;
    out_.clear();
    out_.put_int(-1);
    eof_words(out_, words);
    note(st, put(c, true));
    out_.clear();
    out_.put_int(-2);
    out_.put_int(-2);
    eof_words(out_, 14);
    out_.put_int(-2);
    out_.put_int(-2);
    note(st, put(c, true));
    note(st, c.backspace());
    return st;
}

AppendPoint find_append_point(RecordChannel& c, std::vector<std::uint8_t>& buf, const Name8& code, const Name8& content,
                              const std::array<char, 40>& label) {
    AppendPoint at;
    bool first = true;
    // The -2 record has already been read, so the backspace puts the channel back in front of it.
    auto found = [&] {
        at.found = true;
        c.backspace();
        return at;
    };
    for (;;) {
        std::int32_t w = 0;
        if (c.read_record(buf) != units::IOS_OK || !first_word(buf, w)) break;
        if (w == -2) return found();
        // A first word outside -5..5 is no record kind this walk knows, so the walk stops as not
        // found.
        if (w > 5 || w < -5) break;
        if (w != -1) continue;
        // At the first -1 the next record is peeked. If it is not -2, two backspaces put the
        // channel in front of the -1 again, and the next pass reads the record after it as a
        // header.
        if (first) {
            if (c.read_record(buf) != units::IOS_OK || !first_word(buf, w)) break;
            if (w == -2) return found();
            first = false;
            if (c.backspace() != units::IOS_OK || c.backspace() != units::IOS_OK) break;
            continue;
        }
        if (c.read_record(buf) != units::IOS_OK || !first_word(buf, w)) break;
        if (w == -2) return found();
        // A record after -1 shorter than a header ends the walk.
        if (buf.size() < kHeaderBytes) break;
        // A full match (1) is kept once found; a -1 can still become 1 on a later data set.
        if (at.match != 1) {
            const std::int32_t m = compare_header(buf, code, content, label);
            if (m != 0) at.match = m;
        }
    }
    // Only an empty file is written from its start: any file that holds
    // something, even a record that cannot be read, is left alone.
    c.rewind();
    // empty holds only when the very first read reports end of file.
    at.empty = c.read_record(buf) == units::IOS_END;
    c.rewind();
    return at;
}

int read_case_record(RecordChannel& c, std::vector<std::uint8_t>& rec, std::int32_t nv, std::int32_t& kind, float& w) {
    // -3 stays when the read fails or the record has no first word.
    kind = -3;
    const int st = c.read_record(rec);
    if (st != units::IOS_OK) return st;
    RecordIn r(rec);
    if (!r.get_int(kind)) return units::IOS_DAMAGED;
    if (kind != 0) return units::IOS_OK;
    // A data record must hold the weight and nv values: nv = 3 needs 16 bytes after the kind word.
    if (nv < 0 || r.left() < 4 + 4 * static_cast<std::size_t>(nv)) return units::IOS_DAMAGED;
    r.get_real(w);
    return units::IOS_OK;
}

// Value i is at byte 8 + 4i; a record too short for it gives 0.
float case_value(std::span<const std::uint8_t> rec, std::size_t i) {
    float v = 0.0f;
    if (8 + 4 * i + 4 <= rec.size()) {
        const std::uint32_t u = get_le(rec.data() + 8 + 4 * i);
        std::memcpy(&v, &u, 4);
    }
    return v;
}

}  // namespace zolm::cases
