/*
 * Runs the symbols dialog of the plot editor, and registers a plot's curves from its point
 * records. px_symbol_rows unpacks each used slot of the 192-word curve table through PXCVTSYM into
 * a SymbolRow. SymbolDialog shows those rows nine at a time in window 111 and edits one cell per
 * call, drawing symbol and line cells with px_symbol_char and px_line_sample and offering their
 * choices through pop_list. PXEDSYMB drives the walk over the cells and edits copies of the rows
 * and legends. It writes them back into Symbol, Legend and NLEG only when a leaving key ends the
 * dialog.
 */
#include "plot/editor/dialogs/pxedsymb.h"

#include <algorithm>
#include <cstdio>

#include "platform/kit/base/trim.h"
#include "plot/editor/dialogs/pxdialog.h"
#include "plot/editor/dialogs/pxedtitl.h"
#include "plot/editor/dialogs/pxstat.h"
#include "plot/editor/work/pxfunctions.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/pltndx.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {

namespace {

// kShown rows fit in the box, each taking two screen rows. kMaxCurve bounds the curve numbers
// accepted and is passed to PLTNDX. kOpenedWith is both the status code given to PXSTAT2 and the
// key returned after a reset.
constexpr int kSymbolBox = 111, kShown = 9, kMaxLegends = 20, kMaxCurve = 16;
constexpr int kOpenedWith = 43;

// Cells 2..7 of a row: column, width and help key.
struct Cell {
    int col, width;
    const char* help;
};
// Index 0 is a placeholder so that a cell number indexes the table directly. Cell 1 is the slot's
// ID character, drawn but never edited; the movement in PXEDSYMB visits only cells 2 to 7. col is
// the column inside window 111, width the characters drawn, and help the topic key for
// px_dialog_help.
constexpr std::array<Cell, 8> kCells{{{0, 0, ""},
                                      {3, 1, "ZOLMCHAR"},
                                      {6, 20, "LEGEND"},
                                      {28, 2, "CURVE"},
                                      {36, 1, "SYMBTYP"},
                                      {40, 3, "SYMBCOL"},
                                      {48, 3, "LINETYP"},
                                      {52, 3, "LINECOL"}}};
constexpr int kLegendCell = 2, kCurveCell = 3, kSymbolCell = 4, kSymbolColourCell = 5, kLineCell = 6,
              kLineColourCell = 7;

struct SymbolType {
    const char* name;
    int code;
    char shown;
};
// code is the value stored in a row's symbol, and shown is the single character drawn in its cell.
// This order is also the menu order: entry i stands at menu position i + 5, after the heading, the
// separators and the Alphanumeric item.
constexpr std::array<SymbolType, 16> kSymbolTypes{{{"None", 0, ' '},
                                                   {"Diamond", 1, '\x04'},
                                                   {"Circle", 2, 'o'},
                                                   {"Plus", 3, '+'},
                                                   {"X", 4, 'X'},
                                                   {"Square Box", 5, '\xDC'},
                                                   {"Y", 6, 'Y'},
                                                   {"Inverted Y", 7, '\xC1'},
                                                   {"X in a Box", 8, '\x01'},
                                                   {"Tree", 9, '\x05'},
                                                   {"X in O", 10, '\x0F'},
                                                   {"Horiz. Bar", 11, '-'},
                                                   {"Vert. Bar", 12, '\xB3'},
                                                   {"Small Box", 13, '\xFE'},
                                                   {"Small o", 24, 'o'},
                                                   {"Small p", 25, 'p'}}};

// A line type code packs two stored words as 8 * Lintyp + Linpat, so stepped Dashes, code 10, is
// Lintyp 1 and Linpat 2. sample holds the three ASCII marks that drawn turns into the cell text.
struct LineType {
    const char* name;
    int code;
    const char* sample;
};
// Group headings carry code -1.
constexpr std::array<LineType, 17> kLineTypes{{{" Straight ", -1, ""},
                                               {"None", 0, "   "},
                                               {"Solid", 1, "---"},
                                               {"Dashes", 2, "- -"},
                                               {"Dots", 3, "..."},
                                               {"Dash-Dot", 4, "-.-"},
                                               {" Stepped ", -1, ""},
                                               {"Solid", 9, "S--"},
                                               {"Dashes", 10, "S- "},
                                               {"Dots", 11, "S.."},
                                               {"Dash-Dot", 12, "S-."},
                                               {" Bars ", -1, ""},
                                               {"Outline", 17, "[=]"},
                                               {"R Slant", 18, "///"},
                                               {"L Slant", 19, "\\\\\\"},
                                               {"Horiz.", 20, "==="},
                                               {"Vertical", 21, "|||"}}};

// A sample in the line-drawing characters of the screen.
std::string drawn(std::string s) {
    // Only the six listed marks are replaced; letters and slashes, as in "S--" or "///", are kept.
    // The string is taken by value, so the table's literals are untouched.
    for (char& c : s) {
        switch (c) {
            case '-':
                c = '\xC4';
                break;
            case '.':
                c = '\xFA';
                break;
            case '[':
                c = '\xDA';
                break;
            case ']':
                c = '\xBF';
                break;
            case '=':
                c = '\xF0';
                break;
            case '|':
                c = '\xB3';
                break;
            default:
                break;
        }
    }
    return s;
}

// The number is right-aligned in at least 2 columns (3 for three), so curve 7 becomes " 7". A
// wider number is not cut here; draw cuts it to the cell width.
std::string two(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%2d", n);
    return buf;
}
std::string three(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3d", n);
    return buf;
}

// The pop-up lists: texts with headings (leading blank) and separators
// ("_"); the chosen item's index, or 0 after any key but Enter.
int pop_list(const std::vector<std::string>& texts, int current, int col, int& key) {
    // The screen under the menu is saved and redrawn whichever key closes it. The menu's top row
    // is 23 - n - 1, never above 0. current is the 1-based menu position handed to WXTMENU and
    // returned on Enter, and headings and separators count too: the symbol list's first type is
    // position 5.
    kit::Screen& scr = sx_kit();
    kit::ScreenImage before{};
    scr.save(before);
    const int n = static_cast<int>(texts.size());
    const std::vector<int> hot(texts.size(), 0), keys(texts.size(), -1), bar;
    int function = 0, code = 0;
    WXTMENU(texts, n, hot, keys, false, false, std::max(0, 23 - n - 1), col, n, 1, sxscreen().attr(kMenu), bar, 0,
            current, function, code);
    SXREDRAW(before);
    key = function;
    return function == fn::kEnter ? current : 0;
}

}  // namespace

