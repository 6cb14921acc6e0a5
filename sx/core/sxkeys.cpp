/*
 * Reads keys for the editor and turns each into a character, a key code and an editor function,
 * either live from the kit's keyboard or, while a macro plays, from macro records in the work
 * file. Playing and recording both go through Macbuf: word 1 links to the next record of the
 * chain, words 2 to 41 each hold one entry, and Macptr points at the last entry used. SXMACRO
 * starts a recording or a playback, and after that each SXGETKEY call appends or takes one entry.
 * A work-file failure is shown with a key wait, and during playback it also ends the macro with
 * ESCAPE.
 */
#include "sx/core/sxkeys.h"

#include <cstdio>

#include "platform/kit/screen/keys.h"
#include "sx/core/sxlines.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm {
namespace {

// Words per macro record: the link word and 40 entries, 82 bytes on file.
constexpr int kRecWords = 41;
// Record numbers are 16-bit, so a chain without a loop has fewer records;
// a playback that reads more follows a damaged, looping chain.
constexpr int kMaxChain = 32767;
// A character from 200 on is kept in a macro as this plus its code: its
// code alone would read back as a function entry.
constexpr int kMacroCharacter = 1000;

// Each word goes low byte first, at bytes 2(w-1) and 2(w-1)+1; unpack reverses this, so a word of
// -1 leaves as FF FF and returns as -1.
void pack(const SXSCREEN& s, std::array<std::uint8_t, 82>& rec) {
    for (int w = 1; w <= kRecWords; ++w) {
        const auto v = static_cast<std::uint16_t>(s.Macbuf[static_cast<std::size_t>(w)]);
        rec[static_cast<std::size_t>(2 * (w - 1))] = static_cast<std::uint8_t>(v & 0xFF);
        rec[static_cast<std::size_t>(2 * (w - 1) + 1)] = static_cast<std::uint8_t>(v >> 8);
    }
}

void unpack(const std::array<std::uint8_t, 82>& rec, SXSCREEN& s) {
    for (int w = 1; w <= kRecWords; ++w) {
        const auto lo = rec[static_cast<std::size_t>(2 * (w - 1))];
        const auto hi = rec[static_cast<std::size_t>(2 * (w - 1) + 1)];
        s.Macbuf[static_cast<std::size_t>(w)] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
    }
}

// Reads macro record recno into Macbuf; 0 or the work file's error code.
int read_macro_record(std::int32_t recno) {
    // A link of -1, which a recording leaves when records run out, is refused here without a read.
    if (recno < 0) return 9;  // a damaged chain: no such record
    std::array<std::uint8_t, 82> rec{};
    const int err = sx_read_work_record(static_cast<std::int64_t>(recno) * 82, rec);
    if (err == 0) unpack(rec, sxscreen());
    return err;
}

void work_file_error(const char* what, int err) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%s%d) %s", " Work file error (", err, what);
    SXANYKEY(buf);
}

// Ends a playback: the key reader hands over ESCAPE.
void end_playback(std::uint8_t& character, int& code, int& function) {
    SXSCREEN& s = sxscreen();
    s.Qmacro = false;
    s.Qfixit = true;
    character = 27;
    // 427 is block 2, key 27, which SXKEYCOD names Esc and the standard table gives function 1, so
    // callers see a real ESCAPE key.
    code = 427;
    function = fn::kEscape;
}

}  // namespace

// Entry i is the key code of function i+1, and SXSTDKEY searches it; the -1 entries give functions
// 22 to 24 no standard key.
const std::array<std::int16_t, 25>& standard_keys() {
    static constexpr std::array<std::int16_t, 25> k = {427, 413, 471, 472, 473, 475, 477, 479, 480, 481, 482, 483, 408,
                                                       610, 519, 532, 515, 516, 517, 518, 409, -1,  -1,  -1,  415};
    return k;
}

