/*
 * Turns the launcher's command-line words into a LaunchRequest and into the shared /PCSTUFF/
 * fields. mx1_split_words splits the shell's arguments at commas and caps their number and length.
 * mx1_read_command matches the first word against the fixed codes (KI, PLOT, BRISK..., /D) or the
 * installed table, then passes the remaining words to Reader, which assigns IN/OUT names, applies
 * slash options and checks the input file. Because mx1_start_settings blanks INFILE, OUTFILE and
 * VIEWMODE, it belongs before reading, with mx1_run_modes or mx1_reset_after_error after it.
 * Errors come back as two text lines in the request, never shown here.
 */
#include "launcher/mx1args.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/pcinifil.h"
#include "flib/runtime/run/pcsetups.h"
#include "menu/mx2.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/files.h"

namespace zolm {
namespace {

// mx1_split_words checks the count before adding a word, so nine words are kept and a tenth is
// refused.
constexpr std::size_t kMaxWords = 9;
// A word may be a path as long as the system takes.
constexpr std::size_t kMaxWord = kit::kMaxPathName;
// An option token's number is its position here divided by 3.
constexpr std::string_view kOptionTable = ",,/B,/Q,/I,/N,/T,/D,/M,";
// The order must match kOptionTable: "/B" sits at index 2, (2+1)/3 = 1 = kBatch, and "/M" at index
// 20 gives 21/3 = 7 = kNoEdit; a token found nowhere becomes kBad.
enum Option { kBad = 0, kBatch, kQuiet, kInteractive, kContinuous, kTrace, kDebug, kNoEdit };

std::string upper(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char keeps bytes above 127, as in UTF-8 names, out of the negative
    // range toupper does not accept.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A configured 1 gives VIEWMODE 0.
std::int16_t view_from_config() { return static_cast<std::int16_t>(pcstuff().SETRUN[3] - 1); }

// A word of the command line, as read and as typed (for the messages).
struct Item {
    std::string text;
    std::string typed;
};

// The words after the program code, with IN=name and OUT=name taken as
// the keyword followed by the name.
std::vector<Item> items_of(const std::vector<std::string>& words, std::size_t from, const std::string& first_rest) {
    std::vector<Item> out;
    // first_rest is what follows the two-letter program code in the first word, such as "/Q" from
    // "ZA/Q", read before the other words so those options count.
    if (!first_rest.empty()) out.push_back({first_rest, first_rest});
    for (std::size_t i = from; i < words.size(); ++i) {
        const std::string& w = words[i];
        const std::string u = upper(w);
        // key is the keyword's length without "=": "in=a.inp" gives the items "IN" and "a.inp",
        // both keeping the typed word for messages.
        std::size_t key = u.starts_with("IN=") ? 2 : u.starts_with("OUT=") ? 3 : 0;
        if (key == 0) {
            out.push_back({w, w});
            continue;
        }
        out.push_back({u.substr(0, key), w});
        // A bare "IN=" yields only the keyword, so its name must come as the next word.
        if (w.size() > key + 1) out.push_back({w.substr(key + 1), w});
    }
    return out;
}

// Carries the IN/OUT waiting state from one item to the next; it writes errors into r_, and into
// settings_[1] (OUTPUT) 1 for a given output file or 2 for an input file alone.
class Reader {
public:
    Reader(LaunchRequest& r, std::span<std::int16_t, 4> settings) : r_(r), settings_(settings) {
        const PCSTUFF& s = pcstuff();
        // These path-plus-type patterns go to FNEXPAND with each name given.
        in_pattern_ = trimmed(s.INPPATH) + full_text(s.INPTYPE);
        out_pattern_ = trimmed(s.OUTPATH) + full_text(s.OUTTYPE);
    }

    // Reads the words after the program code; false after an error (set in r_).
    bool read(const std::vector<Item>& items) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item& it = items[i];
            const bool last = i + 1 == items.size();
            const std::string x = upper(it.text);
            if (x == "IN") {
                // IN is refused when an input is already set, when a keyword already waits, or
                // when it is the last word and no name can follow.
                if (!infile_.empty() || in_waits_ || out_waits_ || last) return argument_error(it.typed);
                in_waits_ = true;
                continue;
            }
            if (x == "OUT") {
                if (!outfile_.empty() || out_waits_ || in_waits_ || last) return argument_error(it.typed);
                out_waits_ = true;
                continue;
            }
            // Appending "/" makes p the start of the options part: "DATA.INP/Q" becomes
            // "DATA.INP/Q/" with p = 8, so the name is "DATA.INP" in its typed case and the
            // options "/Q/"; a word of options alone gives p = 0.
            std::string opts = std::string(kit::trim_right(x));
            if (!opts.empty()) opts += '/';
            const std::size_t p = opts.find('/');
            if (p == 0 || p == std::string::npos) {
                // An options-only word cannot serve as the name a waiting IN or OUT needs.
                if (in_waits_ || out_waits_) return argument_error(it.typed);
            } else {
                if (!take_name(it.text.substr(0, p))) return argument_error(it.typed);
                opts.erase(0, p);
            }
            if (!apply_options(opts)) return options_error();
        }
        return true;
    }

