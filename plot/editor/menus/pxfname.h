// The plot program's file-name dialogs: a plot file (or, for charts, a
// data file) to read, with a list of the files a pattern matches; and a
// file that plots, coordinates or an export can be written to.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/kit/files/kinds.h"
#include "sx/widgets/sxflist.h"

namespace zolm {

// The most names the plot program's file list holds.
inline constexpr int kPxListLimit = 50;

// Asks for a plot file to read with prompt, name offered and given back,
// completed from defspec; a name with wildcards lists the matches. A plot
// file chosen is left open on unit LunGG, rewound; while Chartmode is set
// any file is taken. result 1 after Escape, else 2.
void PXFNINP(std::string_view prompt, std::string& name, std::string_view defspec, std::int16_t& result);

// Opens name on unit lun when it is a plot file, told by its first record;
// it stays open, rewound. False (the unit closed) for any other file.
bool open_plot_file(const std::string& name, int lun);

// The dialog of PXFNINP with the caller's check of a chosen name: the
// prompt's field, names completed from defspec, a name with wildcards
// listed by PXFLIST. result 1 after Escape, else 2 (name given back).
void run_plot_input_dialog(std::string_view prompt, std::string& name, std::string_view defspec,
                           const std::function<FileCheck(std::string&)>& accept, std::int16_t& result);

// Lists the files pattern matches (the first 50 found, sorted) in a menu
// at column; top is its first row, or negative to place it above row 22.
// pattern out: the chosen file's full name; result 1 when nothing matched
// or after Escape, else 2.
void PXFLIST(int top, int column, std::string& pattern, std::int16_t& result);

// Sorts names into ascending character order (blank-padded comparison).
void PXFSORT(std::span<std::string> names);

// Asks for a file to write with prompt, name offered and given back,
// completed from defspec (directory, name and type). The open plot file
// is refused unless qsame; an existing file only after a question (it is
// left in place: the writer replaces it); a name that cannot be created,
// or one with wildcards, is refused. result 2 with a name, 1 cancelled.
// writes: the kind of file written (platform/kit/files/kinds.h).
void PXFNOUT(std::string_view prompt, std::string& name, std::string_view defspec, bool qsame, std::int16_t& result,
             kit::FileKind writes = kit::FileKind::person);

// Why the writer of an output would refuse a name (DOS-style, completed);
// nothing when it may write it.
using OutputRefusal = std::function<std::optional<std::string>(const std::string&)>;

// The question asked before an existing file is written, given its full
// name (the room for the name in the box is kOutputQuestionRoom columns
// less the question's own words).
using OutputQuestion = std::function<std::string(const std::string&)>;
inline constexpr std::size_t kOutputQuestionRoom = 74;

// PXFNOUT with the writer's own refusal asked as well, before the question
// about the existing file: "Overwrite NAME?", or the writer's own question
// when it keeps what the file holds.
void px_output_dialog(std::string_view prompt, std::string& name, std::string_view defspec, bool qsame,
                      std::int16_t& result, kit::FileKind writes, const OutputRefusal& refuse,
                      const OutputQuestion& question = {});

// PXFNOUT for an export's file (topost: PostScript, else HP-GL), the open
// plot file refused: what the export's program would refuse (a folder,
// FIFO or device, a person's file that is not its earlier output) is said
// before any question, as the rule of kinds' refusals are.
void px_export_fnout(std::string_view prompt, std::string& name, std::string_view defspec, bool topost,
                     std::int16_t& result);

}  // namespace zolm
