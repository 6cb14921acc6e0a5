/*
 * Builds and parses the plot file's byte records. Every record starts with a 20-byte key (PLOT,
 * KURV and KODE as 32-bit integers, then X and Y as reals) written by RecordBuilder. Fields are
 * then appended in order. Records are framed with the units leading and trailing markers.
 * split_plot_records reverses this, checking each record's markers before keeping its data.
 */
#include "flib/outplots/plotfile_codec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "platform/units/framing.h"

namespace zolm {

using namespace pxbytes;

namespace {

// A record under construction: the key, then fields appended in order.
struct RecordBuilder {
    PlotRecordBytes bytes;
    RecordBuilder(std::int32_t plot, std::int32_t kurv, std::int32_t kode, float x = 0, float y = 0)
        : bytes(kPlotKeyBytes) {
        put_i32(&bytes[0], plot);
        put_i32(&bytes[4], kurv);
        put_i32(&bytes[8], kode);
        put_r4(&bytes[12], x);
        put_r4(&bytes[16], y);
    }
    RecordBuilder& chars(std::string_view s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    template <std::size_t N>
    RecordBuilder& text(const Text<N>& t) {
        // All N characters are written, trailing blanks included.
        return chars(std::string_view(t.data(), N));
    }
    RecordBuilder& raw(std::span<const std::uint8_t> b) {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    RecordBuilder& i16(std::int16_t v) {
        std::array<std::uint8_t, 2> b{};
        put_i16(b.data(), v);
        return raw(b);
    }
    RecordBuilder& r4(float v) {
        std::array<std::uint8_t, 4> b{};
        put_r4(b.data(), v);
        return raw(b);
    }
};

// Consecutive RGV elements as one text.
std::string_view rgv_text(const PXHEADER& h, std::size_t first, std::size_t count) {
    // Each RGV element gives 8 characters, so the text is 8*count characters long from element
    // `first`.
    return {h.RGV[first].data(), 8 * count};
}

}  // namespace

std::int32_t plot_text_length(std::span<const char> text) {
    std::size_t n = text.size();
    while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= 32) --n;
    return static_cast<std::int32_t>(n);
}

std::vector<PlotRecord> plot_descriptive_records(const PXHEADER& h, std::int32_t plot, const PlotStamp& stamp,
                                                 bool group) {
    std::vector<PlotRecord> out;
    // Record 1: the date takes the place of the X and Y values.
    RecordBuilder first(plot, plot, 1);
    // X and Y are dropped, so the date, "V2.0" and the time follow KODE: 12+8+4+8 = 32 bytes.
    first.bytes.resize(12);
    first.text(stamp.date).chars("V2.0").text(stamp.time);
    out.push_back({std::move(first.bytes)});
    // For the label and title records, KURV carries the used length of the text.
    out.push_back({RecordBuilder(plot, h.Lxlab, 2).text(h.Xlabel).bytes});
    out.push_back({RecordBuilder(plot, h.Lylab, 3).text(h.Ylabel).bytes});
    out.push_back({RecordBuilder(plot, h.Ltitle, 4).text(h.Title).bytes});
    // The five records of kind 5 are told apart by their leading tag or by KURV.
    RecordBuilder axis(plot, 0, 5);
    axis.chars("AXIS");
    for (float v : h.Axis) axis.r4(v);
    out.push_back({std::move(axis.bytes)});
    auto settings = h.PLOTSET;
    // Keepflag is set on a copy; the header's settings are left as they are.
    put_i16(&settings[kPlotSetKeepflag], 1);
    out.push_back({RecordBuilder(plot, plot, 5).chars("PXCB").raw(settings).bytes});
    RecordBuilder legend(plot, h.NLEG, 5);
    legend.text(h.Note);
    for (const auto& t : h.Legend) legend.text(t);
    out.push_back({std::move(legend.bytes)});
    RecordBuilder symbols(plot, h.Ncurve, 5);
    symbols.chars("SYMB");
    for (auto v : h.Symbol) symbols.i16(v);
    out.push_back({std::move(symbols.bytes)});
    RecordBuilder ticks(plot, plot, 5);
    for (const auto& t : h.TICLAB) ticks.text(t);
    out.push_back({std::move(ticks.bytes)});
    if (!group) return out;
    // The group place and the group size go into X and Y as reals.
    out.push_back({RecordBuilder(plot, plot, 6, h.Npmini[0], h.Npmini[1]).chars("%%%%%%%%%%%%").bytes});
    const auto type = static_cast<float>(h.Nptype);
    // Elements 0 to 7 (64 characters), 8 to 9 (16) and 10 to 17 (64).
    const std::string_view rx = rgv_text(h, 0, 8), ry = rgv_text(h, 8, 2), rt = rgv_text(h, 10, 8);
    out.push_back({RecordBuilder(plot, plot_text_length(rx), 2, type, type).chars(rx).bytes, true});
    // KURV counts only the two RGV elements, not the "RGVFILL " after them.
    out.push_back({RecordBuilder(plot, plot_text_length(ry), 3, type, type).chars(ry).chars("RGVFILL ").bytes, true});
    out.push_back({RecordBuilder(plot, plot_text_length(rt), 4, type, type).chars(rt).bytes, true});
    return out;
}

PlotRecordBytes plot_point_record(const PXPOINT& p, std::int32_t plot) {
    // Other points keep their Dataflag in KURV.
    const std::int32_t kurv = p.Linecode == -1 ? plot : p.Dataflag;
    return RecordBuilder(plot, kurv, p.Linecode, p.Xval, p.Yval).text(p.Psymb).text(p.Ptag).bytes;
}

PlotRecordBytes plot_end_record(std::int32_t last) {
    // PLOT and KURV are both `last`, and KODE, X and Y are all 9999.
    return RecordBuilder(last, last, kPlotEndKode, 9999.0f, 9999.0f).chars("$EOF$EOF$EOF").bytes;
}

void frame_plot_record(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> record, bool open_marker) {
    std::array<std::uint8_t, 4> lead{}, trail{};
    // The trailing marker's size depends on the leading marker's size n.
    const int n = units::put_leading_marker(record.size(), open_marker, lead);
    const int m = units::put_trailing_marker(record.size(), n, trail);
    out.insert(out.end(), lead.begin(), lead.begin() + n);
    out.insert(out.end(), record.begin(), record.end());
    out.insert(out.end(), trail.begin(), trail.begin() + m);
}

PlotRecordKey plot_record_key(std::span<const std::uint8_t> record) {
    PlotRecordKey k;
    // A record shorter than the key gives an all-zero key.
    if (record.size() < kPlotKeyBytes) return k;
    k.PLOT = get_i32(&record[0]);
    k.KURV = get_i32(&record[4]);
    k.KODE = get_i32(&record[8]);
    k.XVALUE = get_r4(&record[12]);
    k.YVALUE = get_r4(&record[16]);
    return k;
}

PlotFileRecords split_plot_records(std::span<const std::uint8_t> file) {
    PlotFileRecords out;
    std::size_t at = 0;
    auto fail = [&](std::string text) {
        out.error = std::move(text);
        out.error_offset = at;
        return out;
    };
    while (at < file.size()) {
        std::uint64_t length = 0;
        const int n = units::get_leading_marker(file.subspan(at), length);
        const std::size_t left = file.size() - at;
        // n 0 means no leading marker could be read; comparing the length with left-n avoids
        // overflowing at+n+length.
        if (n == 0 || length > left - static_cast<std::size_t>(n)) return fail("record runs past the end of the file");
        const std::size_t data = at + static_cast<std::size_t>(n);
        const std::size_t end = data + static_cast<std::size_t>(length);
        std::array<std::uint8_t, 4> want{};
        // The expected trailing marker is rebuilt from the length and n, then compared byte for
        // byte.
        const int m = units::put_trailing_marker(length, n, want);
        if (file.size() - end < static_cast<std::size_t>(m) ||
            !std::equal(want.begin(), want.begin() + m, file.begin() + static_cast<std::ptrdiff_t>(end)))
            return fail("record markers do not match");
        // This check comes after the marker checks, so a short record is reported at its own
        // leading marker.
        if (length < kPlotKeyBytes) return fail("record too short");
        out.records.push_back({at, PlotRecordBytes(file.begin() + static_cast<std::ptrdiff_t>(data),
                                                   file.begin() + static_cast<std::ptrdiff_t>(end))});
        // Records split before an error stay in out.records.
        at = end + static_cast<std::size_t>(m);
    }
    return out;
}

}  // namespace zolm
