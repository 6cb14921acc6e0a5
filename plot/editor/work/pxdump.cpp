/*
 * Walks the console through a fixed run of pages: a debug-level question, the graphics device
 * words, the work-file bookkeeping and the header in memory, then a symbol test bench, then any
 * range of plot headers and their point records read back from the work files. Dump inherits
 * DumpConsole, so every line goes to the console unit and every answer comes from the input unit.
 * A pause answered with Escape throws Escaped, which PXDUMP catches, so the dump ends at once from
 * any depth. PXDUMP saves /PXHEADER/ on entry and writes it back on the way out, and run also
 * restores it around the bench.
 */
#include "plot/editor/work/pxdump.h"

#include "plot/editor/work/pxconsole.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>

#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/services.h"
#include "plot/editor/work/pltdmp.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/pltndx.h"
#include "sx/core/sxscreen.h"

namespace zolm {

namespace {

// 12-column general format with 5 significant digits.
std::string g12(float v) {
    const double d = v;
    // Nonzero values below 0.1 or at 1e5 and above take the E form, for example 0.05 gives "
    // 5.0000E-02". The rest take %G, which drops trailing zeros, so 123.4 gives "123.4"
    // right-aligned in 12 columns and 0 gives "0".
    if (d != 0 && (std::abs(d) < 0.1 || std::abs(d) >= 1e5)) return dump_fmt("%12.4E", d);
    return dump_fmt("%12.5G", d);
}

// Escape at a pause ends the whole dump.
struct Escaped {};

// The inheritance is private, so the console methods are reachable only inside Dump.
class Dump : DumpConsole {
public:
    bool pause() { return DumpConsole::pause("          .... ESCAPE to Exit, Other key to continue.... "); }
    // Throws instead of returning, so code between pages needs no checks; only PXDUMP catches
    // Escaped.
    void must_pause() {
        if (!pause()) throw Escaped{};
    }
    // A range "first,last"; nullopt at the end of the input.
    std::optional<std::pair<long, long>> range(const std::string& prompt, bool& empty) {
        for (;;) {
            auto a = ask(prompt);
            if (!a) return std::nullopt;
            std::string text = a->substr(0, 20);
            for (char& c : text)
                if (c == ',') c = ' ';
            empty = text.find_first_not_of(' ') == std::string::npos;
            if (empty) return std::pair<long, long>{0, 0};
            // The appended " 0" lets a one-number answer parse: "7" reads as {7,0}, while "5,9"
            // reads as {5,9}.
            std::istringstream in(text + " 0");
            long first = 0, last = 0;
            if (in >> first >> last) return std::pair{first, last};
        }
    }

