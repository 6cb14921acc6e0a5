// SFDOUT and SFFOUT: one case (or matrix row) as data records of the data
// set being written.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "flib/casedata/savefile/sf_core.h"
#include "flib/casedata/savefile/sf_output.h"
#include "flib/casedata/savefile/sfwrite.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/missing.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/ending.h"
#include "platform/units/iostat.h"

namespace zolm {

namespace {

using sf::sfwork;

// Longest output FORMAT in 4-character words (the record buffer).
constexpr std::int32_t kMaxFormatWords = 200;

// The case value of variable v (from 1); outside the vector it is missing.
float value(std::span<const float> x, std::int64_t v, float m) {
    // KEPT entry 0 or a position past the end of x reads as the missing code m.
    return v >= 1 && v <= static_cast<std::int64_t>(x.size()) ? x[static_cast<std::size_t>(v - 1)] : m;
}

std::int32_t at(std::span<const std::int32_t> a, std::int64_t i) {
    return i >= 1 && i <= static_cast<std::int64_t>(a.size()) ? a[static_cast<std::size_t>(i - 1)] : 0;
}

// One record of the values by output kind.
void emit(float w, std::string_view fout) {
    auto& wk = sfwork();
    sf::UnitChannel channel(sfstat().write_unit);
    const auto& vals = wk.values;
    const float m = sf::missing_code();
    // save_form picks the layout: 2 is a values record, 3 and 4 are text in the fixed F8.3 or
    // G16.6 format, and 5 is the user's FORMAT. Any other form is a case record, and only that
    // record carries the weight w.
    switch (sfstat().save_form) {
        case 2:
            sf::note_status(wk.writer.values_record(channel, vals));
            return;
        case 3:
            sf::note_status(wk.text.write_values(channel, cases::fmt_f83(), vals, m));
            return;
        case 4:
            sf::note_status(wk.text.write_values(channel, cases::fmt_g166(), vals, m));
            return;
        case 5:
            // The compiled FORMAT is kept in sfwork and compiled again only when its text changes
            // or the last compile failed. A failed compile is reported as IOS_FORMAT.
            if (fout != wk.fout_text || !wk.fout_ok) {
                wk.fout_text.assign(fout);
                wk.fout_ok = units::compile_format(fout, wk.fout) == units::IOS_OK;
            }
            sf::note_status(wk.fout_ok ? wk.text.write_values(channel, wk.fout, vals, m, wk.portable)
                                       : units::IOS_FORMAT);
            return;
        default:
            sf::note_status(wk.writer.case_record(channel, w, vals));
            return;
    }
}

// A case is incomplete when one of the first nr - nderived - append_len values equals m exactly.
// It is also incomplete when that value is missing by is_missing and the variable is numeric. A
// variable is numeric when it has a non-negative INTS entry or, outside INTS, when it is neither
// of the two label variables.
bool complete_case(std::span<const float> x, std::span<const std::int32_t> kept, std::span<const std::int32_t> ints,
                   std::int32_t mode, std::int32_t nr, float m) {
    const auto& pr = problm();
    const bool listed = mode == 1 || mode == 3;
    const auto nints = static_cast<std::int32_t>(ints.size());
    for (std::int32_t i = 1; i <= nr - pr.nderived - pr.append_len; ++i) {
        const std::int32_t v = listed ? at(kept, i) : i;
        const float xv = value(x, v, m);
        if (xv == m) return false;
        const bool numeric =
            v >= 1 && v <= nints ? ints[static_cast<std::size_t>(v - 1)] >= 0 : v != pr.label[0] && v != pr.label[1];
        if (numeric && is_missing(xv, m)) return false;
    }
    // The derived variables follow the kept variables and every appended block. For nkept=5,
    // append_len=2 and nappend=3 they start at KEPT entry 12.
    const std::int64_t derived_at =
        static_cast<std::int64_t>(pr.nkept) + static_cast<std::int64_t>(pr.append_len) * pr.nappend;
    for (std::int32_t i = 1; i <= pr.nderived; ++i) {
        const std::int64_t v = listed ? at(kept, derived_at + i) : i;
        if (is_missing(value(x, v, m), m)) return false;
    }
    return true;
}

// MISSING substitutes: each replaced code leaves a marker in KISS (-M for
// M, 3M for 2M, -3M for -2M) until undo() puts the code back.
void substitute(std::span<float> x, std::span<const std::int32_t> kept, std::int32_t mode, float m) {
    for (std::int32_t i = 1; i <= problm().nsave_missing; ++i) {
        const float k = sf::wreal(ws::KISS, i);
        if (k == m) continue;
        const std::int64_t v = mode == 1 ? at(kept, i) : i;
        if (v < 1 || v > static_cast<std::int64_t>(x.size())) continue;
        float& xv = x[static_cast<std::size_t>(v - 1)];
        float marker = 0.0f;
        // The marker records which of the three codes m, 2m or -2m was replaced, so undo() can put
        // that code back.
        if (xv == m) marker = -m;
        else if (xv == 2.0f * m) marker = 3.0f * m;
        else if (xv == -2.0f * m) marker = -3.0f * m;
        else continue;
        xv = k;
        sf::set_wreal(ws::KISS, i, marker);
    }
}

// Each marker in KISS is turned back into its code. The value in x, which is the substitute, goes
// back into KISS before x gets the code, so the two swap back.
void undo(std::span<float> x, std::span<const std::int32_t> kept, std::int32_t mode, float m) {
    for (std::int32_t i = 1; i <= problm().nsave_missing; ++i) {
        const float k = sf::wreal(ws::KISS, i);
        float code = 0.0f;
        if (k == -m) code = m;
        else if (k == 3.0f * m) code = 2.0f * m;
        else if (k == -3.0f * m) code = -2.0f * m;
        else continue;
        const std::int64_t v = mode == 1 ? at(kept, i) : i;
        if (v < 1 || v > static_cast<std::int64_t>(x.size())) continue;
        float& xv = x[static_cast<std::size_t>(v - 1)];
        sf::set_wreal(ws::KISS, i, xv);
        xv = code;
    }
}

}  // namespace

void SFFOUT(float w, std::span<const float> x, std::int32_t n, std::string_view fout, std::int32_t lf,
            std::int32_t mode, std::span<const std::int32_t> kept) {
    // lf counts 4-character words, so 200 words is 800 characters; a longer FORMAT writes nothing.
    if (lf > kMaxFormatWords) {
        LINUP(0, 2);
        GETSEM(kError, "/ OUTPUT FORMAT EXCEEDS 800 CHARACTERS.//");
        return;
    }
    if (sfstat().write_unit <= 0) return;
    const auto& pr = problm();
    const float m = sf::missing_code();
    auto& vals = sfwork().values;
    vals.clear();
    // Each appended block becomes its own record: the kept values, that block's values, the
    // derived values and the block number. For nkept=2, append_len=3 and nappend=2, block 2 reads
    // KEPT entries 6 to 8 and the derived values from entry 9.
    if ((mode == 1 || mode == 3) && pr.nappend > 0) {
        const std::int32_t w28 = pr.nkept, w30 = pr.append_len, r = pr.nappend, w27 = pr.nderived;
        for (std::int32_t k = 1; k <= r; ++k) {
            const std::int64_t block = static_cast<std::int64_t>(w28) + static_cast<std::int64_t>(k - 1) * w30;
            bool skip = false;
            // Under the complete option, a block with any missing appended value is skipped and
            // not counted as saved.
            for (std::int32_t i = 1; i <= w30 && probop().complete && !skip; ++i)
                skip = is_missing(value(x, at(kept, block + i), m), m);
            if (skip) continue;
            ++tranbk().saved;
            vals.clear();
            for (std::int32_t i = 1; i <= w28; ++i) vals.push_back(value(x, at(kept, i), m));
            for (std::int32_t i = 1; i <= w30; ++i) vals.push_back(value(x, at(kept, block + i), m));
            const std::int64_t derived_at = static_cast<std::int64_t>(w28) + static_cast<std::int64_t>(w30) * r;
            for (std::int32_t i = 1; i <= w27; ++i) vals.push_back(value(x, at(kept, derived_at + i), m));
            vals.push_back(static_cast<float>(k));
            emit(w, fout);
        }
        return;
    }
    const bool listed = mode == 1 || mode == 3;
    // A negative n gives an empty record.
    vals.resize(static_cast<std::size_t>(std::max(n, 0)));
    if (listed) {
        for (std::int32_t j = 1; j <= n; ++j) vals[static_cast<std::size_t>(j - 1)] = value(x, at(kept, j), m);
    } else {
        // When x is shorter than n, the record is padded with the missing code.
        const auto direct = std::min<std::size_t>(vals.size(), x.size());
        std::copy_n(x.begin(), direct, vals.begin());
        std::fill(vals.begin() + static_cast<std::ptrdiff_t>(direct), vals.end(), m);
    }
    emit(w, fout);
}

struct CaseWriter::Direct {
    sf::SFWORK& work;
    std::int32_t& saved;
    sf::UnitChannel channel;
};

// KEPT, FOUT and INTS are copied once per writer, and SFDOUT builds a new writer for every record.
CaseWriter::CaseWriter(std::int32_t n) : n_(n) {
    const auto& pr = problm();
    const auto kept = sf::wints_view(ws::KEPT);
    kept_.assign(kept.begin(), kept.end());
    if (sfstat().save_form == 5) sf::words_text(ws::FOUT, fout_);
    lf_ = std::max(1, ws::size(ws::FOUT));
    // When the content is not DATA, every case goes through SFFOUT in mode 5, which copies x
    // directly.
    data_ = sf::content_is(probch().save_content, "DATA");
    if (!data_) return;
    const bool listed = pr.nkept + pr.append_len > 0;
    nr_ = listed ? pr.nkept + pr.append_len + pr.nderived : n;
    missing_ = pr.nsave_missing > 0;
    // The modes are 1 (listed, with MISSING substitutes), 2 (unlisted, with substitutes), 3
    // (listed, without) and 4 (unlisted, without).
    mode_ = missing_ ? (listed ? 1 : 2) : (listed ? 3 : 4);
    m_ = sf::missing_code();
    complete_ = probop().complete;
    appended_ = pr.nappend != 0;
    if (complete_) {
        const auto ints = sf::wints_view(ws::INTS);
        ints_.assign(ints.begin(), ints.end());
    }
    const std::int32_t form = sfstat().save_form;
    // The direct path is used only for the case-record forms that emit() reaches through its
    // default branch. It also needs no appended blocks, a FORMAT within the limit and an open
    // write unit.
    const bool case_records = form < 2 || form > 5;
    if (case_records && !appended_ && lf_ <= kMaxFormatWords && sfstat().write_unit > 0)
        direct_.reset(new Direct{sf::sfwork(), tranbk().saved, sf::UnitChannel(sfstat().write_unit)});
}

CaseWriter::~CaseWriter() = default;

void CaseWriter::put_record(float w, std::span<const float> x) {
    const auto n = static_cast<std::size_t>(std::max(nr_, 0));
    const bool listed = mode_ == 1 || mode_ == 3;
    std::span<const float> values;
    // With unlisted values and a long enough x, the record is written straight from x. Otherwise
    // the values are gathered in sfwork, and an unlisted x is shorter than n there, so the copy
    // fits.
    if (!listed && x.size() >= n) {
        values = x.first(n);
    } else {
        auto& vals = direct_->work.values;
        vals.resize(n);
        if (listed) {
            for (std::size_t j = 0; j < n; ++j) vals[j] = value(x, at(kept_, static_cast<std::int64_t>(j) + 1), m_);
        } else {
            std::copy_n(x.begin(), x.size(), vals.begin());
            std::fill(vals.begin() + static_cast<std::ptrdiff_t>(x.size()), vals.end(), m_);
        }
        values = vals;
    }
    int st = units::IOS_OK;
    if constexpr (std::endian::native == std::endian::little) {
        // The record as the codec's case record lays it out (kind 0, the
        // weight, the values in the machine's byte order, which is the
        // file's), put together in the file buffer.
        std::array<std::uint8_t, 8> head{};
        // The first four bytes stay zero, which is the case-record kind.
        std::memcpy(head.data() + 4, &w, 4);
        st = direct_->channel.write_joined(head,
                                           {reinterpret_cast<const std::uint8_t*>(values.data()), 4 * values.size()});
    } else {
        st = direct_->work.writer.case_record(direct_->channel, w, values);
    }
    // Only a failed write is reported.
    if (st != units::IOS_OK) sf::note_status(st);
}

void CaseWriter::write(float w, std::span<float> x) {
    // A negative weight writes nothing and counts nothing.
    if (w < 0.0f) return;
    if (!data_) {
        SFFOUT(w, x, n_, fout_, lf_, 5, kept_);
        return;
    }
    // Codes are replaced before the completeness check, so a substituted value counts as present.
    // undo() then restores x and KISS whether or not the case was written.
    if (missing_) substitute(x, kept_, mode_, m_);
    if (!complete_ || complete_case(x, kept_, ints_, mode_, nr_, m_)) {
        if (direct_) {
            ++direct_->saved;
            put_record(w, x);
        } else {
            // With appended blocks, SFFOUT counts each block it writes instead.
            if (!appended_) ++tranbk().saved;
            SFFOUT(w, x, nr_, fout_, lf_, mode_, kept_);
        }
    }
    if (missing_) undo(x, kept_, mode_, m_);
}

void SFDOUT(float w, std::span<float> x, std::int32_t n) {
    // A run told to end stops before the record, between cases.
    kit::end_if_signalled();
    if (w < 0.0f) return;
    CaseWriter(n).write(w, x);
}

}  // namespace zolm
