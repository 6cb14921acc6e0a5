// PLINFO: the standard paragraphs of one problem in their fixed order, with
// the checks that need the whole problem and the error decision after each
// step that can fail.
#include "flib/instructions/paragraphs/plinfo.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "flib/instructions/paragraphs/inctrl.h"
#include "flib/instructions/paragraphs/ingrp.h"
#include "flib/instructions/paragraphs/pcprog.h"
#include "flib/instructions/paragraphs/plinfo_fields.h"
#include "flib/instructions/paragraphs/plinfo_format.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/paragraphs/problem_code.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/records.h"
#include "flib/instructions/transform/trcomp.h"
#include "flib/instructions/transform/trerr.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/print/plinsv.h"
#include "flib/runtime/print/prthed.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/services.h"

namespace zolm {

namespace {

// The compiler's error words of the last compile of the problem's
// TRANSFORM paragraph, kept for RDTERR.
struct TransformError {
    std::int32_t number = 0;
    std::int32_t stmt = 0;
    std::int32_t pos = 0;
};
TransformError& transform_error() {
    static TransformError e;
    return e;
}
const LibraryReset kTransformErrorReset{[] { transform_error() = TransformError{}; }};

// The error decision after a step: true to go on.
bool decide() { return services().instructions.iuserr(0) == 1; }

// STACK of the GROUP paragraph, else of CATEG, as the sentence reader
// gives it.
std::vector<Name8> stack_sentence() {
    for (const char* para : {"GROUP", "CATEG"}) {
        std::vector<Name8> names(5);
        std::int32_t sub = 0, count = 0, status = 0;
        bool logical = false;
        GETME(name8(para), name8("STACK"), sub, 8, 5, count, logical, {}, {}, names, -3, status);
        if (status != 0) return {};
        if (count > 0) {
            names.resize(static_cast<std::size_t>(std::min(count, 5)));
            return names;
        }
    }
    return {};
}

}  // namespace

std::vector<Name8> read_stack_names() {
    // The sentence reader blanks what it reads; the group paragraph's
    // reader reads STACK again to define the stacked variables, so the
    // instruction text and the reader's position are kept as they were.
    const PBUF text = pbuf();
    const CTLRDR reader = ctlrdr();
    std::vector<Name8> names = stack_sentence();
    pbuf() = text;
    ctlrdr() = reader;
    return names;
}

namespace {

// The stacked variables go behind the current ones.
void add_stacked(std::int32_t& added) {
    auto names = services().plinfo.stack_names();
    if (names.empty()) return;
    if (names.size() > 5) names.resize(5);
    auto vnam = ws::blanked_names(ws::VNAM);
    const auto total = static_cast<std::size_t>(std::max(problm().ntotal, 0));
    vnam.resize(total, name8(""));
    vnam.insert(vnam.end(), names.begin(), names.end());
    ws::assign(ws::VNAM, vnam);
    added += static_cast<std::int32_t>(names.size());
}

void print_use_list() {
    const auto& pr = problm();
    if (!probop().vuse || pr.nuse <= 0) return;
    const auto vuse = ws::ints(ws::VUSE);
    const auto vnam = ws::blanked_names(ws::VNAM);
    std::vector<std::int32_t> nums(
        vuse.begin(), vuse.begin() + std::min<std::ptrdiff_t>(pr.nuse, static_cast<std::ptrdiff_t>(vuse.size())));
    std::vector<Name8> names;
    for (const std::int32_t v : nums) {
        names.push_back(v >= 1 && v <= static_cast<std::int32_t>(vnam.size()) ? vnam[static_cast<std::size_t>(v - 1)]
                                                                              : name8(""));
    }
    LINUP(5, 0);
    listing_line("");
    listing_line(" VARIABLES TO BE USED");
    const auto n = static_cast<std::int32_t>(nums.size());
    PLINPV(0, 5, 4, 2, 8, nums, names, n);
    if (pcunits().print_level() >= 4) {
        std::vector<std::int32_t> order(nums.size());
        PLINSV(0, 5, 4, 2, 8, nums, names, n, order);
    }
}

// Variables of the same name. False when the problem is skipped.
bool duplicate_names() {
    const auto& pr = problm();
    if (pr.ntotal <= 1) return true;
    const auto vnam = ws::blanked_names(ws::VNAM);
    const auto total = std::min<std::size_t>(static_cast<std::size_t>(pr.ntotal), vnam.size());
    std::vector<std::int32_t> order(total);
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return vnam[static_cast<std::size_t>(a - 1)] < vnam[static_cast<std::size_t>(b - 1)];
    });
    for (std::size_t i = 1; i < order.size(); ++i) {
        const Name8& a = vnam[static_cast<std::size_t>(order[i - 1] - 1)];
        if (a != vnam[static_cast<std::size_t>(order[i] - 1)]) continue;
        LINUP(2, 0);
        listing_line("");
        listing_line(" ***  ERROR  *** VARIABLES" + fmt_i(order[i - 1], 4) + " AND" + fmt_i(order[i], 4) +
                     " ARE BOTH NAMED " + std::string(a.begin(), a.end()));
        GETSER(kError);
        if (!decide()) return false;
    }
    return true;
}

}  // namespace