    void header(const PXHEADER& h) {
        line(" COMMON/PXHEADER/:");
        line(dump_fmt(" Npdata, Nplot, Numpts :%5d%5d%5d", h.Npdata, h.Nplot, h.Numpts));
        line(dump_fmt(" Nptype, Npmini(2)     :%5d%5d%5d", h.Nptype, h.Npmini[0], h.Npmini[1]));
        std::string l = " Axis(15,2): ";
        for (std::size_t i = 0; i < h.Axis.size(); ++i) {
            // Five values go on each line, and continuation lines are indented 13 columns to sit
            // under the first value.
            if (i > 0 && i % 5 == 0) {
                line(l);
                l = std::string(13, ' ');
            }
            l += g12(h.Axis[i]);
        }
        line(l);
    }
    template <std::size_t N>
    void text(const char* name, std::int32_t length, const Text<N>& t) {
        std::string l = dump_fmt("%s%3d): ", name, length);
        // The text is shown in whole 8-character pieces, with the length rounded up and capped at
        // N/8; for example length 13 gives 2 pieces (16 characters), and a negative length gives
        // none.
        const auto pieces = std::min<std::size_t>((static_cast<std::size_t>(std::max(length, 0)) + 7) / 8, N / 8);
        for (std::size_t p = 0; p < pieces; ++p) l += std::string(t.data() + 8 * p, 8);
        line(l);
    }
    void texts(const PXHEADER& h) {
        text(" Title (", h.Ltitle, h.Title);
        text("X-Axis (", h.Lxlab, h.Xlabel);
        text("Y-Axis (", h.Lylab, h.Ylabel);
        Text<64> x{}, t{};
        Text<16> y{};
        // RGV entries 1–8 form the X text, 9–10 the Y text and 11–18 the T text, and 8 characters
        // are taken from each entry.
        for (std::size_t i = 0; i < 8; ++i) std::copy_n(h.RGV[i].data(), 8, x.data() + 8 * i);
        for (std::size_t i = 0; i < 2; ++i) std::copy_n(h.RGV[8 + i].data(), 8, y.data() + 8 * i);
        for (std::size_t i = 0; i < 8; ++i) std::copy_n(h.RGV[10 + i].data(), 8, t.data() + 8 * i);
        text(" RGV-X (", 64, x);
        text(" RGV-Y (", 16, y);
        text(" RGV-T (", 64, t);
    }
    void symbols(const PXHEADER& h) {
        line(dump_fmt(" Ncurve =%d  Symbol(64,3) =", h.Ncurve));
        for (const auto& l : pltdmp_symbol_lines(h.Symbol)) line(l);
    }
    void tics_and_legends(const PXHEADER& h) {
        std::string l = " TICLAB() =";
        for (std::size_t i = 0; i < h.TICLAB.size(); ++i) {
            // Eight tick labels go on each line, and continuation lines are indented 11 columns.
            if (i > 0 && i % 8 == 0) {
                line(l);
                l = std::string(11, ' ');
            }
            l += full_text(h.TICLAB[i]);
        }
        line(l);
        line("");
        line(dump_fmt(" NLEG =%d", h.NLEG));
        // Symbol words 129–192 hold one legend number per curve. Zero or below is skipped, 1–20
        // index Legend, and anything larger shows 20 blanks. Each curve's character is c+32, so
        // slot 1 shows a blank and slot 34 shows "A".
        for (std::size_t c = 0; c < 64; ++c) {
            const auto legend = h.Symbol[128 + c];
            if (legend <= 0) continue;
            const std::string text =
                legend <= 20 ? full_text(h.Legend[static_cast<std::size_t>(legend - 1)]) : std::string(20, ' ');
            line(dump_fmt("%5d: %c     ", static_cast<int>(c + 1), static_cast<char>(c + 32)) + text);
        }
    }
    // The symbol test bench on the header in memory (restored by the caller).
    void bench(PXHEADER& h) {
        // An outer pass shows the slots and asks for Ncurve. Inner passes then try Psymb codes
        // until "0000", or until the end of the input, which leaves the bench; "1111" goes back to
        // the outer pass. Each code is also stored in the shared point record.
        for (;;) {
            symbols(h);
            for (;;) {
                auto a = ask("New Ncurve (-1 to keep as is)? ");
                if (!a) return;
                std::istringstream in(*a);
                long n = 0;
                if (!(in >> n)) continue;
                // The answer is clamped into the int16 range before it is stored.
                if (n != -1) h.Ncurve = static_cast<std::int16_t>(std::clamp(n, -32768L, 32767L));
                // An Ncurve of 0 clears the 128 words ahead of the legend slots.
                if (h.Ncurve == 0) std::fill_n(h.Symbol.begin(), 128, std::int16_t{0});
                break;
            }
            for (;;) {
                auto a = ask("Psymb (0000 to exit, 1111 to reset symbol)? ");
                if (!a) return;
                std::string code = a->substr(0, 4);
                code.resize(4, ' ');
                if (code == "0000") return;
                if (code == "1111") break;
                Text<4> psymb;
                std::copy_n(code.data(), 4, psymb.data());
                pxpoint().Psymb = psymb;
                const std::int16_t old = h.Ncurve;
                // PLTNDX may change h.Ncurve, so the old value is kept just above for the line
                // printed below.
                const auto c = PLTNDX(psymb, h.Symbol, h.Ncurve, 16, true);
                line(" Psymb =" + code);
                line(dump_fmt(" Old/New Ncurve, curve    =%5d%5d%5d", old, h.Ncurve, c.curve));
                line(dump_fmt(" Linpat, Lintyp, lincolor =%5d%5d%5d", c.Linpat, c.Lintyp, c.lincolor));
                line(dump_fmt(" Symcode, Symcolor        =%5d%5d", c.Symcode, c.Symcolor));
            }
        }
    }
    // The point records of plot `h` from the range asked.
    void points(const PXHEADER& h) {
        line(dump_fmt(" GGLUN2 Records NPDATA =%d ...", h.Npdata));
        bool empty = false;
        const auto r = range(" First,Last data record to dump (CR for NPDATA)? ", empty);
        if (!r) return;
        // A blank or 0 first record starts at Npdata. A blank or 0 last record, or one below
        // first, runs to 32767, so the listing stops at the first failed read; for example a blank
        // answer with Npdata 40 lists records 40 onward.
        const long first = empty || r->first == 0 ? h.Npdata : r->first;
        const long last = empty || r->second == 0 || r->second < first ? 32767 : r->second;
        line("  REC# Plotnum Dataflag Linecode  Xval      Yval       Psymb  Ptag");
        long count = 0;
        for (long rec = first; rec <= last; ++rec) {
            PXPOINT p;
            if (!read_point_record(static_cast<std::int32_t>(rec), p)) {
                line(dump_fmt(" ERR= on last READ.  REC =%ld", rec));
                return;
            }
            line(dump_fmt("%5ld%9d%9d%9d    ", rec, p.Plotnum, p.Dataflag, p.Linecode) + g12(p.Xval) + g12(p.Yval) +
                 " " + full_text(p.Psymb) + "  " + full_text(p.Ptag));
            // A point of this plot with Linecode -1 offers a pause, and Escape there ends only
            // this plot's listing. The every-20-lines pause, by contrast, ends the whole dump.
            if (p.Plotnum == h.Nplot && p.Linecode == -1 && !pause()) return;
            if (++count % 20 == 0) must_pause();
        }
    }

