// The CONTROL paragraph and the settings it shares with the PROBLEM and
// PRINT paragraphs (INTERACTIVE, ERRORS, LENGTH, DEBUG, LEVEL).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zolm {

// Reads the commands of one paragraph in turn: the first read locates the
// paragraph (and checks it), the further ones search it from its start.
// Nothing is read when the paragraph is absent.
class ParaReader {
public:
    explicit ParaReader(std::string_view para);
    bool present() const { return present_; }
    std::string_view name() const { return para_; }
    // The GETME type code of the next read.
    std::int32_t type();
    // Blanks the paragraph's mark and name once the reader is done with
    // it, as a successful first read does, so that only text no command
    // read is reported afterwards.
    void finish() const;

private:
    std::string_view para_;
    bool present_ = false;
    bool first_ = true;
};

std::optional<std::int32_t> read_int(ParaReader& p, std::string_view key);
std::optional<bool> read_yes(ParaReader& p, std::string_view key);
std::optional<std::string> read_text(ParaReader& p, std::string_view key, std::int32_t nchar);
std::optional<std::string> read_whole_text(ParaReader& p, std::string_view key);
std::optional<std::int32_t> read_choice(ParaReader& p, std::string_view key,
                                        std::initializer_list<std::string_view> choices);

// Control-file and macro-file units and the echo-units word of PCUNITS.
std::int32_t& control_unit();
std::int32_t& macro_unit();
std::int32_t& echo_units();

// The run is interactive (QINTER).
bool interactive();

// INTERACTIVE, ERRORS and LENGTH of a CONTROL or PROBLEM paragraph; the
// CONTROL paragraph also copies INTERACTIVE to RUNFLG. LENGTH counts
// integers, or words (kept to whole integers) with length_in_words.
// Returns whether LENGTH was given; interactive_yes (when passed) tells
// whether INTERACTIVE = YES was given.
bool read_run_settings(ParaReader& p, bool control, bool length_in_words, bool* interactive_yes = nullptr);
// DEBUG with its cap on LENGTH and the note on LENGTH in use; trace_word
// also takes TR (debug level -3).
void read_debug(ParaReader& p, bool length_given, bool print_paragraph, bool trace_word);
// LEVEL, which also sets VNAMES, GNAMES and VUSE.
void read_level(ParaReader& p);
// COLUMN: the instruction columns read, at most 2047.
void read_column(ParaReader& p);
// MACRO: a new macro file on the macro unit; missing is the message for a
// file that does not exist.
void read_macro(ParaReader& p, std::string_view missing);
// The command key (FILE) naming where the instructions are read from: the
// word CONTROL for the instruction file, else a control file.
void read_control_file(ParaReader& p, std::string_view key, std::string_view missing);

// Outcome of one CONTROL block.
enum class ControlBlock { absent, next_block, reset };
// Reads the CONTROL paragraph of the loaded block.
ControlBlock read_control_block();

}  // namespace zolm
