/*
 * Opens a source file through the filter library's detection and turns what it finds into the
 * converter's results and messages. OpenWithFilter opens the file, maps the library's failure
 * status to a message, and looks up the detected code in the source table. CheckSourceFormat tries
 * the converter's own recognisers first: the chosen code's recogniser, then the others. It reaches
 * the library only when none of them claims the file, and then refuses a sheet that is too wide.
 * CheckFileFormat uses the same two steps to say what a file is after a read failed.
 */
#include <array>

#include "convert/filters/dfile_status.h"
#include "convert/formats/formats.h"
#include "platform/kit/base/trim.h"

namespace zolm::convert {

namespace {

constexpr std::string_view kUnrecognizable =
    "< File format unrecognizable (or format not supported by this program). >";
constexpr std::string_view kTooLarge = "< File too large: the converter reads at most 65,536 rows and 256 columns. >";
constexpr std::string_view kTooWide = "< The datafile exceeds the program limit of 256 variables/columns. >";
// The longest wrong-format message, as the form's message line shows it.
constexpr std::size_t kMessageWidth = 76;

// Two rows share the code WK1, so a lookup by code stops at the Lotus 2.1 row; OpenWithFilter then
// adds the Symphony name to the message itself.
constexpr std::array<SourceFormat, 12> kSourceFormats = {{
    {"ZOLM port file (fixed format) (.POR)", "ZOLM"},
    {"dBASE III                     (.DBF)", "DBF3"},
    {"dBASE III Plus                (.DBF)", "DBF3PLUS"},
    {"dBASE IV                      (.DBF)", "DBF4"},
    {"Excel Version 3               (.XLS)", "XLS3"},
    {"Excel Version 4               (.XLS)", "XLS4"},
    {"Lotus 123 Ver 2.1             (.WK1)", "WK1"},
    {"Lotus 123 Ver 3.X             (.WK3)", "WK3"},
    {"Quattro Pro                   (.WQ1)", "WQ1"},
    {"SAS port file format          (.SAS)", "SAS"},
    {"SPSS port file format         (.POR)", "SPSS"},
    {"Symphony (1.1 - 3.0)          (.WR1)", "WK1"},
}};

// A format's name in messages: its description up to the extension.
std::string format_name(std::string_view description) {
    // For example, "Excel Version 4               (.XLS)" gives "Excel Version 4": the text before
    // '(' with its trailing blanks cut.
    return std::string(kit::trim_right(description.substr(0, description.find('('))));
}

}  // namespace

std::span<const SourceFormat> source_format_table() { return kSourceFormats; }

int OpenWithFilter(const std::string& name, std::string_view wanted, std::span<const SourceFormat> table,
                   filters::DFileHandle** out, std::string& message, Progress* progress) {
    // Cleared first so that every path but the accepting one leaves the caller no handle.
    if (out) *out = nullptr;
    if (progress) {
        progress->clear(kStatusColumn, kStatusWidth);
        progress->show(63, "Reading file ...");
    }
    filters::DFileStopAsked stop;
    // Without progress the stop callback stays empty, so the read cannot be stopped by Esc.
    if (progress) stop = [progress] { return progress->escape(); };
    const kit::Result<filters::DFileHandle*> opened = filters::DFileOpenReading(name, nullptr, std::move(stop));
    if (!opened) {
        // A file the library knows but cannot hold is said to be so.
        const kit::ReadStatus why = filters::DFileStatus(0);
        // An Esc stop gives -2 with an empty message, which CheckSourceFormat turns into
        // kConversionAbort.
        if (why.kind == filters::kErrAborted) {
            message.clear();
            return -2;
        }
        message = why.kind == filters::kErrDimensions ? std::string(kTooLarge) : std::string(kUnrecognizable);
        // A reader that found the file damaged says where and what.
        if (!why.message.empty() && !why.message.starts_with("Error: Code=")) message = "< " + why.message + ". >";
        return -1;
    }
    filters::DFileHandle* h = *opened;
    char filter[64] = {}, code[64] = {};
    if (filters::DFileGetFilter1(h, nullptr, filter, code, nullptr) != 1) {
        message = "SYSERR: DFileGetFilter1 Failed.";
        filters::DFileClose(h);
        return -1;
    }
    const std::string_view f(filter), c(code);
    const bool dbase = f.starts_with("DBF");
    // A detected dBASE filter satisfies any wanted dBASE code: a DBF4 file wanted as DBF3 gives 1.
    // The handle then goes to out, or is closed when out is null.
    if (!wanted.empty() && ((dbase && wanted.starts_with("DBF")) || c == wanted)) {
        if (out) *out = h;
        else filters::DFileClose(h);
        return 1;
    }
    filters::DFileClose(h);
    // A DBF3PLUS file is looked up as DBF3, so its message names "dBASE III" or "dBASE IV". A
    // dBASE code not in the table, such as DBF, reaches the unknown-format message.
    const std::string_view look = dbase && c == "DBF3PLUS" ? "DBF3" : c;
    for (const SourceFormat& row : table) {
        if (row.code != look) continue;
        std::string what = format_name(row.description);
        if (look == "WK1") what += "\" or \"Symphony";
        if (look == "DBF3") what += "\" or \"dBASE IV";
        // Cut to kMessageWidth characters so the message fits the form's message line.
        message = wrong_format(what).substr(0, kMessageWidth);
        return wanted.empty() ? 2 : -1;
    }
    message = "< Unknown file format detected (format code = " + std::string(f) + "). >";
    return -1;
}

int CheckSourceFormat(const std::string& name, std::string_view code, std::string& message, Progress* progress) {
    std::string said;
    // Only the recogniser of the chosen code runs here. Any result other than 1 or -1 falls
    // through to the checks of the other formats.
    const int own = RecogniseOwn(name, code, said);
    if (own == 1) return 1;
    if (own == -1) {
        message = said;
        return 0;
    }
    // The chosen code is skipped, so its own recogniser is not run a second time.
    if (CheckOwnFormats(name, nullptr, message, code) == 1) return 0;
    filters::DFileHandle* h = nullptr;
    const int opened = OpenWithFilter(name, code, source_format_table(), &h, message, progress);
    if (opened == -2) message = kConversionAbort;
    if (opened != 1) return 0;
    // A file wider than the converter takes is refused here, before any
    // question about it, as one with too many rows is.
    const bool wide = filters::DFileFileColumns(h) > static_cast<std::uint32_t>(filters::kMaxColumns);
    filters::DFileClose(h);
    if (wide) message = kTooWide;
    return wide ? 0 : 1;
}

void CheckFileFormat(const std::string& name, std::string_view tried, std::string& message, Progress* progress) {
    // For INHOUSE nothing more is checked, and the message stays as CheckOwnFormats left it.
    if (CheckOwnFormats(name, nullptr, message, tried) == 1 || tried == "INHOUSE") return;
    OpenWithFilter(name, {}, source_format_table(), nullptr, message, progress);
}

}  // namespace zolm::convert