    // After the last word: the instruction file must exist and be no work
    // file of the editor, and a batch run needs one.
    bool finish() {
        PCSTUFF& s = pcstuff();
        put_text(s.INFILE, infile_);
        put_text(s.OUTFILE, outfile_);
        if (!infile_.empty() && !kit::file_exists(infile_)) {
            r_.error_line1 = "Cannot access Input (Instruction) File --";
            r_.error_line2 = "  " + infile_;
            return false;
        }
        // Instructions are read from a file (or from a named pipe a
        // program writes them to): a folder, a device or a socket holds
        // none.
        if (!infile_.empty()) {
            if (const auto what = kit::not_a_regular_file(infile_); what && *what != "a named pipe") {
                r_.error_line1 = "Input (Instruction) File is " + *what + ", not a file --";
                r_.error_line2 = "  " + infile_;
                return false;
            }
        }
        // The editor's work file holds its lines as records, never
        // instructions.
        if (!infile_.empty() && pc_editor_work_file(infile_)) {
            r_.error_line1 = "Input (Instruction) File is the Editor's Work File --";
            r_.error_line2 = "  " + infile_;
            return false;
        }
        if (infile_.empty() && r_.batch) return options_error();
        return true;
    }

private:
    // A file name: for OUT when it waits, for the input while none is set,
    // else for the output.
    bool take_name(const std::string& name) {
        std::string full;
        if (out_waits_) {
            // Order: a waiting OUT takes the name first, then IN or the first plain name becomes
            // the input, and a second plain name becomes the output; a third fails because
            // outfile_ is already set.
            if (!FNEXPAND(name, out_pattern_, full)) return false;
            outfile_ = full;
            settings_[1] = 1;
            out_waits_ = false;
        } else if (in_waits_ || infile_.empty()) {
            if (!FNEXPAND(name, in_pattern_, full)) return false;
            infile_ = full;
            // Once an output was given, OUTPUT stays 1.
            if (settings_[1] != 1) settings_[1] = 2;
            in_waits_ = false;
        } else {
            if (!outfile_.empty() || !FNEXPAND(name, out_pattern_, full)) return false;
            outfile_ = full;
            settings_[1] = 1;
        }
        return true;
    }

    // opts: the option part of a word with a "/" appended.
    bool apply_options(const std::string& opts) {
        // m drops the appended "/": "/Q/T/" gives m = 4 and the tokens "/Q" and "/T", while a
        // name-only word leaves "/" and m = 0, so nothing is applied.
        const std::size_t m = opts.size() - std::min<std::size_t>(opts.size(), 1);
        if (m < 2) return true;
        // options_text_ begins with a quote: after "/Q" and "/T" it reads "/Q", "/T", " and
        // options_error drops the last three characters to show "/Q", "/T".
        options_text_ = std::string(kit::trim_right(options_text_)) + opts.substr(0, m) + "\", \"";
        for (std::size_t t = 0; t + 1 < m; t += 2) {
            const std::size_t at = kOptionTable.find(opts.substr(t, 2));
            if (!apply(at == std::string_view::npos ? kBad : static_cast<int>((at + 1) / 3))) return false;
        }
        return true;
    }

