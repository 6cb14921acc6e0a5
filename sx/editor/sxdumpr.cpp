/*
 * Writes a page-by-page dump of the editor's state to the console over a saved screen, which is
 * put back at the end. Page one lists the screen record and /SXVIEW/ fields. Then come the row
 * buffer, each text and paste-buffer line with the first words of its work-file record, and each
 * macro slot with its chain of records. Records are read through sx_read_work; a failed read is
 * shown as an error line and that entry is skipped. Most pauses take ESCAPE, which ends the
 * listing early and goes to the closing prompt.
 */
#include "sx/editor/sxdumpr.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm {
namespace {

// One line on the console (the whole screen, scrolling at the bottom).
void out(std::string_view line) { sx_kit().write_console(0, std::string(line) + "\r\n"); }

// Whole numbers in fields of width columns.
std::string fields(std::initializer_list<long long> values, int width = 7) {
    std::string s;
    char buf[24];
    for (long long v : values) {
        // Each value is right-aligned in width columns, and a wider value takes more. fields({3,
        // -12}) gives six spaces, 3, four spaces, -12.
        std::snprintf(buf, sizeof buf, "%*lld", width, v);
        s += buf;
    }
    return s;
}

std::string flag(std::string_view label, bool value) { return std::string(label) + (value ? " T" : " F"); }

// Waits for a key; false after ESCAPE.
bool pause(std::string_view text) {
    out(text);
    std::uint8_t ch = 0;
    int code = 0, function = 0;
    SXSTDKEY(ch, code, function);
    // Any key but ESCAPE counts as going on.
    return function != fn::kEscape;
}
bool more() { return pause("Any key for more (ESCAPE to quit)..."); }

std::int16_t word(const std::array<std::uint8_t, kWorkRecord>& rec, int w) {
    // w is 1-based, and words are little-endian signed 16-bit. Word 1 is bytes 0 and 1, so bytes 5
    // and 1 give 5 + 256 = 261.
    const auto at = static_cast<std::size_t>(2 * (w - 1));
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(rec[at] | (rec[at + 1] << 8)));
}

// Reads the record at byte position joff; the error line when it fails.
bool read_record(std::int64_t joff, std::array<std::uint8_t, kWorkRecord>& rec, std::string_view lead) {
    if (const int err = sx_read_work(joff, rec); err != 0) {
        // The error line shows the lead fields, then joff and the error code.
        out(std::string(lead) + fields({joff, err}) + "  <--- ISERROR() on UREAD");
        return false;
    }
    return true;
}

void page_one() {
    const SXSCREEN& s = sxscreen();
    const SXVIEW& v = sxview();
    out("Debugging Dump of Editor Internals:");
    out("COMMON/SXVIEW/");
    out(" Maxrow, Maxcol,  ULrow,  ULcol");
    out(fields({s.Maxrow, s.Maxcol, s.ULrow, s.ULcol}));
    out("    Row,    Col, Oldline, Oldcol, Bufrow");
    out(fields({v.Row, v.Col, v.Oldline, v.Oldcol, v.Bufrow}));
    out("  Lastc, Offset, Filsiz, Nexrec,  Nrbuf");
    out(fields({v.Lastc, v.Offset, v.Filsiz, v.Nexrec, v.Nrbuf}));
    out(" Ndword, Ndline,    Nfs,    Nrs,   Fdir");
    out(fields({v.Ndword, v.Ndline, v.Nfs, v.Nrs, v.Fdir}));
    out("  Line1,   Col1,  Line2,   Col2,   Rcut");
    out(fields({v.Line1, v.Col1, v.Line2, v.Col2, v.Rcut}));
    out("Lastmrec, Macrec, Macptr, Ippend");
    out(fields({v.Lastmrec, v.Macrec, v.Macptr, v.Ippend}));
    out("JALun,    JBLun,   Jvmode,  WXattr(),");
    std::string attrs = fields({s.JALun, s.JBLun, s.Jvmode});
    // Each WXattr entry follows as one more 7-wide field on the same line.
    for (std::int32_t a : s.WXattr) attrs += fields({a});
    out(attrs);
    out(flag("  Qinsert=", s.Qinsert) + flag("  Qselect=", v.Qselect) + flag("  Qwarn  =", s.Qwarn) +
        flag("  Qfixit =", s.Qfixit) + flag("  Qrecord=", s.Qrecord));
    out(flag("  Qmacro =", s.Qmacro) + flag("  Qrok   =", v.Qrok) + flag("  Qfilmod=", s.Qfilmod) +
        flag("  Qshokey=", s.Qshokey) + flag("  Qmacmod=", s.Qmacmod));
}

