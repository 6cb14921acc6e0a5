/*
 * Provides the option forms of the error-bar, bar and histogram charts. OptionForm draws a framed
 * window of labelled button rows and runs the current row's buttons until Enter or Escape. It
 * moves between rows on the moving keys, can open a variable list over itself, and restores the
 * screen it found when destroyed. Each PXSET function loops: run the form, then act on the row
 * where Enter was pressed (open a list, ask for a number or check the selection). It then either
 * accepts or passes the key to handle so the cursor moves on. On acceptance the chosen buttons go
 * into PTOPTS and the chart is drawn; Escape returns false with nothing drawn.
 */
#include "plot/program/menus/pxsetopt.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flib/runtime/base/records.h"
#include "plot/editor/work/pxfunctions.h"
#include "plot/graphics/ggrecords.h"
#include "plot/program/charts/ptchart.h"
#include "plot/program/charts/ptcharts.h"
#include "plot/program/charts/pxvarlst.h"
#include "plot/program/menus/pthelp.h"
#include "plot/program/sources/ptrecords.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {

namespace {

constexpr std::uint8_t kWindowAttr = 0x6F, kButtonAttr = 0x6A;
// The button rows' window: a unit of its own, as the help viewer shows its
// text in the scroll area.
constexpr int kButtons = 121;

// One row of the form: its label, window row, button labels, help subtopic and the 1-based
// highlighted button. That button number is passed to every button run and read back afterwards as
// the chosen option.
struct Field {
    const char* label;
    int row;
    std::vector<std::string> buttons;
    const char* help;
    int current = 1;

    // Whether the field's button opens a variable list (its help topic is
    // the variable's or the grouping variable's): the form's hint says the
    // space bar selects variables, so there it takes the button as Enter.
    bool opens_list() const {
        const std::string_view h = help;
        return h == "VARIABLE" || h == "GROUPVAR";
    }
};

// An option window of button rows. run() works the current field until
// Enter on one of its buttons (true) or Escape (false); the moving keys go
// from field to field, help keys show the help viewer, others are refused.
class OptionForm {
public:
    // rows: the window's height, ending on the last row of the work area.
    OptionForm(const char* heading, const char* help, std::vector<std::pair<int, const char*>> lines,
               std::vector<Field> fields, int rows = 15)
        : fields(std::move(fields)), heading_(heading), help_(help), lines_(std::move(lines)), rows_(rows) {
        sx_kit().save(before_);
        const SXSCREEN& s = sxscreen();
        // bottom is the screen's last work row (ULrow + Maxrow - 1), clamped between rows and 24,
        // so the window always starts at row 1 or below. Example: ULrow 1 and Maxrow 23 give
        // bottom 23; with 18 rows the top is row 6.
        bottom_ = std::clamp(s.ULrow + s.Maxrow - 1, rows, 24);
    }
    // Because the destructor restores the screen, every return from a PXSET function, Escape
    // included, puts the screen back.
    ~OptionForm() {
        sx_kit().draw_on_screen();
        SXREDRAW(before_);
    }
    OptionForm(const OptionForm&) = delete;
    OptionForm& operator=(const OptionForm&) = delete;

    bool run() {
        kit::Screen& scr = sx_kit();
        for (;;) {
            // The whole form is redrawn on each pass, so the arrow mark and the other rows'
            // buttons follow current.
            draw();
            Field& f = fields[static_cast<std::size_t>(current - 1)];
            int function = 0, key = 0;
            scr.draw_into(image_);
            // The button window starts one row below the form's top, so form row r is button row r
            // - 1.
            WXBUTTON(kButtons, image_, f.row - 1, 0, f.buttons, static_cast<int>(f.buttons.size()),
                     f.opens_list() ? 6 : 5, f.current, function, key);
            scr.draw_on_screen();
            if (function == fn::kEscape) return false;
            if (function == fn::kEnter) return true;
            // Any other key, moving keys included, goes to handle, and the loop then runs the new
            // current row.
            handle(function, key);
        }
    }
    // A function handed back by a variable list or a button row.
    void handle(int function, int key) {
        // current wraps between 1 and n. Example with 3 fields: Tab from row 3 goes to row 1, and
        // Up from row 1 goes to row 3.
        const int n = static_cast<int>(fields.size());
        SXMSGCLR();
        // A true result from SXHELP restores the screen as it was before the form; the form is
        // redrawn on the next pass of run.
        if (QISHELP(function)) {
            if (SXHELP(5, help_, fields[static_cast<std::size_t>(current - 1)].help)) SXREDRAW(before_);
            return;
        }
        switch (function) {
            // Enter arrives here from the PXSET loops when Enter on a row did not accept the form,
            // so it moves to the next row.
            case fn::kEnter:
            case fn::kRight:
            case fn::kDown:
            case fn::kCtrlRight:
            case fn::kCtrlPgDn:
            case fn::kTab:
                current = current % n + 1;
                return;
            case fn::kUp:
            case fn::kLeft:
            case fn::kCtrlPgUp:
            case fn::kCtrlLeft:
            case fn::kBackTab:
                current = current == 1 ? n : current - 1;
                return;
            case fn::kHome:
            case fn::kPgUp:
            case fn::kCtrlHome:
                current = 1;
                return;
            case fn::kEnd:
            case fn::kPgDn:
            case fn::kCtrlEnd:
                current = n;
                return;
            default:
                SXBADKEY(key, function);
        }
    }
    // Runs a variable list over the form; its result.
    int variables(int list) {
        int result = 0;
        // The list opens over the form as it stands now, saved into image_.
        sx_kit().save(image_);
        PXVARLST(-1, 45, list, result, image_);
        return result;
    }

