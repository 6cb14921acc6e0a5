// The problem driver PLINFO and the standard paragraph readers it runs in
// order: PLINF5 (CONTROL, PROBLEM, PLOT and PRINT settings), PLINF1 (the
// INPUT paragraph), PLINF2 (the VARIABLE paragraph and the problem
// summary), PLINF4 (the SAVE paragraph). Their results are in the shared
// records (PCUNITS, PROBOP, PROBLM, PROBCH, the workspace arrays).
#pragma once

#include <cstdint>
#include <vector>

#include "flib/runtime/base/name8.h"

namespace zolm {

// Reads the standard paragraphs of the next problem; returns early when the
// error decision skips the problem or a RESET was carried out.
void PLINFO();

// Loads the next problem, processes the CONTROL blocks before it and reads
// the PROBLEM, PLOT and PRINT settings.
void PLINF5();

// Reads the INPUT paragraph and the VARIABLE paragraph's RESET and ADD.
void PLINF1(std::int32_t& sfunit, std::int32_t& reclen, std::int32_t& cells, std::int32_t& added);

// Reads the VARIABLE paragraph: nadd < 0 sizes and names the variables;
// otherwise nadd variables were added and the problem summary follows.
void PLINF2(std::int32_t nadd);

// Reads the SAVE paragraph of the problem's variables.
void PLINF4();
// PLINF4 for a program that saves variables of its own beside the
// problem's: the list commands name the problem's variables followed by
// the names of workspace array jextra (all of them are put into array
// jnames); MISSING is read right after APPEND; the save CONTENT becomes
// "DATA".
void INSAV1(std::int32_t jextra, std::int32_t jnames);

// STACK of the GROUP paragraph, else of the CATEG paragraph: up to 5 names
// (empty when neither gives it, or when the GROUP sentence has an error).
std::vector<Name8> read_stack_names();

// Compiles the problem's TRANSFORM paragraph (RDTRAN, block 1) for nvars
// variables. New variables may be defined when the VARIABLE paragraph gave
// no ADD: added receives their number and their names follow the
// problem's in VNAM. The block's generation is raised. Returns the number
// of code words in force (0: no transformations). The compiler's error
// waits for report_problem_transform().
std::int32_t compile_problem_transform(std::int32_t& added, std::int32_t nvars);
// Prints the error of the last compile, if any (RDTERR).
void report_problem_transform();

}  // namespace zolm