// Table codes win over the character rule: code 24 draws as 'o' from the table, not as a control
// character. Other codes from 32 to 255 come from the Alphanumeric field and draw as that
// character; anything else shows blank.
char px_symbol_char(int code) {
    for (const SymbolType& t : kSymbolTypes)
        if (t.code == code) return t.shown;
    return code >= 32 && code < 256 ? static_cast<char>(code) : ' ';
}

// A type missing from the table shows as three blanks.
std::string px_line_sample(int type) {
    for (const LineType& t : kLineTypes)
        if (t.code == type) return drawn(t.sample);
    return "   ";
}

void PXSETSYM() {
    // Walks from record Npdata (at least 1) up to Maxdata, or only Npdata when Maxdata is smaller.
    // The "Working..." message stays up during the walk and is cleared with an empty message after
    // it.
    PXHEADER& h = pxheader();
    SXERR("Working...");
    const std::int32_t last = pxglobal().Maxdata;
    for (std::int32_t rec = std::max<std::int32_t>(h.Npdata, 1); rec <= std::max(last, h.Npdata); ++rec) {
        PXPOINT p;
        if (!read_point_record(rec, p)) {
            char text[64];
            std::snprintf(text, sizeof text, "Unexpect ERR= in PXSETSYM().  JPDATA=%5d", static_cast<int>(rec));
            SXERR(text);
            return;
        }
        // The points of the plots kept together are interleaved: only the
        // plot's own closing record ends its points.
        if (p.Linecode == 9999) break;
        // The 9999 test comes before the plot test because that record ends the walk whatever plot
        // it carries. The -1 record ends it only when it belongs to this plot.
        if (p.Plotnum != h.Nplot) continue;
        if (p.Linecode == -1) break;
        // Only records with line codes 8 to 11 are handed to PLTNDX, with the header's Symbol
        // table, Ncurve and the limit of 16 curves.
        if (p.Linecode >= 8 && p.Linecode <= 11) PLTNDX(p.Psymb, h.Symbol, h.Ncurve, kMaxCurve, true);
    }
    SXERR("");
}