    // The 1-based row being worked. It is public so the PXSET functions can read it.
    int current = 1;
    std::vector<Field> fields;

private:
    void draw() {
        kit::Screen& scr = sx_kit();
        scr.restore(before_);
        // Example: bottom 23 and 15 rows give top 9.
        const int top = bottom_ - rows_ + 1;
        scr.define_window(wunit::kYesNo, top, 5, bottom_, 74, kWindowAttr, kit::kFrameSingle);
        scr.clear_window(wunit::kYesNo);
        scr.write_at(wunit::kYesNo, 0, 1, heading_);
        for (const auto& [row, text] : lines_) scr.write_at(wunit::kYesNo, row, 0, text);
        // The buttons start right of the longest label ("# of Intervals")
        // and have room for three buttons side by side.
        scr.define_window(kButtons, top + 1, 24, bottom_ - 1, 72, kButtonAttr, kit::kFrameNone);
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const bool lit = static_cast<int>(k) + 1 == current;
            scr.write_at(wunit::kYesNo, fields[k].row, 2, std::string(lit ? ">" : " ") + fields[k].label);
            int function = 0, key = 0;
            // Each row's buttons are drawn by a WXBUTTON call into a freshly saved image that is
            // then shown. The function and key it returns are discarded.
            scr.save(image_);
            scr.draw_into(image_);
            WXBUTTON(kButtons, image_, fields[k].row - 1, 0, fields[k].buttons,
                     static_cast<int>(fields[k].buttons.size()), 4, fields[k].current, function, key);
            scr.draw_on_screen();
        }
        // image_ ends as the form just drawn, and run draws the active row into it.
        scr.save(image_);
    }

    const char* heading_;
    const char* help_;
    std::vector<std::pair<int, const char*>> lines_;
    kit::ScreenImage before_{}, image_{};
    int rows_ = 15;
    int bottom_ = 23;
};

void incomplete() { SXANYKEY("Variable Selection not Complete, try again"); }

// The chart's set-up before its drawer: geometry, device, first entry.
void prepare(const char* title) {
    INIPLT();
    chart_device(ggluns().Kpdev);
    ptvars().Pcur = 1;
    put_text(ptbuf().Label[8], title);
}

}  // namespace

bool PXSETERR() {
    PTVARS& v = ptvars();
    OptionForm form("Select Variable for Error Bar Chart ...", pthelp::kErrorBar,
                    {{12, "(Use <SPACE> bar to select variable.)"}},
                    {{"Grouping", 2, {"None", "YES"}, "GROUPING"},
                     {"Select", 5, {"Variable"}, "VARIABLE"},
                     {"Select", 8, {"Group Var."}, "GROUPVAR"}});
    for (;;) {
        if (!form.run()) return false;
        // mode 1 is the None button (no grouping); mode 2 is YES.
        const int mode = form.fields[0].current;
        int result = fn::kEnter;
        // Rows 2 and 3 open list 1 (display variable) or list 2 (group variable). Enter on row 1
        // just moves on.
        if (form.current == 2 || form.current == 3) {
            result = form.variables(form.current - 1);
            if (result == fn::kEscape) continue;
            // The form is accepted on Enter in the group-variable list, or in the variable list
            // when there is no grouping. Enter in the variable list with grouping moves on to the
            // group row.
            const bool accept = result == fn::kEnter && (form.current == 3 || mode == 1);
            if (accept) {
                // With grouping, Yvars[0] must not be among the first min(Nx, 4) display
                // variables. Example: Nx 2, Xvars {3, 5} and Yvars[0] 5 conflict.
                const bool conflict = mode == 2 && v.Nx > 0 && v.Ny > 0 &&
                                      std::find(v.Xvars.begin(), v.Xvars.begin() + std::min(v.Nx, 4), v.Yvars[0]) !=
                                          v.Xvars.begin() + std::min(v.Nx, 4);
                if (conflict) {
                    SXANYKEY(" Grouping Variable Conflicts with Display Variable");
                    continue;
                }
                // Without grouping only an X variable is needed; with grouping a Y variable is
                // needed as well.
                if (v.Nx == 0 || (mode == 2 && v.Ny == 0)) {
                    incomplete();
                    continue;
                }
                break;
            }
        }
        form.handle(result, 0);
    }
    const int mode = form.fields[0].current;
    prepare("ERROR BAR CHART");
    // Layout stores the grouping mode, and PXPS reads it to redraw the same chart (1: GETERR,
    // otherwise GETMRR).
    ptopts().Layout = static_cast<std::int16_t>(mode);
    if (mode == 1) {
        charts::GETERR();
    } else {
        charts::GETMRR(v.Yvars[0]);
    }
    return true;
}

