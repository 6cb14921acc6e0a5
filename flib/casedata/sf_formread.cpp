/*
 * Compiles a data format with FORCMP, then reads values by walking the compiled words, reading one
 * unit line per record advance. read keeps a stack of open groups whose first frame is the
 * format's outer group, a column into the current line and a count of steps since the last value.
 * Malformed words throw Damaged, which is caught once and returned as the format error. Unit and
 * conversion statuses are returned as they come, with the values read so far left in out.
 */
#include "flib/casedata/sf_formread.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "flib/instructions/format_compile.h"
#include "flib/runtime/flunit.h"
#include "flib/runtime/pcunits.h"
#include "platform/units/format.h"
#include "platform/units/iostat.h"

namespace zolm::sf {

namespace {

// Steps of format control allowed without reading a value.
constexpr long kMaxIdle = 1 << 20;
// Caps the number of words handed to FORCMP.
constexpr int kLongestFormat = 1 << 16;

struct Damaged {};

// A field of asterisks (blanks around them allowed) is a missing value, as
// the case reader takes it: the writer puts it where a missing code does
// not fit.
bool all_stars(std::string_view f) {
    const auto first = f.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    const auto last = f.find_last_not_of(' ');
    return f.substr(first, last - first + 1).find_first_not_of('*') == std::string_view::npos;
}

}  // namespace

bool compile_data_format(std::string_view text, std::vector<std::int32_t>& words) {
    std::int32_t used = 0;
    // One word per 4 characters, rounded up: 10 characters give 3 words.
    const auto nwords = static_cast<std::int32_t>(std::min<std::size_t>((text.size() + 3) / 4, kLongestFormat));
    FORCMP(text, 4, words, pcunits().listing_unit(), nwords, used);
    // A usable format has at least 6 words and ends with the end code followed by its revert word.
    return words.size() >= 6 && words[words.size() - 2] == kFmtEnd;
}

int FormatReader::read(std::int64_t n, std::vector<float>& out) {
    out.clear();
    struct Frame {
        std::size_t start;
        std::int64_t repeat, pass;
    };
    std::vector<Frame> stack;
    std::size_t i = 0;
    std::int64_t col = 1;
    long idle = 0;
    std::string field;
    // Any index past the words throws, so a truncated list is never read beyond its end.
    auto at = [&](std::size_t k) {
        if (k >= w_.size()) throw Damaged{};
        return w_[k];
    };
    auto take = [&](std::int32_t w) {
        if (w <= 0 || w > units::kMaxFormatNumber) throw Damaged{};
        field.assign(static_cast<std::size_t>(w), ' ');
        // Columns past the line's end read as blanks, and col moves by w regardless. Example: line
        // "12345", col 4 and w 4 give "45  ".
        if (col >= 1 && static_cast<std::size_t>(col) <= line_.size()) {
            const auto from = static_cast<std::size_t>(col - 1);
            field.replace(0, std::min(field.size(), line_.size() - from), line_, from,
                          std::min(field.size(), line_.size() - from));
        }
        col += w;
    };
    try {
        // Word 0 must open the outer group and word 3 must advance the record, so each read begins
        // on a fresh line.
        if (at(0) != kFmtGroup || at(3) != kFmtRecord) throw Damaged{};
        while (static_cast<std::int64_t>(out.size()) < n) {
            // The count is reset only when a value is read, which stops a format without fields
            // from looping for ever.
            if (++idle > kMaxIdle) throw Damaged{};
            const std::int32_t code = at(i);
            switch (code) {
                case kFmtGroup:
                    // Pushes the group's start; its body begins three words on, after the code and
                    // its two numbers.
                    if (at(i + 1) <= 0 || stack.size() > static_cast<std::size_t>(kFmtMaxDepth)) throw Damaged{};
                    stack.push_back({i, at(i + 1), 0});
                    i += 3;
                    break;
                case kFmtRecord:
                    if (int st = run_units().read_line(unit_, line_)) return st;
                    col = 1;
                    i += 1;
                    break;
                case kFmtNumeric:
                case kFmtNumericE:
                case kFmtScaled:
                case kFmtScaledE: {
                    const bool scaled = code == kFmtScaled || code == kFmtScaledE;
                    const std::int32_t r = at(i + 1), w = at(i + 2), d = at(i + 3);
                    const std::int32_t k = scaled ? at(i + 4) : 0;
                    for (std::int32_t j = 0; j < r && static_cast<std::int64_t>(out.size()) < n; ++j) {
                        take(w);
                        float v = 0.0f;
                        if (all_stars(field)) {
                            v = pcmiss().word[0];
                        } else if (int st = units::read_real_field(field, d, k, v)) {
                            return st;
                        }
                        out.push_back(v);
                        idle = 0;
                    }
                    i += scaled ? 5 : 4;
                    break;
                }
                case kFmtChar: {
                    const std::int32_t r = at(i + 1), w = at(i + 2);
                    for (std::int32_t j = 0; j < r && static_cast<std::int64_t>(out.size()) < n; ++j) {
                        take(w);
                        char c[4] = {' ', ' ', ' ', ' '};
                        // The first four characters become the value's bytes, blank-padded: "AB"
                        // gives "AB  ".
                        std::memcpy(c, field.data(), std::min<std::size_t>(4, field.size()));
                        float v;
                        std::memcpy(&v, c, 4);
                        out.push_back(v);
                        idle = 0;
                    }
                    i += 3;
                    break;
                }
                case kFmtColumn:
                    if (at(i + 1) <= 0) throw Damaged{};
                    col = at(i + 1);
                    i += 2;
                    break;
                case kFmtSkip:
                    if (at(i + 1) < 0) throw Damaged{};
                    // The column is capped at the longest record.
                    col = std::min<std::int64_t>(col + at(i + 1), units::kMaxRecord);
                    i += 2;
                    break;
                case kFmtGroupEnd: {
                    // The end word must name the open group's start + 1, and the outer frame can
                    // never be closed here.
                    if (stack.size() < 2 || static_cast<std::size_t>(at(i + 1)) != stack.back().start + 1)
                        throw Damaged{};
                    Frame& f = stack.back();
                    // The body runs repeat times: with repeat 3, passes 1 and 2 jump back to the
                    // body and the third pops the frame.
                    if (++f.pass < f.repeat) {
                        i = f.start + 3;
                    } else {
                        stack.pop_back();
                        i += 2;
                    }
                    break;
                }
                case kFmtEnd: {
                    const std::int32_t g = at(i + 1);
                    // Running off the format's end starts a new line and drops back to the outer
                    // group alone.
                    if (int st = run_units().read_line(unit_, line_)) return st;
                    col = 1;
                    stack.resize(1);
                    // g 1 resumes at word index 4, past the outer group and its record advance,
                    // because the line has already been read. Otherwise g is 1-based and must name
                    // an inner group from word 5 on: g 8 resumes at index 7.
                    if (g == 1) {
                        i = 4;
                    } else {
                        if (g < 5 || at(static_cast<std::size_t>(g - 1)) != kFmtGroup) throw Damaged{};
                        i = static_cast<std::size_t>(g - 1);
                    }
                    break;
                }
                default:
                    throw Damaged{};
            }
        }
    } catch (const Damaged&) {
        return units::IOS_FORMAT;
    }
    return units::IOS_OK;
}

}  // namespace zolm::sf
