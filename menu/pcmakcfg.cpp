#include "menu/pcmakcfg.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/pcconsole.h"
#include "platform/kit/files/rewrite.h"

namespace zolm {
namespace {

// A two-column integer (I2): asterisks when it does not fit.
std::string i2(int n) {
    if (n < -9 || n > 99) return "**";
    char buf[8];
    std::snprintf(buf, sizeof buf, "%2d", n);
    return buf;
}

}  // namespace

std::string pc_format_config(const kit::DateTime& when) {
    const PCSTUFF& s = pcstuff();
    const PCSTUFX& x = pcstufx();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d at %02d:%02d:%02d", when.month % 100, when.day % 100,
                  when.year % 100, when.hour % 100, when.minute % 100, when.second % 100);
    std::string out = "# ZOLM Configuration File created: " + std::string(stamp) + "\n";
    // Values are written without their trailing blanks; the reader pads.
    auto line = [&](std::string_view tag, const std::string& value) { out += std::string(tag) + value + "\n"; };
    auto unless_blank = [&](std::string_view tag, const std::string& value) {
        if (!value.empty()) line(tag, value);
    };
    // A path that is the current directory is the standard one: it is left
    // out, so that the file means the directory of each later run rather
    // than the one it was written from.
    const std::string home = trimmed(s.HOME);
    auto path = [&](std::string_view tag, const std::string& value) {
        if (value != home) unless_blank(tag, value);
    };
    unless_blank("SCRTYPE:", trimmed(s.SCRTYPE));
    path("SCRPATH:", trimmed(s.SCRPATH));
    unless_blank("INPTYPE:", trimmed(s.INPTYPE));
    path("INPPATH:", trimmed(s.INPPATH));
    unless_blank("OUTTYPE:", trimmed(s.OUTTYPE));
    path("OUTPATH:", trimmed(s.OUTPATH));
    unless_blank("PLTTYPE:", trimmed(s.PLTTYPE));
    path("PLTPATH:", trimmed(s.PLTPATH));
    line("PRINTER:", trimmed(s.PRINTER));
    unless_blank("DATTYPE:", trimmed(x.DATTYPE));
    path("DATPATH:", trimmed(x.DATPATH));
    line("COLORS :", trimmed(s.COLORS));
    line("EDITINI:", trimmed(s.EDITINI));
    line("PLOTINI:", trimmed(s.PLOTINI));
    static constexpr std::array<std::string_view, 8> kLabels = {"Input ", "Output", "Rmode ", "Vmode ",
                                                                "Omode ", "Unused", "Unused", "Unused"};
    std::string setrun;
    for (std::size_t i = 0; i < 8; ++i) setrun += i2(s.SETRUN[i]) + std::string(kLabels[i]);
    line("SETRUN :", setrun);
    return out;
}

kit::Status pc_write_config() { return kit::rewrite_file(trimmed(pcstuff().CFGFILE), pc_format_config(kit::now())); }

void PCMAKCFG(std::int32_t /*unit*/, bool& error, std::string* reason) {
    const bool debug = pcunits().ndebug() > 2;
    if (debug) console_line("PCMAKCFG creating " + trimmed(pcstuff().CFGFILE));
    const kit::Status st = pc_write_config();
    error = !st.ok;
    if (reason != nullptr) {
        const std::size_t at = st.message.rfind(": ");
        *reason = at == std::string::npos ? st.message : st.message.substr(at + 2);
    }
    if (debug) console_line(std::string("PCMAKCFG exiting.  QERROR =") + (error ? " T" : " F"));
}

}  // namespace zolm