bool PXSETBAR() {
    PTVARS& v = ptvars();
    OptionForm form("Select Plotting Options for Bar Chart.", pthelp::kBarChart,
                    {{14, "(Use <SPACE> bar to select variable.)"}, {15, "Use <SPACE> bar to select Variables"}},
                    {{"Orientation", 2, {"Vertical", "Horizontal"}, "ORIENT"},
                     {"Layout", 5, {"None", "Stack", "Parallel"}, "LAYOUT"},
                     {"Variable", 8, {"Select"}, "VARIABLE"},
                     {"Group Var.", 11, {"Select"}, "GROUPVAR"}},
                    18);
    // The orientation button starts from the stored option, while Layout always starts at None.
    form.fields[0].current = ptopts().Orient == 2 ? 2 : 1;
    for (;;) {
        if (!form.run()) return false;
        int result = fn::kEnter;
        // Rows 3 and 4 open lists 1 and 2.
        if (form.current >= 3) {
            result = form.variables(form.current - 2);
            if (result == fn::kEscape) continue;
            // Layout Stack or Parallel means the chart is grouped.
            const bool grouped = form.fields[1].current > 1;
            if (result == fn::kEnter && (form.current == 4 || !grouped)) {
                if (v.Nx == 0 || (grouped && v.Ny == 0)) {
                    incomplete();
                    continue;
                }
                break;
            }
        }
        form.handle(result, 0);
    }
    PTOPTS& o = ptopts();
    o.Orient = static_cast<std::int16_t>(form.fields[0].current);
    o.Layout = static_cast<std::int16_t>(form.fields[1].current);
    prepare("BAR CHART");
    if (o.Layout == 1) {
        // An ungrouped chart clears Yvars[0], so no earlier group variable stays selected.
        v.Yvars[0] = 0;
        charts::FREQ(v.Xvars[0], 0);
    } else {
        charts::MFREQ(v.Xvars[0], v.Yvars[0]);
    }
    return true;
}

bool PXSETHIS() {
    PTVARS& v = ptvars();
    PTOPTS& o = ptopts();
    OptionForm form("Select Plotting Options for Histogram.", pthelp::kHistogram,
                    {{12, "(Use <SPACE> bar to select variable.)"}},
                    {{"Variable", 2, {"Select"}, "VARIABLE"},
                     {"# of Intervals", 5, {"Default", "User Define"}, "INTERVAL"},
                     {"Overlay", 8, {"None", "Normal Cur."}, "OVERLAY"}});
    // intervals keeps the last valid count between passes; 0 means none has been given.
    std::int32_t intervals = 0;
    for (;;) {
        if (!form.run()) return false;
        int result = fn::kEnter;
        if (form.current == 1) {
            result = form.variables(1);
            if (result == fn::kEscape) continue;
        } else if (form.current == 2 && form.fields[1].current == 2) {
            for (;;) {
                std::string text;
                std::int32_t value = intervals;
                int function = 0, key = 0;
                SXINPSTR("Number of intervals:", text, value, 4, 3, function, key);
                if (function == fn::kEscape) break;
                if (value >= 1 && value <= 100) {
                    intervals = value;
                    break;
                }
                SXERR("invalid values entered, please try again");
            }
            // When no count has ever been given, the row falls back to Default.
            if (intervals == 0) form.fields[1].current = 1;
        } else if (form.current == 3) {
            if (v.Nx == 0) {
                incomplete();
                continue;
            }
            break;
        }
        form.handle(result, 0);
    }
    o.Orient = 1;
    o.Layout = static_cast<std::int16_t>(form.fields[1].current);
    o.Overlay = static_cast<std::int16_t>(form.fields[2].current);
    // Nintv is 0 under Default; PXPS passes Nintv the same way when it redraws the histogram.
    o.Nintv = static_cast<std::int16_t>(o.Layout == 2 ? intervals : 0);
    prepare("HISTOGRAM");
    charts::UFREQ(v.Xvars[0], o.Nintv, 0, 0, 0, 0);
    return true;
}

}  // namespace zolm
