// The data manager's sentence-driven paragraph readers. They work on the
// paragraph's text in the instruction buffer: GETSTN finds the keyword of
// the next sentence, ADFNRN the work file, record type and variables a
// paragraph names (FILE, RECT, RECN, WITH), ADKEEP the variable list of a
// paragraph's output (KEEP, DEL, NEWN) and GETNAI reads one KEEP or DEL
// sentence with its subscripts.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "flib/runtime/base/name8.h"

namespace zolm::dm {

// The name GETSTN returns when the paragraph holds no further sentence.
inline constexpr std::string_view kNoSentence = "-.NONE.-";

// The keyword of the next sentence from position: the last word before its
// "=", "IS" or "ARE". position ends after that word, or on the paragraph's
// end (name "-.NONE.-"); CTLRDR's saved position is where the keyword's
// token was looked for.
void GETSTN(Name8& name, std::int32_t& position);

// Status codes of ADFNRN.
inline constexpr std::int32_t kBadFile = 10;
inline constexpr std::int32_t kBadRecord = 20;
inline constexpr std::int32_t kBadWith = 40;
inline constexpr std::int32_t kNoFile = 80;
// nwith when ADFNRN stops before it knows the record type.
inline constexpr std::int32_t kNoRecordType = 32767;

// The work file (FILE, else the default file, else the only one), its
// record type (RECT by name or number, RECN by number; else the first) and
// at most nwith of its variables (WITH, read when nwith > 0) that paragraph
// para names. file and the default file become the slot; ntypes and word4
// are words 3 and 4 of its record; nwith ends as the record type's number
// of variables; list(1..nfound) the WITH variables' positions; work the
// record number as text after a number. status 0 or a code above.
void ADFNRN(const Name8& para, std::int32_t& file, std::int32_t& rec, std::int32_t& ntypes, std::int32_t& word4,
            std::int32_t& nwith, std::int32_t& nfound, std::span<std::int32_t> list, Name8& work, std::int32_t& status);

// GETNAI's status for a subscript out of range (the list reader's own
// statuses stay below it).
inline constexpr std::int32_t kSubscriptRange = 30;

// Reads one sentence keyword = names, or keyword(s) = names, of paragraph
// para: list(1..count) the names' positions among names. mode: negative
// reads from the paragraph's start, positive after the last sentence read;
// |mode| mod 20000 of 1000 or more refuses a name given twice. subs(1..maxsub): every
// output 1..maxsub without a subscript, else the subscript (nsub 1); the
// rest 0. A subscript above maxsub, or below 1, is reported; any error takes
// the error decision at level 3. subscript receives the subscript read.
void GETNAI(const Name8& para, const Name8& keyword, std::int32_t mode, std::int32_t& status, std::int32_t& subscript,
            std::int32_t maxsub, std::int32_t& nsub, std::span<std::int32_t> subs, std::int32_t& count,
            std::span<std::int32_t> list, std::span<const Name8> names);

// The variables of output this (1..maxsub; maxsub 0: the sentences carry no
// subscript) of paragraph para from its N input variables names: KEEP
// chooses and orders them, DEL drops some, NEWN renames them. keep(1..count)
// the kept inputs' positions in order, then zeros; newnames(1..count) their
// output names. dels and subs are work arrays of N and maxsub entries. A
// sentence for another output, or for all outputs before the last, stays
// in the buffer for that output's call.
void ADKEEP(const Name8& para, std::span<std::int32_t> keep, std::span<std::int32_t> dels, std::int32_t& count,
            std::span<const Name8> names, std::span<Name8> newnames, std::int32_t maxsub, std::int32_t self,
            std::span<std::int32_t> subs, std::int32_t& status);

}  // namespace zolm::dm
