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

// The run-time core: the record writer of the unit layer, the keyboard and
// the screen prompt, the key wait of the dump and the random-number start.
// The defaults suit tests and a plain console run (records go to standard
// output).
struct RuntimeServices {
    // One formatted record to a unit: cc is its carriage-control character
    // (blank next line, '1' new page, '+' overprint), text the rest.
    std::function<void(std::int32_t unit, char cc, std::string_view text)> write_record;
    // One record read from a unit; nullopt at end of file or on error.
    std::function<std::optional<std::string>(std::int32_t unit)> read_record;
    // Text written to the screen without a line end (a prompt).
    std::function<void(std::string_view text)> screen_write;
    // A line typed at the keyboard; nullopt at end of input.
    std::function<std::optional<std::string>()> keyboard_line;
    // Wait for a key at a "Press any key" prompt; the default never waits.
    std::function<void()> wait_key;
    // Gives the random-number seeds their start values (the program's set-up).
    std::function<void()> reset_seeds;
    // The run's stop (STOPIT), the workspace check (BCHECK) and the error
    // stop (GETSER), which the run layer supplies to the workspace and the
    // character routines below it. Without them a stop throws StopRun
    // straight away and nothing is checked.
    std::function<void(std::string_view routine, std::int32_t code)> stop;
    std::function<void(std::int32_t id)> bcheck;
    std::function<void(std::int32_t level)> getser;
};

// The listing, message and stop services: the screen pager, the keyboard
// and the screen, the problem's flags and the user's command runner.
struct ListingServices {
    // The screen pager at a page break with page pauses (PCPRTPAG): given a
    // free unit for reading the output back, answers 1 continue, 2 quit the
    // current problem, 3 stop pausing. Default: 1.
    std::function<std::int32_t(std::int32_t unit)> pager;

    // The problem's stop flag: the rest of the instructions is being
    // skipped. Default: the stop flag of CTLERR, which FLSKIP sets.
    std::function<bool()> stop_flag;
    // The problem's quiet flag: questions are not asked.
    std::function<bool()> quiet;
    // True while the current problem is a subproblem.
    std::function<bool()> subproblem;

    // Whether a key is waiting, and discarding waiting keys. Default: the
    // terminal's keyboard when the run has the screen open, else none.
    std::function<bool()> key_waiting;
    std::function<void()> discard_keys;
    // Shows a page heading on the screen row of the cursor, replacing what
    // stood there (output to the file only). Default: on the screen when the
    // run has it open, else nothing.
    std::function<void(std::string_view text)> show_heading;

    // Runs a command the user typed; blank runs the command processor.
    std::function<void(std::string_view command)> run_command;

