#include "convert/trax/trax_cmdfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/kit/base/trim.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/workfile.h"

namespace zolm::convert {

bool CommandFileName(std::string_view name) {
    if (name.find_first_not_of(' ') == std::string_view::npos) return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) return false;
    }
    return true;
}

bool ValidFileCode(std::string_view code) {
    const std::string_view used = kit::trim_right(code);
    if (used.empty() || code.size() > kCodeLength || code[0] == ' ') return false;
    // Any printable character of the PC set, one byte each.
    for (const char ch : used) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == 0xFF) return false;
    }
    return true;
}

bool ValidCodeName(std::string_view code) {
    // Written unquoted in the command file, where a quote or a "/" would
    // end the code's text or its sentence.
    return ValidFileCode(code) && code.find_first_of("'/") == std::string_view::npos;
}

std::string PaddedCode(std::string_view code) {
    std::string out(code);
    if (out.size() < kCodeLength) out.append(kCodeLength - out.size(), ' ');
    return out;
}

std::string DefaultCodeName(std::string_view target) {
    std::string_view base = kit::trim_left(target);
    const std::size_t slash = base.find_last_of("\\/");
    if (slash != std::string_view::npos) base.remove_prefix(slash + 1);
    const std::size_t dot = base.find('.');
    if (dot != std::string_view::npos) base = base.substr(0, dot);
    if (base.size() >= 2 && base[1] == ':' && std::isalpha(static_cast<unsigned char>(base[0]))) base.remove_prefix(2);
    // Counted in characters: a letter of the name is one byte of the PC set.
    return PaddedCode(kit::local_to_typed(base).substr(0, kCodeLength));
}

bool ReadPortCode(std::string_view file, std::string& code) {
    const auto local = kit::resolve_name(file);
    if (!local) return false;
    const auto head = kit::read_regular_file(*local, 20);
    if (!head || head->size() < 20) return false;
    code.assign(head->data() + 8, kCodeLength);
    return true;
}