    bool apply(int option) {
        PCSTUFF& s = pcstuff();
        switch (option) {
            case kBatch:
                // /B or /Q after /I or /M is a conflict, and /I or /M after /B or /Q likewise; /N
                // only sets VIEWMODE, which /I leaves at 2 and /Q overrides with 3.
                if (r_.interactive) return false;
                r_.batch = true;
                if (s.VIEWMODE == 0) s.VIEWMODE = 1;
                return true;
            case kQuiet:
                if (r_.interactive) return false;
                r_.batch = true;
                s.VIEWMODE = 3;
                return true;
            case kInteractive:
            case kNoEdit:
                if (r_.batch) return false;
                r_.interactive = true;
                if (s.VIEWMODE != 2) s.VIEWMODE = 1;
                if (option == kNoEdit) pcinimod().Qnoedit = true;
                return true;
            case kContinuous:
                s.VIEWMODE = 2;
                return true;
            case kTrace:
                r_.trace = true;
                return true;
            case kDebug:
                r_.debug = true;
                return true;
            default:
                return false;
        }
    }

    bool argument_error(const std::string& typed) {
        r_.error_line1 = "Invalid Command Line Argument \"" + std::string(kit::trim_right(typed)) + "\"";
        r_.error_line2 = "-- IN= and/or OUT= files specified incorrectly.";
        return false;
    }

    bool options_error() {
        const std::string text = std::string(kit::trim_right(options_text_));
        const std::string shown = text.size() > 3 ? text.substr(0, text.size() - 3) : "??";
        r_.error_line1 = "Error in Command Line Options: " + shown;
        r_.error_line2 = "Invalid or Conflicting Options stated.";
        return false;
    }

    LaunchRequest& r_;
    std::span<std::int16_t, 4> settings_;
    std::string in_pattern_, out_pattern_;
    std::string infile_, outfile_;
    bool in_waits_ = false, out_waits_ = false;
    std::string options_text_ = "\"";
};

// The words of one argument, split at commas. The shell has taken away
// the user's quoting: a quote is a plain character of a name ("it's.inp"),
// unless it encloses a whole word ('a,b.inp'), which keeps its commas.
std::vector<std::string> split_at_commas(std::string_view arg) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < arg.size()) {
        // Empty pieces between commas are skipped.
        if (arg[i] == ',') {
            ++i;
            continue;
        }
        const char q = arg[i];
        if (q == '"' || q == '\'') {
            const std::size_t close = arg.find(q, i + 1);
            // The quote counts only when its match ends the argument or stands before a comma:
            // "'a,b.inp',/Q" gives "a,b.inp" and "/Q", while "'x" without a match stays "'x".
            if (close != std::string_view::npos && (close + 1 == arg.size() || arg[close + 1] == ',')) {
                words.emplace_back(arg.substr(i + 1, close - i - 1));
                i = close + 1;
                continue;
            }
        }
        std::size_t end = arg.find(',', i);
        if (end == std::string_view::npos) end = arg.size();
        words.emplace_back(arg.substr(i, end - i));
        i = end;
    }
    return words;
}

}  // namespace

SplitWords mx1_split_words(const std::vector<std::string>& args) {
    SplitWords out;
    std::vector<std::string> words;
    // The shell has split the command line at blanks already.
    for (const std::string& a : args)
        for (std::string& w : split_at_commas(a)) words.push_back(std::move(w));
    for (const std::string& w : words) {
        if (out.words.size() == kMaxWords) {
            out.refused = w;
            out.too_many = true;
            // The words are cleared, so the caller gets only the refused word.
            out.words.clear();
            return out;
        }
        if (w.size() > kMaxWord) {
            out.refused = w;
            out.words.clear();
            return out;
        }
        out.words.push_back(w);
    }
    return out;
}

