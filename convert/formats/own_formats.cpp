#include <cctype>
#include <cerrno>
#include <cstring>

#include "convert/formats/formats.h"
#include "convert/sasxport/sasxport.h"
#include "convert/spssport/spssport.h"
#include "convert/wq1/wq1.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"

namespace zolm::convert {

namespace {

// The longest first line read for the portable-file check.
constexpr std::size_t kPortLineRead = 99;

// Opens a user file read-only; null with message when it cannot be opened
// or is not a regular file.
std::unique_ptr<kit::FdSource> open_user_file(const std::string& name, std::string& message) {
    errno = 0;
    auto in = kit::open_read_source(name);
    if (!in) message = open_message(name);
    return in;
}

// A letter, digit, punctuation mark or blank of the PC set: every byte
// that shows a character, the accented letters and the symbols above 127
// included (the converter writes a code name of any of them), but no
// control character, neither the house (127) nor the blank of byte 255.
bool punctuation_or_blank(unsigned char c) { return c >= 0x20 && c != 0x7F && c != 0xFF; }

}  // namespace

std::string open_message(const std::string& name) {
    // open_read_source refuses a device, FIFO or directory with EINVAL.
    if (errno == EINVAL) {
        const auto local = kit::resolve_name(name);
        if (local && kit::is_directory(*local)) return cannot_open_message(name);
        return "Error in opening the file \"" + name + "\". It is not a regular file.";
    }
    return "Error in opening the file \"" + name + "\". File may not exist.";
}

std::string cannot_open_message(const std::string& name) {
    const auto local = kit::resolve_name(name);
    if (local && kit::is_directory(*local))
        return "Error in opening the file \"" + name + "\". It is a folder, not a file: name a file in it.";
    return "Error in opening the file \"" + name + "\". File may not exist.";
}

std::string wrong_format(std::string_view what) {
    return "WRONG FORMAT! The File format should be \"" + std::string(what) + "\"";
}

int is_PortFile(const std::string& name, std::string& message) {
    const auto in = open_user_file(name, message);
    if (!in) return -1;
    char buf[kPortLineRead + 3] = {};
    std::size_t got = in->read(buf, kPortLineRead + 3);
    if (in->failed()) {
        message = open_message(name);
        return -1;
    }
    std::string_view line(buf, got);
    if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    const auto end = line.find_first_of("\r\n");
    // The header line: the kind (1 to 4) in column 4, a count in columns
    // 5-8 and the code name in columns 9-16, all within 80 columns.
    bool ok = end != std::string_view::npos && end <= 80 && end >= 16;
    if (ok) ok = line[3] >= '1' && line[3] <= '4';
    for (std::size_t i = 4; ok && i < 8; ++i) ok = line[i] == ' ' || std::isdigit(static_cast<unsigned char>(line[i]));
    for (std::size_t i = 8; ok && i < 16; ++i) ok = punctuation_or_blank(static_cast<unsigned char>(line[i]));
    if (ok) return 1;
    message = "* The file is not ZOLM portfile format.";
    return 0;
}

int is_SPSSFile(const std::string& name, std::string& message) {
    const auto in = open_user_file(name, message);
    if (!in) return -1;
    SpssPortReader reader(*in);
    const int r = reader.is_SPSSFile();
    if (r == -1) message = reader.message();
    return r;
}

int is_SASFile(const std::string& name, std::string& message) {
    const auto in = open_user_file(name, message);
    if (!in) return -1;
    SasTransportReader reader(*in);
    std::int32_t nvars = 0;
    const int r = reader.is_SASFile(nvars);
    if (r == -1) message = reader.message();
    return r;
}

int is_WQ1File(const std::string& name, std::string& message) {
    const auto in = open_user_file(name, message);
    if (!in) return -1;
    return is_WQ1File(*in) ? 1 : 0;
}

namespace {

struct Own {
    int (*recognise)(const std::string&, std::string&);
    std::string_view code, what;
};
// The formats the converter reads itself, in the order they are checked.
constexpr Own kOwn[] = {
    {&is_PortFile, "ZOLM", "ZOLM"},
    {&is_SASFile, "SAS", "SAS"},
    {&is_SPSSFile, "SPSS", "SPSS"},
    {&is_WQ1File, "WQ1", "Quattro Pro"},
};

}  // namespace

int RecogniseOwn(const std::string& name, std::string_view code, std::string& message) {
    for (const Own& own : kOwn)
        if (own.code == code) {
            const int r = own.recognise(name, message);
            return r == 1 || r == -1 ? r : 0;
        }
    return 0;
}

int CheckOwnFormats(const std::string& name, std::string* code, std::string& message, std::string_view skip) {
    for (const Own& own : kOwn) {
        if (own.code == skip) continue;
        std::string said;
        const int r = own.recognise(name, said);
        if (r != 1 && r != -1) continue;
        message = r == 1 ? wrong_format(own.what) : said;
        if (code && r == 1) *code = own.code;
        return 1;
    }
    return 0;
}

}  // namespace zolm::convert
