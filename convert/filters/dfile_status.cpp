/*
 * Turns the filter library's 1/0 results, last error and notes into the kit's ReadStatus, Result
 * and string lines. Texts are fetched size first: a call with a null buffer gives the length
 * including the terminator, then a buffer is filled and the terminator trimmed.
 */
#include "convert/filters/dfile_status.h"

#include <algorithm>

#include "convert/filters/dfile.h"

namespace zolm::filters {

kit::ReadStatus DFileStatus(int result) {
    kit::ReadStatus s;
    if (result == 1) return s;
    s.ok = false;
    DFileGetLastError(&s.kind);
    // n above 1 means a non-empty text; e.g. n 12 leaves 11 characters after the resize.
    if (const int n = DFileGetLastErrorText(nullptr, 0); n > 1) {
        s.message.assign(static_cast<std::size_t>(n), '\0');
        DFileGetLastErrorText(s.message.data(), n);
        s.message.resize(static_cast<std::size_t>(n - 1));
    }
    // A failed write or read of the page pool's work file (a file-size
    // limit, a full temporary folder) is the cause, not the file read.
    if (const DFileLibrary& lib = DFileLibraryState(); lib.startCount > 0 && !lib.client.workFileFailure.empty())
        s.message = lib.client.workFileFailure;
    return s;
}

kit::Result<DFileHandle*> DFileOpenReading(const std::string& name, const char* code, DFileStopAsked stop) {
    DFileHandle* h = nullptr;
    const int r = DFileOpenReadStoppable(&h, name.c_str(), code, 0, std::move(stop));
    if (r == 1 && h) return h;
    // A handle left by a failed open is closed before the error the open left is read.
    if (h) DFileClose(h);
    return DFileStatus(0);
}

std::vector<std::string> DFileNoteLines() {
    std::vector<std::string> lines;
    const int n = DFileGetNotes(nullptr, 0);
    if (n <= 1) return lines;
    std::string text(static_cast<std::size_t>(n), '\0');
    DFileGetNotes(text.data(), n);
    text.resize(static_cast<std::size_t>(n - 1));
    // Splits on '\n' and skips empty lines; a last line with no newline is kept because npos is
    // clamped to the size.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (end > at) lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::uint32_t DFileFileColumns(const DFileHandle* h) {
    if (!h) return 0;
    // When columnsOffered exceeds kMaxColumns (e.g. 300 against 256), the reader dropped columns,
    // so the larger file count is reported.
    return h->columnsOffered > static_cast<std::uint32_t>(kMaxColumns) ? h->columnsOffered : h->columns;
}

}  // namespace zolm::filters
