// The GROUP paragraph (also read under the name CATEG, or under a program's
// own paragraph name): codes, cut points, category names, codes given as
// text (ALPHA) and stacked variables, kept in the group store (VALS, NAMS,
// LVAL, LNAM, TIND) from problem to problem.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "flib/instructions/reader/records.h"

namespace zolm {

// Error codes stored for the caller (besides -(1000 + v) and -(100 + v)).
inline constexpr std::int32_t kGrpSpace = -1, kGrpSubscript = -2, kGrpComponents = -3, kGrpOrder = -4,
                              kGrpFewCategories = -5, kGrpAlpha = -6;

// Reads the group paragraph into the workspace's group store for a
// problem of nv variables. defvar is taken for commands without a
// subscript (0: none); callers list: extra grouping variables that get ten
// implicit codes when they have no definition. error = 0 or the last error.
void GETCCM(std::int32_t nv, std::int32_t defvar, std::int32_t& error, std::span<const std::int32_t> callers_list);

// GETCCM for a program that keeps its cases on a file (records of three
// header words, then the values; the end record's third word is -100).
// Names of STACK that are not variables become new variables behind the
// others; a variable that was not stacked before is warned about. When
// there are stacked variables the cases are rewritten: the new variables
// come after the case vector (the problem's variables before this call),
// any further words of a record after them, and the stacked values are
// filled in. INGRPS also rewrites them when a grouping variable (GRPV, then
// the caller's list) has implicit codes or no definition, and appends each
// grouping variable's group index as a real. reclen: words of a record,
// header included; jcase: the program's case array, sized to a record.
// cunit becomes the new file's unit; the old file stays open and unchanged.
void INGRPS(std::int32_t defvar, std::span<const std::int32_t> callers_list, std::int32_t& cunit, std::int32_t& reclen,
            std::int32_t jcase);
void INGRUP(std::int32_t defvar, std::span<const std::int32_t> callers_list, std::int32_t& cunit, std::int32_t& reclen,
            std::int32_t jcase);

// The group store as GETCCN reads and writes it: vectors whose sizes are
// the capacities (VALS and NAMS) or the number of variables.
struct GroupArrays {
    std::vector<float> vals;
    std::vector<Name8> nams;
    std::vector<std::int32_t> lval, lnam, tind, ints, grpv;
    std::vector<Name8> vnam;  // the problem's variable names
    std::int32_t used = 0;    // used length of VALS and NAMS
    std::int32_t ngrp = 0;    // grouping variables in grpv
};

// Reads the paragraph (blank para: GROUP, then CATEG) into the arrays.
void GETCCN(std::int32_t nv, GroupArrays& a, std::int32_t defvar, std::int32_t& error, const Name8& para);

// Default definitions: each listed variable without a names block gets |k|
// categories (k >= 0 implicit codes, k < 0 the codes 1..|k|).
void FILCCN(std::span<const std::int32_t> list, GroupArrays& a, std::int32_t k);

// The 8-byte slot of a NAMS block header (a 64-bit float) and back.
Name8 nams_header(double v);
double nams_header_value(const Name8& n);

}  // namespace zolm
