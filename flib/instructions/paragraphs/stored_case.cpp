/*
 * Converts stored-case records between little-endian bytes and StoredCase, and copies a file of
 * them onto a scratch unit through a caller's change. Each record is a 12-byte header followed by
 * four bytes per value. The copy reads, changes and writes one record at a time until the end
 * record is written.
 */
#include "flib/instructions/paragraphs/stored_case.h"

#include <cstring>
#include <string>

#include "flib/runtime/base/messages.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

constexpr std::size_t kHeader = 12;

// Puts the low byte first whatever the host's byte order: the bytes 01 00 00 00 give 1.
std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Copies the bits with memcpy, so every float bit pattern, the end mark included, comes through as
// it was stored.
float as_float(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t u) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

std::uint32_t bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

bool decode_stored_case(std::span<const std::uint8_t> record, StoredCase& out) {
    if (record.size() < kHeader || record.size() % 4 != 0) return false;
    const std::uint8_t* p = record.data();
    out.missing = static_cast<std::int32_t>(get32(p));
    out.word2 = get32(p + 4);
    out.word3 = as_float(get32(p + 8));
    // A 20-byte record gives (20-12)/4 = 2 values; the size checks above make this division exact.
    out.values.resize((record.size() - kHeader) / 4);
    for (std::size_t i = 0; i < out.values.size(); ++i) out.values[i] = as_float(get32(p + kHeader + 4 * i));
    return true;
}

std::vector<std::uint8_t> encode_stored_case(const StoredCase& c) {
    std::vector<std::uint8_t> out;
    out.reserve(kHeader + 4 * c.values.size());
    put32(out, static_cast<std::uint32_t>(c.missing));
    put32(out, c.word2);
    put32(out, bits(c.word3));
    for (const float v : c.values) put32(out, bits(v));
    return out;
}

std::int32_t rewrite_stored_cases(std::int32_t unit, const std::function<void(StoredCase&)>& change,
                                  std::string_view not_applied) {
    const auto error = [&](const std::string& text) {
        LINUP(3, 0);
        GETSEM(kError, "/ " + text + "  " + std::string(not_applied) + "//");
    };
    REWINE(unit);
    std::int32_t scr = -1;
    FLSOPN(1, scr);
    if (scr < 0) {
        error("NO SCRATCH FILE IS FREE FOR THE STORED CASES.");
        return -1;
    }
    REWINE(scr);
    std::vector<std::uint8_t> data;
    StoredCase c;
    for (std::int64_t record = 1;; ++record) {
        std::string fault;
        if (run_units().read_record(unit, data) != 0 || !decode_stored_case(data, c)) {
            fault = "THE STORED CASES END OR ARE DAMAGED AT RECORD " + std::to_string(record) + ".";
        } else {
            // The end is tested before change runs, so a change that alters word3 still stops the
            // copy after this record.
            const bool last = c.end();
            change(c);
            if (run_units().write_record(scr, encode_stored_case(c)) != 0)
                fault = "THE STORED CASES CANNOT BE REWRITTEN.";
            else if (last) break;
        }
        // Any fault closes the half-written scratch unit and rewinds unit, so unit can be read
        // again from its start.
        if (!fault.empty()) {
            error(fault);
            FLCLOS(scr);
            REWINE(unit);
            return -1;
        }
    }
    // Rewound so that the caller reads the copy from its first record.
    REWINE(scr);
    return scr;
}

}  // namespace zolm
