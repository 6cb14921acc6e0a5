/*
 * Parses a whole plot file held in memory into work-file plot headers and point records. A Reader
 * walks the records split from the file strictly in order through next and need, dispatching on
 * each record's kind. A kind-1 record starts a plot and pulls its fixed run of descriptive
 * records, kind 6 adds a group of three more, point kinds are buffered, and the end record closes
 * the read. Any departure throws a Damage that run catches, recording the expected kind, the word
 * and the record counter; headers already pushed stay in the result while buffered points are
 * dropped. Records of the older "$..$" layout have their symbols and line points converted as they
 * are read.
 */
#include "flib/outplots/plotfile_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include "platform/kit/base/trim.h"

namespace zolm {

using namespace pxbytes;

namespace {

constexpr std::size_t kPencode5 = 60;  // fifth Pencode within a settings block
constexpr std::string_view kCurveDigits = "123456789ABCDEFG";
// Slots are counted from 1; convert_old_point subtracts one before indexing Symbol.
constexpr std::int16_t kCrossSlot = 28, kLineSlot = 13;

// Thrown from any depth of the read and caught only in run; an empty text means the standard line
// is built from expected, word and the record counter.
struct Damage {
    std::int32_t expected;
    std::string word;
    std::string text;  // a text of its own in place of the standard line
};

// A blank header block: every byte a blank, as the reader starts each plot.
PXHEADER blank_header() {
    std::array<std::uint8_t, kPxHeaderBytes> blanks;
    blanks.fill(' ');
    return unpack_pxheader(blanks);
}

// Blank-fills the field, then copies count bytes clamped to 0..N and to what the record holds; a
// count of -3 leaves all blanks, and a count of 200 into a Text<64> copies at most 64.
template <std::size_t N>
void take_text(Text<N>& field, std::span<const std::uint8_t> from, std::int32_t count) {
    field.fill(' ');
    const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(N)));
    std::memcpy(field.data(), from.data(), std::min(n, from.size()));
}

// Length of the text once trailing blanks are trimmed, the form the header's length fields take.
template <std::size_t N>
std::int16_t blank_length(const Text<N>& t) {
    return static_cast<std::int16_t>(kit::trim_right(std::string_view(t.data(), N)).size());
}

// A real cut to an integer toward zero, when it fits a 2-byte field.
std::optional<std::int16_t> cut16(float v) {
    // The bounds keep every value that truncates into -32768..32767: -32768.9 gives -32768 and
    // 32767.9 gives 32767, while NaN, infinities and 32768.0 give nullopt.
    if (!std::isfinite(v) || v <= -32769.0f || v >= 32768.0f) return std::nullopt;
    return static_cast<std::int16_t>(v);
}

class Reader {
public:
    Reader(std::span<const std::uint8_t> file, const PlotFileReadOptions& o)
        : split_(split_plot_records(file)), o_(o) {}

    PlotFileRead run();

private:
    // The next record with at least `bytes` bytes; a Damage when there is none.
    std::span<const std::uint8_t> next(std::int32_t expected, std::size_t bytes);
    // The next descriptive record of `kind` for file plot `plot`.
    std::span<const std::uint8_t> need(std::int32_t kind, std::size_t bytes, std::int32_t plot, bool check_kind = true);
    void new_plot(const PlotRecordKey& key);
    void group(const PlotRecordKey& key);
    void point(const PlotRecordKey& key, std::span<const std::uint8_t> r);
    void convert_old_point(PXPOINT& p);
    void convert_old_symbols(PXHEADER& h);
    // The header of a plot read so far, by its number in the file.
    PXHEADER& plot(std::int32_t file_plot, std::int32_t expected);
    // Work-file number of the last plot read, placeholders included; file plot p is work-file plot
    // p + Maxplt.
    std::int32_t maxplt() const { return o_.Maxplt + static_cast<std::int32_t>(out_.plots.size()); }
    [[noreturn]] void code(std::int32_t expected) { throw Damage{expected, "CODE", {}}; }

    PlotFileRecords split_;
    const PlotFileReadOptions& o_;
    PlotFileRead out_;
    // at_ starts at 0, so run's loop reads the first record again, as the first plot's kind-1
    // record, after run has peeked at it for the format word.
    std::size_t at_ = 0;
    // Points not yet moved into out_.points; they move only at kPlotPointBuffer or at the end
    // record, so a damage loses them.
    std::vector<PXPOINT> pending_;
};

