// The menu shell's main routine: command line, start-up, the main menu of
// twelve items and the exit path with the exit code for the batch driver.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zolm {

// The command line as the menu takes it: the item digit and the debug
// level, or nothing (a fatal error) with arg1 the word to name.
struct MenuArgs {
    int digit = 0;
    int ndebug = 1;
};
// The words of a command tail: a separator ends a word, quotes (double or
// single) group, and a quoted empty word counts.
std::vector<std::string> mx_split_tail(std::string_view tail, std::string_view separators);

std::optional<MenuArgs> mx_parse_args(const std::vector<std::string>& args, std::string& arg1);

// Resets the screen library for a new menu screen and brings the COLORS
// text in step with the seven colour attributes (a text that says them is
// kept as it stands).
void MX2INIT();

// Writes text into a window at (row, col) in a colour.
void TITLE(int window, std::string_view text, int row, int col, std::int32_t attr);

// n as its digits without leading blanks (I10), and their count.
void INTOA(std::int32_t n, std::string& text, int& length);

// Runs the menu shell with the words after the program name; returns the
// exit code.
int menu_main(const std::vector<std::string>& args);

}  // namespace zolm