// The row buffer and the lines of the text and of the paste buffer; false
// after ESCAPE.
bool lines(LineIndex rx) {
    const SXVIEW& v = sxview();
    // The 25 row lengths on two lines.
    std::string rlen = " RLEN() =";
    for (std::size_t i = 0; i < v.RLEN.size(); ++i) {
        // After thirteen lengths the line is written, and the rest continue under it, indented 9
        // spaces to match " RLEN() =".
        if (i == 13) {
            out(rlen);
            rlen = std::string(9, ' ');
        }
        rlen += fields({v.RLEN[i]}, 4);
    }
    out(rlen);
    const std::string rbuf(sx_trim(std::string_view(sxviewc().RBUF.data(), sxviewc().RBUF.size())));
    out("  NRBUF =" + fields({v.Nrbuf}));
    // Nblank is the length of RBUF after sx_trim.
    out("  Nblank(Rbuf) =" + fields({static_cast<long long>(rbuf.size())}));
    out("  RBUF()=" + rbuf);
    out("");
    out("Rindex():  FILSIZ, OFFSET =" + fields({v.Filsiz, v.Offset}));
    out("  M  Rindex(M) JOFF  BUF(1)   BUF(2..20)");
    const int nmax = static_cast<int>(rx.size());
    for (int m = 1; m <= nmax; ++m) {
        // Index entries after the text's last line and before Rcut belong to neither the text nor
        // the paste buffer, so they are not listed.
        if (m > v.Filsiz && m < v.Rcut) continue;
        // Pauses fall by index number (15, 37, 59, ...), not by lines written, so after the jump
        // to Rcut a page can be shorter or longer.
        if (m % 22 == 15 && !more()) return false;
        if (m == v.Rcut) out(" ---- PASTE BUFFER ----");
        const std::int16_t r = rx[static_cast<std::size_t>(m - 1)];
        // An index entry is a record number, and its byte position is that number times
        // kWorkRecord. An entry of 0 or below is not read; it shows as a record of '.' bytes.
        const std::int64_t joff = std::int64_t{r} * kWorkRecord;
        const std::string lead = fields({m, r});
        std::array<std::uint8_t, kWorkRecord> rec{};
        if (joff > 0) {
            if (!read_record(joff, rec, lead)) continue;
        } else {
            rec.fill('.');
        }
        // Word 1 sets how many more words are shown: (w clamped to 0..40, plus 1) / 2. So w = 7
        // shows words 1 to 5, and an unread entry shows 21.
        const int w = joff > 0 ? word(rec, 1) : kWorkRecord;
        const int c = (std::clamp(w, 0, 40) + 1) / 2;
        std::string line = lead + fields({joff});
        for (int i = 1; i <= 1 + c; ++i) line += fields({word(rec, i)});
        out(line + " ...");
    }
    return true;
}

// The ten macro slots with their record chains; false after ESCAPE.
bool macros() {
    SXSCREEN& s = sxscreen();
    const SXVIEW& v = sxview();
    out("---- MACROS ----");
    int counter = 0;
    // count adds the lines just written and pauses once 20 are reached, then starts counting
    // again; false after ESCAPE there.
    const auto count = [&](int n) {
        counter += n;
        if (counter < 20) return true;
        counter = 0;
        return more();
    };
    for (int k = 1; k <= 10; ++k) {
        const int first = s.Macros[static_cast<std::size_t>(k - 1)];
        // Each slot counts as two lines; fkey(70 + k) is shown beside slot k.
        out(" Macros(" + fields({k}, 2) + ") =" + fields({first}) + "   FKEY() =" + fields({s.fkey(70 + k)}));
        if (!count(2)) return false;
        // A chain longer than the records in use loops: it ends there.
        int steps = 0;
        // The chain starts at the slot's first record and stops at a negative number, or after
        // Nexrec + 1 records.
        for (int r = first; r >= 0 && steps <= v.Nexrec; ++steps) {
            std::array<std::uint8_t, kWorkRecord> rec{};
            // A record that cannot be read ends this slot's chain after its error line.
            if (!read_record(std::int64_t{r} * kWorkRecord, rec, fields({k, r}))) break;
            // The heading, then the 41 words eleven to a line.
            out(" JREC =" + fields({r}) + "   Macbuf(1) =");
            std::string line;
            for (int i = 1; i <= kWorkRecord / 2; ++i) {
                line += fields({word(rec, i)});
                if (i % 11 == 0 || i == kWorkRecord / 2) {
                    out(line);
                    line.clear();
                }
            }
            // Word 1 of each record is the number of the next record in the chain.
            r = word(rec, 1);
            // Five lines per record: the heading and the 41 words at eleven a line.
            if (!count(5)) return false;
        }
    }
    return true;
}

}  // namespace

void SXDUMPR(LineIndex rx) {
    kit::Screen& scr = sx_kit();
    kit::ScreenImage image{};
    scr.save(image);
    // Scrolling the whole screen by its own height in attribute 7 blanks it before the dump writes
    // from the top left.
    scr.scroll(0, 0, kit::kRows - 1, kit::kCols - 1, kit::kRows, 7);
    scr.set_cursor(0, 0);
    page_one();
    // Qfatal is shown on this pause's line. Its ESCAPE is not checked, so the line listing always
    // follows.
    pause(flag("  Qfatal =", sxscreen().Qfatal) + "   Any key to continue...");
    // The macros are listed only when neither the line listing nor the pause after it ended with
    // ESCAPE.
    if (lines(rx) && more()) macros();
    out("  End of Dump -- Any key to continue...");
    scr.wait_key();
    // Keys still waiting are dropped before the screen saved at the start is put back.
    scr.discard_keys();
    scr.restore(image);
}

}  // namespace zolm
