#include "convert/app/trax_form.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <deque>
#include <utility>

#include "convert/filters/dfile.h"
#include "convert/formats/formats.h"
#include "convert/trax/trax_cmdfile.h"
#include "convert/trax/trax_formats.h"
#include "convert/trax/trax_listing.h"
#include "convert/trax/trax_swap.h"
#include "convert/view/view.h"
#include "platform/kit/base/shown.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/scratch.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/processes/printer.h"
#include "platform/kit/widgets/textfit.h"
#include "platform/kit/widgets/textrows.h"

namespace zolm::convert {

namespace fs = std::filesystem;

namespace {

constexpr int R = kit::kRows;
constexpr int kMainUnit = 1, kViewUnit = 2, kStatusUnit = 3, kKeyUnit = 4, kFormUnit = 5;
constexpr int kNameWidth = 50;
constexpr int kEscRow = 10;
// The message line and the notice row hold this many characters, inside
// the frame from column 1.
constexpr std::size_t kMessageWidth = kit::kCols - 2;
constexpr int kCtrlC = 3;
constexpr const char* kNoFormat = "< Press ANY key to view pop-up menu >";
constexpr const char* kFormatHelp = "< Select a file format - Press ANY key for pop up menu. >";

// The form's fields, in the order they are added.
constexpr int kFormat1 = kFieldSourceFormat, kFile1 = kFieldSourceName, kFormat2 = kFieldTargetFormat,
              kFile2 = kFieldTargetName;

bool readable(const std::string& name, std::string& local) {
    const auto found = kit::resolve_name(name);
    if (!found || ::access(found->c_str(), R_OK) != 0 || !fs::is_regular_file(*found)) return false;
    local = *found;
    return true;
}

}  // namespace

TraxForm::TraxForm(kit::Screen& screen, forms::Keys& keys, fs::path program_dir, bool colour)
    : screen_(screen),
      keys_(keys),
      program_dir_(std::move(program_dir)),
      colour_(colour),
      colours_(forms::colour_table(colour)),
      main_(screen, kMainUnit, 0, 0, R - 1, kit::kCols - 1, colours_[forms::colour::kMain], kit::kFrameDouble,
            " IMPORT/EXPORT DATA FILES "),
      view_(screen, kViewUnit, 1, 1, 9, kit::kCols - 2, colours_[forms::colour::kBody]),
      status_(screen, kStatusUnit, R - 3, 1, R - 3, kit::kCols - 2, colours_[forms::colour::kStatus]),
      keywin_(screen, kKeyUnit, R - 2, 1, R - 1, kit::kCols - 2, colours_[forms::colour::kForm]),
      formwin_(screen, kFormUnit, 12, 5, 20, 74, colours_[forms::colour::kForm]),
      form_(screen, formwin_, R - 3),
      buffer_(kViewRows, kViewCols),
      progress_(screen) {}

void TraxForm::ShowKeys(bool browsing) {
    keywin_.clear();
    if (browsing) {
        keywin_.write_at(0, 0, "            Exit View");
        keywin_.write_at(1, 0, "                F2    ");
        return;
    }
    keywin_.write_at(0, 0, "   Help     View File     Print     DOS     Transfer     Quit     Start Over");
    keywin_.write_at(1, 0, "    F1         F2          F3        F5        F6         F7          F9");
}

void TraxForm::Placeholder() {
    buffer_.clear();
    view_notes_.clear();
    buffer_.append_line(" ");
    buffer_.append_line(" ");
    buffer_.append_line("        ***  View the contents of the source/target file here. ***");
    view_.scroll_to(buffer_, 0, 0);
}

void TraxForm::BuildScreen() {
    view_.set_scroll_bars(true, colours_[forms::colour::kScrollBar]);
    main_.clear();
    view_.clear();
    formwin_.clear();
    ShowKeys(false);
    form_.set_fixed_text({{{0, 1}, "IMPORT(SOURCE):"}, {{4, 1}, "EXPORT(TARGET):"}});
    form_.set_message_columns(1, static_cast<int>(kMessageWidth));
    form_.add({"*Format1", 1, 4, "File Format: ", kNameWidth, kFormatHelp, false, kNoFormat, ""});
    form_.add({"*File1", 2, 4, "  File Name: ", kNameWidth,
               "< Type in a file name and path if necessary, that you want to transfer. >", true, "", "",
               kit::kMaxPathName});
    form_.add({"*Format2", 5, 4, "File Format: ", kNameWidth, kFormatHelp, false, kNoFormat, ""});
    form_.add({"*File2", 6, 4, "  File Name: ", kNameWidth,
               "< Type in a file name for the target file that you want to transfer to. >", true, "", "",
               kit::kMaxPathName});
    Placeholder();
}

void TraxForm::ClearMessageLine() { forms::ShowAt(screen_, kNoticeRow, 1, std::string(kMessageWidth, ' ')); }

namespace {

// The message line's text: the message whole when it fits, else cut by the
// form. A warning too long for it keeps the file's name (name), cut in its
// middle where it is long, and its end, which says what to do; what the
// file is, said whole in the box, gives way first. A warning about another
// name keeps its start and its end.
std::string MessageLine(const std::string& message, const std::string& name) {
    constexpr std::string_view kWarning = "< WARNING! ";
    if (message.size() <= kMessageWidth || !message.starts_with(kWarning)) return message;
    // The fewest characters of a long name the line keeps.
    constexpr std::size_t kLeastOfName = 16;
    if (!name.empty() && message.compare(kWarning.size(), name.size(), name) == 0) {
        const std::string rest = message.substr(kWarning.size() + name.size());
        std::vector<std::string> tails{rest};
        for (const char* from : {": ", " will be lost."})
            if (const auto at = rest.find(from); at != std::string::npos) tails.push_back(rest.substr(at));
        for (const std::string& tail : tails) {
            if (kWarning.size() + tail.size() >= kMessageWidth) continue;
            const std::size_t room = kMessageWidth - kWarning.size() - tail.size();
            if (room >= std::min(name.size(), kLeastOfName))
                return std::string(kWarning) + kit::fit_middle(name, room) + tail;
        }
    }
    const std::string head = std::string(kWarning) + "...";
    std::string tail = message.substr(message.size() - (kMessageWidth - head.size()));
    if (const auto word = tail.find(' '); word != std::string::npos) tail.erase(0, word + 1);
    return head + tail;
}

}  // namespace

int TraxForm::Fail(int field, const std::string& message, std::vector<std::string> details, const char* title,
                   const std::string& name) {
    if (field < 0) return 0;
    message_line_ = MessageLine(message, name);
    form_.FieldMessage(field, message_line_);
    form_.go_to(field);
    const bool failed = std::string_view(title) == kFailedTitle;
    if (message.size() > kMessageWidth || (failed && !details.empty()))
        details.insert(details.begin(), std::string(kit::trim(message)));
    if (details.empty()) return 0;
    return ShowDetails(title, details);
}

bool TraxForm::NoticeLine(const std::string& text) {
    std::string line = text.size() > kMessageWidth ? text.substr(0, kMessageWidth - 3) + "..." : text;
    line.resize(kMessageWidth, ' ');
    forms::ShowAt(screen_, kNoticeRow, 1, line);
    return text.size() <= kMessageWidth;
}

void TraxForm::Notice(const std::string& text) {
    if (!NoticeLine(text)) ShowDetails(kMessageTitle, {text});
}

int TraxForm::Run() {
    filters::DFileStartup(0, 0);
    // The data manager gets a start-up file of its own at each transfer:
    // the working directory's "ZOLMINIT.INI" is left to the runs of the
    // menu and the launcher there. The listing of an earlier session goes,
    // not one of a session still running here; a file of that name that
    // is not a listing of the converter stays.
    StartListingSession();
    // What a converter killed outright left here is swept too.
    SweepLeftCommandFile();
    help_.HelpSetUp(screen_, keys_, "TRAX.HLP", program_dir_, "*TRAX", colours_[forms::colour::kHelp],
                    colours_[forms::colour::kHelpLine]);
    BuildScreen();
    int field = kFormat1;
    for (;;) {
        command_ = kNoCommand;
        form_.run(field, keys_, [this](int k) { return OnKey(k); });
        // The form stays on the screen while its command runs.
        main_.clear();
        form_.draw();
        view_.show(buffer_);
        ShowKeys(false);
        field = form_.current();
        if (command_ == kQuit) break;
        switch (command_) {
            case kStartOver:
                StartOver();
                break;
            case kBrowse:
                Browse();
                break;
            case kView:
                View();
                break;
            case kTransfer:
                while (DoTransfer()) {
                }
                break;
            default:
                break;
        }
        field = form_.current();
    }
    screen_.set_window_attr(0, colours_[forms::colour::kDos]);
    screen_.clear_window(0);
    filters::DFileShutdown();
    EndListingSession();
    return 0;
}

forms::FormKey TraxForm::OnKey(int k) {
    using forms::FormKey;
    namespace key = forms::key;
    if (k != key::kF6) state_.overwrite_confirmed = false;
    const std::string said = std::exchange(message_line_, {});
    const auto leave = [this](int c) {
        command_ = c;
        return FormKey::leave;
    };
    switch (k) {
        case key::kTab:
            return leave(kBrowse);
        case key::kF1:
            help_.HelpShow(screen_, keys_);
            return FormKey::taken;
        case key::kF2:
            return leave(kView);
        case key::kF3:
            Print();
            return FormKey::taken;
        case key::kF5:
            Dos();
            return FormKey::taken;
        case key::kF6:
            return leave(kTransfer);
        case key::kF7:
            return leave(kQuit);
        case key::kF9:
            return leave(kStartOver);
        case key::kF10:
            return FormKey::taken;
        case kCtrlC:
            // Ctrl-C stops the work that runs; the form has none to stop,
            // and what the last command said stays.
            if (!said.empty()) {
                message_line_ = said;
                form_.FieldMessage(form_.current(), said);
                form_.go_to(form_.current());
            }
            return FormKey::taken;
        case key::kCtrlF1:
            SysInfo();
            return FormKey::taken;
        default:
            break;
    }
    const int f = form_.current();
    if (f != kFormat1 && f != kFormat2) return FormKey::pass;
    const bool arrow = k == key::kUp || k == key::kDown || k == key::kLeft || k == key::kRight;
    if (f == kFormat2 && source_choice_ < 0) return arrow ? FormKey::pass : FormKey::taken;
    if (k == key::kEnter || (k >= 32 && k <= 127)) {
        if (!OpenList(f)) return FormKey::taken;
        if (command_ == kStartOver) return FormKey::leave;
        form_.go_to(f + 1);
        return FormKey::taken;
    }
    return FormKey::pass;
}

bool TraxForm::OpenList(int field) {
    std::vector<std::string> rows;
    if (field == kFormat1) {
        for (const SourceFormat& s : source_format_table()) rows.emplace_back(s.description);
    } else {
        target_rows_ = TargetRows(source_format_table()[static_cast<std::size_t>(source_choice_)].code);
        for (const SourceFormat& s : target_rows_) rows.emplace_back(s.description);
    }
    const int width = static_cast<int>(rows.front().size()) + 4;
    const int top = field == kFormat1 ? 5 : 14;
    const int height = field == kFormat1 ? 9 : 4;
    constexpr std::array<int, 1> leave{forms::key::kF9};
    int left_by = 0;
    const int taken =
        forms::PickList(screen_, keys_, top, kit::kCols - 1 - width, height, rows, " FORMAT ",
                        colours_[forms::colour::kListWindow], colours_[forms::colour::kList + 1], leave, &left_by);
    if (taken == -2) {
        command_ = kStartOver;
        return true;
    }
    if (taken < 0) return false;
    if (field == kFormat1) source_choice_ = taken;
    else target_choice_ = taken;
    form_.set_value(field, rows[static_cast<std::size_t>(taken)]);
    return true;
}

void TraxForm::StartOver() {
    form_.set_value(kFormat1, kNoFormat);
    form_.set_value(kFormat2, kNoFormat);
    form_.set_value(kFile1, "");
    form_.set_value(kFile2, "");
    source_choice_ = target_choice_ = -1;
    form_.draw();
    ClearMessageLine();
    Placeholder();
    form_.go_to(kFormat1);
}

void TraxForm::View() {
    start_time_ = std::time(nullptr);
    ClearMessageLine();
    buffer_.clear();
    view_notes_.clear();
    const int f = form_.current();
    const bool source = f == kFormat1 || f == kFile1;
    const int format_field = source ? kFormat1 : kFormat2;
    const int name_field = source ? kFile1 : kFile2;
    const int choice = source ? source_choice_ : target_choice_;
    if (choice < 0 || (!source && choice >= static_cast<int>(target_rows_.size()))) {
        Fail(f, "< Error: File Format has not defined yet. >");
        return;
    }
    const SourceFormat format = source ? source_format_table()[static_cast<std::size_t>(choice)]
                                       : target_rows_[static_cast<std::size_t>(choice)];
    std::string name = std::string(kit::trim(form_.field(name_field).value));
    if (name.empty()) {
        Fail(name_field, "< Please specify file name to be viewed. >");
        return;
    }
    name = WithDefaultExtension(name, form_.field(format_field).value);
    form_.set_value(name_field, name);
    form_.draw();
    std::string local;
    if (!readable(name, local)) {
        Fail(name_field, cannot_open_message(name));
        return;
    }
    forms::PressEscLine(screen_, true, kEscRow, 0);
    forms::PleaseWait(screen_, true, R - 4, forms::wait_attr(colour_, colours_[forms::colour::kMain]));
    TakePoolNote();  // an earlier command's
    ViewContext ctx{buffer_, progress_, {}};
    long total = 0;
    const std::string_view code = format.code;
    int shown = 0;
    if (code == "SPSS") shown = ViewSPSSFile(local, total, ctx);
    else if (code == "SAS") shown = ViewSASFile(local, total, ctx);
    else if (code == "ZOLM") shown = ViewPortFile(local, total, ctx);
    else if (code == "WQ1") shown = ViewWQ1File(local, total, ctx);
    else shown = ViewDFile(local, code, total, ctx);
    if (std::string pool = TakePoolNote(); !pool.empty()) ctx.notes.push_back(std::move(pool));
    forms::PressEscLine(screen_, false, kEscRow, 0);
    forms::PleaseWait(screen_, false, R - 4, 0);
    if (shown < 0) {
        // What the view was doing ("Reading file ...") is over.
        progress_.clear(kStatusColumn, kStatusWidth);
        if (buffer_.lines() == 0) Placeholder();
        Fail(f, ctx.message);
        return;
    }
    // Why the view stopped early, that the file is cut short, or else the
    // first note of its reader, on the line below the view; what does not
    // fit there (a long line, more notes) is shown whole in a box as well.
    const std::string said = !ctx.message.empty() ? ctx.message
                             : ctx.notes.empty()  ? std::string()
                                                  : "< " + ctx.notes.front() + " >";
    if (!said.empty())
        forms::ShowAt(screen_, kEscRow, 1,
                      said.size() > kMessageWidth ? said.substr(0, kMessageWidth - 3) + "..." : said);
    // The note ends inside the frame, whatever its length.
    const std::string note = rows_note(shown, total);
    const int at = std::max(1, kit::kCols - 1 - static_cast<int>(note.size()));
    forms::ShowAt(screen_, kNoticeRow, std::min(at, 57),
                  note.substr(0, static_cast<std::size_t>(kit::kCols - 1 - std::min(at, 57))));
    end_time_ = std::time(nullptr);
    view_.scroll_to(buffer_, 0, 0);
    view_notes_ = ctx.notes;
    if (!ctx.message.empty()) view_notes_.insert(view_notes_.begin(), ctx.message);
    if (said.size() > kMessageWidth || ctx.notes.size() > 1) ShowDetails(" NOTES OF THE FILE ", view_notes_);
    Browse();
}

void TraxForm::Browse() {
    ShowKeys(true);
    status_.clear();
    status_.write_at(
        0, 0, std::string("<  \x1B \x17 \x1A") + ", PgUp, PgDn - scroll Upper window for viewing source file.  >");
    // Tab and F2 leave as Esc does; Ctrl-F1 shows SYSINFO over the view.
    constexpr std::array<int, 3> leave{forms::key::kTab, forms::key::kF2, forms::key::kCtrlF1};
    while (view_.browse(buffer_, keys_, leave) == forms::key::kCtrlF1) SysInfo();
    status_.clear();
    ShowKeys(false);
}

bool TraxForm::DoTransfer() {
    ClearMessageLine();
    start_time_ = std::time(nullptr);
    TransferRequest r;
    if (source_choice_ >= 0) {
        const SourceFormat s = source_format_table()[static_cast<std::size_t>(source_choice_)];
        r.source_code = s.code;
        r.source_text = s.description;
    }
    if (target_choice_ >= 0 && target_choice_ < static_cast<int>(target_rows_.size())) {
        const SourceFormat t = target_rows_[static_cast<std::size_t>(target_choice_)];
        r.target_code = t.code;
        r.target_text = t.description;
    }
    r.source_name = form_.field(kFile1).value;
    r.target_name = form_.field(kFile2).value;
    TransferResult result = Transfer(r, state_, *this, {program_dir_, &screen_, &progress_});
    forms::PressEscLine(screen_, false, kEscRow, 1);
    forms::PleaseWait(screen_, false, R - 4, 0);
    // An Esc typed while the work ran has nothing left to stop: it does not
    // take the result off the screen. Nor does a Ctrl-C typed once the
    // transfer last looked: a done conversion says the stop came too late.
    while (keys_.escape_waiting()) {
    }
    if (progress_.interrupt() && result.status.ok &&
        (result.details.empty() || result.details.front() != result.stop_came_after))
        result.details.insert(result.details.begin(), result.stop_came_after);
    // The names as the transfer used them, with their default extensions.
    if (!r.source_name.empty()) form_.set_value(kFile1, r.source_name);
    if (!r.target_name.empty()) form_.set_value(kFile2, r.target_name);
    end_time_ = std::time(nullptr);
    main_.clear();
    form_.draw();
    view_.show(buffer_);
    ShowKeys(false);
    if (result.message().empty()) return false;
    // A warning that waits for F6 again is no failed conversion.
    const bool warning = result.message().starts_with("< WARNING!");
    if (warning) {
        // The warning asks for F6 again: only an F6 typed after it shows
        // answers it, so that one typed ahead of it overwrites nothing.
        std::deque<kit::Key> ahead = screen_.set_aside_typed_ahead();
        std::erase_if(ahead, [](const kit::Key& k) { return forms::key_number(k) == forms::key::kF6; });
        screen_.put_back_typed_ahead(std::move(ahead));
    }
    const int key = Fail(result.field, result.message(), result.details,
                         result.status.ok ? " NOTES OF THE CONVERSION "
                         : warning        ? kMessageTitle
                                          : kFailedTitle,
                         r.target_name);
    if (!warning || key == 0) return false;
    // A warning too long for the message line waits in its box: the F6 it
    // asks for there is the second F6; any other key puts it away and, as
    // on the form, clears the confirmation.
    if (key == forms::key::kF6) return true;
    state_.overwrite_confirmed = false;
    return false;
}

int TraxForm::ShowDetails(const char* title, const std::vector<std::string>& details) {
    // Long lines are broken between words, a file's name after a path
    // separator, so that the box fits the screen.
    constexpr std::size_t kWidth = kit::kCols - 6;
    std::vector<std::string> lines;
    for (const std::string& detail : details)
        for (std::string& row : kit::break_rows(detail, kWidth)) lines.push_back(std::move(row));
    if (lines.size() + 1 > forms::kMaxBoxLines) {
        forms::MessageBox(screen_, keys_, -1, -1, lines, title, forms::BoxKind::any_key_note,
                          colours_[forms::colour::kBox]);
        return 0;
    }
    // A box that fits the screen gives back the key that put it away (a
    // key typed after it shows; keys typed ahead wait for after it).
    lines.emplace_back("(Hit ANY key to continue.)");
    kit::ScreenImage saved{};
    screen_.save(saved);
    forms::MessageBox(screen_, keys_, -1, -1, lines, title, forms::BoxKind::show, colours_[forms::colour::kBox]);
    const int key = keys_.answer();
    screen_.restore(saved);
    return key;
}

std::optional<std::string> TraxForm::AskPortCode(const std::string& target) {
    kit::ScreenImage saved{};
    screen_.save(saved);
    forms::Window w(screen_, 6, 19, 26, 21, 76, colours_[forms::colour::kBox], kit::kFrameSingle);
    w.clear();
    forms::Form f(screen_, w, R - 3);
    f.set_message_columns(1, kit::kCols - 2);  // inside the frame
    f.add({"*Code", 0, 1, "Specify a code name for ZOLM portfile: ", static_cast<int>(kCodeLength), "", true,
           std::string(kit::trim(DefaultCodeName(target))), ""});
    const bool ok = f.run(0, keys_, [](int k) {
        if (k >= forms::key::kF1 && k <= forms::key::kF10) return forms::FormKey::taken;
        return k == forms::key::kEnter ? forms::FormKey::leave : forms::FormKey::pass;
    });
    screen_.restore(saved);
    if (!ok) return std::nullopt;
    return PaddedCode(f.field(0).value);
}

std::optional<char> TraxForm::AskNamesInFirstRow() {
    kit::ScreenImage saved{};
    screen_.save(saved);
    forms::Window w(screen_, 6, 15, 3, 21, 77, colours_[forms::colour::kBox], kit::kFrameSingle);
    w.clear();
    forms::Form f(screen_, w, R - 3);
    f.set_message_columns(1, kit::kCols - 2);  // inside the frame
    f.set_fixed_text({{{2, 1}, "* Note if there are no variable names given in the first row of"},
                      {{3, 1}, "  your datafile, ZOLM will assign X(1), X(2) ... as variable"},
                      {{4, 1}, "  names for you."}});
    f.add({"*Names", 1, 1, "Are there variable names in the first row of your datafile (Y/N): ", 1, "", true, "Y", ""});
    const bool ok = f.run(0, keys_, [](int k) {
        if (k >= forms::key::kF1 && k <= forms::key::kF10) return forms::FormKey::taken;
        return k == forms::key::kEnter ? forms::FormKey::leave : forms::FormKey::pass;
    });
    screen_.restore(saved);
    if (!ok) return std::nullopt;
    const std::string v = f.field(0).value;
    return v.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
}

kit::Status TraxForm::CheckSourceFormat(const std::string& name, const std::string& code) {
    std::string message;
    const int fits = convert::CheckSourceFormat(name, code, message, &progress_);
    // The check's "Reading file ..." is over: the questions that follow
    // do not stand beside it.
    progress_.clear(kStatusColumn, kStatusWidth);
    if (fits == 1) return kit::Status::success();
    return kit::Status::failure(message);
}

void TraxForm::ShowWait(const std::string& doing, bool esc_stops) {
    forms::PressEscLine(screen_, esc_stops, kEscRow, 1);
    forms::PleaseWait(screen_, true, R - 4, forms::wait_attr(colour_, colours_[forms::colour::kMain]));
    NoticeLine(doing);
    screen_.flush();
}

namespace {

// The view's printout, a scratch file swept at the next start when a
// killed run left it.
const kit::ScratchKind kPrintFiles{{"zolmtrax-prn", ".txt"}};

}  // namespace

void TraxForm::Print() {
    kit::ScratchFile file;
    if (const kit::Status made = file.create("zolmtrax-prn", ".txt"); !made) {
        Notice("* Unable to print the view: " + made.message);
        return;
    }
    std::string text;
    // A control character of a file's text is printed as the listings show
    // it ("^I" for a TAB), never sent to the printer as a command.
    for (int i = 0; i < buffer_.lines(); ++i) {
        text += kit::shown_text(buffer_.line(i), kit::TextSet::pc);
        text += "\r\n";
    }
    // The view's notes follow its rows, after a blank line.
    if (!view_notes_.empty()) text += "\r\n";
    for (const std::string& note : view_notes_) text += kit::shown_text(note, kit::TextSet::pc) + "\r\n";
    if (!file.file().write(std::as_bytes(std::span(text))) || !file.file().close()) {
        Notice("* Unable to print the view: " + file.file().error_text());
        return;
    }
    const kit::PrintResult printed = kit::hand_to_printer(file.name(), "PRN");
    Notice(kit::print_report(printed, "The view"));
}

void TraxForm::Dos() {
    ClearMessageLine();
    // The line under the view (its notes) gives way to the shell's.
    forms::ShowAt(screen_, kEscRow, 1, std::string(kMessageWidth, ' '));
    const std::string line = "Type \"EXIT\" when you want to return to IMPORT/EXPORT.";
    forms::ShowAt(screen_, kEscRow, (kit::kCols - static_cast<int>(line.size())) / 2, line);
    const auto whole = screen_.window(0);
    screen_.set_window_attr(0, colours_[forms::colour::kGotoDos]);
    forms::ShowAt(screen_, R - 1, 55, "Hit ANY key to goto DOS");
    screen_.set_window_attr(0, whole ? whole->attr : 7);
    const int k = keys_.wait();
    bool started = true;
    if (k != forms::key::kEsc) {
        SwapUseEMS(1);
        SwapUseXMS(1);
        SwapOverwriteFile(1);
        SwapRestoreDir(1);
        SwapSaveScreen(1);
        started = SwapRun("", 0, {}, &screen_) == 0;
    }
    // The form and its keys come back before a failure is told: the notice
    // of the shell is over either way.
    main_.clear();
    form_.draw();
    view_.show(buffer_);
    ShowKeys(false);
    if (!started) {
        // The shell could not start: say which and why.
        const std::string shell = kit::get_env("SHELL").value_or("");
        ShowDetails(" DOS ", {"The shell " + (shell.empty() ? std::string("/bin/sh") : shell) +
                              " could not be started: " + SwapFailure()});
    }
}

void TraxForm::SysInfo() {
    char run_time[64];
    std::snprintf(run_time, sizeof run_time, " Run time = %ld sec.", static_cast<long>(end_time_ - start_time_));
    const std::vector<std::string> lines{"ZOLM IMPORT/EXPORT DATA FILES   Version D1.03",
                                         "Converts data files to and from the ZOLM portable file.", run_time};
    forms::MessageBox(screen_, keys_, -1, -1, lines, " SYSINFO ", forms::BoxKind::any_key,
                      colours_[forms::colour::kBox]);
}

}  // namespace zolm::convert
