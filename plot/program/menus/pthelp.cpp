#include "plot/program/menus/pthelp.h"

#include <cstdio>

#include "plot/program/menus/ptmenu.h"

namespace zolm {

namespace {

std::string menu_word(const std::string& text) { return text.substr(0, text.find(' ')); }

// The dialogs' topics, each key with the sub-keys of its fields.
struct DialogTopics {
    const char* key;
    std::vector<const char*> subkeys;
};

const std::vector<DialogTopics>& dialog_topics() {
    static const std::vector<DialogTopics> topics{
        {pthelp::kOpenType, {"*"}},
        {pthelp::kRawForm, {"VARIABLE", "CASE", "FORMAT"}},
        {pthelp::kChartVars, {"*"}},
        {pthelp::kBarChart, {"ORIENT", "LAYOUT", "VARIABLE", "GROUPVAR"}},
        {pthelp::kHistogram, {"VARIABLE", "INTERVAL", "OVERLAY"}},
        {pthelp::kErrorBar, {"GROUPING", "VARIABLE", "GROUPVAR"}},
        // The plot editor's dialogs, by their fields' help words.
        {"EDAXIS", {"RANGE", "TICLABEL"}},
        {"EDTITLE", {"TITLE", "TITLOC", "XLABEL", "YLABEL", "NOTE"}},
        {"EDSIZE", {"HEIGHT", "COLOR", "AXOFFSET", "AXLENGTH", "TKOFFSET", "FONT", "XFACTOR"}},
        {"EDSYMB", {"ZOLMCHAR", "LEGEND", "CURVE", "SYMBTYP", "SYMBCOL", "LINETYP", "LINECOL"}},
        {"MATRIX", {"PPROW", "PPCOL"}},
        {"SORT", {"DETAIL"}},
        // The hardware set-up's menus and its question for the print device.
        {"LOADGG", {"DRIVER", "MAKER", "MODEL", "PORT", "HCDEVIC"}},
    };
    return topics;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> plot_program_help_topics() {
    std::vector<std::pair<std::string, std::string>> out{{"OVERVIEW", "*"}, {"RULES", "MENU1"}};
    const PXMENUS& menus = pxmenus();
    // The Help menu names each bar menu; every item of a bar menu has a
    // topic under the menu's name and its function number.
    for (int m = 2; m <= kBarMenus; ++m) {
        const std::string name = menu_word(menus.text[static_cast<std::size_t>(m + 2)]);
        out.emplace_back(name, "*");
        for (int i = menus.first[static_cast<std::size_t>(m)]; i < menus.first[static_cast<std::size_t>(m + 1)]; ++i) {
            const int f = menus.function[static_cast<std::size_t>(i)];
            if (f < 0) continue;
            char sub[8];
            std::snprintf(sub, sizeof sub, "PX%02d", f % 100);
            out.emplace_back(name, sub);
        }
    }
    for (const DialogTopics& d : dialog_topics())
        for (const char* sub : d.subkeys) out.emplace_back(d.key, sub);
    return out;
}

}  // namespace zolm