void SXGETKEY(std::uint8_t& character, int& code, int& function) {
    SXSCREEN& s = sxscreen();
    SXVIEW& v = sxview();
    function = 0;
    if (s.Qmacro) {
        v.Macptr += 1;
        // Past word 41 the buffer's entries are used up, so the record named by word 1 is read
        // next; Macreads counts those reads so a looping chain stops.
        if (v.Macptr > kRecWords || v.Macptr < 2) {
            if (++v.Macreads > kMaxChain) {
                end_playback(character, code, function);
                return;
            }
            if (const int err = read_macro_record(s.macbuf(1)); err != 0) {
                work_file_error("in SXGETKEY", err);
                end_playback(character, code, function);
                return;
            }
            v.Macptr = 2;
        }
        const int e = s.macbuf(v.Macptr);
        // The key code comes from the current key map and the character is its remainder mod 200,
        // kept non-negative: a function whose key is 472 gives character 72.
        if (e >= 200 && e - 200 <= 80) {
            function = e - 200;
            code = s.fkey(function);
            character = static_cast<std::uint8_t>(((code % 200) + 200) % 200);
        } else if (e >= 1 && e <= 199) {
            code = e;
            character = static_cast<std::uint8_t>(e);
        } else if (e >= kMacroCharacter + 200 && e <= kMacroCharacter + 255) {
            code = e - kMacroCharacter;
            character = static_cast<std::uint8_t>(code);
        } else {
            // The end entry, or an entry no recording writes.
            end_playback(character, code, function);
        }
        return;
    }

    const kit::Key key = sx_kit().wait_key();
    code = kit::key_code(key);
    character = key.character;
    if (key.klass == kit::kClassOther) function = fn::kUnbound;
    // A typed character is one whatever its code: the PC characters from
    // 200 on (box pieces, Greek letters, signs) share their codes with
    // extended keys, but no key binding is looked up for them.
    const bool typed =
        key.klass == kit::kClassPrintable || key.klass == kit::kClassNumeric || key.klass == kit::kClassNational;
    if (code >= 200 && !typed) {
        // Slot 81 holds the code itself as a sentinel, so the search always stops; reaching 81
        // means no function 1 to 80 has this key.
        s.fkey(81) = static_cast<std::int16_t>(code);
        int f = 1;
        while (s.fkey(f) != code) ++f;
        function = f == 81 ? fn::kUnbound : f;
        // With function 73 and code 459, SXSETMAC gives function 32 and code 3459 when not
        // recording.
        if (function >= fn::kMacro1) SXSETMAC(function, code);
    }

    if (s.Qrecord) {
        if (function == fn::kRecord) {
            function = fn::kRecordWhileRecording;
        } else if (function >= 0) {
            v.Macptr += 1;
            if (v.Macptr > kRecWords || v.Macptr < 2) {
                // While recording, word 1 holds the number of the record being filled. It is taken
                // as the write position first; the new record's number then replaces it and is
                // saved as the full record's link.
                const std::int64_t pos = static_cast<std::int64_t>(s.macbuf(1)) * 82;
                std::int32_t next = 0;
                if (!sx_take_record(next)) {
                    // No record is left for the rest: the recording ends
                    // with an end entry in place of its last key.
                    s.macbuf(1) = -1;
                    s.macbuf(kRecWords) = 0;
                    s.Qrecord = false;
                    s.Qfixit = true;
                    std::array<std::uint8_t, 82> rec{};
                    pack(s, rec);
                    if (const int err = sx_write_work_record(pos, rec); err != 0) work_file_error("in SXGETKEY", err);
                    return;
                }
                s.macbuf(1) = static_cast<std::int16_t>(next);
                // SXCLRBUF starts new line records after Lastmrec, so clearing the text keeps the
                // macro records.
                v.Lastmrec = next;
                std::array<std::uint8_t, 82> rec{};
                pack(s, rec);
                v.Macptr = 2;
                if (const int err = sx_write_work_record(pos, rec); err != 0) {
                    work_file_error("in SXGETKEY", err);
                    return;
                }
            }
            // Playback reads this back: a function is stored as 200 plus its number (function 4 as
            // 204), a character of 200 or more as 1000 plus its code, and any other code
            // unchanged.
            s.macbuf(v.Macptr) = static_cast<std::int16_t>(function != 0 ? function + 200
                                                           : code >= 200 ? kMacroCharacter + code
                                                                         : code);
        }
    }
}