// The span is copied because PXCVTSYM takes the array itself. Slot c's line word is at index 64 +
// c - 1, in the middle block of 64 words, and a zero there marks the slot unused. The ID is c +
// 31, so slot 1 is code 32 and slot 34 is code 65. A negative curve number shows as 0, the inverse
// of PXEDSYMB writing -1 for curve 0.
std::vector<SymbolRow> px_symbol_rows(std::span<const std::int16_t, 192> Symbol) {
    std::vector<SymbolRow> rows;
    std::array<std::int16_t, 192> words;
    std::copy(Symbol.begin(), Symbol.end(), words.begin());
    for (int c = 1; c <= 64; ++c) {
        if (words[static_cast<std::size_t>(64 + c - 1)] == 0) continue;
        CurveSymbol a;
        PXCVTSYM(words, c, a, 1);
        rows.push_back(
            {c + 31, a.legend, std::max<int>(a.curve, 0), a.Symcode, a.Symcolor, 8 * a.Lintyp + a.Linpat, a.lincolor});
    }
    // Rows were pushed in slot order, so the stable sort keeps slot order among rows with the same
    // curve number.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SymbolRow& a, const SymbolRow& b) { return a.curve < b.curve; });
    return rows;
}

namespace {

// Holds the rows and legends of PXEDSYMB by reference, so edits land in those copies at once.
// first_ is the index of the row drawn at the top. key_ is the raw code of the last key read,
// which PXEDSYMB passes to SXBADKEY.
class SymbolDialog {
public:
    SymbolDialog(std::vector<SymbolRow>& rows, std::array<Text<20>, 20>& legends)
        : rows_(rows), legends_(legends), scr_(sx_kit()) {}

