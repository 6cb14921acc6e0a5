// Services the instruction reader needs from parts of the package that are
// built elsewhere: the error decision, the line source of the instruction
// unit, the editor road, the command runner of the "ZOLM>" prompt, the macro
// file and the plot keeping between problems. The defaults suit a batch run
// and the tests.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zolm {

// One line read from the instruction unit.
struct LineRead {
    enum class Kind { line, end, error } kind = Kind::end;
    std::string text;
};

struct InstructionHooks {
    // The error decision after a message: 1 go on, 0 skip the problem,
    // -1 the user said no. Mode 0 asks with (Y/N), other modes (Y/N/H).
    std::function<std::int32_t(std::int32_t mode)> iuserr;
    // Next line of an instruction unit (unit 5 is the input).
    std::function<LineRead(std::int32_t unit)> read_line;
    // True when unit 5 is read from the keyboard at the "ZOLM>" prompt.
    std::function<bool()> keyboard_input;
    // True when the keyboard is a terminal (commands may be run).
    std::function<bool()> terminal;
    // Runs a command typed at the prompt.
    std::function<void(std::string_view command)> run_command;
    // The editor road: returns the number of instruction lines saved into
    // the run file (0 read the file instead, < 0 end the run).
    std::function<std::int32_t(std::int32_t units_per_line, std::int32_t lines)> zolmle;
    // Name of the run file into which the editor saves the instructions.
    std::function<std::string()> run_file;
    // The lines of the macro file; nullopt when there is none.
    std::function<std::optional<std::vector<std::string>>()> macro_lines;
    // Keeps the plots of the previous problem.
    std::function<void()> pxkeep;
};

InstructionHooks& instruction_hooks();

// A message of one or more lines through GETSEM, which also keeps the
// problem's highest level; the lines are joined into a delimited text.
void instr_message(std::int32_t level, std::initializer_list<std::string_view> lines);
// The delimited text GETSEM takes: each line led by the delimiter and a
// blank, the delimiter twice at the end; the delimiter is "/" unless a line
// holds one.
std::string delimited_text(std::initializer_list<std::string_view> lines);

}  // namespace zolm
