/*
 * Reads the description of one data set, either from a binary save file record by record or from a
 * portable file line by line through PortLines. Every short record, bad count or end of file
 * becomes a false return, with the reason left in fail. The sections lie on the file in the order
 * header, name record, grouping, additional information and (portable only) format text, so
 * callers use header or search, then describe, or name_record, grouping and additional one after
 * another. Binary records land in the shared sfwork().in buffer, which each record() call
 * overwrites, and lengths are checked against the bytes left before any resize.
 */
#include "flib/casedata/sf_reader.h"

#include <algorithm>

#include "flib/casedata/sf_core.h"
#include "flib/instructions/probch.h"
#include "flib/runtime/flunit.h"
#include "flib/runtime/memory.h"
#include "flib/runtime/problm.h"
#include "platform/units/iostat.h"

namespace zolm::sf {

namespace {

// A full binary header holds kind and nv as 4-byte ints, CODE and CONTENT of 8 bytes each, the
// 40-byte LABEL and then l1 and l2: 4+4+8+8+40+4+4 = 72 bytes.
constexpr std::size_t kHeaderBytes = 72;

}  // namespace

// rec_ refers to the shared input buffer, so a record read here replaces whatever another reader
// left in it.
Reader::Reader(std::int32_t unit, bool binary, std::int32_t capacity)
    : unit_(unit), binary_(binary), cap_(capacity), lines_(unit), rec_(sfwork().in) {}

// The end of the file becomes Fail::end and every other status Fail::bad; it always returns false
// so that a caller can end with return lost(st).
bool Reader::lost(int st) {
    fail = st == units::IOS_END ? Fail::end : Fail::bad;
    return false;
}

bool Reader::record() {
    const int st = run_units().read_record(unit_, rec_);
    return st == units::IOS_OK || lost(st);
}

bool Reader::header(Found& f, bool& end_of_file) {
    end_of_file = false;
    if (binary_) {
        if (!record()) return false;
        RecordIn r(rec_);
        // The kind is read before the length check so that the short end-of-file record, whose
        // first word is -2, is recognised rather than taken as damaged.
        if (!r.get_int(f.kind)) return lost(units::IOS_DAMAGED);
        // The assignment makes the call return true with end_of_file set; f then holds only the
        // kind.
        if (f.kind == -2) return end_of_file = true;
        if (rec_.size() < kHeaderBytes) return lost(units::IOS_DAMAGED);
        // These reads go unchecked because the 72-byte check above guarantees their bytes; the
        // binary path sets neither fwords nor cpw.
        r.get_int(f.nv);
        r.get_name(f.code);
        r.get_name(f.content);
        r.get_text(f.label.data(), 40);
        r.get_int(f.l1);
        r.get_int(f.l2);
    } else {
        PortLines::Header h;
        if (int st = lines_.header(h)) return lost(st);
        if (h.kind == -2) return end_of_file = true;
        f.kind = h.kind;
        f.nv = h.nv;
        f.code = h.code;
        f.content = h.content;
        f.label = h.label;
        f.l1 = h.l1;
        f.l2 = h.l2;
        f.fwords = h.fwords;
        f.cpw = h.cpw;
    }
    // The label positions are published even when the kind or count then fails the check below.
    auto& pr = problm();
    pr.label[0] = f.l1;
    pr.label[1] = f.l2;
    // Kinds 1 to 5 with at least one variable pass; anything else means the file is not a save
    // file.
    if (f.kind < 1 || f.kind > 5 || f.nv <= 0) return not_save();
    return true;
}

bool Reader::search(std::int32_t& weight, Found& f) {
    const auto& ch = probch();
    for (;;) {
        // On a binary file records are skipped up to a -1 record, which precedes each header:
        // first words 0 to 5 are data records, -2 is the end of the file, and any other word means
        // the file is not a save file.
        if (binary_) {
            if (!record()) return false;
            std::int32_t w = 0;
            if (!first_word(rec_, w)) return lost(units::IOS_DAMAGED);
            // The end record returns false with fail left unchanged, which tells it apart from a
            // failure.
            if (w == -2) return false;
            if (w >= 0 && w <= 5) continue;
            if (w != -1) return not_save();
        }
        bool end = false;
        if (!header(f, end)) return false;
        if (end) return false;
        // A given input field that differs adds 4 for CODE, 2 for CONTENT and 1 for LABEL, and a
        // blank one matches anything: a matching CODE, a different CONTENT and a blank LABEL score
        // 2, and weight drops to 2 if it was higher.
        std::int32_t score = 0;
        if (!blank_text(ch.input_code, 8) && !same_text(ch.input_code, f.code, 8)) score += 4;
        if (!blank_text(ch.input_content, 8) && !same_text(ch.input_content, f.content, 8)) score += 2;
        // The first 4 characters of the input LABEL decide whether it was given; when given, it is
        // compared over all 40.
        if (!blank_text(ch.input_label, 4) && !same_text(ch.input_label, f.label, 40)) score += 1;
        weight = std::min(weight, score);
        if (score == 0) return true;
        // A portable file is searched only up to its first header, so a mismatch there ends the
        // search.
        if (!binary_) return false;
    }
}

bool Reader::name_record(Found& f) {
    std::vector<std::int32_t> first;
    if (binary_) {
        if (!record()) return false;
        RecordIn r(rec_);
        // The record holds k, then nv positions of 4 bytes and nv names of 8 bytes: 4 + 12 * nv
        // bytes, 124 for nv = 10.
        if (r.left() < 4 + 12 * static_cast<std::size_t>(f.nv)) return lost(units::IOS_DAMAGED);
        r.get_int(f.k);
        f.pos.resize(static_cast<std::size_t>(f.nv));
        for (auto& p : f.pos) r.get_int(p);
        f.names.resize(static_cast<std::size_t>(f.nv));
        for (auto& n : f.names) r.get_name(n);
    } else {
        // nv + 1 integers, k and then the positions; the 64-bit sum keeps nv + 1 from overflowing.
        if (int st = lines_.ints(static_cast<std::int64_t>(f.nv) + 1, first)) return lost(st);
        f.k = first[0];
        f.pos.assign(first.begin() + 1, first.end());
        if (int st = lines_.names(f.nv, f.names)) return lost(st);
    }
    return true;
}

bool Reader::describe(Found& f) {
    // The count is checked before the name record is read, so a large nv never sizes the vectors.
    if (f.nv > cap_) {
        fail = Fail::too_many;
        return false;
    }
    if (!name_record(f)) return false;
    // A position above the capacity fails the same way as too many variables.
    if (std::any_of(f.pos.begin(), f.pos.end(), [&](std::int32_t p) { return p > cap_; })) {
        fail = Fail::too_many;
        return false;
    }
    // A table always carries grouping information and no additional information, whatever k the
    // file holds.
    if (content_is(f.content, "TABL")) f.k = 2;
    // k of 2 means grouping follows, 3 additional information, 4 both and 1 neither.
    if (f.k < 1 || f.k > 4) return not_save();
    if ((f.k == 2 || f.k == 4) && !grouping(f, true)) return false;
    if ((f.k == 3 || f.k == 4) && !additional(f, true)) return false;
    return binary_ || format_text(f);
}

bool Reader::format_text(Found& f) {
    // F words of the writer's c characters; only the end of the file is
    // an error here.
    if (f.cpw < 1 || f.cpw > 80 || f.fwords < 0) return lost(units::IOS_DAMAGED);
    // With cpw characters to a word a line holds 80 / cpw words: cpw 4 gives 20 words a line, so
    // 45 words take 3 lines.
    const int st = lines_.words(f.fwords, f.cpw, f.form);
    return st != units::IOS_END || lost(st);
}

bool Reader::grouping(Found& f, bool check_kind) {
    std::vector<std::int32_t> ints;
    std::int32_t gkind = 0;
    if (binary_) {
        if (!record()) return false;
        RecordIn r(rec_);
        // The first record holds the kind of grouping and the two counts; the directory passes
        // check_kind false and so accepts any kind.
        if (!r.get_int(gkind) || !r.get_int(f.nvals) || !r.get_int(f.ngv)) return lost(units::IOS_DAMAGED);
    } else {
        if (int st = lines_.ints(3, ints)) return lost(st);
        gkind = ints[0];
        f.nvals = ints[1];
        f.ngv = ints[2];
    }
    // The counts must be what the workspace could hold.
    if ((check_kind && gkind != 2 && gkind != 4) || f.nvals < 0 || f.ngv < 0 || f.nvals > kWorkspaceWords / 3 ||
        f.ngv > kWorkspaceWords) {
        return lost(units::IOS_DAMAGED);
    }
    const auto ngv = static_cast<std::size_t>(f.ngv), nvals = static_cast<std::size_t>(f.nvals);
    if (binary_) {
        if (!record()) return false;
        RecordIn r(rec_);
        // A leading word, two lists of ngv integers, nvals reals and nvals 8-byte names: 4 + 8 *
        // ngv + 12 * nvals bytes, 88 for ngv 3 and nvals 5.
        if (r.left() < 4 + 8 * ngv + 12 * nvals) return lost(units::IOS_DAMAGED);
        r.skip(4);
        f.lval.resize(ngv);
        f.lnam.resize(ngv);
        f.vals.resize(nvals);
        f.nams.resize(nvals);
        for (auto& v : f.lval) r.get_int(v);
        for (auto& v : f.lnam) r.get_int(v);
        for (auto& v : f.vals) r.get_real(v);
        for (auto& v : f.nams) r.get_name(v);
    } else {
        // 1 + 2 * ngv integers: a leading one that is dropped, then lval and lnam of ngv each.
        if (int st = lines_.ints(1 + 2 * static_cast<std::int64_t>(ngv), ints)) return lost(st);
        f.lval.assign(ints.begin() + 1, ints.begin() + 1 + f.ngv);
        f.lnam.assign(ints.begin() + 1 + f.ngv, ints.end());
        if (int st = lines_.reals(f.nvals, f.vals)) return lost(st);
        if (int st = lines_.names(f.nvals, f.nams)) return lost(st);
    }
    return true;
}

bool Reader::additional(Found& f, bool keep) {
    std::vector<std::int32_t> head;
    for (;;) {
        std::int32_t type = 0, nrec = 0, len = 0;
        if (binary_) {
            if (!record()) return false;
            RecordIn r(rec_);
            std::int32_t third = 0;
            // Each block opens with its type, its record count, a third word that is not used, and
            // a record length.
            if (!r.get_int(type) || !r.get_int(nrec) || !r.get_int(third) || !r.get_int(len))
                return lost(units::IOS_DAMAGED);
        } else {
            if (int st = lines_.ints(4, head)) return lost(st);
            type = head[0];
            nrec = head[1];
            len = head[3];
        }
        // Type 0 closes the additional information.
        if (type == 0) return true;
        // Type 5 carries one format per variable position; with keep false, as the directory calls
        // it, it is skipped like any other block.
        if (type == 5 && keep) {
            if (binary_) {
                if (!record()) return false;
                RecordIn r(rec_);
                // A leading word and then one integer per position: 4 + 4 * pos.size() bytes.
                if (r.left() < 4 + 4 * f.pos.size()) return lost(units::IOS_DAMAGED);
                r.skip(4);
                f.formats.resize(f.pos.size());
                for (auto& v : f.formats) r.get_int(v);
            } else {
                if (int st = lines_.ints(1 + static_cast<std::int64_t>(f.pos.size()), head)) return lost(st);
                f.formats.assign(head.begin() + 1, head.end());
            }
            f.has_formats = true;
            continue;
        }
        // Another block: its records are skipped one by one.
        if (nrec < 0) return lost(units::IOS_DAMAGED);
        for (std::int32_t i = 0; i < nrec; ++i) {
            if (binary_) {
                if (!record()) return false;
            } else if (int st = lines_.ints(std::max<std::int64_t>(1, len / 4), head)) {
                return lost(st);
            }
        }
    }
}

}  // namespace zolm::sf
