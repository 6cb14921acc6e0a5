// PROBCH: the current problem's texts that the INPUT and SAVE paragraphs
// set: code, content and label of the data set read and of the one
// written, and the data file's completed name. One instance, reached
// through probch(); reset_library() starts it afresh.
#pragma once

#include <array>
#include <string>

#include "flib/runtime/base/name8.h"

namespace zolm {

struct PROBCH {
    Name8 input_code{};
    Name8 input_content{};
    std::array<char, 40> input_label{};
    Name8 save_code{};
    Name8 save_content{};
    std::array<char, 40> save_label{};
    std::string input_file;  // the data file's completed name
};

PROBCH& probch();

}  // namespace zolm