    void frame() {
        const auto colour = static_cast<std::uint8_t>(sxscreen().attr(kMenu));
        // Window 111 spans screen rows 1 to 22 and columns 3 to 60. The table rows used by row_of
        // (3 to 19) and the 56-character lines fit inside its frame.
        scr_.define_window(kSymbolBox, 1, 3, 22, 60, colour, kit::kFrameSingle);
        scr_.clear_window(kSymbolBox);
        scr_.write_at(kSymbolBox, 0, 0, "ZOLM" + std::string(20, ' ') + "Curve     Symbol       Line   ");
        scr_.write_at(kSymbolBox, 1, 0, " ID        Legend       Number  Type Color  Type Color");
    }
    // Shows the rows from first on, the scroll marks and the legend line.
    void show(int current) {
        const int n = static_cast<int>(rows_.size());
        // first_ moves only as far as needed to bring current into view: with first_ 0 and current
        // 11, first_ becomes 3 and rows 3 to 11 are shown.
        if (current < first_) first_ = current;
        if (current >= first_ + kShown) first_ = current - kShown + 1;
        std::string line(56, '\xC4');
        // The markers overwrite the rule at columns 4 and 40 when rows lie above or below the
        // visible nine.
        if (first_ > 0) line.replace(4, 11, " More PgUp ");
        if (first_ + kShown < n) line.replace(40, 11, " More PgDn ");
        scr_.write_at(kSymbolBox, 2, 0, line);
        for (int i = 0; i < kShown; ++i) {
            const int r = first_ + i;
            // Each visible line is blanked first, so a short table leaves no stale text.
            scr_.write_at(kSymbolBox, 3 + 2 * i, 0, std::string(56, ' '));
            if (r >= n) continue;
            for (int cell = 1; cell <= 7; ++cell) draw(r, cell);
        }
        PXSTAT2(kOpenedWith);
    }
    int row_of(int r) const { return 3 + 2 * (r - first_); }
    void draw(int r, int cell, bool editing = false) {
        const SymbolRow& s = rows_[static_cast<std::size_t>(r)];
        const Cell& c = kCells[static_cast<std::size_t>(cell)];
        std::string text;
        switch (cell) {
            case 1:
                text = std::string(1, static_cast<char>(s.id));
                break;
            case kLegendCell:
                text = legend_text(s);
                break;
            case kCurveCell:
                text = two(s.curve);
                break;
            case kSymbolCell:
                text = std::string(1, px_symbol_char(s.symbol));
                break;
            case kSymbolColourCell:
                text = three(s.symbolColour);
                break;
            case kLineCell:
                text = px_line_sample(s.lineType);
                break;
            default:
                text = three(s.lineColour);
                break;
        }
        // The text is padded or cut to the cell width, so a colour of 1000 shows as "100". The ID
        // cell keeps the plain menu colour, the other cells use kFlip, and the cell being edited
        // the flipped menu colour.
        text.resize(static_cast<std::size_t>(c.width), ' ');
        const std::int32_t shown = editing     ? WXFLIP(sxscreen().attr(kMenu))
                                   : cell == 1 ? sxscreen().attr(kMenu)
                                               : sxscreen().attr(kFlip);
        WXBLDW(kSymbolBox, row_of(r), c.col, text, shown);
    }
    std::string legend_text(const SymbolRow& s) const {
        // A legend number of 0 or above 20 means the row has no legend, and its cell shows blank.
        if (s.legend < 1 || s.legend > kMaxLegends) return "";
        const auto& t = legends_[static_cast<std::size_t>(s.legend - 1)];
        return std::string(t.begin(), t.end());
    }
    // Edits one cell; the key function that ended it.
    int edit(int r, int cell) {
        // When the row is off the visible nine, the table scrolls first, so that row_of gives a
        // row inside the box.
        if (r < first_ || r >= first_ + kShown) show(r);
        SymbolRow& s = rows_[static_cast<std::size_t>(r)];
        const Cell& c = kCells[static_cast<std::size_t>(cell)];
        const int row = row_of(r);
        const std::int32_t colour = sxscreen().attr(kMenu) + 128;
        int function = 0, key = 0;
        for (;;) {
            // The text cells loop until the input is accepted; each continue reopens the field
            // after an error message.
            if (cell == kLegendCell || cell == kCurveCell) {
                std::string text =
                    cell == kLegendCell ? std::string(kit::trim(legend_text(s))) : std::string(kit::trim(two(s.curve)));
                int len = static_cast<int>(text.size());
                WXINPUT(kSymbolBox, row, c.col, c.width, colour, text, len, -1, function, key);
                key_ = key;
                const std::string typed =
                    std::string(kit::trim(text.substr(0, static_cast<std::size_t>(std::max(len, 0)))));
                // Escape and help leave the row unchanged, and PXEDSYMB then acts on the function.
                if (function == fn::kEscape || QISHELP(function)) break;
                if (cell == kLegendCell) {
                    // A row without a legend gets the lowest legend number whose text is blank and
                    // that no row refers to. With all 20 taken, the typed text is refused. Blank
                    // input on such a row takes no number.
                    if (!typed.empty() && (s.legend < 1 || s.legend > kMaxLegends)) {
                        int free = 0;
                        for (int l = 1; l <= kMaxLegends && free == 0; ++l) {
                            bool used =
                                std::string(kit::trim(std::string(legends_[static_cast<std::size_t>(l - 1)].begin(),
                                                                  legends_[static_cast<std::size_t>(l - 1)].end())))
                                    .size() > 0;
                            for (const SymbolRow& o : rows_) used = used || o.legend == l;
                            if (!used) free = l;
                        }
                        if (free == 0) {
                            SXERR("At most 20 legends may be given.");
                            continue;
                        }
                        s.legend = free;
                    }
                    // The legend text is overwritten in place, padded with blanks to 20 characters
                    // and cut at 20. Blank input on a row that has a legend blanks the text but
                    // keeps the number.
                    if (s.legend >= 1 && s.legend <= kMaxLegends) {
                        Text<20>& t = legends_[static_cast<std::size_t>(s.legend - 1)];
                        t.fill(' ');
                        std::copy_n(typed.begin(), std::min<std::size_t>(typed.size(), 20), t.begin());
                    }
                } else {
                    // Only one or two digits count; anything else becomes -1. The value as it was
                    // is accepted even outside 1 to 16, so an unchanged "0" passes, while "17" or
                    // "ab" is refused.
                    const bool digits = !typed.empty() && typed.size() <= 2 &&
                                        typed.find_first_not_of("0123456789") == std::string::npos;
                    const int v = digits ? std::stoi(typed) : -1;
                    if (v != s.curve && (v < 1 || v > kMaxCurve)) {
                        SXERR("Enter Curve Number between 1 and 16");
                        continue;
                    }
                    s.curve = v;
                }
                break;
            }
            if (cell == kSymbolCell) {
                function = chooser_cell(r, cell, [&] {
                    std::vector<std::string> texts{" SYMBOL TYPES ", "_", ">Alphanumeric", "_"};
                    int current = 3;
                    for (std::size_t i = 0; i < kSymbolTypes.size(); ++i) {
                        texts.push_back(">" + std::string(kSymbolTypes[i].name));
                        if (kSymbolTypes[i].code == s.symbol && s.symbol != 0) current = static_cast<int>(i) + 5;
                    }
                    // A symbol of 0 starts the list on "None" at position 5. A typed symbol
                    // missing from the table starts it on the Alphanumeric item at 3.
                    if (s.symbol == 0) current = 5;
                    int f = 0;
                    const int picked = pop_list(texts, current, c.col, f);
                    // Position 3 is the Alphanumeric item: the one typed character becomes the
                    // symbol as its code from 0 to 255, which px_symbol_char draws back.
                    if (picked == 3) {
                        // Escape in the one-character field keeps the symbol.
                        std::string ch(1, ' ');
                        int len = 0;
                        WXINPUT(kSymbolBox, row, c.col, 1, colour, ch, len, 1, f, key);
                        if (f == fn::kEscape || len <= 0) return false;
                        s.symbol = static_cast<unsigned char>(ch[0]);
                        return true;
                    }
                    // Positions below 5 are the heading or separators, or 0 after a key other than
                    // Enter. They choose nothing, and the cell waits for a key again.
                    if (picked < 5) return false;
                    s.symbol = kSymbolTypes[static_cast<std::size_t>(picked - 5)].code;
                    return true;
                });
                break;
            }
            if (cell == kLineCell) {
                function = chooser_cell(r, cell, [&] {
                    std::vector<std::string> texts{" LINE TYPES "};
                    int current = 0;
                    for (const LineType& t : kLineTypes) {
                        // Each group heading takes three menu positions: a separator, the heading
                        // text and another separator.
                        if (t.code < 0) {
                            texts.push_back("_");
                            texts.push_back(t.name);
                            texts.push_back("_");
                            continue;
                        }
                        std::string entry = ">" + std::string(t.name);
                        // Names are padded to 11 characters so that the samples line up in one
                        // column.
                        entry.resize(11, ' ');
                        texts.push_back(entry + drawn(t.sample));
                        // texts.size() after the push is the 1-based position of this entry, which
                        // matches pop_list's numbering.
                        if (t.code == s.lineType) current = static_cast<int>(texts.size());
                    }
                    if (current == 0) current = 5;  // "None"
                    int f = 0;
                    const int picked = pop_list(texts, current, c.col, f);
                    if (picked <= 0) return false;
                    // Rebuilds the positions by counting: a heading adds 3, an entry 1, and the
                    // entry's position is k + 1. After the first heading k is 3, so "None" is 5;
                    // stepped "Solid" after the second heading is 13.
                    int k = 0;
                    for (const LineType& t : kLineTypes) {
                        k += t.code < 0 ? 3 : 1;
                        if (t.code >= 0 && k + 1 == picked) s.lineType = t.code;
                    }
                    return true;
                });
                break;
            }
            // The colours.
            std::int16_t value = static_cast<std::int16_t>(cell == kSymbolColourCell ? s.symbolColour : s.lineColour);
            std::int32_t attribute = 0;
            // The cell is the table's 3 columns: the number alone.
            PXCOLOR(value, 2, row, c.col, 3, attribute, function, true);
            if (cell == kSymbolColourCell) s.symbolColour = value;
            else s.lineColour = value;
            break;
        }
        // Redraws the whole visible table, so the edited cell loses its editing colour and a newly
        // numbered legend shows.
        show(r);
        return function;
    }
    int key() const { return key_; }

private:
    // A chooser cell (symbol type, line type) waits for a key on the cell
    // shown as being edited: Enter or Space opens its list (choose: true
    // when a value was chosen), and a choice leaves the cell as Enter does;
    // Escape in the list goes back to the cell, its value as it was. Every
    // other key leaves the cell with its value (Tab, the arrows, Escape and
    // Exit/Save as in any cell of the dialog).
    template <class Choose>
    int chooser_cell(int r, int cell, Choose choose) {
        for (;;) {
            draw(r, cell, true);
            std::uint8_t ch = 0;
            int code = 0, f = 0;
            SXGETKEY(ch, code, f);
            key_ = code;
            if (f == fn::kEnter || (f == 0 && ch == ' ')) {
                if (!choose()) continue;
                return fn::kEnter;
            }
            return f;
        }
    }

