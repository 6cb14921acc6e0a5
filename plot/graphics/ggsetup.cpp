// The data side of the hardware set-up.
#include "plot/graphics/ggsetup.h"

#include <algorithm>

#include "platform/gkit/driver.h"
#include "platform/kit/rewrite.h"
#include "plot/graphics/ggrecords.h"

namespace zolm {

char gg_make_driver_file(std::span<const std::uint8_t> library, const DriverModel& model, const DriverPatch* patch,
                         const std::string& dir, std::string& fileName) {
    std::vector<std::uint8_t> image;
    if (const char e = gg_extract_driver(library, model.code8, image); e != 0) return e;
    std::string code = model.code8.substr(0, 8);
    while (!code.empty() && code.back() == ' ') code.pop_back();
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
    const int pens = std::max(1, image[16] | (image[17] << 8));  // word 9
    for (int i = 0; i < 256; ++i) image.push_back(static_cast<std::uint8_t>(std::min(i, pens - 1)));
    fileName = dir + code + ".DRV";
    const std::span<const std::byte> bytes = std::as_bytes(std::span(image));
    return kit::rewrite_file(fileName, bytes).ok ? 0 : 'E';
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
    if (g.HCsize[0] == 0) g.HCsize[0] = 10.0f;
    if (g.HCsize[1] == 0) g.HCsize[1] = 8.0f;
    const float r = g.GGres[0] == 0 ? 1.0f : g.GGres[1] / g.GGres[0];
    const int pens = ggkit().Geodev().GdWord(9);
    s.Xfactor = 0.8f;
    for (int k = 1; k <= 5; ++k) {
        s.hchar(k) = g.HCsize[1] / 43;
        s.pencode(k) = static_cast<std::int16_t>(std::clamp(pens - 1, 0, 14));
        s.Hunits[static_cast<std::size_t>(k - 1)] = 0;
    }
    s.hchar(1) *= 0.5f;
    s.Vspace = s.hchar(4) * 0.5f;
    s.Titloc = 1;
    s.axsiz(3, 2) = s.hchar(5);
    s.axsiz(1, 2) = s.hchar(1) + s.hchar(2) + s.hchar(3) + 3 * s.Vspace;
    s.axsiz(2, 2) = 0.99f * g.HCsize[1] - 2 * s.axsiz(3, 2) - s.axsiz(1, 2) - s.hchar(4) - s.hchar(1) - 3 * s.Vspace;
    s.axsiz(3, 1) = s.axsiz(3, 2) * r;
    s.axsiz(1, 1) = (7 * s.hchar(2) + s.hchar(1)) * r;
    s.axsiz(2, 1) = 0.99f * g.HCsize[0] - 2 * s.axsiz(3, 1) - s.axsiz(1, 1) - s.hchar(1) * r;
    s.AXunits.fill(0);
    s.Sizeflag = 2;
}

}  // namespace zolm
