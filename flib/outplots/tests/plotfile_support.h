// Plot work files in memory and a plot file collected record by record,
// with small headers and points to fill them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "flib/outplots/plotfile_batch.h"
#include "flib/outplots/plotfile_codec.h"

namespace zolm::test {

// A fixed-width field filled with blanks: text longer than N is cut, and nothing marks where the
// text ends.
template <std::size_t N>
inline Text<N> text(std::string_view s) {
    Text<N> t;
    t.fill(' ');
    std::memcpy(t.data(), s.data(), std::min(N, s.size()));
    return t;
}

// Lower-case two-digit bytes separated by single spaces, as the layout tests spell them. buf holds
// a space, two digits and the terminator.
inline std::string hex(std::span<const std::uint8_t> b) {
    std::string out;
    char buf[4];
    for (auto c : b) {
        std::snprintf(buf, sizeof buf, "%s%02x", out.empty() ? "" : " ", c);
        out += buf;
    }
    return out;
}

// Npdata is the 1-based work-file record of the plot's first point. Ltitle is the title's length,
// and both label lengths are 6, the length of "X axis" and "Y axis". Axis[i] is i / 2.
inline PXHEADER header(std::int16_t nplot, std::int32_t npdata, std::string_view title) {
    PXHEADER h;
    h.Title = text<64>(title);
    h.Xlabel = text<64>("X axis");
    h.Ylabel = text<24>("Y axis");
    for (auto& t : h.TICLAB) t = text<8>("");
    for (auto& t : h.RGV) t = text<8>("");
    h.Note = text<64>("");
    for (auto& t : h.Legend) t = text<20>("");
    for (std::size_t i = 0; i < h.Axis.size(); ++i) h.Axis[i] = static_cast<float>(i) * 0.5f;
    h.Npdata = npdata;
    h.PLOTSET[kPlotSetKeepflag] = 2;
    h.Symbol[0] = 0x0123;
    h.Nplot = nplot;
    h.Ltitle = static_cast<std::int16_t>(title.size());
    h.Lxlab = 6;
    h.Lylab = 6;
    h.Ncurve = 1;
    return h;
}

// Only code 11 gets the tag "tag"; every other point gets a blank tag.
inline PXPOINT point(std::int16_t plot, std::int16_t code, float x, float y) {
    PXPOINT p;
    p.Plotnum = plot;
    p.Dataflag = 1;
    p.Linecode = code;
    p.Xval = x;
    p.Yval = y;
    p.Psymb = text<4>("A011");
    p.Ptag = text<8>(code == 11 ? "tag" : "");
    return p;
}

// Work files in memory and a plot file collected record by record.
struct Keep {
    std::vector<PXHEADER> headers;
    std::vector<PXPOINT> points;
    // Each record as the writer passed it, before framing; file holds the same records framed.
    std::vector<PlotRecordBytes> records;
    std::vector<std::uint8_t> file;
    PlotStamp stamp{text<8>("12/13/26"), text<8>("06:01:02")};
    // At -1 writing never fails; otherwise each write is refused once that many records are
    // stored.
    int fail_after = -1;

    // The point callback reads 1-based work-file records and returns false outside
    // 1..points.size(). base is passed to the writer unchanged; in
    // PointsFollowWorkFileOrderAndSkipOtherPlots a base of 5 numbers the two added plots 6 and 7.
    PlotBatchWriter writer(std::int32_t base = 0) {
        return PlotBatchWriter(
            base, stamp,
            [this](std::int32_t rec, PXPOINT& p) {
                if (rec < 1 || rec > static_cast<std::int32_t>(points.size())) return false;
                p = points[static_cast<std::size_t>(rec - 1)];
                return true;
            },
            [this](std::span<const std::uint8_t> r, bool open_marker) {
                if (fail_after >= 0 && static_cast<int>(records.size()) >= fail_after) return false;
                records.emplace_back(r.begin(), r.end());
                frame_plot_record(file, r, open_marker);
                return true;
            });
    }
    // Every plot with three points each, its points in their own block.
    void plots(int n) {
        // Npdata is taken before the plot's points are pushed, so plot i's points are records 3i-2
        // through 3i: codes 10, 11 and the closing -1.
        for (int i = 1; i <= n; ++i) {
            headers.push_back(header(static_cast<std::int16_t>(i), static_cast<std::int32_t>(points.size()) + 1,
                                     "Plot " + std::to_string(i)));
            const auto p = static_cast<std::int16_t>(i);
            points.push_back(point(p, 10, 1.0f * i, 2.0f));
            points.push_back(point(p, 11, 3.0f, 4.5f * i));
            points.push_back(point(p, -1, 0, 0));
        }
    }
    void write_all() {
        auto w = writer();
        // Group records are asked for only when Nptype is positive.
        for (const auto& h : headers) ASSERT_TRUE(w.add(h, h.Nptype > 0));
        ASSERT_TRUE(w.finish());
    }
    // One "PLOT:KODE" string per written record, in write order.
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& r : records) {
            const auto k = plot_record_key(r);
            out.push_back(std::to_string(k.PLOT) + ":" + std::to_string(k.KODE));
        }
        return out;
    }
};

}  // namespace zolm::test