std::span<const std::uint8_t> Reader::next(std::int32_t expected, std::size_t bytes) {
    // The counter goes up before the check, so a missing record is reported with the number it
    // would have had.
    ++out_.record;
    // Running out of records is END= when the split stopped cleanly and ERR= when it reported an
    // error.
    if (at_ >= split_.records.size()) throw Damage{expected, split_.error.empty() ? "END=" : "ERR=", {}};
    const auto& r = split_.records[at_++].data;
    out_.last_record = r;
    if (r.size() < bytes) throw Damage{expected, "ERR=", {}};
    return r;
}

std::span<const std::uint8_t> Reader::need(std::int32_t kind, std::size_t bytes, std::int32_t plot, bool check_kind) {
    const auto r = next(kind, bytes);
    const auto key = plot_record_key(r);
    // Both the kind and the owning file plot must match; group passes check_kind false for its
    // three follow-up records, which then need only the right plot.
    if ((check_kind && key.KODE != kind) || key.PLOT != plot) code(kind);
    return r;
}

PXHEADER& Reader::plot(std::int32_t file_plot, std::int32_t expected) {
    // Only plots already read, placeholders included, can be referred to by a group or a converted
    // line point.
    if (file_plot < 1 || file_plot > maxplt() - o_.Maxplt) code(expected);
    return out_.plots[static_cast<std::size_t>(file_plot - 1)];
}

