// The services of a program: everything the library reaches outside itself
// (the listing device, the console, the keyboard and the screen, the
// pager, the problem's records above the run-time library, the instruction
// reader's keyboard and editor road, the plot work files, the editor's
// screen and work file, the plot devices). One record, grouped by the
// subsystem that calls each service, typed only with the run-time library's
// and the platform's types so that every layer sees it.
//
// A program builds its record in main() from standard_services(), fills in
// its own services and installs it with one call to install_services().
// reset_library() puts the standard record back; tests and fuzz targets
// replace single services after it. A routine that needs a service changed
// for a while takes a ServiceOverride, which puts the old one back however
// the routine ends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "flib/runtime/base/name8.h"
#include "platform/kit/base/clock.h"

namespace zolm {

namespace gkit {
class Device;
class DriverImage;
}  // namespace gkit

// A hook: one service of the record, filled in by the layer that answers
// for it. Calling a hook that nobody set is a fault of the program's
// composition: it is named on the standard error stream and the program
// ends with exit code 4 (never a silent default). A hook keeps its name
// when another function is put into it.
[[noreturn]] void unset_hook(const char* name);

template <typename Sig>
class Hook;

template <typename R, typename... A>
class Hook<R(A...)> {
public:
    using Function = std::function<R(A...)>;
    Hook() = default;
    explicit Hook(const char* name) : name_(name) {}
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Hook> &&
                                                      std::is_constructible_v<Function, F>>>
    Hook(F&& f) : fn_(std::forward<F>(f)) {}  // NOLINT: a function is a hook
    Hook(const Hook&) = default;
    Hook(Hook&&) noexcept = default;
    ~Hook() = default;
    Hook& operator=(const Hook& o) {
        fn_ = o.fn_;
        if (name_ == nullptr) name_ = o.name_;
        return *this;
    }
    Hook& operator=(Hook&& o) noexcept {
        fn_ = std::move(o.fn_);
        if (name_ == nullptr) name_ = o.name_;
        return *this;
    }
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Hook> &&
                                                      std::is_constructible_v<Function, F>>>
    Hook& operator=(F&& f) {
        fn_ = std::forward<F>(f);
        return *this;
    }
    Hook& operator=(std::nullptr_t) {
        fn_ = nullptr;
        return *this;
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    R operator()(A... a) const {
        if (!fn_) unset_hook(name_ != nullptr ? name_ : "(unnamed)");
        return fn_(std::forward<A>(a)...);
    }
    const char* name() const { return name_; }

private:
    const char* name_ = nullptr;
    Function fn_;
};

// The run-time core: the record writer of the unit layer, the keyboard and
// the screen prompt, the key wait of the dump and the random-number start.
// The standard record writer writes to standard output and the standard
// reader reads nothing; the prompt, the typed lines, the key wait and the
// seeds belong to the layers above, which the program sets.
struct RuntimeServices {
    // One formatted record to a unit: cc is its carriage-control character
    // (blank next line, '1' new page, '+' overprint), text the rest.
    Hook<void(std::int32_t unit, char cc, std::string_view text)> write_record{"runtime.write_record"};
    // One record read from a unit; nullopt at end of file or on error.
    Hook<std::optional<std::string>(std::int32_t unit)> read_record{"runtime.read_record"};
    // Text written to the screen without a line end (a prompt).
    Hook<void(std::string_view text)> screen_write{"runtime.screen_write"};
    // A line typed at the keyboard; nullopt at end of input.
    Hook<std::optional<std::string>()> keyboard_line{"runtime.keyboard_line"};
    // Wait for a key at a "Press any key" prompt; a program that leaves it
    // unset (no screen) goes on without waiting.
    Hook<void()> wait_key{"runtime.wait_key"};
    // Gives the random-number seeds their start values (the program's set-up).
    Hook<void()> reset_seeds{"runtime.reset_seeds"};
    // The run's stop (STOPIT), the workspace check (BCHECK) and the error
    // stop (GETSER), which the run layer supplies to the workspace and the
    // character routines below it. Without them a stop throws StopRun
    // straight away and nothing is checked.
    Hook<void(std::string_view routine, std::int32_t code)> stop{"runtime.stop"};
    Hook<void(std::int32_t id)> bcheck{"runtime.bcheck"};
    Hook<void(std::int32_t level)> getser{"runtime.getser"};
};

// The listing, message and stop services: the screen pager, the keyboard
// and the screen, the problem's flags and the user's command runner.
struct ListingServices {
    // The screen pager at a page break with page pauses (PCPRTPAG): given a
    // free unit for reading the output back, answers 1 continue, 2 quit the
    // current problem, 3 stop pausing. Default: 1.
    Hook<std::int32_t(std::int32_t unit)> pager{"listing.pager"};