    void run(PXHEADER& h) {
        GGDUMPC("In PXDUMP...");
        // Only an answer whose first character is 1–4 changes the level; any other answer keeps
        // it.
        auto a = ask(dump_fmt(" NDEBUG =%3d.  New NDEBUG(1..4)? ", pcunits().ndebug()));
        if (a && !a->empty() && (*a)[0] >= '1' && (*a)[0] <= '4') pcunits().ndebug() = (*a)[0] - '0';

        const auto& gd = ggkit().Geodev();
        const auto kp = ggluns().Kpdev;
        line(" /GEODEV/ ");
        // A driver name is shown only for Kpdev 1–3; otherwise the name is left empty.
        line(" File = " + (kp >= 1 && kp <= 3 ? trimmed(ggnames().GGdriver[static_cast<std::size_t>(kp - 1)]) : ""));
        std::string name;
        // Words 1–4 hold two characters each, low byte first, which gives an 8-character name;
        // control characters become blanks.
        for (int w = 1; w <= 4; ++w) {
            const int v = gd.GdWord(w);
            name += static_cast<char>(v & 0xFF);
            name += static_cast<char>((v >> 8) & 0xFF);
        }
        for (char& c : name)
            if (static_cast<unsigned char>(c) < 32) c = ' ';
        auto words = [&](int from, int to) {
            std::string s;
            for (int w = from; w <= to; ++w) s += dump_fmt("%6d", gd.GdWord(w));
            return s;
        };
        line(" Driver Name     :" + name);
        line(" GDsize/type     :" + words(5, 6));
        line(" GDr1/2          :" + words(7, 8));
        line(" pen/back/pal/lin:" + words(9, 12));
        line(" minxy/maxxy     :" + words(13, 16));
        line(" Press any key....");
        // This wait ignores Escape: any key moves on.
        sx_kit().wait_key();

        const auto& g = pxglobal();
        line(" COMMON/PXGLOBAL/ ");
        line(dump_fmt(" Maxplt, Maxdata, LastPlot: %7d%7d%7d", g.Maxplt, g.Maxdata, g.LastPlot));
        line(dump_fmt(" Qusedef, Qcommon :%3s%3s", g.Qusedef ? "T" : "F", g.Qcommon ? "T" : "F"));
        line(" Plotfile : " + trimmed(g.Plotfile));
        header(h);
        must_pause();
        texts(h);
        must_pause();
        // The bench edits h, and the copy restores it so the tick and legend listing shows the
        // header as it was.
        const PXHEADER kept = h;
        bench(h);
        h = kept;
        tics_and_legends(h);

        line(std::string(26, '-') + " GGLUN1 " + std::string(26, '-'));
        bool empty = false;
        const auto r = range(" First,Last Plot to dump? ", empty);
        if (!r) return;
        // The plot range defaults to 1 through Maxplt, and last is capped at Maxplt; for example
        // the answer "3" with Maxplt 10 reads as {3,0}, and since 0 is below 3 it lists plots 3 to
        // 10.
        const long first = empty || r->first == 0 ? 1 : r->first;
        const long last = empty || r->second < first || r->second > g.Maxplt ? g.Maxplt : r->second;
        for (long p = first; p <= last; ++p) {
            PXHEADER ph;
            // A header that cannot be read is reported and skipped, and the loop goes on with the
            // next plot.
            if (!read_header_record(static_cast<std::int32_t>(p), ph)) {
                line(dump_fmt(" ERR= on last READ.  REC =%ld", p));
                continue;
            }
            header(ph);
            must_pause();
            texts(ph);
            must_pause();
            symbols(ph);
            must_pause();
            tics_and_legends(ph);
            points(ph);
            line("");
            line(std::string(72, '-'));
            line("");
        }
        must_pause();
    }
};

}  // namespace

void PXDUMP() {
    // The header is written back on a normal end and after Escape alike; the cursor goes to row 24
    // first.
    const PXHEADER kept = pxheader();
    sx_kit().set_cursor(24, 0);
    try {
        Dump().run(pxheader());
    } catch (const Escaped&) {
    }
    pxheader() = kept;
}

}  // namespace zolm
