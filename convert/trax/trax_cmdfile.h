// The files the converter hands to the data manager: the command file
// "ZOLMTRAX.INP" (a read sentence, a save sentence and "finish/") and the
// text of the start-up file that runs the data manager in batch with
// output off. Both are written whole, with CR LF lines. Names and codes written into the command file
// are checked first, so that nothing the user typed can change a sentence.
#pragma once

#include <string>
#include <string_view>

#include "platform/kit/base/status.h"
#include "platform/kit/files/workfile.h"

namespace zolm::convert {

inline constexpr const char* kCommandFile = "ZOLMTRAX.INP";
inline constexpr const char* kListingFile = "ZOLMTRAX.OUT";
inline constexpr std::size_t kCodeLength = 8;
// The refusal of a transfer while "ZOLMTRAX.INP" is a file of another.
inline constexpr const char* kCommandTaken = "< The file \"ZOLMTRAX.INP\" is not trax's own: rename it to transfer. >";
// The refusal of a transfer through the data manager while "ZOLMTRAX.INP"
// is a person's command file for a data-manager run by hand.
inline constexpr const char* kCommandByHand =
    "< \"ZOLMTRAX.INP\" is for a data-manager run by hand: rename it to transfer. >";

// True when the name may stand between the quotes of a sentence (a quote
// inside is written twice): not blank, and no control character.
bool CommandFileName(std::string_view name);
// True for a code name of 1 to 8 printable characters of the PC set (one
// byte each: "r\x82sultat" is 8 characters) that does not begin
// with a blank and holds no quote and no "/" (they would end its text in
// the command file).
bool ValidCodeName(std::string_view code);
// True for a portable file's own code that the READ sentence can quote: as
// a code name, but a quote (written twice) and a "/" are text like any other.
bool ValidFileCode(std::string_view code);
// The code name padded with blanks to 8 characters.
std::string PaddedCode(std::string_view code);

// The default code name for a target file: its base name (after the last
// "\" or "/", before its ".", without a drive "X:") in the PC set,
// cut to 8 characters and padded with blanks.
std::string DefaultCodeName(std::string_view target);

// The code name of a portable file: the 8 characters at bytes 8 to 15 of
// its header, trailing blanks kept. False when the file cannot be opened or
// holds fewer than 20 bytes.
bool ReadPortCode(std::string_view file, std::string& code);

// True when both names stand for the same existing file (the same device
// and inode, through links and DOS-style look-up).
bool SameFile(std::string_view a, std::string_view b);

// Whether name stands for the converter's own command file or listing in
// the working folder ("ZOLMTRAX.INP", "ZOLMTRAX.OUT"), there or not, by any
// case or path: no target goes there.
bool TraxOwnFile(std::string_view name);

// What the command file converts: format codes ("ZOLM", "SAS", "SPSS"),
// the names as the user gave them, and the code names for the ZOLM sides
// (the source's from its header, the target's as the user chose it).
struct CommandSides {
    std::string source_code, source_name, source_port_code;
    std::string target_code, target_name, target_port_code;
};

// The three lines of the command file, each ended by CR LF.
std::string CommandFileText(const CommandSides& sides);

// The command file of one transfer: it belongs to this converter from
// write() until the holder goes (another converter in the same directory
// is refused it meanwhile, with a message naming this one), and goes with
// it, removed on every way out, signals included. An idle converter holds
// nothing.
class CommandFile {
public:
    CommandFile() = default;
    ~CommandFile();
    CommandFile(const CommandFile&) = delete;
    CommandFile& operator=(const CommandFile&) = delete;

    // Takes the file and writes text as its contents, through a new file
    // renamed over the old one (a link under the name is replaced, never
    // written through). A failure gives the message naming the other
    // converter, kCommandTaken when a file of that name (not a link) is
    // there before the converter takes it, or the system's reason.
    kit::Status write(std::string_view text);
    // True while this converter holds the file (from a write() that took it).
    bool held() const { return owner_.held(); }

private:
    kit::WorkLock owner_;
    std::string path_;
};

// Removes "ZOLMTRAX.INP" in the working directory when a converter killed
// outright left it (no converter holding it, made for its owner alone and
// holding what a converter writes); true when one was removed.
bool SweepLeftCommandFile();

// The start-up file's text: program XA of group 4 in batch (RUNMODE 2)
// with output off (VIEWMODE 3), reading "ZOLMTRAX.INP" and listing to
// "ZOLMTRAX.OUT".
std::string StartupFileText();

}  // namespace zolm::convert