LaunchRequest mx1_read_command(const std::vector<std::string>& words, std::span<const InstalledEntry> installed,
                               std::span<std::int16_t, 4> settings) {
    LaunchRequest r;
    // No words: exit code 0, no error, tail on.
    if (words.empty()) return r;
    const std::string w = upper(std::string(kit::trim_right(words[0])));
    const std::size_t slash = w.find('/');
    // head runs up to the first slash unless the word has none or begins with one: "ZA/Q" gives
    // head "ZA" and k = 2, "/D" gives head "/D".
    const std::size_t k = slash == std::string::npos || slash == 0 ? w.size() : slash;
    const std::string head = w.substr(0, k);
    const bool debug_word = w.find("/D") != std::string::npos;
    if (head == "KI" || head == "PLOT") {
        // KI gives 20 and PLOT 30, each one more when "/D" appears anywhere in the first word.
        r.exit_code = (head == "KI" ? 20 : 30) + (debug_word ? 1 : 0);
        r.running = head == "KI" ? "DATA ENTRY" : "PLOT";
        r.tail = false;
        return r;
    }
    if (w.starts_with("BRISK")) {
        r.exit_code = 40;
        r.running = "BRISKSTEP";
        r.tail = false;
        return r;
    }
    if (head == "/D") {
        r.debug = true;
        return r;
    }
    const auto entry = std::find_if(installed.begin(), installed.end(), [&](const InstalledEntry& e) {
        // Only a two-letter head can match, against an entry's first two characters in upper case;
        // an entry "ZA3" gives group 3 and, on success, exit code 13.
        return k == 2 && upper(std::string_view(e.data(), 2)) == head;
    });
    if (entry == installed.end()) {
        r.error_line1 = "Invalid ZOLM Program Name \"" + head + "\", or Program Not Installed";
        return r;
    }
    PCSTUFF& s = pcstuff();
    s.PGMID = {head[0], head[1]};
    r.running = head;
    r.group = static_cast<std::int16_t>((*entry)[2] - '0');
    // Since a matched word has its slash at index 2, rest is either empty or its options, taken
    // from the word as typed.
    const std::string rest = words[0].size() > 2 ? words[0].substr(2) : std::string{};
    Reader reader(r, settings);
    // On failure the exit code stays 0 and the error lines are set, so the error box follows.
    if (!reader.read(items_of(words, 1, rest)) || !reader.finish()) return r;
    r.exit_code = 10 + r.group;
    return r;
}

void mx1_start_settings(std::span<std::int16_t, 4> settings) {
    PCSTUFF& s = pcstuff();
    s.PGMID = {' ', ' '};
    s.INFILE.fill(' ');
    s.OUTFILE.fill(' ');
    s.VIEWMODE = view_from_config();
    s.MENUMODE = 1;
    settings[0] = 1;
    // A configured OUTPUT of 1 becomes 3; any other value is kept.
    settings[1] = s.SETRUN[1] == 1 ? 3 : s.SETRUN[1];
    settings[2] = 1;
    settings[3] = 1;
}

void mx1_run_modes(LaunchRequest& r) {
    PCSTUFF& s = pcstuff();
    if (is_blank(s.INFILE)) {
        r.interactive = true;
    } else if (!r.interactive) {
        r.batch = true;
    }
    s.VIEWMODE = std::max<std::int16_t>(s.VIEWMODE, 1);
    s.RUNMODE = r.interactive ? 1 : 2;
    // Debug outranks trace: 4, else 2, else 1.
    pcunits().ndebug() = r.debug ? 4 : r.trace ? 2 : 1;
}

void mx1_reset_after_error(LaunchRequest& r) {
    PCSTUFF& s = pcstuff();
    r.exit_code = 0;
    r.group = 0;
    r.running.clear();
    s.PGMID = {' ', ' '};
    s.INFILE.fill(' ');
    s.OUTFILE.fill(' ');
    r.batch = r.interactive = r.trace = r.debug = false;
    s.VIEWMODE = view_from_config();
}

}  // namespace zolm