void Reader::new_plot(const PlotRecordKey& key) {
    const std::int32_t file_plot = key.PLOT;
    // The upper limit keeps nplot within kMaxPlotNumber so it fits the 2-byte Nplot.
    if (file_plot < 1 || file_plot > kMaxPlotNumber - o_.Maxplt) code(1);
    const std::int32_t nplot = file_plot + o_.Maxplt;
    const std::int32_t count = maxplt() + 1;
    // File plots must rise: with Maxplt 5 and two plots held, count is 8, so file plot 2 (nplot 7)
    // fails here while file plot 5 (nplot 10) passes.
    if (nplot < count) {
        char text[64];
        std::snprintf(text, sizeof text, "PLOTFILE ERROR: NPLOT(%6d) < MAXPLT(%6d)", nplot, count);
        throw Damage{1, "CODE", text};
    }
    // Gaps in the numbering get placeholder headers with Npdata -1 and no points; in the example
    // above work-file plots 8 and 9 are added and file plots 3 and 4 go to missing.
    for (std::int32_t m = count; m < nplot; ++m) {
        PXHEADER h = blank_header();
        std::memcpy(h.Title.data(), "<No such Plot>", 14);
        h.Nplot = static_cast<std::int16_t>(m);
        h.Npdata = -1;
        h.Npmini = {0, 0};
        h.Numpts = h.Nptype = h.Lxlab = h.Lylab = h.Lnote = h.Ncurve = h.NLEG = 0;
        h.Ltitle = 14;
        out_.plots.push_back(h);
        out_.missing.push_back(m - o_.Maxplt);
    }
    PXHEADER h = blank_header();
    h.Nplot = static_cast<std::int16_t>(nplot);
    // The plot's data starts at the next free point record, counting buffered points as well as
    // stored ones.
    h.Npdata = o_.Maxdata + static_cast<std::int32_t>(out_.points.size() + pending_.size());
    h.Npmini = {0, 0};
    h.Numpts = h.Nptype = h.Ltitle = h.Lxlab = h.Lylab = h.Lnote = h.Ncurve = h.NLEG = 0;

    // The KURV of each label record is the text's length; the stored length is recomputed from the
    // trailing blanks instead.
    auto r = need(2, 20, file_plot);
    take_text(h.Xlabel, r.subspan(20), plot_record_key(r).KURV);
    h.Lxlab = blank_length(h.Xlabel);
    r = need(3, 20, file_plot);
    take_text(h.Ylabel, r.subspan(20), plot_record_key(r).KURV);
    h.Lylab = blank_length(h.Ylabel);
    r = need(4, 20, file_plot);
    take_text(h.Title, r.subspan(20), plot_record_key(r).KURV);
    h.Ltitle = blank_length(h.Title);

    // The axes record's KURV decides later whether the plot keeps its own settings: -1 asks for
    // the defaults, and in the old layout a positive value means one extra kind-5 record follows,
    // read and skipped.
    r = need(5, 24 + 120, file_plot);
    const std::int32_t axes_kurv = plot_record_key(r).KURV;
    for (std::size_t i = 0; i < h.Axis.size(); ++i) h.Axis[i] = get_r4(&r[24 + 4 * i]);
    if (out_.old_layout) {
        if (axes_kurv > 0) need(5, 32, file_plot);
    } else {
        r = need(5, 24 + kPlotSetBytes, file_plot);
        std::copy_n(r.begin() + 24, kPlotSetBytes, h.PLOTSET.begin());
        r = need(5, 20 + 64 + 400, file_plot);
        std::memcpy(h.Note.data(), &r[20], 64);
        // Legends are 20-byte texts packed after the 64-byte note, so legend i starts at byte 84 +
        // 20 i.
        for (std::size_t i = 0; i < h.Legend.size(); ++i) std::memcpy(h.Legend[i].data(), &r[84 + 20 * i], 20);
        h.Lnote = blank_length(h.Note);
        const auto nleg = plot_record_key(r).KURV;
        if (nleg < 0 || nleg > kMaxLegends) code(5);
        h.NLEG = static_cast<std::int16_t>(nleg);
    }
    h.Symbol.fill(0);
    if (out_.old_layout) {
        r = need(5, 24 + 256, file_plot);
        for (std::size_t i = 0; i < 128; ++i) h.Symbol[i] = get_i16(&r[24 + 2 * i]);
        if (plot_record_key(r).KURV > 0) convert_old_symbols(h);
    } else {
        // The new layout carries the whole Symbol array; entries 128 + c hold each curve's legend
        // number, checked against 0..kMaxLegends for the ncurve curves in use.
        r = need(5, 24 + 384, file_plot);
        for (std::size_t i = 0; i < h.Symbol.size(); ++i) h.Symbol[i] = get_i16(&r[24 + 2 * i]);
        const auto ncurve = plot_record_key(r).KURV;
        if (ncurve < 0 || ncurve > kMaxCurves) code(5);
        h.Ncurve = static_cast<std::int16_t>(ncurve);
        // With no curves, the first 128 entries are cleared whatever the record held.
        if (ncurve == 0) std::fill_n(h.Symbol.begin(), 128, std::int16_t{0});
        for (std::int16_t c = 0; c < h.Ncurve; ++c) {
            const auto legend = h.Symbol[static_cast<std::size_t>(128 + c)];
            if (legend < 0 || legend > kMaxLegends) code(5);
        }
    }
    r = need(5, 20 + 256, file_plot);
    for (std::size_t i = 0; i < h.TICLAB.size(); ++i) std::memcpy(h.TICLAB[i].data(), &r[20 + 8 * i], 8);
    // The index is taken before push_back, so it names this header once pushed.
    if (out_.old_layout || axes_kurv == -1) {
        h.PLOTSET = o_.defaults;
        out_.recompute_axes.push_back(out_.plots.size());
    }
    put_i16(&h.PLOTSET[kPlotSetKeepflag], o_.append ? 0 : 1);
    out_.plots.push_back(h);
}