std::int32_t compile_problem_transform(std::int32_t& added, std::int32_t nvars) {
    auto& err = transform_error();
    std::vector<Name8> names = ws::blanked_names(ws::VNAM);
    RDTRAN(nvars, err.number, err.stmt, err.pos, 1, names, added);
    if (added > 0) ws::assign(ws::VNAM, names);
    auto& e = tranbk().entry[0];
    ++e.generation;
    return e.ncode;
}

void report_problem_transform() {
    auto& err = transform_error();
    RDTERR(err.number, err.stmt, err.pos, 1);
}

void PLINFO() {
    auto& pr = problm();
    auto& h = services().plinfo;
    PLINF5();
    if (pcprog().reset_word == 1 || pr.status == 2) return;
    // A new problem: the case reader counts afresh and the user hook runs.
    tranbk().cases = {};
    tranbk().hook = 1;
    if (probop().news) {
        PRTNWS();
        probop().news = false;
    }
    ws::resize(ws::INTS, 0);
    std::int32_t added = 0, cells = 0, reclen = 0, sfunit = 0;
    PLINF1(sfunit, reclen, cells, added);
    if (!decide()) return;
    if (sfunit != 0) {
        h.sfirpt();
        if (!decide()) return;
    }
    PLINF2(-1);
    const std::int32_t ncompiled = compile_problem_transform(added, std::max(pr.ninput, pr.ntotal));
    report_problem_transform();
    if (ncompiled > 0 && input_type() != "DATA") {
        LINUP(3, 0);
        GETSEM(kError, "/ TRANSFORMATION PARAGRAPH MAY NOT BE USED UNLESS INPUT TYPE IS DATA.//");
    }
    add_stacked(added);
    PLINF2(added);
    if (!decide()) return;
    if (sfstat().input_kind == 1 && pr.input_kind == 1 && probop().vnames) h.sfirpt();
    probch().input_content = name8(input_type());
    if (pr.ncases < 0) {
        LINUP(2, 0);
        GETSEM(kError, "/ NUMBER OF INPUT CASES INCORRECTLY SPECIFIED.//");
    }
    if (pr.input_kind != 1) PLINF3(reclen);
    RECORD(ws::FORQ, std::max(pr.ntotal, 0), 3);
    print_use_list();
    if (!duplicate_names()) return;
    PrintFields fields;
    ws::resize(ws::INTS, std::max(pr.nmax + 10, fields.read()));
    if (!decide()) return;
    InputFormat format;
    if (pr.ninput > 0 && pr.input_kind == 2 && !format.compile(reclen)) return;
    if (pr.input_kind != 1) format.analyse();
    if (pr.input_kind == 2 && cells == 0) format.print_formats();
    // The read formats before the print fields take their place.
    const auto read = ws::ints(ws::INTS);
    if (cells == 0) fields.apply(read);
    check_text_in_computations(read);
    check_label_reads(read);
    size_record_buffer();
    ws::resize(ws::TNAM, 0);
    ws::resize(ws::TEMP, 0);
    PLINF4();
    // GETCCM reports its own errors; the driver's error decision follows.
    std::int32_t group_error = 0;
    GETCCM(pr.ntotal, 0, group_error, {});
}

}  // namespace zolm
