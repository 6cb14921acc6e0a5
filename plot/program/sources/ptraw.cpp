#include "plot/program/sources/ptraw.h"

#include <algorithm>
#include <string>
#include <vector>

#include "flib/casedata/files/record_channel.h"
#include "platform/units/format.h"
#include "platform/units/iostat.h"
#include "plot/program/sources/ptrecords.h"
#include "plot/program/sources/ptscratch.h"
#include "sx/core/sxtext.h"

namespace zolm {

namespace {

enum class CaseRead { ok, bad, end };

// One free-format case of values.size() numbers: blanks and commas
// separate them, r*v repeats v r times, an empty item between two commas
// and the items after a "/" are missing. A number that does not convert
// spoils the case; the next case starts on the following line.
class FreeReader {
public:
    explicit FreeReader(cases::RecordChannel& c) : c_(c) {}

    CaseRead read(std::vector<float>& values) {
        std::size_t got = 0;
        bool bad = false, started = false;
        while (got < values.size()) {
            if (c_.read_line(line_) != units::IOS_OK) return CaseRead::end;
            started = true;
            bool slash = false;
            take_line(values, got, bad, slash);
            if (bad) return CaseRead::bad;
            if (slash) {
                while (got < values.size()) values[got++] = kChartMissing;
            }
        }
        return started ? CaseRead::ok : CaseRead::end;
    }

private:
    void take_line(std::vector<float>& values, std::size_t& got, bool& bad, bool& slash) {
        std::size_t i = 0;
        const std::size_t n = line_.size();
        bool after_comma = false;
        while (i < n && got < values.size()) {
            const char ch = line_[i];
            if (ch == ' ' || ch == '\t') {
                ++i;
                continue;
            }
            if (ch == ',') {
                if (after_comma) values[got++] = kChartMissing;
                after_comma = true;
                ++i;
                continue;
            }
            if (ch == '/') {
                slash = true;
                return;
            }
            std::size_t end = i;
            while (end < n && line_[end] != ' ' && line_[end] != '\t' && line_[end] != ',' && line_[end] != '/') ++end;
            std::string_view item(line_.data() + i, end - i);
            i = end;
            after_comma = false;
            std::int64_t repeat = 1;
            if (const auto star = item.find('*'); star != std::string_view::npos) {
                if (units::read_int_field(item.substr(0, star), repeat) || repeat < 1 || star == 0) {
                    bad = true;
                    return;
                }
                item.remove_prefix(star + 1);
            }
            float v = kChartMissing;
            if (!item.empty() && units::read_real_field(item, 0, 0, v)) {
                bad = true;
                return;
            }
            for (std::int64_t r = 0; r < repeat && got < values.size(); ++r) values[got++] = v;
        }
    }

    cases::RecordChannel& c_;
    std::string line_;
};

}  // namespace

kit::Status read_raw_source(kit::ByteSource& source, std::string_view format, std::int32_t nvar, std::int32_t& ncases) {
    const std::string fmt = trim_name(format);
    const bool free = fmt.empty() || fmt[0] == '*';
    units::Format compiled;
    if (!free) {
        std::string why;
        if (units::compile_format(fmt, compiled, nullptr, &why) != units::IOS_OK || !compiled.has_data)
            return kit::Status::failure("FORMAT cannot be used: " + (why.empty() ? fmt : why));
    }
    if (nvar < 1 || nvar > kMaxChartVariables)
        return kit::Status::failure("The number of variables must be 1 to " + std::to_string(kMaxChartVariables));

    ChartScratch out;
    if (kit::Status st = out.begin(nvar); !st) return kit::Status::failure(st.message);
    for (std::int32_t i = 1; i <= nvar; ++i) out.add_name("VAR" + std::to_string(i));

    cases::ByteChannel c(source, false);
    FreeReader free_reader(c);
    ChannelLines lines(c);
    std::vector<float> values(static_cast<std::size_t>(nvar));
    std::vector<units::InItem> items;
    for (float& v : values) items.emplace_back(&v);
    for (std::int32_t j = 0; j < ncases; ++j) {
        CaseRead r = CaseRead::end;
        if (free) {
            r = free_reader.read(values);
        } else {
            const std::int64_t before = c.where();
            const int st = units::format_read(compiled, items, lines);
            r = st == units::IOS_OK ? CaseRead::ok : st == units::IOS_END ? CaseRead::end : CaseRead::bad;
            if (r == CaseRead::bad && c.where() <= before) break;  // nothing more can be read
        }
        if (r == CaseRead::end) break;
        if (r == CaseRead::ok) out.add_case(values);
    }
    ncases = out.cases();
    return finish_source(out);
}

void GETRAW(std::string_view format, std::int32_t nvar, std::int32_t& ncases, bool& ok) {
    ok = false;
    auto src = open_data_file(trimmed(ptchar().Rawfile));
    if (!src) return;
    std::int32_t n = ncases;
    const kit::Status r = read_raw_source(*src, format, nvar, n);
    if (r.ok) ncases = n;
    if (!r.ok && !r.message.empty()) SXERR(r.message);
    ok = r.ok;
}

RawFormEntry check_raw_form(std::string_view vars, std::string_view cases, std::string_view format) {
    RawFormEntry e;
    const auto digits = [&](std::string_view field, std::int32_t& value, std::size_t& length) {
        const std::string t = trim_name(field.substr(0, std::min<std::size_t>(field.size(), 6)));
        length = t.size();
        for (char ch : t)
            if (ch < '0' || ch > '9') return false;
        ATOI(value, t, static_cast<std::int32_t>(length));
        return true;
    };
    std::size_t l1 = 0, l2 = 0;
    if (!digits(vars, e.nvar, l1) || !digits(cases, e.ncases, l2)) {
        e.message = "invalid values entered, please try again";
        return e;
    }
    e.format = trim_name(format);
    const std::size_t lf = e.format.size();
    if (lf > 2 && (e.format.front() != '(' || e.format.back() != ')')) {
        e.message = "FORMAT is not enclosed by ( )";
        return e;
    }
    if (l1 == 0 || l2 == 0 || lf == 0) e.message = "Raw Data File Information not complete, try again";
    return e;
}

void ATOI(std::int32_t& result, std::string_view text, std::int32_t length) {
    result = 0;
    for (std::int32_t i = 0; i < length && static_cast<std::size_t>(i) < text.size(); ++i) {
        const char ch = text[static_cast<std::size_t>(i)];
        if (ch == ' ') break;
        if (ch < '0' || ch > '9' || result > (0x7FFFFFFF - 9) / 10) break;
        result = result * 10 + (ch - '0');
    }
}

}  // namespace zolm
