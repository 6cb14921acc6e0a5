#include "convert/trax/trax_dfconvert.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "convert/filters/dfile.h"
#include "convert/filters/dfile_status.h"
#include "convert/portwrite/filter_source.h"
#include "platform/kit/files/names.h"

namespace zolm::convert {

namespace {

using namespace filters;

bool OwnFormat(const std::string& code) { return code == "ZOLM" || code == "SAS" || code == "SPSS" || code == "WQ1"; }

// The notes the library left on its last open or close (what it left out
// or had to change), each ending in a line end.
std::string Notes() {
    std::string text;
    for (const std::string& line : DFileNoteLines()) text += line + "\n";
    return text;
}

// The target can be written: its directory exists and takes new files, and
// the name is not a directory. The target itself is not touched.
bool WritableTarget(const std::string& target) {
    const auto local = kit::local_name(target);
    if (!local || kit::is_device_name(target)) return false;
    struct stat st {};
    if (::stat(local->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
    std::filesystem::path dir = std::filesystem::path(*local).parent_path();
    if (dir.empty()) dir = ".";
    return ::access(dir.c_str(), W_OK) == 0;
}

void Show(const ConvertProgress& p, const std::string& text) {
    if (p.show) p.show(text);
}

bool Escape(const ConvertProgress& p) { return p.escape && p.escape(); }

// Copies the cursor cell of from to the cursor cell of to.
bool CopyCell(DFileHandle* from, DFileHandle* to) {
    int type = kCellEmpty, width = 0, decimals = 0;
    std::uint32_t flags = 0;
    if (!DFileCellGetAttributes(from, &type, &width, &decimals, &flags)) return false;
    if (!DFileCellSetAttributes(to, type, width, decimals, flags)) return false;
    switch (type) {
        case kCellInteger: {
            std::int16_t v = 0;
            return DFileCellGetInteger(from, &v) && DFileCellSetInteger(to, v);
        }
        case kCellDouble: {
            double v = 0;
            return DFileCellGetDouble(from, &v) && DFileCellSetDouble(to, v);
        }
        case kCellText: {
            std::array<char, kMaxCellText + 2> text{};
            return DFileCellGetText(from, text.data(), static_cast<int>(text.size())) &&
                   DFileCellSetText(to, text.data());
        }
        default:
            return true;
    }
}

// Copies the columns and cells: 1, -1 when the user stopped it, -9 when
// the target refused a column or a cell.
int CopyAll(DFileHandle* in, DFileHandle* out, std::uint32_t rows, std::uint32_t cols, const ConvertProgress& p,
            std::string& message) {
    for (std::uint32_t c = 0; c < cols; ++c) {
        int type = 0, width = 0, decimals = 0;
        std::uint32_t flags = 0;
        std::array<char, 51> name{};
        if (!DFileColGetAttributes(in, static_cast<int>(c), &type, &width, &decimals, &flags, name.data(),
                                   static_cast<int>(name.size())) ||
            !DFileColSetAttributes(out, static_cast<int>(c), type, width, decimals, flags, name.data())) {
            message = "Error: column " + std::to_string(c + 1) + " cannot be copied. " + DFileStatus(0).message;
            return -9;
        }
        if (Escape(p)) return -1;
    }
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (std::uint32_t c = 0; c < cols; ++c) {
            Show(p, "Processing (" + std::to_string(r) + "," + std::to_string(c) + ")");
            if (!DFileSetCursor(in, r, c, 0) || !DFileSetCursor(out, r, c, 0) || !CopyCell(in, out)) {
                message = "Error: cell (" + std::to_string(r) + "," + std::to_string(c) + ") cannot be copied. " +
                          DFileStatus(0).message;
                return -9;
            }
        }
        if (Escape(p)) return -1;
    }
    return 1;
}

}  // namespace

int ConvertDFile(const std::string& source, const std::string& scode, const std::string& target,
                 const std::string& tcode, std::string& message, const ConvertProgress& progress) {
    for (const std::string* code : {&scode, &tcode})
        if (OwnFormat(*code)) {
            message = "WRONG FORMAT! The File format should be \"" + *code + "\"";
            return -1;
        }
    // The library opens names as they stand: give it the files the user's
    // names stand for.
    const std::string in_name = kit::resolve_name(source).value_or(source);
    const std::string out_name = kit::local_name(target).value_or(target);
    DFileHandle* in = nullptr;
    if (OpenFilterFile(in_name, scode, &in) != 1) {
        message = "Error in opening the file \"" + source + "\". File may not exist. " + DFileStatus(0).message;
        return -1;
    }
    // A file cut short is incomplete: none of it is converted.
    if (!in->cutShort.empty()) {
        message =
            "Error: Import file is cut short (" + in->cutShort + "): it is incomplete, and none of it is converted.";
        DFileClose(in);
        return -1;
    }
    const std::string read_notes = Notes();
    if (!WritableTarget(target)) {
        DFileClose(in);
        message = "< Invalid output file name or path. Please check! >";
        return -9;
    }
    DFileHandle* out = nullptr;
    if (DFileOpenWrite(&out, out_name.c_str(), tcode.c_str(), 0) != 1 || out == nullptr) {
        DFileClose(in);
        message = "Error: DFileOpenWrite Failed (" + target + ", " + tcode + ") [0]";
        return -9;
    }
    std::uint32_t rows = 0, cols = 0;
    int used = 0;
    int result = 1;
    if (!DFileGetDimensions(in, &rows, &cols, &used)) {
        message = "Error: the size of \"" + source + "\" cannot be read. " + DFileStatus(0).message;
        result = -9;
    } else {
        cols = DFileFileColumns(in);
        Show(progress, "SIZE: Row=" + std::to_string(rows) + ", Col=" + std::to_string(cols) + "   ");
        if (cols > static_cast<std::uint32_t>(kMaxColumns)) {
            message = "< The datafile exceeds the program limit of 256 variables/columns. >";
            result = -1;
        } else if (!DFileSetDimensions(out, rows, cols, used)) {
            message = "Error: the size of \"" + target + "\" cannot be set. " + DFileStatus(0).message;
            result = -9;
        } else {
            result = CopyAll(in, out, rows, cols, progress, message);
        }
    }
    DFileClose(in);
    if (result == -1 && message.empty()) message = "            ***** Abort: Conversion process not completed! *****";
    // A target that is not complete is not written: the old file stays.
    if (result != 1) DFileSetAbort(out, 1, 0);
    DFileClearError();
    const kit::ReadStatus closed = DFileStatus(DFileClose(out));
    if (result == 1 && (!closed || DFileNoError() != 1)) {
        message = "Error: \"" + target + "\" cannot be written. " + DFileStatus(0).message;
        return -9;
    }
    if (result == 1) message = read_notes + Notes();
    return result;
}

}  // namespace zolm::convert
