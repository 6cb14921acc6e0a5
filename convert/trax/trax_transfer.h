// The transfer command: the user's choices are checked in a fixed order
// (the first refusal ends the command with its message at a field of the
// form), then a conversion among the package's portable file and the SAS
// and SPSS transport files goes to the data manager through the command
// file, and a spreadsheet or database source is written as a portable file
// by the converter itself.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "convert/progress.h"
#include "platform/kit/base/status.h"

namespace zolm::kit {
class Screen;
}

namespace zolm::convert {

// The form's fields a message is attached to.
inline constexpr int kFieldSourceFormat = 0;
inline constexpr int kFieldSourceName = 1;
inline constexpr int kFieldTargetFormat = 2;
inline constexpr int kFieldTargetName = 3;

// What the form asks the user and checks for a transfer.
class TransferQuestions {
public:
    virtual ~TransferQuestions() = default;
    // The code name for the portable file target (the dialog starts from
    // DefaultCodeName(target)); nothing when the user pressed Esc.
    virtual std::optional<std::string> AskPortCode(const std::string& target) = 0;
    // Whether the first row of a source other than dBASE holds the names:
    // 'N' for data, any other character for names; nothing on Esc.
    virtual std::optional<char> AskNamesInFirstRow() = 0;
    // Success when the file is of the format code; else why not.
    virtual kit::Status CheckSourceFormat(const std::string& name, const std::string& code) = 0;
    // The wait notice, shown while the conversion runs (the form clears it
    // afterwards); what it is doing goes with it. esc_stops: Esc stops this
    // work, and the notice says so; the data manager's run is not stopped
    // by the converter.
    virtual void ShowWait(const std::string& doing, bool esc_stops) {}
};

// The user's choices: format codes (empty while none is chosen), the texts
// of the chosen formats, and the file names as typed; the transfer drops
// the blanks around the names and gives them their default extensions.
struct TransferRequest {
    std::string source_code, source_text, source_name;
    std::string target_code, target_text, target_name;
};

// What lasts between transfers: the overwrite confirmation (the form
// clears it on any key but the transfer key), the dBASE flag, the code name
// and the names-in-first-row answer of the last transfer.
struct TransferState {
    bool overwrite_confirmed = false;
    // The file on disk the overwrite warning was about (kit::file_identity):
    // the one file the data manager is told it may replace.
    std::string overwrite_identity;
    bool dbase = false;
    std::string code_name;
    char names_answer = 'Y';
};

struct [[nodiscard]] TransferResult {
    // Done, or why not; a cancelled question fails without a message.
    kit::Status status = kit::Status::failure("");
    // The field the message belongs to and the cursor goes to; -1 leaves
    // the cursor where it is (a cancelled question, no message).
    int field = -1;
    // What the listing says: why the conversion failed, or the values it
    // set missing; shown in a box of their own.
    std::vector<std::string> details;
    // A done conversion's first line when a stop was asked of it too late
    // (the target is written); details begin with it when the transfer saw
    // that stop itself.
    std::string stop_came_after;

    // What the form shows: the line of a done conversion, or the failure's
    // message (empty after a cancelled question).
    const std::string& message() const;
};

// Where the transfer finds the data manager and the screen to hand over.
struct TransferSetting {
    std::filesystem::path program_dir;
    kit::Screen* screen = nullptr;
    // What the converter's own conversion shows and polls (null: nothing).
    Progress* progress = nullptr;
};

TransferResult Transfer(TransferRequest& request, TransferState& state, TransferQuestions& ask,
                        const TransferSetting& setting);

// What the work file's page pool said since it was last asked (its error
// lines, held while the screen shows), as one note; empty when nothing.
std::string TakePoolNote();

}  // namespace zolm::convert
