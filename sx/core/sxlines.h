// The editor's work file of 82-byte records and its line store: the line
// index maps line numbers to records, the edit window's rows are the
// working copy of their lines, and the routines here fetch, store and
// flush lines (SXGETLIN, SXPUTLIN, SXGETROW, SXPUTROW, SXUPDATR, SXRBUF,
// SXCLRBUF).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/base/status.h"

namespace zolm {

// The caller's line index: Rindex(i) is entry i - 1; its size is NMAX.
using LineIndex = std::span<std::int16_t>;

inline constexpr int kWorkRecord = 82;             // bytes of one work-file record
inline constexpr int kMaxLineChars = 80;           // characters of a line
inline constexpr std::int32_t kMaxRecord = 32767;  // record numbers are 16-bit

// The work file's name: SCRPATH + "ZOLMEDIT" + SCRTYPE of /PCSTUFF/.
std::string sx_work_name();
// Opens (creating, mode 0600) or closes the work file; while it is open,
// the editor's record access goes to it.
kit::Status sx_open_work();
void sx_close_work();
// The whole work file, at most limit bytes: 0, or the system's error code
// (EFBIG when it is longer).
int sx_read_work_all(std::size_t limit, std::vector<std::uint8_t>& out);
// Keeps a damaged file aside: copied to NAME.BAD (or NAME-2.BAD, NAME-3.BAD
// and so on: a copy kept before is never written over), then removed;
// kept_as names the copy.
kit::Status sx_keep_aside(const std::string& name, std::string& kept_as);
// The open work file kept aside as sx_keep_aside does, and a new empty one
// (mode 0600) opened in its place; when the copy cannot be made the file
// is left as it was, opened again, and the failure returned.
kit::Status sx_set_work_aside(std::string& kept_as);
bool sx_work_open();
// Whether the open work file holds a line of text a next start can find.
bool sx_work_holds_text();
// Whether a read or write of the work file failed (the disk, not the
// editor, stopped it) since this was last asked; clears the mark.
bool sx_take_work_failure();
// What a read of the work file that comes short gives: end of file.
inline constexpr int kEofError = 38;
// Reads or writes bytes at a position of the work file: 0, or the system's
// error code (a read that comes short gives kEofError).
int sx_read_work(std::int64_t pos, std::span<std::uint8_t> bytes);
int sx_write_work(std::int64_t pos, std::span<const std::uint8_t> bytes);
// Reserves room in the work file for records up to Nexrec + records - 1
// (and kSpareRecords more) and the state the editor's end writes after them, so that storing that
// many new lines cannot fail for a full disk once the first old record is
// written over; while a saved state is kept, a file-size limit below that
// room gives EFBIG. 0, or the system's error code (a file system that
// cannot reserve room gives 0).
int sx_reserve_work(std::int32_t records);
// Records reserved beyond those asked for: what one key may add before the
// state is written again.
inline constexpr std::int32_t kSpareRecords = 25;
// Whether lines of the text are held by the editor alone, because the
// work file failed to take them (a full disk, a file-size limit): the file
// is left as it was, and what reads a line gets the line held.
bool sx_text_held();
// The work file failed (code, in where): from now on the lines of the text
// are held by the editor, said once on the message line.
void sx_hold_work(int code, const char* where);
// What the message line says of it: the error, where, and what to do.
std::string sx_held_message(std::string_view where);
// Writes the lines held into the work file, once it has room for them and
// the state after them: 0 (nothing is held any more), or the system's
// error code (everything not yet written stays held).
int sx_write_held();
// The editor's record access (82-byte macro records): the work file while
// it is open, else error 6.
int sx_read_work_record(std::int64_t pos, std::span<std::uint8_t, kWorkRecord> rec);
int sx_write_work_record(std::int64_t pos, std::span<const std::uint8_t, kWorkRecord> rec);

// Takes the next free record for a new line or macro record: false, with
// a message, when the record numbers are used up.
bool sx_take_record(std::int32_t& record);
// Whether n more text lines fit below the cut buffer and the index size;
// when not, the refusal is shown on the message line.
bool sx_room_for_lines(LineIndex rx, int n);

// Line line of the text (its characters, without padding); a line without
// record is empty.
std::string SXGETLIN(LineIndex rx, int line);
// Stores characters first..length (1-based) of text as line line (text is
// taken as blank-padded); false when refused or not written.
bool SXPUTLIN(LineIndex rx, int line, std::string_view text, int first, int length);
// The text of window row row: from the screen inside the window, from the
// work file outside it; empty beyond the text.
std::string SXGETROW(LineIndex rx, int row);
// Replaces window row row from column first on with characters first..
// length of text; outside the window the line goes to the work file. The
// row just below the last line extends the text by one line.
bool SXPUTROW(LineIndex rx, int row, int first, std::string_view text, int length);
// Writes window rows first..last to the work file unless Qrok is set.
void SXUPDATR(LineIndex rx, int first, int last);
// Loads the cursor row into RBUF unless it is there already.
void SXRBUF(LineIndex rx);
// Empties the editor's text (macro records stay).
void SXCLRBUF(LineIndex rx);

// RBUF's first Nrbuf characters.
std::string sx_rbuf();
void sx_set_rbuf(std::string_view text);

}  // namespace zolm
