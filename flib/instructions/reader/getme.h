// The sentence reader: every paragraph reader reads its commands through
// GETME; GETERR prints the messages of the sentence and list readers, and
// SHADOH/SHADOW report the instruction text that no call read.
#pragma once

#include <cstdint>
#include <span>

#include "flib/instructions/reader/records.h"

namespace zolm {

// Statuses of GETME besides the error numbers 2 to 19.
inline constexpr std::int32_t kGetmeOk = 0;
inline constexpr std::int32_t kGetmeDeleted = 1;

// Reads the command whose entry is keyword in the paragraph whose entry is
// para. kind: 0 logical, 1 integer, 2 real, 3 or more text of that many
// characters; -1/-2 values of 0 or more, -11/-12 values above 0, -101
// integers with the fraction dropped. maxvals: largest count (0: no limit;
// negative also lets numbers and names be mixed). type: signed base 1..3
// (where the search starts) + 10 exact command match + 100 subscript
// allowed + 200 variable-name subscript. A text value of k characters
// fills (k + 7) / 8 items of tvals. count is 0 when the command is absent.
void GETME(const Name8& para, const Name8& keyword, std::int32_t& subscript, std::int32_t kind, std::int32_t maxvals,
           std::int32_t& count, bool& logical, std::span<std::int32_t> ivals, std::span<float> rvals,
           std::span<Name8> tvals, std::int32_t type, std::int32_t& status);

// Makes the paragraph whose entry is para the located one, as a reading call
// that locates it does: its start, name entry and the end of its text in
// CTLRDR. false, with nothing changed, when the problem has no such
// paragraph.
bool locate_paragraph(const Name8& para);

// The error numbers of the list and sentence readers. The scanner's own
// errors come as 100 times their number; 801..899, 1401..1499, 1501..1599
// and 1601..1699 are families that share one message.
namespace geterr {
enum Code : std::int32_t {
    kToTooMany = 7,         // 'TO' made the list too long
    kToReduces = 8,         // 'NAME1 TO NAME2' reduces to 'NAME1'
    kTooManyEntries = 9,    // more entries than the command takes
    kNotListElement = 10,   // a name that is not in the list
    kIntegerRange = 11,     // an integer out of range
    kTwice = 12,            // a name given twice
    kSubscript = 13,        // a subscript where none is taken
    kFraction = 200,        // a fraction where an integer is required
    kNoEqualSign = 300,     // missing equal sign
    kCharForNumber = 400,   // a character where a number is required
    kNegative = 500,        // a negative value
    kAsterisk = 600,        // an asterisk used illegally
    kNotPositive = 700,     // a value not positive
    kAtEnd = 800,           // an error found at the end of the text
    kPunctuation = 800,     // 801..899: punctuation, sign, number or name
    kNumberForName = 900,   // a number where a name is required
    kToIndex = 1000,        // 'NAME TO INDEX'
    kByWithoutTo = 1100,    // 'BY' without 'TO'
    kBadSubscript = 1200,   // an illegal subscript
    kSpecialChar = 1400,    // 1401..1499: a special character used illegally
    kValueTimes = 1500,     // 1501..1599: 'VALUE*NUMBER' in a compound statement
    kValueToValue = 1600,   // 1601..1699: 'VALUE TO VALUE BY VALUE'
    kTabValue = 1700,       // a tab value that is not a single integer
    kLogicalPeriod = 1800,  // a logical command without its period
    kBeyondRange = 1900,    // a number beyond the values the run holds
    kWholeRange = 2000,     // a whole number beyond what an integer holds
};
// An error of the family that starts at base (base + 1 .. base + 99).
inline bool in_family(std::int32_t error, Code base) { return error > base && error < base + 100; }
}  // namespace geterr

// Prints the message for an error number (0 prints nothing) under the
// heading that names the command and paragraph.
void GETERR(const Name8& para, const Name8& keyword, const Name8& name, std::int32_t number, std::int32_t error);

// Reports text that no call read, passing over the paragraphs whose names
// one of names matches.
void SHADOH(std::span<const Name8> names);
void SHADOW();

}  // namespace zolm