void Reader::group(const PlotRecordKey& key) {
    PXHEADER& h = plot(key.PLOT, 6);
    // The kind-6 record's X and Y values carry the group's place and size; values out of the
    // 2-byte range count as damage of kind 6.
    const auto place = cut16(key.XVALUE), size = cut16(key.YVALUE);
    if (!place || !size) code(6);
    const auto r1 = need(102, 20 + 64, key.PLOT, false);
    const auto r2 = need(103, 20 + 24, key.PLOT, false);
    const auto r3 = need(104, 20 + 64, key.PLOT, false);
    const auto type = cut16(plot_record_key(r3).XVALUE);
    if (!type) code(104);
    h.Npmini = {*place, *size};
    h.Nptype = *type;
    const auto k1 = plot_record_key(r1).KURV, k2 = plot_record_key(r2).KURV, k3 = plot_record_key(r3).KURV;
    // A positive type keeps the three texts raw in RGV entries 0-7, 8-9 and 10-17; otherwise they
    // replace the plot's labels and title where their counts are positive.
    if (h.Nptype > 0) {
        // The counts are cut to the width of the kept text.
        auto put_rgv = [&](std::size_t first, std::size_t elements, std::span<const std::uint8_t> t, std::int32_t k) {
            const auto width = 8 * elements;
            const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(k, 0, static_cast<std::int32_t>(width)));
            for (std::size_t e = 0; e < elements; ++e) h.RGV[first + e].fill(' ');
            std::memcpy(h.RGV[first].data(), t.data(), std::min(n, t.size()));
        };
        put_rgv(0, 8, r1.subspan(20, 64), k1);
        put_rgv(8, 2, r2.subspan(20, 24), k2);
        put_rgv(10, 8, r3.subspan(20, 64), k3);
        return;
    }
    if (k1 > 0) {
        take_text(h.Xlabel, r1.subspan(20, 64), k1);
        h.Lxlab = static_cast<std::int16_t>(std::min(k1, 64));
    }
    if (k2 > 0) {
        take_text(h.Ylabel, r2.subspan(20, 24), k2);
        h.Lylab = static_cast<std::int16_t>(std::min(k2, 24));
    }
    if (k3 > 0) {
        take_text(h.Title, r3.subspan(20, 64), k3);
        h.Ltitle = static_cast<std::int16_t>(std::min(k3, 64));
    }
}

void Reader::convert_old_symbols(PXHEADER& h) {
    const std::int16_t g = get_i16(&o_.defaults[kPencode5]);
    for (std::size_t i = 0; i < 64; ++i) {
        const std::int32_t s = h.Symbol[i], t = h.Symbol[64 + i];
        if (s == 0 && t == 0) continue;
        ++h.Ncurve;
        const std::int32_t word =
            t == 9999 ? s * 512 + 511 : s * 512 + (t / 100 - 1) * 32 + ((t % 100) / 10) * 8 + t % 10;
        h.Symbol[i] = static_cast<std::int16_t>(word);
        // Both bytes of the second half take the fifth Pencode of the default settings.
        h.Symbol[64 + i] = static_cast<std::int16_t>(g * 256 + g);
    }
}

void Reader::convert_old_point(PXPOINT& p) {
    const bool line = p.Linecode == 9;
    p.Dataflag = 1;
    if (line) {
        // An old line point whose symbol reads "AXIS" becomes kind 8; any other old line point
        // keeps kind 9.
        const bool cross = std::string_view(p.Psymb.data(), 4) == "AXIS";
        if (cross) p.Linecode = 8;
        PXHEADER& h = plot(p.Plotnum - o_.Maxplt, 1);
        Text<4> code{};
        std::memcpy(code.data(), cross ? ";30 " : ",10 ", 4);
        // Each converted line takes a new curve in its fixed slot: with Ncurve 2 the slot gets
        // 2*32+3 = 67, Ncurve becomes 3 and the symbol's last character becomes '3'; counts above
        // 15 give 16 and 'G'.
        if (h.Ncurve > 0) {
            const auto slot = static_cast<std::size_t>((cross ? kCrossSlot : kLineSlot) - 1);
            h.Symbol[slot] = static_cast<std::int16_t>(h.Ncurve * 32 + 3);
            h.Ncurve = std::min<std::int16_t>(static_cast<std::int16_t>(h.Ncurve + 1), 16);
            code[3] = kCurveDigits[static_cast<std::size_t>(h.Ncurve - 1)];
            h.Symbol[64 + slot] = static_cast<std::int16_t>(o_.pencode5 * 256 + o_.pencode5);
            h.Symbol[128 + slot] = 0;
        }
        p.Psymb = code;
    }
    // Only kinds 11 and -1 keep their tag, so every converted line point, kind 8 or 9, gets
    // "(UNUSED)".
    if (p.Linecode != 11 && p.Linecode != -1) std::memcpy(p.Ptag.data(), "(UNUSED)", 8);
}