void SXSTDKEY(std::uint8_t& character, int& code, int& function) {
    SXGETKEY(character, code, function);
    // Every standard key code lies in 400 to 599; for those codes the table's function replaces
    // whatever the key map gave.
    if (code < 400) return;
    const auto& k = standard_keys();
    for (std::size_t i = 0; i < k.size(); ++i) {
        if (k[i] == code) {
            function = static_cast<int>(i) + 1;
            return;
        }
    }
}

bool QKEYHIT(std::uint8_t& character, int& code, int& function) {
    // Only the keyboard is asked, so a playing macro's entries reach this only when a real key is
    // waiting.
    if (!sx_kit().key_waiting()) return false;
    SXGETKEY(character, code, function);
    return true;
}

bool QISHELP(int function) { return function >= 26 && function <= 28; }

void SXSETMAC(int& function, int& code) {
    if (sxscreen().Qrecord) {
        function = fn::kMacroWhileRecording;
    } else {
        code += 1000 * (function - 70);
        function = fn::kPlayMacro;
    }
}

void SXMACRO(int code, int action) {
    SXSCREEN& s = sxscreen();
    SXVIEW& v = sxview();
    s.Qfixit = true;
    if (action == fn::kRecord) {
        if (s.Qrecord) {
            SXERR("Macro Recording already on.  Command Ignored.");
            return;
        }
        std::int32_t first = 0;
        if (!sx_take_record(first)) return;
        s.Qrecord = true;
        v.Macrec = first;
        s.macbuf(1) = static_cast<std::int16_t>(first);
        v.Lastmrec = first;
        // Macptr 1 lets the first recorded key step to word 2 without writing a record.
        v.Macptr = 1;
    } else if (action == fn::kPlayMacro) {
        const int k = code / 1000;
        // A macro number outside 1 to 10 yields -1, which read_macro_record refuses with 9.
        const int first = k >= 1 && k <= 10 ? s.Macros[static_cast<std::size_t>(k - 1)] : -1;
        if (const int err = read_macro_record(first); err != 0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "SXMACRO: Work file error (%d)", err);
            SXANYKEY(buf);
            return;
        }
        // The first record is already in Macbuf, so stepping to word 2 needs no read; Macreads
        // restarts the loop guard.
        v.Macptr = 1;
        v.Macreads = 0;
        s.Qmacro = true;
    } else {
        char buf[80];
        std::snprintf(buf, sizeof buf, "SXMACRO Bug: ACTION =%4d, KEYCODE =%4d", action, code);
        SXANYKEY(buf);
    }
}

int sx_write_macro_record(std::int32_t recno) {
    if (recno < 0) return 9;
    std::array<std::uint8_t, 82> rec{};
    pack(sxscreen(), rec);
    return sx_write_work_record(static_cast<std::int64_t>(recno) * 82, rec);
}

void SXBADKEY(int code, int function) {
    if (QISHELP(function)) {
        SXERR("Sorry, no Help available at this level");
        return;
    }
    std::string name = SXKEYCOD(code);
    name = std::string(sx_trim(name.substr(0, std::min<std::size_t>(name.size(), 10))));
    // The space bar's name is a blank, which the message would show as "".
    if (name.empty() && code >= 0 && code % 1000 == ' ') name = "Space";
    // -1 is an unbound key, -2 a macro key while recording, and any other negative value a second
    // record request.
    if (function >= 0) {
        SXERR("\"" + name + "\" invalid in this context");
    } else if (function == fn::kUnbound) {
        SXERR("\"" + name + "\" not defined.");
    } else if (function == fn::kMacroWhileRecording) {
        SXERR("Macro (" + name + ") not permitted during Keystroke Record.");
    } else {
        SXERR("Macro Recording already on.  Command Ignored.");
    }
}

}  // namespace zolm
