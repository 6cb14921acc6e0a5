// The converter's main form and its flow: a source and a target, each a
// format picked from a pop-up list and a file name; F2 views the file of
// the side the cursor is on in the upper view window, F6 transfers the
// source into the target, F5 runs the user's shell, F3 prints the view,
// F9 starts over and F7 quits.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "convert/formats/formats.h"
#include "convert/trax/trax_transfer.h"
#include "convert/view/screen_progress.h"
#include "platform/forms/form.h"
#include "platform/forms/help.h"
#include "platform/forms/services.h"
#include "platform/forms/textbuf.h"
#include "platform/forms/window.h"

namespace zolm::convert {

// The commands the form's keys ask for.
enum TraxCommand { kNoCommand = 0, kView = 2000, kBrowse = 2100, kTransfer = 3000, kStartOver = 4000, kQuit = 5000 };

class TraxForm : public TransferQuestions {
public:
    TraxForm(kit::Screen& screen, forms::Keys& keys, std::filesystem::path program_dir, bool colour = true);

    // The program from start-up to exit: its exit code (4 when the
    // start-up file cannot be written).
    int Run();

    std::optional<std::string> AskPortCode(const std::string& target) override;
    std::optional<char> AskNamesInFirstRow() override;
    kit::Status CheckSourceFormat(const std::string& name, const std::string& code) override;
    void ShowWait(const std::string& doing, bool esc_stops) override;

private:
    void BuildScreen();
    void ShowKeys(bool browsing);
    void Placeholder();
    forms::FormKey OnKey(int key);
    bool OpenList(int field);
    void StartOver();
    void View();
    void Browse();
    // The transfer command; true when it is to run again at once (the F6
    // that put away the box of the overwrite warning).
    bool DoTransfer();
    void Print();
    void Dos();
    // Lines (the data manager's reasons or notes, a long message) in a box
    // with the title, broken to fit the screen; waits for a key: the key,
    // or 0 for a box too long for the screen.
    int ShowDetails(const char* title, const std::vector<std::string>& details);
    // A text on the notice row; one longer than the row is shown whole in
    // a box too.
    void Notice(const std::string& text);
    // The text on the notice row, ending in "..." where it is too long:
    // false then.
    bool NoticeLine(const std::string& text);
    void SysInfo();
    void ClearMessageLine();
    // The message on the field's message line, the cursor to the field;
    // a message longer than the line is shown whole in a box, above the
    // details when there are any. A failed conversion's box begins with
    // its error whatever its length. name: the file a warning names. The
    // key that put the box away, 0 when none showed.
    int Fail(int field, const std::string& message, std::vector<std::string> details = {},
             const char* title = kMessageTitle, const std::string& name = {});
    static constexpr const char* kMessageTitle = " MESSAGE ";
    static constexpr const char* kFailedTitle = " CONVERSION FAILED ";

    kit::Screen& screen_;
    forms::Keys& keys_;
    std::filesystem::path program_dir_;
    bool colour_;
    const forms::ColourTable& colours_;
    forms::Window main_, view_, status_, keywin_, formwin_;
    forms::Form form_;
    forms::TextBuffer buffer_;
    // What the view said under its rows (why it stopped, that the file is
    // cut short, its reader's notes): printed under the rows too.
    std::vector<std::string> view_notes_;
    forms::Help help_;
    ScreenProgress progress_;

    int source_choice_ = -1, target_choice_ = -1;
    std::vector<SourceFormat> target_rows_;
    int command_ = kNoCommand;
    // What the last command put on the message line, until the next key.
    std::string message_line_;
    TransferState state_;
    std::time_t start_time_ = 0, end_time_ = 0;
};

}  // namespace zolm::convert