    std::vector<SymbolRow>& rows_;
    std::array<Text<20>, 20>& legends_;
    kit::Screen& scr_;
    int first_ = 0;
    int key_ = 0;
};

}  // namespace

void PXEDSYMB(kit::ImageSpan screen, std::array<std::int16_t, 192>& Symbol, std::int16_t& Ncurve,
              std::array<Text<20>, 20>& Legend, std::int16_t& NLEG, std::int16_t& Numpts, std::array<float, 30>& Axis,
              int& key) {
    SXSCREEN& s = sxscreen();
    // This check runs before the screen is saved and Ndialog is set, so it returns Escape without
    // any dialog state to undo.
    if (Ncurve == 0) {
        SXERR("Program Bug - NCURVE = 0 in PXEDSYMB");
        key = fn::kEscape;
        return;
    }
    sx_kit().save(screen);
    s.Ndialog = 1;
    std::vector<SymbolRow> rows = px_symbol_rows(Symbol);
    // The second check also clears Ndialog, which is already set by then.
    if (rows.empty()) {
        SXERR("Program Bug - NCURVE = 0 in PXEDSYMB");
        key = fn::kEscape;
        s.Ndialog = 0;
        return;
    }
    // The working legends, NUL bytes of a damaged header shown as blanks.
    std::array<Text<20>, 20> legends = Legend;
    for (auto& t : legends) std::replace(t.begin(), t.end(), '\0', ' ');
    SymbolDialog d(rows, legends);
    d.frame();
    const int n = static_cast<int>(rows.size());
    // Editing starts on the first row's legend. r indexes rows, and cell runs from 2 to 7.
    int r = 0, cell = kLegendCell;
    d.show(r);
    auto leave = [&](int k) {
        key = k;
        px_close_dialog(screen);
    };
    for (;;) {
        const int f = d.edit(r, cell);
        const PxMove move = px_field_move(f);
        // Next and previous walk cells 2 to 7, wrapping into the adjacent row, and from the last
        // row back to the first. Up and down keep the cell and wrap the row: with 5 rows, down
        // from row 4 goes to row 0.
        if (move == PxMove::next && ++cell > kLineColourCell) cell = kLegendCell, r = (r + 1) % n;
        if (move == PxMove::previous && --cell < kLegendCell) cell = kLineColourCell, r = (r + n - 1) % n;
        if (move == PxMove::down) r = (r + 1) % n;
        if (move == PxMove::up) r = (r + n - 1) % n;
        if (move == PxMove::first) r = 0, cell = kLegendCell;
        if (move == PxMove::last) r = n - 1, cell = kLineColourCell;
        if (move != PxMove::none) continue;
        switch (f) {
            case fn::kContextHelp:
            case fn::kProgramHelp:
            case fn::kHelpMenu:
                // The help topic is the current cell's key, for example "CURVE" on the curve
                // number.
                px_dialog_help("EDSYMB", kCells[static_cast<std::size_t>(cell)].help);
                break;
            case pxfn::kResetFields:
                // A reset zeroes the curve and point counts, copies Axis[7] into Axis[6] and
                // Axis[22] into Axis[21], and zeroes the first 128 words of Symbol, every line
                // word among them, so that px_symbol_rows finds no rows until the curves are
                // registered again.
                Ncurve = 0;
                Numpts = 0;
                for (int k = 0; k < 2; ++k)
                    Axis[static_cast<std::size_t>(6 + 15 * k)] = Axis[static_cast<std::size_t>(7 + 15 * k)];
                std::fill_n(Symbol.begin(), 128, std::int16_t{0});
                s.Qchanged = true;
                return leave(kOpenedWith);
            case fn::kEscape:
                return leave(fn::kEscape);
            default:
                if (px_leaves_dialog(f)) {
                    int nleg = 0;
                    // Each row goes back to its own slot. The slot is read first and only the
                    // shown fields are replaced, so its other unpacked fields keep their values.
                    for (const SymbolRow& row : rows) {
                        if (row.legend > 0) ++nleg;
                        CurveSymbol a;
                        const int slot = row.id - 31;
                        PXCVTSYM(Symbol, slot, a, 1);
                        a.legend = static_cast<std::int16_t>(row.legend);
                        // Curve 0 is stored as -1, the inverse of px_symbol_rows. The line type
                        // splits back into two words, so 18 becomes Lintyp 2 and Linpat 2.
                        a.curve = static_cast<std::int16_t>(row.curve > 0 ? row.curve : -1);
                        a.Symcode = static_cast<std::int16_t>(row.symbol);
                        a.Symcolor = static_cast<std::int16_t>(row.symbolColour);
                        a.Lintyp = static_cast<std::int16_t>(row.lineType / 8);
                        a.Linpat = static_cast<std::int16_t>(row.lineType % 8);
                        a.lincolor = static_cast<std::int16_t>(row.lineColour);
                        PXCVTSYM(Symbol, slot, a, 2);
                    }
                    Legend = legends;
                    // Only when the number of rows with a legend changes, and is not 0, are Numpts
                    // and Axis words 6, 7, 21 and 22 zeroed.
                    if (nleg > 0 && nleg != NLEG) {
                        Numpts = 0;
                        for (int k = 0; k < 2; ++k) {
                            Axis[static_cast<std::size_t>(6 + 15 * k)] = 0;
                            Axis[static_cast<std::size_t>(7 + 15 * k)] = 0;
                        }
                    }
                    NLEG = static_cast<std::int16_t>(nleg);
                    s.Qchanged = true;
                    return leave(f);
                }
                // Any other key is reported with the raw code of the last key read, and the same
                // cell is edited again.
                SXBADKEY(d.key(), f);
        }
    }
}

}  // namespace zolm