    // The moment the page heading and TIMEV take as now. Default: the clock.
    std::function<kit::DateTime()> now;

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
    std::function<void(std::string_view text)> line;
    // The run's input and output files shown for a moment before the run
    // (input blank: none; input equal to runfile: the editor's copy; output
    // "NUL": none). The default writes console lines.
    std::function<void(std::string_view input, std::string_view output, std::string_view runfile)> file_banner;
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
// which lie above the run-time library; the defaults stand in until they
// are plugged in.
struct CaseListingServices {
    std::function<CaseListingProblem()> problem;
    // Clears the problem's news request after the news was listed.
    std::function<void()> clear_news;
    // Category name of a value of variable v (GINDEX and GNAMES); nullopt
    // when the variable has no category names.
    std::function<std::optional<Name8>(std::int32_t v, float value)> category_name;
};

// What the variable table needs from the problem's records: the
// stated-values switch of the problem options. The default answers true.
struct CodebookServices {
    std::function<bool()> stated_values;
};

// One line read from an instruction unit.
struct LineRead {
    enum class Kind { line, end, error } kind = Kind::end;
    std::string text;
};

// The instruction reader: the error decision, the line source of the
// instruction unit, the editor road, the command runner of the "ZOLM>"
// prompt and the plot keeping between problems. The
// defaults suit a batch run and the tests.
struct InstructionServices {
    // The error decision after a message: 1 go on, 0 skip the problem,
    // -1 the user said no. Mode 0 asks with (Y/N), other modes (Y/N/H).
    std::function<std::int32_t(std::int32_t mode)> iuserr;
    // Next line of an instruction unit (unit 5 is the input).
    std::function<LineRead(std::int32_t unit)> read_line;
    // True when unit 5 is read from the keyboard at the "ZOLM>" prompt.
    std::function<bool()> keyboard_input;
    // True when the keyboard is a terminal (commands may be run).
    std::function<bool()> terminal;
    // Runs a command typed at the prompt.
    std::function<void(std::string_view command)> run_command;
    // The editor road: returns the number of instruction lines saved into
    // the run file (0 read the file instead, < 0 end the run).
    std::function<std::int32_t(std::int32_t units_per_line, std::int32_t lines)> zolmle;
    // Name of the run file into which the editor saves the instructions.
    std::function<std::string()> run_file;
    // Keeps the plots of the previous problem.
    std::function<void()> pxkeep;
};

// What a start of the plot work files and graphics gave: both; the work
// files only (the graphics could not start: plots are kept, not shown);
// neither.
enum class PlotStart { started, not_shown, failed };

// PLINFO and its paragraph readers: the parts of the package above the
// instruction reader. The defaults do nothing.
struct PlinfoServices {
    // Starts the plot work files and graphics (PYINIT) in a mode (the
    // default fails: GRAPH falls back to character plots).
    std::function<PlotStart(std::int32_t mode)> pyinit;
    // Opens the input data set of the save file (SFOPEN); returns its unit,
    // 0 when none was found. With directory, the table of contents first.
    std::function<std::int32_t(bool directory)> sfopen;
    // Reports the save-file input (SFIRPT).
    std::function<void()> sfirpt;
    // The plotting note of the problem summary (PLTMSG).
    std::function<void()> pltmsg;
    // STACK of the GROUP paragraph, else of the CATEG paragraph (up to 5
    // names); empty when none is given.
    std::function<std::vector<Name8>()> stack_names;
};

// What the printer plots hand to the plot work files and the graphics side
// of a group host. A plot is given as the words of its plot array. The
// defaults write nothing, so the printer plots stand alone until a writer
// is connected.
struct PlotFileServices {
    // Opens the plot in the work file (PYHEAD): titles and log codes of the
    // horizontal and the vertical axis.
    std::function<void(std::span<std::int32_t> plot, std::string_view xtitle, std::int32_t xlog,
                       std::string_view ytitle, std::int32_t ylog)>
        pyhead;
    // One record of the data work file (PYDATA): a point (code 10), the
    // closing of a plot (code -1) or the closing record (code 9999).
    std::function<void(std::span<std::int32_t> plot, float x, float y, const std::array<char, 4>& symbol,
                       std::string_view tag, std::int32_t code)>
        pydata;
    // A printer histogram's counts as the points of its plot, with a count
    // axis (PYHIST): first lower bound, interval width, least axis top.
    std::function<void(std::span<std::int32_t> plot, std::span<const std::int32_t> counts, float first, float width,
                       std::int32_t least_top)>
        pyhist;
    // A count axis for the plot (PYCOUNT): axis 1 horizontal, 2 vertical;
    // its points, placed with their data values, are counted along it.
    std::function<void(std::span<std::int32_t> plot, std::int32_t axis)> pycount;
    // Plots in the work file (Maxplt).
    std::function<std::int32_t()> plot_count;
    // The number plot n of the work file, a plot of the problem in hand,
    // takes in the run's plot file when the problem's plots are kept there;
    // 0 when no plot file is named (the plot is kept nowhere). The default
    // answers n.
    std::function<std::int32_t(std::int32_t n)> file_number;
    // Lowers the data work file's record counter by one, so that the next
    // point record overwrites the closing record.
    std::function<void()> reopen_data;
    // Shows plot number n of the work file in the plot viewer (PY), the
    // screen saved before and restored after.
    std::function<void(std::int32_t n)> show_plot;
    // Closes a plot matrix in the work file and reports or offers it
    // (PXMPLT): the matrix starts at the plot numbered in the plot array's
    // word 33 and holds across * down plots; width is the plots' width.
    std::function<void(std::span<std::int32_t> plot, std::int32_t across, std::int32_t down, std::int32_t width)>
        close_matrix;
    // The answer to an offer of the viewer: the key typed, as a line (empty
    // for ENTER); nullopt when no key can be had. The default reads a line
    // of the keyboard.
    std::function<std::optional<std::string>()> offer_key;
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

// What the screen library needs from the editor: the status line and key
// legend (empty: the status window is cleared, no legend), and the records
// of a work file (82-byte macro records) while the editor's own work file
// is not open (empty: error 6).
struct EditorServices {
    std::function<void()> status_line;
    std::function<void(int highlighted)> key_legend;
    // Reads or writes 82 bytes at a byte position of the work file; 0 on
    // success, else the error code.
    std::function<int(std::int64_t pos, std::span<std::uint8_t, 82> rec)> read_work;
    std::function<int(std::int64_t pos, std::span<const std::uint8_t, 82> rec)> write_work;
    // The editor runs inside a group host for the instructions of its
    // program: NeW, Open and the help's program choice leave PGMID as the
    // running program's.
    bool keep_program = false;
};

// The screen pager's connection to the run's settings.
struct PagerServices {
    // The current directory after a DOS command (CWD of the run's
    // settings); the default drops it.
    std::function<void(const std::string&)> set_cwd;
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
