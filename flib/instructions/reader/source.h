// The instruction units the loader reads from, innermost last: the input
// unit, a run file saved by the editor, or the expansion scratch file.
// When one is used up the loader returns to the one before it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flib/instructions/reader/instr_hooks.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/scratch.h"

namespace zolm {

// A text file read line by line (either line end, a byte-order mark
// skipped). A file's lines come in through the rule of text files (UTF-8
// into the PC set); the scratch file's lines are the PC set as written.
class TextSource {
public:
    explicit TextSource(kit::File file) : file_(std::move(file)) {}
    explicit TextSource(std::unique_ptr<kit::ScratchFile> scratch) : scratch_(std::move(scratch)) {}
    LineRead next();
    bool from_scratch() const { return scratch_ != nullptr; }

private:
    kit::File& file() { return scratch_ ? scratch_->file() : file_; }
    kit::File file_;
    std::unique_ptr<kit::ScratchFile> scratch_;
    std::string pending_;
    bool started_ = false;
    bool ended_ = false;
};

struct InstructionUnits {
    // Files stacked over the input unit (unit 5, read through the program's services).
    std::vector<std::unique_ptr<TextSource>> stack;
    // After an unfinished file in an interactive run, lines come from the
    // keyboard.
    bool keyboard = false;
    // The first file of the stack is the run file the editor saved: its
    // problems run one after another, and once it is used up the editor
    // comes back.
    bool editor_text = false;
};

InstructionUnits& instruction_units();

}  // namespace zolm
