// MXPGMLST: the program list of the RUN item, the editor's "Run Analysis"
// and its program help.
#include <algorithm>
#include <array>

#include "flib/runtime/base/pcstuff.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/programs/mxprograms.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {
namespace {

// Matches the catalog's 45 programs.
constexpr int kCapacity = 45;
// Item texts are this wide, so that the framed list is 70 columns wide.
constexpr std::size_t kLineWidth = 66;

// The code, two blanks, then the description; the chosen code is later read back from the first
// two characters.
std::string program_line(const CatalogEntry& e) { return std::string(e.code) + "  " + std::string(e.description); }

// Compares the entry's first two characters with code and returns the first match; the entry's
// third character is the group digit.
const InstalledEntry* first_installed(std::span<const InstalledEntry> installed, std::string_view code) {
    for (const InstalledEntry& t : installed)
        if (std::string_view(t.data(), 2) == code) return &t;
    return nullptr;
}

}  // namespace

// The list holds heading lines, then the installed programs in catalog order, each with its group.
// In mode 2 it adds the programs that are not installed, with group 0. highlight is the 1-based
// line of the given code, if that code is installed.
ProgramList build_program_list(std::span<const InstalledEntry> installed, int mode, std::string_view code) {
    ProgramList list;
    auto add = [&](std::string line, int group) {
        list.lines.push_back(std::move(line));
        list.groups.push_back(group);
    };
    if (installed.empty()) {
        add(" No ZOLM Programs Currently Loaded", 0);
    } else {
        add(" ZOLM Programs Currently Loaded", 0);
        add("", 0);
    }
    for (const CatalogEntry& e : program_catalog()) {
        const InstalledEntry* t = first_installed(installed, e.code);
        if (t == nullptr) continue;
        if (e.code == code) list.highlight = static_cast<int>(list.lines.size()) + 1;
        // The group is the digit character minus '0', e.g. '3' gives 3.
        add(program_line(e), (*t)[2] - '0');
    }
    // The test counts installed entries against catalog entries, so the "not loaded" part appears
    // only when there are fewer entries than programs.
    if (mode == 2 && installed.size() < program_catalog().size()) {
        add("_", 0);
        add(" ZOLM Programs NOT Currently Loaded", 0);
        add("_", 0);
        for (const CatalogEntry& e : program_catalog())
            if (first_installed(installed, e.code) == nullptr) add(program_line(e), 0);
    }
    return list;
}

void MXPGMLST(std::string& code, std::int16_t& group, std::int16_t mode, std::string_view title, std::int16_t& status) {
    std::array<InstalledEntry, kCapacity> table{};
    std::int16_t count = 0;
    MXONLINE(table, kCapacity, count);
    auto cancel = [&] {
        status = 1;
        code = "  ";
        group = 0;
    };
    // A failed scan (count -1) ends as cancel: status 1, blank code and group 0.
    if (count < 0) return cancel();
    const std::span<const InstalledEntry> installed(table.data(), static_cast<std::size_t>(count));
    if (count == 0 && mode == 3) {
        group = 0;
        status = 2;
        return;
    }
    const std::string given(sx_trim(code));
    // Modes 0 and 1 check the given code without a menu. An installed code gets its group, a
    // catalog code that is not installed gets group 0, and both give status 2.
    if (mode <= 1) {
        if (const InstalledEntry* t = first_installed(installed, given)) {
            group = static_cast<std::int16_t>((*t)[2] - '0');
            status = 2;
        } else if (is_catalog_code(given)) {
            group = 0;
            status = 2;
        } else {
            SXERR("Invalid Program Name: " + given);
            cancel();
        }
        return;
    }

    const ProgramList list = build_program_list(installed, mode, given);
    // The title heads the list as its first, centred line.
    std::vector<std::string> items;
    // Item 1 is the title, so list line i is item i + 2; this is why current - 2 indexes list.
    items.push_back(" " + std::string(sx_trim(title)));
    for (const std::string& l : list.lines) {
        std::string t = l;
        // Lines are padded to 66 columns so that every item has the same width; longer lines keep
        // their length.
        t.resize(std::max(kLineWidth, t.size()), ' ');
        items.push_back(std::move(t));
    }
    const SXSCREEN& s = sxscreen();
    int bottom = 24;
    // In editor context 2 the list ends on the window's last row, clamped to 4..24, and reaches up
    // to 22 rows above it: with ULrow 1 and Maxrow 22, bottom is 22, top is 0 and there are 21
    // rows.
    if (s.Jcontext == 2) bottom = std::clamp(s.ULrow + s.Maxrow - 1, 4, 24);
    const int top = s.Jcontext == 2 ? std::max(0, bottom - 22) : std::clamp(s.ULrow + 1, 0, 20);
    const int nrows = std::max(1, bottom - top - 1);
    const int n = static_cast<int>(items.size());
    const std::vector<int> hot(items.size(), 1), keys(items.size(), -1);
    const std::array<int, 1> passthrough{-1};
    // The +1 allows for the title item.
    int current = list.highlight + 1;
    for (;;) {
        int function = 0, key = 0;
        WXTMENU(items, n, hot, keys, false, false, bottom - nrows, 6, nrows, 1, s.attr(kMenu), passthrough, 1, current,
                function, key);
        if (function == fn::kEscape) return cancel();
        if (QISHELP(function)) {
            // The overview of the highlighted line's program, then the
            // list again as it was.
            const std::size_t line = static_cast<std::size_t>(current - 2);
            if (current >= 2 && line < list.lines.size()) {
                kit::ScreenImage image{};
                sx_kit().save(image);
                PCSTUFF& pc = pcstuff();
                const auto running = pc.PGMID;
                // PGMID is set to the line's code only for the help call and is put back
                // afterwards, so the running program is unchanged.
                put_text(pc.PGMID, list.lines[line].substr(0, 2));
                SXHELP(1, "GEN", "*");
                pc.PGMID = running;
                SXREDRAW(image);
            }
            continue;
        }
        // The list's first and last programs; the menu moves off the
        // headings when it is drawn again.
        if (function == fn::kCtrlHome || function == fn::kCtrlPgUp) current = 1;
        if (function == fn::kCtrlEnd || function == fn::kCtrlPgDn) current = n;
        if (function != fn::kEnter) continue;
        const std::size_t line = static_cast<std::size_t>(current - 2);  // index into list
        // ENTER on the title is ignored and the menu runs again.
        if (current < 2 || line >= list.lines.size()) continue;
        code = list.lines[line].substr(0, 2);
        group = static_cast<std::int16_t>(list.groups[line]);
        status = 2;
        return;
    }
}

}  // namespace zolm