bool SameFile(std::string_view a, std::string_view b) {
    const auto la = kit::resolve_name(a);
    const auto lb = kit::resolve_name(b);
    struct stat sa {
    }, sb{};
    if (!la || !lb || ::stat(la->c_str(), &sa) != 0 || ::stat(lb->c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool TraxOwnFile(std::string_view name) {
    const auto local = kit::local_name(name);
    if (!local) return false;
    const std::size_t slash = local->rfind('/');
    const std::string base = slash == std::string::npos ? *local : local->substr(slash + 1);
    if (!kit::same_name_nocase(base, kCommandFile) && !kit::same_name_nocase(base, kListingFile)) return false;
    const std::string folder = slash == std::string::npos ? "." : local->substr(0, slash == 0 ? 1 : slash);
    struct stat here {
    }, there{};
    return ::stat(".", &here) == 0 && ::stat(folder.c_str(), &there) == 0 && here.st_dev == there.st_dev &&
           here.st_ino == there.st_ino;
}

namespace {

// A text between the quotes of a sentence, as it stands: a quote inside
// is written twice.
std::string Quoted(std::string_view text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

std::string ReadClause(const CommandSides& s) {
    if (s.source_code == "ZOLM") return "PORT. CODE IS " + Quoted(s.source_port_code) + ".";
    return "FORMAT IS " + s.source_code + ".";
}

std::string SaveClause(const CommandSides& s) {
    if (s.target_code == "ZOLM") return "PORT. CODE = " + PaddedCode(s.target_port_code) + ".";
    return "FORMAT IS " + s.target_code + ".";
}

}  // namespace

std::string CommandFileText(const CommandSides& s) {
    return "READ SFILE IS " + Quoted(s.source_name) + ". " + ReadClause(s) + "/\r\n" + "SAVE SFILE IS " +
           Quoted(s.target_name) + ". " + SaveClause(s) + "/\r\n" + "finish/\r\n";
}

namespace {

// A command file as a converter writes it: a read sentence, a save
// sentence and "finish/", each line ended by CR LF, and nothing more.
bool ConverterCommandText(std::string_view text) {
    std::size_t lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++lines;
    return lines == 3 && text.starts_with("READ SFILE IS '") &&
           text.find("/\r\nSAVE SFILE IS '") != std::string_view::npos && text.ends_with("/\r\nfinish/\r\n");
}

// Sentences for the data manager in any form (a person's command file for
// a run by hand): a file named in a READ or SAVE sentence.
bool DataManagerSentences(std::string_view text) {
    std::string upper(text.substr(0, 4096));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.find("SFILE") != std::string::npos &&
           (upper.find("READ") != std::string::npos || upper.find("SAVE") != std::string::npos);
}

// What a file "ZOLMTRAX.INP" found at path, while no converter holds it,
// is: a converter's command file whose converter is gone (killed outright
// before it could remove it: made for its owner alone, as a converter
// makes it, and holding what a converter writes), a person's command file
// for a data-manager run by hand, or another file of the user's.
enum class FoundCommand { none, left_by_converter, by_hand, other };

FoundCommand Found(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? FoundCommand::none : FoundCommand::other;
    if (S_ISLNK(st.st_mode)) return FoundCommand::none;  // replaced, never written through
    if (!S_ISREG(st.st_mode)) return FoundCommand::other;
    const auto text = kit::read_regular_file(path, 8192);
    if (!text) return FoundCommand::other;
    if ((st.st_mode & 077) == 0 && st.st_uid == ::geteuid() && ConverterCommandText(*text))
        return FoundCommand::left_by_converter;
    return DataManagerSentences(*text) ? FoundCommand::by_hand : FoundCommand::other;
}

}  // namespace

bool SweepLeftCommandFile() {
    const auto path = kit::local_name(kCommandFile);
    if (!path) return false;
    kit::WorkLock probe;
    if (!probe.take(*path)) return false;
    if (Found(*path) != FoundCommand::left_by_converter) return false;
    return ::unlink(path->c_str()) == 0;
}

CommandFile::~CommandFile() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    kit::keep_at_exit(path_);
}

kit::Status CommandFile::write(std::string_view text) {
    const std::string cannot = std::string("Error in writing the file \"") + kCommandFile + "\": ";
    if (!owner_.held()) {
        const auto path = kit::local_name(kCommandFile);
        if (!path) return kit::Status::failure(cannot + "the working directory cannot be found.");
        if (const kit::Status taken = owner_.take(*path); !taken) {
            // Held by another program, or the lock cannot be made (a
            // read-only or full directory): the system's reason.
            const long other = owner_.holder();
            if (other > 0)
                return kit::Status::failure(std::string("The file \"") + kCommandFile + "\" is in use by " +
                                            kit::holder_words(other) + ".");
            return kit::Status::failure(cannot + taken.message + ".");
        }
        // A file under the name when the lock was free is not this
        // converter's: what a converter killed outright left (swept), a
        // person's command file for a data-manager run by hand, or another
        // file of the user's (kept, each named). A link there is replaced,
        // never written through.
        switch (Found(*path)) {
            case FoundCommand::none:
                break;
            case FoundCommand::left_by_converter:
                if (::unlink(path->c_str()) == 0 || errno == ENOENT) break;
                owner_.release();
                return kit::Status::failure(cannot + std::strerror(errno) + ".");
            case FoundCommand::by_hand:
                owner_.release();
                return kit::Status::failure(kCommandByHand);
            case FoundCommand::other:
                owner_.release();
                return kit::Status::failure(kCommandTaken);
        }
        path_ = *path;
        kit::work_file(path_);  // made for its owner alone
        kit::remove_at_exit(path_);
    }
    if (const kit::Status written = kit::rewrite_file(kCommandFile, text); !written)
        return kit::Status::failure(cannot + written.message + ".");
    return kit::Status::success();
}

std::string StartupFileText() {
    return std::string("XA 4G 2R 3V 1M 0E 1D\r\n") + kCommandFile + "\r\n" + kListingFile + "\r\n";
}

}  // namespace zolm::convert
