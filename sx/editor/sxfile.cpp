#include "sx/editor/sxfile.h"
#include "platform/kit/files/workfile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "platform/kit/base/cp437.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/scratch.h"
#include "platform/kit/processes/printer.h"
#include "platform/kit/widgets/textfit.h"
#include "sx/core/sxjoin.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxprim.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxmenu.h"

// The editor's printout in the temporary directory, for the start sweep.
static const zolm::kit::ScratchKind kEditorPrintFiles{{"zolmprt", ".txt"}};

namespace zolm {
namespace {

// n right-aligned in width positions.
std::string field(int n, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%*d", width, n);
    return buf;
}

std::string quoted(std::string_view name) { return "\"" + std::string(sx_trim(name)) + "\""; }

// The system's reason at the end of a message ("cannot write x: No space
// left on device"), for a message line that names the file itself.
std::string system_reason(const std::string& message) {
    const std::size_t at = message.rfind(": ");
    return at == std::string::npos ? message : message.substr(at + 2);
}

// True when ESCAPE was pressed since the last test; any other key waiting
// is taken and dropped.
bool escape_pressed() {
    std::uint8_t character = 0;
    int code = 0, function = 0;
    return QKEYHIT(character, code, function) && function == fn::kEscape;
}

// Lines of a text file: LF or CR LF ends a line, a byte-order mark at the
// start is skipped, a last line without its end counts. A line longer than
// limit characters stops the reading (the caller has no room for it).
class LineReader {
public:
    explicit LineReader(kit::File& file) : file_(file) {}
    enum class Got { line, end, error, too_long };
    Got next(std::string& line, std::size_t limit) {
        line.clear();
        for (;;) {
            if (pos_ == buf_.size()) {
                if (ended_) return line.empty() && !partial_ ? Got::end : finish(line);
                buf_.resize(65536);
                const auto n = file_.read(std::as_writable_bytes(std::span(buf_)));
                if (!n) return Got::error;
                buf_.resize(*n);
                pos_ = 0;
                if (*n == 0) {
                    ended_ = true;
                    continue;
                }
                if (!started_) {
                    started_ = true;
                    if (buf_.size() >= 3 && buf_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
                }
            }
            const std::size_t nl = buf_.find('\n', pos_);
            const std::size_t upto = nl == std::string::npos ? buf_.size() : nl;
            line.append(buf_, pos_, upto - pos_);
            partial_ = true;
            pos_ = nl == std::string::npos ? buf_.size() : nl + 1;
            if (line.size() > limit + 1) return Got::too_long;
            if (nl != std::string::npos) return finish(line);
        }
    }

private:
    Got finish(std::string& line) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        partial_ = false;
        return Got::line;
    }
    kit::File& file_;
    std::string buf_;
    std::size_t pos_ = 0;
    bool started_ = false, ended_ = false, partial_ = false;
};

}  // namespace

std::string sx_expand_tabs(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (const char c : line) {
        if (c != '\t') {
            out += c;
            continue;
        }
        // The TAB stands at column p = out.size() + 1.
        const std::size_t p = out.size() + 1;
        out.append(8 - p % 8, ' ');
    }
    return out;
}

bool sx_holds_text(std::string_view name) {
    kit::File file;
    if (!file.open(sx_trim(name), kit::Access::read)) return true;
    std::array<std::byte, 65536> buf{};
    for (;;) {
        const auto n = file.read(buf);
        if (!n || *n == 0) return true;
        for (std::size_t i = 0; i < *n; ++i) {
            const auto b = static_cast<unsigned char>(buf[i]);
            if (b >= 0x20 || (b >= 0x09 && b <= 0x0D) || b == 0x1A || b == 0x1B) continue;
            return false;
        }
    }
}

void SXGETFIL(LineIndex rx, std::string_view name, bool report, int& action, int& count, bool* cut, bool into_text) {
    SXSCREEN& s = sxscreen();
    SXVIEW& v = sxview();
    count = 0;
    // Without room in the work file nothing is written to it: into a text
    // the reading alone is refused, and the editing goes on; a file read
    // as the whole text is read all the same, its lines held by the
    // editor (true: the reading stops).
    const auto no_room = [&](int err) {
        if (!into_text) {
            sx_hold_work(err, "SXGETFIL");
            return false;
        }
        action = 1;
        SXERR(" Work file error (" + std::to_string(err) + ") in SXGETFIL: " + std::strerror(err));
        return true;
    };
    const bool held_before = sx_text_held();
    kit::File file;
    if (!file.open(sx_trim(name), kit::Access::read)) {
        SXERR("Can't access " + quoted(name));
        action = 1;
        return;
    }
    SXERR("Reading " + std::string(sx_trim(name)) + "...  ESCAPE to Stop.");
    if (s.Qfatal) {
        action = 1;
        return;
    }
    // The window's rows go over the text kept only with room for its state.
    if (v.Kept && !sx_text_held()) {
        if (const int err = sx_reserve_work(0); err != 0 && no_room(err)) return;
    }
    SXUPDATR(rx, 1, s.Maxrow);
    if (s.Qfatal) {
        action = 1;
        return;
    }
    const int line = v.Row + v.Offset;
    const std::string current = SXGETLIN(rx, line);
    const bool split = v.Col > 1;
    // Lines the index can still take: the inserted ones, and the rest of
    // the cursor's line when it is split.
    const int limit = std::min<int>(v.Rcut, static_cast<int>(rx.size()) + 1);
    const int room = limit - 1 - v.Filsiz - (split ? 1 : 0);

    std::vector<std::string> pieces;
    LineReader reader(file);
    std::string raw;
    bool full = false;
    // Whether the file's line before ended inside a quoted text: a wide
    // line is broken where its quoted texts read the same.
    bool quoted = false;
    for (;;) {
        const auto got = reader.next(raw, static_cast<std::size_t>(std::max(room, 0)) * s.Maxcol);
        if (got == LineReader::Got::end) break;
        if (got == LineReader::Got::error) {
            SXERR("Input error at line" + field(count, 4) + ".  Input Terminated");
            break;
        }
        if (got == LineReader::Got::too_long) {
            full = true;
            break;
        }
        ++count;
        // A text file is UTF-8 for people and other programs; the line
        // store holds the PC set.
        std::string text = sx_expand_tabs(kit::utf8_to_pc(raw));
        const bool began_quoted = quoted;
        quoted = sx_ends_quoted(text, quoted);
        std::vector<std::string> parts{std::move(text)};
        if (static_cast<int>(parts[0].size()) > s.Maxcol) {
            parts = sx_break_lines(std::move(parts[0]), began_quoted);
            SXERR("Splitting input line" + field(count, 4) + "  (>" + field(s.Maxcol, 3) + " characters)");
        }
        if (static_cast<int>(pieces.size() + parts.size()) > room) {
            --count;
            full = true;
            break;
        }
        for (auto& p : parts) pieces.push_back(std::move(p));
        if (escape_pressed()) {
            SXERR("ESCAPE Pressed, Input Terminated." + field(count, 4) + " lines read.");
            report = false;
            break;
        }
        if (count % 50 == 0) SXERR("Reading line" + field(count, 5) + " ...");
    }
    if (full) {
        SXERR("Edit buffer full: no room for another line.");
        report = false;
    }
    if (cut != nullptr) *cut = full;

    // Open a gap in the index at the cursor and store the lines in it.
    const int n = static_cast<int>(pieces.size());
    // The lines go into records that may hold an earlier text, the only
    // copy a next start can find: their room is taken first, so that a full
    // disk stops the reading before a record is written over.
    if (n > 0 && !sx_text_held()) {
        if (const int err = sx_reserve_work(n + 2); err != 0 && no_room(err)) return;
    }
    if (n > 0) {
        int at = line;
        if (split) {
            const std::size_t cut = std::min(current.size(), static_cast<std::size_t>(v.Col - 1));
            const std::string head = current.substr(0, cut), tail = current.substr(cut);
            // Entries line + 1 .. line + n take the file, line + n + 1 the tail.
            SXSHIFTR(rx, line + 1, line + n + 2, v.Filsiz);
            SXPUTLIN(rx, line, head, 1, static_cast<int>(head.size()));
            SXPUTLIN(rx, line + n + 1, tail, 1, static_cast<int>(tail.size()));
            at = line + 1;
        } else {
            SXSHIFTR(rx, line, line + n, v.Filsiz);
        }
        for (int i = 0; i < n && !s.Qfatal; ++i) {
            const std::string& p = pieces[static_cast<std::size_t>(i)];
            if (!SXPUTLIN(rx, at + i, p, 1, static_cast<int>(p.size()))) break;
        }
        SXPAGE(rx, -6, line);
    }
    // Lines the work file could not take since the reading began: the
    // message that says why is said again over the page just drawn.
    if (!held_before && sx_text_held()) SXERR(sx_held_message("in SXGETFIL"));
    else if (report) SXERR(field(count, 4) + " lines read from " + std::string(sx_trim(name)));
    action = s.Qfatal ? 1 : 2;
}

namespace {

// What a print handed to the print command, on the status line: the
// lines, the file they are of and the command with all its words (never
// the scratch copy it was given, which is gone by the time the line is
// read). The note shortens the file names in it, in their middle, as far
// as the row demands; the command's options stay whole.
std::string printed_note(int count, bool marked) {
    std::string command;
    for (const std::string& w : kit::print_command()) command += (command.empty() ? "" : " ") + w;
    const std::string head =
        std::to_string(count) + (marked ? " marked" : "") + (count == 1 ? " line" : " lines") + " of ";
    const std::string file = trimmed(sxviewc().Fname);
    return head + (file.empty() ? "the text (no file name)" : file) + " printed with " + command;
}

}  // namespace

void SXPUTFIL(LineIndex rx, std::string_view name, bool report, int& action, int& count) {
    SXSCREEN& s = sxscreen();
    const SXVIEW& v = sxview();
    count = 0;
    action = 1;
    const std::string target(sx_trim(name));
    const kit::DeviceName device = kit::device_name(target);
    const bool printer = device.kind == kit::DeviceKind::printer;

    kit::SafeRewrite rewrite;
    kit::ScratchFile scratch;
    const kit::Status opened = printer ? scratch.create("zolmprt", ".txt") : rewrite.begin(target, kit::FileKind::text);
    if (!opened) {
        SXERR("Cannot open " + quoted(name) + ": " + system_reason(opened.message));
        return;
    }
    kit::File& out = printer ? scratch.file() : rewrite.file();

    SXUPDATR(rx, 1, s.Maxrow);
    int first = 1, last = v.Filsiz, col1 = 1, col2 = 0;
    if (v.Qselect) {
        std::pair<int, int> a{v.Line1, v.Col1}, b{v.Line2, v.Col2};
        if (b < a) std::swap(a, b);
        first = std::max(a.first, 1);
        col1 = std::max(a.second, 1);
        last = std::min<int>(b.first, v.Filsiz);
        col2 = b.second;
    }
    // The old file stays as it was; the message says why the new one could
    // not be written, and after how many lines (a first line that could not
    // be written has no count worth saying).
    auto fail_write = [&] {
        SXERR("Error writing " + target + (count > 0 ? " at line" + field(count, 4) : std::string()) + ": " +
              out.error_text());
    };
    for (int line = first; line <= last; ++line) {
        if (s.Qfatal) return;
        std::string text = SXGETLIN(rx, line);
        if (s.Qfatal) return;
        if (v.Qselect && line == last) text.resize(std::min(text.size(), static_cast<std::size_t>(col2)));
        if (v.Qselect && line == first) text.erase(0, std::min(text.size(), static_cast<std::size_t>(col1 - 1)));
        text.erase(sx_trim(text).size());
        if (text.empty() && line == last) break;
        text += '\n';
        if (!out.write(kit::pc_to_utf8(text))) {
            fail_write();
            return;
        }
        ++count;
        if (escape_pressed()) {
            SXERR("ESCAPE Pressed, Output Terminated." + field(count, 4) + " lines written.");
            return;
        }
    }
    const auto fail_finish = [&](const std::string& why) { SXERR("Error writing " + target + ": " + why); };
    if (printer) {
        if (!out.close()) {
            fail_finish(out.error_text());
            return;
        }
        // Printed or not, the message says which; a print that did not
        // happen is no success, wherever the copy was kept.
        const kit::PrintResult r = kit::hand_to_printer(scratch.name(), device.device);
        if (r.printed) {
            sx_note(printed_note(count, v.Qselect));
            action = 2;
            return;
        }
        // Why not, and where the copy is, in a box until a key: the
        // message line beside the flags has no room for both.
        static const std::array<std::string, 1> kOk = {"  OK  "};
        const std::string why = r.failure.empty() ? std::string("no print command") : r.failure;
        const std::string where = r.kept_file.empty() ? r.message : "The copy is in " + r.kept_file;
        // The reason whole, its words kept, on as many rows as it takes.
        std::string box;
        for (const std::string& row : sx_text_rows(std::to_string(count) + " lines not printed: " + why, 74, 8, true))
            box += row + "\n";
        for (const std::string& row : sx_text_rows(where, 74, 2, true)) box += row + "\n";
        box.pop_back();
        (void)wx_question(box, s.Maxrow - 7, 2, kOk, 1);
        SXERR(kit::print_report(r, field(count, 4) + " lines"));
        return;
    } else if (const kit::Status done = rewrite.commit(); !done) {
        fail_finish(system_reason(done.message));
        return;
    }
    if (report) SXERR(field(count, 4) + " lines output to " + target);
    action = 2;
}

}  // namespace zolm