    // The problem's stop flag: the rest of the instructions is being
    // skipped. Default: the stop flag of CTLERR, which FLSKIP sets.
    Hook<bool()> stop_flag{"listing.stop_flag"};
    // True while the current problem is a subproblem.
    Hook<bool()> subproblem{"listing.subproblem"};

    // Whether a key is waiting, and discarding waiting keys. Default: the
    // terminal's keyboard when the run has the screen open, else none.
    Hook<bool()> key_waiting{"listing.key_waiting"};
    Hook<void()> discard_keys{"listing.discard_keys"};
    // Shows a page heading on the screen row of the cursor, replacing what
    // stood there (output to the file only). Default: on the screen when the
    // run has it open, else nothing.
    Hook<void(std::string_view text)> show_heading{"listing.show_heading"};

    // Runs a command the user typed; blank runs the command processor.
    Hook<void(std::string_view command)> run_command{"listing.run_command"};

    // The moment the page heading and TIMEV take as now. Default: the clock.
    Hook<kit::DateTime()> now{"listing.now"};

    // Whether a page break writes the page heading line (page number,
    // program code, title); the reduced data-manager host writes none and
    // shows only the title while the listing goes to its file. Default: on.
    bool heading_line = true;
    // Whether the set-up names the instruction and output files at the head
    // of the listing; the reduced data-manager host does not. Default: on.
    bool file_names_listed = true;
};

// Console lines of the start-up routines.
struct ConsoleServices {
    // One line to the screen as it stands (no carriage control).
    Hook<void(std::string_view text)> line{"console.line"};
    // The run's input and output files shown for a moment before the run
    // (input blank: none; input equal to runfile: the editor's copy; output
    // "NUL": none). The default writes console lines.
    Hook<void(std::string_view input, std::string_view output, std::string_view runfile)> file_banner{
        "console.file_banner"};
};

// The problem's words and switches the case listing reads (PROBLM words 1,
// 6-8, 22, 27, 28 and 32-34; the listing switches of PROBOP).
struct CaseListingProblem {
    std::int32_t cases = 0;                // CASES= (word 1)
    std::array<std::int32_t, 3> labels{};  // label variable indices (words 6-8)
    std::int32_t nv = 0;                   // values held on the main scratch unit (word 22)
    std::int32_t word27 = 0;
    std::int32_t word28 = 0;
    std::array<std::int32_t, 3> leading{};  // variables listed before the list (words 32-34)
    bool news = false;                      // news pending
    bool kept = false;                      // cases were kept on the scratch units
    bool list_missing = false;              // list cases with missing values
    bool list_below = false;                // ... with values below the minimum
    bool list_above = false;                // ... with values above the maximum
    bool category_names = false;            // print category names (a group index exists)
};

// What the case listing reads of the problem records and the group index,
// which lie above the run-time library: the host plugs them in.
struct CaseListingServices {
    Hook<CaseListingProblem()> problem{"case_listing.problem"};
    // Clears the problem's news request after the news was listed.
    Hook<void()> clear_news{"case_listing.clear_news"};
    // Category name of a value of variable v (GINDEX and GNAMES); nullopt
    // when the variable has no category names.
    Hook<std::optional<Name8>(std::int32_t v, float value)> category_name{"case_listing.category_name"};
};

// What the variable table needs from the problem's records: the
// stated-values switch of the problem options (true until the instruction
// reader sets it).
struct CodebookServices {
    Hook<bool()> stated_values{"codebook.stated_values"};
};

// One line read from an instruction unit.
struct LineRead {
    enum class Kind { line, end, error } kind = Kind::end;
    std::string text;
};

// The instruction reader: the error decision, the line source of the
// instruction unit, the editor road, the command runner of the "ZOLM>"
// prompt and the plot keeping between problems. Until the run layer sets
// its own, the error decision goes on and the line source reads nothing;
// the keyboard, the editor road and the plot keeping are the program's.
struct InstructionServices {
    // The error decision after a message: 1 go on, 0 skip the problem,
    // -1 the user said no. Mode 0 asks with (Y/N), other modes (Y/N/H).
    Hook<std::int32_t(std::int32_t mode)> iuserr{"instructions.iuserr"};
    // Next line of an instruction unit (unit 5 is the input).
    Hook<LineRead(std::int32_t unit)> read_line{"instructions.read_line"};
    // True when unit 5 is read from the keyboard at the "ZOLM>" prompt.
    Hook<bool()> keyboard_input{"instructions.keyboard_input"};
    // True when the keyboard is a terminal (commands may be run).
    Hook<bool()> terminal{"instructions.terminal"};
    // Runs a command typed at the prompt.
    Hook<void(std::string_view command)> run_command{"instructions.run_command"};
    // The editor road: returns the number of instruction lines saved into
    // the run file (0 read the file instead, < 0 end the run).
    Hook<std::int32_t(std::int32_t units_per_line, std::int32_t lines)> zolmle{"instructions.zolmle"};
    // Name of the run file into which the editor saves the instructions.
    Hook<std::string()> run_file{"instructions.run_file"};
    // Keeps the plots of the previous problem.
    Hook<void()> pxkeep{"instructions.pxkeep"};
};

// What a start of the plot work files and graphics gave: both; the work
// files only (the graphics could not start: plots are kept, not shown);
// neither.
enum class PlotStart { started, not_shown, failed };

// A save file the SAVE paragraph adds to that another program may be making
// under that name: free (no other program holds the name), waited (its
// hold was let go) or refused (the wait did not get it).
enum class MadeElsewhere { free, waited, refused };

// PLINFO and its paragraph readers: the parts of the package above the
// instruction reader, which the group host sets (none has a standard).
struct PlinfoServices {
    // Starts the plot work files and graphics (PYINIT) in a mode; when it
    // fails, GRAPH falls back to character plots.
    Hook<PlotStart(std::int32_t mode)> pyinit{"plinfo.pyinit"};
    // Opens the input data set of the save file (SFOPEN); returns its unit,
    // 0 when none was found. With directory, the table of contents first.
    Hook<std::int32_t(bool directory)> sfopen{"plinfo.sfopen"};
    // Reports the save-file input (SFIRPT).
    Hook<void()> sfirpt{"plinfo.sfirpt"};
    // The plotting note of the problem summary (PLTMSG).
    Hook<void()> pltmsg{"plinfo.pltmsg"};
    // STACK of the GROUP paragraph, else of the CATEG paragraph (up to 5
    // names); empty when none is given.
    Hook<std::vector<Name8>()> stack_names{"plinfo.stack_names"};
    // The save-file writer's hold on the file of the save the SAVE
    // paragraph sets up (hold_save_file in sfstat.h says when it holds).
    Hook<bool(bool saves)> save_hold{"plinfo.save_hold"};
    // The save-file writer's wait for another program making the save
    // file the SAVE paragraph adds to (wait_for_save_file_maker).
    Hook<MadeElsewhere(const std::string& file)> save_maker_wait{"plinfo.save_maker_wait"};
};

// What the printer plots hand to the plot work files and the graphics side
// of a group host. A plot is given as the words of its plot array. The
// group host sets them (none has a standard).
struct PlotFileServices {
    // Opens the plot in the work file (PYHEAD): titles and log codes of the
    // horizontal and the vertical axis.
    Hook<void(std::span<std::int32_t> plot, std::string_view xtitle, std::int32_t xlog, std::string_view ytitle,
              std::int32_t ylog)>
        pyhead{"plot_files.pyhead"};
    // One record of the data work file (PYDATA): a point (code 10), the
    // closing of a plot (code -1) or the closing record (code 9999).
    Hook<void(std::span<std::int32_t> plot, float x, float y, const std::array<char, 4>& symbol, std::string_view tag,
              std::int32_t code)>
        pydata{"plot_files.pydata"};
    // A printer histogram's counts as the points of its plot, with a count
    // axis (PYHIST): first lower bound, interval width, least axis top.
    Hook<void(std::span<std::int32_t> plot, std::span<const std::int32_t> counts, float first, float width,
              std::int32_t least_top)>
        pyhist{"plot_files.pyhist"};
    // A count axis for the plot (PYCOUNT): axis 1 horizontal, 2 vertical;
    // its points, placed with their data values, are counted along it.
    Hook<void(std::span<std::int32_t> plot, std::int32_t axis)> pycount{"plot_files.pycount"};
    // Plots in the work file (Maxplt).
    Hook<std::int32_t()> plot_count{"plot_files.plot_count"};
    // Claims the listing's line on plot n of the work file, closed now: the
    // keep that puts the plot in the run's plot file writes the line, with
    // the number the plot has there (or says that it was not added). No
    // plot file named: no line.
    Hook<void(std::int32_t n)> claim_added{"plot_files.claim_added"};
    // Lowers the data work file's record counter by one, so that the next
    // point record overwrites the closing record.
    Hook<void()> reopen_data{"plot_files.reopen_data"};
    // Shows plot number n of the work file in the plot viewer (PY), the
    // screen saved before and restored after.
    Hook<void(std::int32_t n)> show_plot{"plot_files.show_plot"};
    // Closes a plot matrix in the work file and reports or offers it
    // (PXMPLT): the matrix starts at the plot numbered in the plot array's
    // word 33 and holds across * down plots; width is the plots' width.
    Hook<void(std::span<std::int32_t> plot, std::int32_t across, std::int32_t down, std::int32_t width)> close_matrix{
        "plot_files.close_matrix"};
    // The answer to an offer of the viewer: the key typed, as a line (empty
    // for ENTER); nullopt when no key can be had.
    Hook<std::optional<std::string>()> offer_key{"plot_files.offer_key"};
};

// The plot devices and the plot editor's tagging.
struct GraphicsServices {
    // Binds a device to a loaded driver and a port or file text; empty: the
    // device plot file for a hardcopy driver, no device for a screen driver.
    using DeviceFactory =
        std::function<std::unique_ptr<gkit::Device>(const gkit::DriverImage& driver, const std::string& port)>;
    DeviceFactory devices;
    // The tagging that "T" on a drawn plot runs; empty: the plot program's.
    std::function<void(std::span<const std::int16_t> selection, std::span<std::int32_t> ptcount, int npick,
                       int thisplot, std::int32_t jdfirst, float& x, float& y)>
        tag_point;
};

// What the screen library needs from the editor: the status line and the
// key legend. The editor sets both while it runs; the screen library calls
// them only when they are set: without the status line the status window
// is cleared, without the key legend none is shown. (The 82-byte macro
// records have one store, the editor's work file: without it open, record
// access fails with error 6.)
struct EditorServices {
    Hook<void()> status_line{"editor.status_line"};
    Hook<void(int highlighted)> key_legend{"editor.key_legend"};
    // The editor runs inside a group host for the instructions of its
    // program: NeW, Open and the help's program choice leave PGMID as the
    // running program's.
    bool keep_program = false;
};

// The screen pager's connection to the run's settings.
struct PagerServices {
    // The current directory after a DOS command: the standard puts it into
    // CWD of the run's settings.
    Hook<void(const std::string&)> set_cwd{"pager.set_cwd"};
    // Whether the prompt shows its key line on the bottom row; without it
    // (the reduced data-manager host) the prompt stays on the cursor's row.
    bool key_line = true;
};

// The work-file store's listing layouts: the reduced data-manager host's
// or the group host's (default).
struct DataManagerServices {
    bool reduced = false;
};

struct Services {
    RuntimeServices runtime;
    ListingServices listing;
    ConsoleServices console;
    CaseListingServices case_listing;
    CodebookServices codebook;
    InstructionServices instructions;
    PlinfoServices plinfo;
    PlotFileServices plot_files;
    GraphicsServices graphics;
    EditorServices editor;
    PagerServices pager;
    DataManagerServices data_manager;
};

// The standard services: a batch run on the console without screens.
Services standard_services();
// Joins a higher layer's part of the standard services (the run layer's
// console and instruction lines over its unit table). Define one at
// namespace scope in a file that every user of that layer links.
class StandardServices {
public:
    explicit StandardServices(void (*fill)(Services& s));
};
// Installs the program's services; called once, by main.
void install_services(Services s);
// The services of this program.
Services& services();

// A hook that stands for a layer above the library (the program, its
// screen, the host): the record has no default for it; the program's
// start-up sets it.
struct HookEntry {
    std::string_view name;   // "case_listing.problem"
    std::string_view owner;  // "program", "screen" or "host"
    bool set = false;
};
// Every such hook of s, with whether it is set.
std::vector<HookEntry> higher_hooks(const Services& s);
// The start-up check of a program: each hook of `reached` (the higher
// hooks the program can reach) that s leaves unset is named on the
// standard error stream as a program error; returns how many. With
// ZOLM_HOOK_TABLE set, the table of every higher hook (name, owner,
// reached, "set" or "unset") is written to the standard output
// first and the program ends there (exit code 0, or 4 with a hook unset).
int check_hooks(const Services& s, std::string_view program, std::span<const std::string_view> reached);

// Replaces one service for the life of the object and puts the old one
// back when it goes.
template <typename T>
class ServiceOverride {
public:
    ServiceOverride(T& slot, std::type_identity_t<T> value)
        : slot_(slot), kept_(std::exchange(slot, std::move(value))) {}
    ~ServiceOverride() { slot_ = std::move(kept_); }
    ServiceOverride(const ServiceOverride&) = delete;
    ServiceOverride& operator=(const ServiceOverride&) = delete;

private:
    T& slot_;
    T kept_;
};

}  // namespace zolm
