// Paragraph location (GETSTR), identification of a program's next
// paragraph (IRIDNT; INIDNT, which also reads the VARIABLE, GROUP and
// CONTROL paragraphs on the way, is in inidnt.h) and the interactive choice
// of an item (INDGET).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "flib/instructions/reader/records.h"

namespace zolm {

// Finds the first paragraph at or after position whose stored name the
// entry name abbreviates. status 0 found (position = its start), 1 not
// found (position = 1, or the end of the text with more than two paragraphs).
void GETSTR(std::int32_t& position, const Name8& name, std::int32_t& status);

// The program's next paragraph: the 1-based index in names, minus the
// position of a standard paragraph word, 0 for a problem without a
// paragraph name, or the index of END in names (-9 without one).
// mode 1 searches from the start of the instructions.
void IRIDNT(std::int32_t& result, std::span<const Name8> names, std::int32_t mode);

// Writes the note that a paragraph no program reads is taken as the start
// of a new problem.
void new_problem_message();

// Codes INIDNT returns for the standard paragraphs (a program's own
// paragraph: its 1-based position in the names).
inline constexpr std::int32_t kIdTransform = -1, kIdPrint = -2, kIdSave = -3, kIdPlot = -4, kIdInput = -5, kIdEnd = -6,
                              kIdGroup = -7, kIdCateg = -8, kIdVariable = -9, kIdControl = -10, kIdFinish = -11;

// Lets an interactive user choose one of count items (names of width
// characters, each in whole 4-character words) by number or name; choice
// starts as def. Nothing happens in a batch run.
void INDGET(std::int32_t& choice, std::string_view question, std::int32_t shown, std::int32_t def,
            std::span<const char> names, std::int32_t width, std::int32_t count);

}  // namespace zolm
