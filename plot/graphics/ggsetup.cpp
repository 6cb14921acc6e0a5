// The data side of the hardware set-up.
#include "plot/graphics/ggsetup.h"
#include "platform/kit/base/trim.h"

#include <algorithm>

#include "platform/gkit/driver.h"
#include "platform/kit/files/rewrite.h"
#include "platform/units/format.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggrecords.h"

namespace zolm {

namespace {

// One record for a format read.
class OneRecord : public units::RecordSource {
public:
    explicit OneRecord(std::string_view r) : record_(r) {}
    int next(std::string_view& record) override {
        if (done_) return -1;
        done_ = true;
        record = record_;
        return 0;
    }

private:
    std::string_view record_;
    bool done_ = false;
};

}  // namespace

char gg_read_index(std::span<const std::string> records, std::string_view code8, std::string_view code3,
                   DriverPatch& patch) {
    patch = DriverPatch{};
    std::string code(code8.substr(0, 8));
    code.resize(8, ' ');
    std::size_t at = 0;
    while (at < records.size() && records[at].compare(0, 8, code) != 0) ++at;
    if (at == records.size()) return 'G';
    const std::string& header = records[at];
    std::array<std::int64_t, 7> fields{};
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (units::read_int_field(std::string_view(header).substr(8 + 3 * k, 3), fields[k]) != 0) return 'H';
    }
    if (fields[0] < 0 || fields[0] > 6) return 'H';
    std::string format = header.substr(29);
    format.resize(kit::trim_right(format).size());
    units::Format compiled;
    if (units::compile_format(format, compiled) != 0) return 'H';
    const auto n = static_cast<std::size_t>(fields[0]);
    std::size_t v = at + 1;
    while (v < records.size() && records[v].compare(0, 3, std::string(code3.substr(0, 3))) != 0) ++v;
    if (v == records.size()) return 'I';
    std::vector<std::int32_t> values(n, 0);
    std::vector<units::InItem> items;
    for (auto& x : values) items.push_back(&x);
    OneRecord source(records[v]);
    const int r = units::format_read(compiled, items, source);
    if (r < 0) return 'K';
    if (r > 0) return 'L';
    for (std::size_t j = 0; j < n; ++j) {
        if (fields[j + 1] < 0) return 'H';
        patch.offsets.push_back(static_cast<int>(fields[j + 1]));
        patch.values.push_back(values[j]);
    }
    return 0;
}

char gg_make_driver_file(std::span<const std::uint8_t> library, const DriverModel& model, const DriverPatch* patch,
                         const std::string& dir, std::string& fileName) {
    std::vector<std::uint8_t> image;
    if (const char e = gg_extract_driver(library, model.code8, image); e != 0) return e;
    std::string code = model.code8.substr(0, 8);
    code.resize(kit::trim_right(code).size());
    if (model.code3 != "000") {
        if (patch == nullptr || patch->offsets.size() != patch->values.size() || patch->offsets.size() > 6) {
            return 'G';
        }
        for (std::size_t j = 0; j < patch->offsets.size(); ++j) {
            const std::size_t at = 2 * static_cast<std::size_t>(patch->offsets[j]);
            if (patch->offsets[j] < 0 || at + 1 >= image.size()) return 'G';
            image[at] = static_cast<std::uint8_t>(patch->values[j] & 0xff);
            image[at + 1] = static_cast<std::uint8_t>((patch->values[j] >> 8) & 0xff);
        }
        // The model code goes into the name so the adapted model has a file of its own.
        const std::size_t pos = std::min<std::size_t>(code.size() + 1, 6) - 1;
        code = code.substr(0, pos) + model.code3.substr(0, 3);
    }
    // The pen table of the device's kind after the record, for its number
    // of pens once adapted: a plotter's colours go to the pens of their
    // inks on paper.
    const auto pens =
        gkit::ColourTable(image[10] | image[11] << 8, static_cast<std::int16_t>(image[16] | image[17] << 8));
    image.insert(image.end(), pens.begin(), pens.end());
    fileName = dir + code + ".DRV";
    const std::span<const std::byte> bytes = std::as_bytes(std::span(image));
    return kit::rewrite_file(fileName, bytes, kit::FileKind::configuration).ok ? 0 : 'E';
}

int gg_choose_hardcopy(bool plotter, bool printer, const std::function<int()>& ask) {
    int hardcopy = plotter ? 2 : 0;
    if (printer) {
        if (hardcopy == 0) return 3;
        const int chosen = ask();
        return chosen == 2 || chosen == 3 ? chosen : -1;
    }
    return hardcopy;
}

void gg_reset_sizes() {
    GGSTATE& g = ggstate();
    GGSIZES& s = ggsizes();
    // The sizes are the screen page's, whichever print device is chosen:
    // the screen never changes with the print device, and a hardcopy page
    // smaller than the screen's gets the picture drawn smaller, whole.
    const float page[2] = {kScreenPageWidth, kScreenPageHeight};
    const float r = g.GGres[0] == 0 ? 1.0f : g.GGres[1] / g.GGres[0];
    const int pens = ggkit().Geodev().GdWord(9);
    s.Xfactor = 0.8f;
    for (int k = 1; k <= 5; ++k) {
        s.hchar(k) = page[1] / 43;
        // The configuration's screen colours stay as they are (a new print
        // device never repaints the screen's plots); a colour the screen
        // does not have, or none yet, becomes the screen's usual one.
        if (s.pencode(k) < 1 || s.pencode(k) > pens - 1)
            s.pencode(k) = static_cast<std::int16_t>(std::clamp(pens - 1, 0, 14));
        s.Hunits[static_cast<std::size_t>(k - 1)] = 0;
    }
    s.hchar(1) *= 0.5f;
    s.Vspace = s.hchar(4) * 0.5f;
    s.Titloc = 1;
    s.axsiz(3, 2) = s.hchar(5);
    s.axsiz(1, 2) = s.hchar(1) + s.hchar(2) + s.hchar(3) + 3 * s.Vspace;
    s.axsiz(2, 2) = 0.99f * page[1] - 2 * s.axsiz(3, 2) - s.axsiz(1, 2) - s.hchar(4) - s.hchar(1) - 3 * s.Vspace;
    s.axsiz(3, 1) = s.axsiz(3, 2) * r;
    s.axsiz(1, 1) = (7 * s.hchar(2) + s.hchar(1)) * r;
    s.axsiz(2, 1) = 0.99f * page[0] - 2 * s.axsiz(3, 1) - s.axsiz(1, 1) - s.hchar(1) * r;
    s.AXunits.fill(0);
    s.Sizeflag = 2;
    // Settings never set before hold no font; the configuration file only
    // takes a known one, so they get the font in use (else the bitmap font).
    const auto known = [](std::int16_t id) {
        const Text<2> c = font_code(id);
        return gg_known_font(std::string(c.begin(), c.end()));
    };
    if (!known(s.FontID)) s.FontID = known(g.FontID) ? g.FontID : font_id({'B', 'M'});
}

}  // namespace zolm
