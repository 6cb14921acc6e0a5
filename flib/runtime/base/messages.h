// Messages about instructions and data, their severities and the error
// decision: GETSEM lays out a delimited message under a severity banner and
// keeps the problem's highest level; IUSERR decides from it whether to go
// on, ask, skip the problem or stop; GETSER stops on a failure; INQUIR asks
// a yes/no question and LREADI reads one line of 8-character items.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zolm {

// The instruction reader's error state: the highest message level of the
// current problem (negative while the rest of the problem is skipped), the
// stop flag (the user quit: the rest of the instructions is being skipped)
// and the highest level of any message the run has written, which no
// decision lowers: a run whose listing holds an error does not end with 0.
struct CTLERR {
    std::int32_t highest = 0;
    bool stop = false;
    std::int32_t run_highest = 0;
};
CTLERR& ctlerr();
void start_ctlerr();

// Severity levels: negative note, 1 warning, 2 mistake, 3 error, 4 failure.
inline constexpr std::int32_t kWarning = 1;
inline constexpr std::int32_t kMistake = 2;
inline constexpr std::int32_t kError = 3;
inline constexpr std::int32_t kFailure = 4;

// Keeps that the listing holds a message headed ERROR whose decision level
// is lower (the sentence reader's refused values): the run has not done
// what its instructions asked.
void note_error_written();

// The exit code of a run that would end with code: an orderly end (0)
// whose listing holds an error (level 3 or more) ends with 1; any other
// code stands.
int run_exit_code(int code);

// Longest message text, delimiters included.
inline constexpr std::size_t kMaxMessage = 999;

// Writes a message whose first character is its line delimiter D: "D " an
// ordinary line, "DC" a centred line, "DX" underlines the last line with X,
// "DD" ends it. Levels 1..4 and notes get a banner and start in column 17,
// level 0 starts in column 17 without one, 5 and above in column 1.
void GETSEM(std::int32_t level, std::string_view text);

// Error decision actions.
enum class Action : std::int32_t { go_on = 1, ask = 2, skip = 3, stop = 4 };
// The decision for a run kind, highest level and ERRLEV (both clipped).
Action iuserr_action(bool interactive, std::int32_t level, std::int32_t errlev);

// The error decision after an error: answer 1 go on, 0 the problem is
// skipped, -1 no decision (a reply other than yes or no). Mode 0 asks with
// " (Y/N)  ", any other with " (Y/N/H)". A stop does not return.
void IUSERR(std::int32_t& answer, std::int32_t mode);

// Raises the highest level; a failure (level 4 or more) stops the run.
void GETSER(std::int32_t level);

// Asks a yes/no question at the keyboard: reply 1 yes, -1 no, 0 other.
// |hint| 2 offers " (Y/N)  ", 3 " (Y/N/H)"; hint <= 0 lets an empty answer
// take the preset, which is also the reply of a batch run.
void INQUIR(std::int32_t& reply, std::string_view question, std::int32_t width, std::int32_t preset, std::int32_t hint);

// Reads one line from the unit into count 8-character items (items must
// hold 8 * count characters): status 0 read, 1 read error, -1 end of file.
void LREADI(std::int32_t unit, std::span<char> items, std::int32_t count, std::int32_t& status);

}  // namespace zolm