void Reader::point(const PlotRecordKey& key, std::span<const std::uint8_t> r) {
    if (key.PLOT < 1 || key.PLOT > maxplt() - o_.Maxplt) code(1);
    PXPOINT p;
    p.Plotnum = static_cast<std::int16_t>(key.PLOT + o_.Maxplt);
    p.Dataflag = static_cast<std::int16_t>(key.KURV);
    p.Linecode = static_cast<std::int16_t>(key.KODE);
    p.Xval = key.XVALUE;
    p.Yval = key.YVALUE;
    std::memcpy(p.Psymb.data(), &r[20], 4);
    std::memcpy(p.Ptag.data(), &r[24], 8);
    if (out_.old_layout) convert_old_point(p);
    pending_.push_back(p);
    if (pending_.size() == kPlotPointBuffer) {
        out_.points.insert(out_.points.end(), pending_.begin(), pending_.end());
        pending_.clear();
    }
}

PlotFileRead Reader::run() {
    // The first record tells a plot file by its kind and format word; a
    // file of no plots holds the end record alone, and has no date.
    if (split_.records.empty() || !plot_file_first_record(split_.records[0].data)) {
        out_.outcome = PlotFileRead::Outcome::not_plot_file;
        return std::move(out_);
    }
    const auto& first = split_.records[0].data;
    // A file holding only the end record passes the first-record test but carries no format word
    // or date, so old_layout stays false and date and time stay as initialised.
    if (plot_record_key(first).KODE == 1) {
        const std::string_view word(reinterpret_cast<const char*>(&first[20]), 4);
        out_.old_layout = word == "$..$";
        std::memcpy(out_.date.data(), &first[12], 8);
        std::memcpy(out_.time.data(), &first[24], 8);
    }
    try {
        for (;;) {
            const auto r = next(1, 32);
            const auto key = plot_record_key(r);
            switch (key.KODE) {
                case 8:
                case 9:
                case 10:
                case 11:
                case -1:
                    point(key, r);
                    break;
                case 1:
                    new_plot(key);
                    break;
                case 6:
                    group(key);
                    break;
                // The end record is stored as the last point, plot 0 allowed, and the buffer is
                // flushed so the outcome stays ok.
                case kPlotEndKode: {
                    if (key.PLOT < 0 || key.PLOT > kMaxPlotNumber - o_.Maxplt) code(1);
                    PXPOINT end;
                    end.Plotnum = static_cast<std::int16_t>(key.PLOT + o_.Maxplt);
                    end.Dataflag = static_cast<std::int16_t>(key.KURV);
                    end.Linecode = kPlotEndKode;
                    end.Xval = key.XVALUE;
                    end.Yval = key.YVALUE;
                    std::memcpy(end.Psymb.data(), &r[20], 4);
                    std::memcpy(end.Ptag.data(), &r[24], 8);
                    pending_.push_back(end);
                    out_.points.insert(out_.points.end(), pending_.begin(), pending_.end());
                    return std::move(out_);
                }
                default:
                    // Any other kind is damage reported against kind 1.
                    code(1);
            }
        }
    } catch (const Damage& d) {
        out_.outcome = PlotFileRead::Outcome::damaged;
        out_.expected_kind = d.expected;
        out_.word = d.word;
        // Only the NPLOT < MAXPLT case brings its own text.
        out_.error = d.text.empty() ? plot_damage_text(d.expected, d.word, out_.record) : d.text;
    }
    return std::move(out_);
}

}  // namespace

std::string plot_damage_text(std::int32_t expected, std::string_view word, std::int32_t record) {
    char text[96];
    // Expected 5, word "END=" and record 12 give "ERROR    5: Unexpected END= on Plotfile at
    // record   12".
    std::snprintf(text, sizeof text, "ERROR%5d: Unexpected %.*s on Plotfile at record%5d", expected,
                  static_cast<int>(word.size()), word.data(), record);
    return text;
}

bool plot_file_first_record(std::span<const std::uint8_t> rec) {
    // Fewer than 32 bytes cannot hold the key and the format word.
    if (rec.size() < 32) return false;
    const PlotRecordKey key = plot_record_key(rec);
    if (key.KODE == kPlotEndKode) return true;
    const std::string_view word(reinterpret_cast<const char*>(&rec[20]), 4);
    return key.KODE == 1 && (word == "V2.0" || word == "$..$");
}

PlotFileRead read_plot_file(std::span<const std::uint8_t> file, const PlotFileReadOptions& options) {
    return Reader(file, options).run();
}

}  // namespace zolm
