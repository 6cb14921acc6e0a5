// Opening and closing handles of the filter library.
#include "convert/filters/dfile.h"
#include "convert/filters/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zolm::filters {

namespace {

constexpr std::size_t kMaxFileName = 255;

void ResetColumns(DFileHandle* h) {
    for (int c = 0; c < kMaxColumns; ++c) {
        DFileColumn& col = h->columnTable[static_cast<std::size_t>(c)];
        col = DFileColumn{};
        std::snprintf(col.name, sizeof col.name, "COL%d", c);
    }
}

// A new file beside the target, written by the writer and renamed over the
// target only when the writer succeeds; an existing file is never lost.
std::unique_ptr<DFileFileObject> CreateBeside(const std::string& target, std::unique_ptr<kit::SafeRewrite>& rewrite) {
    auto rw = std::make_unique<kit::SafeRewrite>();
    if (!rw->begin_path(target)) return nullptr;
    // The file object writes through its own descriptor; the rewrite keeps
    // one to flush, close and rename the file at close.
    const int fd = ::dup(rw->file().descriptor());
    if (fd < 0) return nullptr;
    auto f = std::make_unique<DFileFileObject>();
    f->source = std::make_unique<kit::FdSource>(fd);
    f->name = target;
    f->kind = 2;
    rewrite = std::move(rw);
    return f;
}

int OpenCommon(DFileHandle** out, const char* fileName, const char* code, std::uint32_t flags,
               DFileCellCallback callback, bool write, std::unique_ptr<DFileFileObject> file,
               DFileStopAsked stop = {}) {
    DFileClearNotes();
    if (DFileLibraryState().startCount > 0) {
        DFileLibraryState().client.lastErrorText.clear();
        DFileLibraryState().client.workFileFailure.clear();
    }
    if (out == nullptr) return DFileError(kErrNullPointer);
    *out = nullptr;
    if (fileName == nullptr) return DFileError(kErrNoName);
    // A name that the handle cannot hold whole is refused, never cut.
    if (std::string(fileName).size() > kMaxFileName) return DFileError(kErrOpen);
    int filter = -1, format = -1;
    const bool haveCode = code != nullptr && *code != '\0';
    if (!write) {
        if (!file && !DFileFileOpen(file, fileName, 1)) return DFileError(kErrOpen);
        if (haveCode) {
            if (!DFileLookupFormat(code, &filter, &format)) return DFileError(kErrFormatCode);
            if (filter < 0 || !DFileFilterHas(filter, 3)) return DFileError(kErrNoFilter);
        } else if (!DFileDetectFormatIn(*file, &filter, &format)) {
            return DFileError(kErrUnknownFormat);
        }
        // A handle opened for reading never writes its file.
        flags = (flags & ~kOpenWrite) | kOpenRead;
    } else {
        if (!haveCode || !DFileLookupFormat(code, &filter, &format)) return DFileError(kErrFormatCode);
        if (filter < 0 || !DFileFilterHas(filter, 4)) return DFileError(kErrNoFilter);
        flags = (flags & ~kOpenRead) | kOpenWrite;
    }
    if (callback != nullptr) flags |= kOpenCallback;
    if (DFileLibraryState().startCount == 0) return DFileError(kErrNotStarted);
    if (!(flags & (kOpenRead | kOpenWrite))) return DFileError(kErrNoMode);
    if ((flags & (kOpenCallback | kOpenCallbackOnly)) && callback == nullptr) return DFileError(kErrNoCallback);

    auto h = std::make_unique<DFileHandle>();
    h->fileName = fileName;
    h->cellCallback = callback;
    h->stopAsked = std::move(stop);
    h->formatIndex = format;
    h->filterIndex = filter;
    h->openFlags = flags;
    ResetColumns(h.get());
    if (flags & kOpenRowMarks) h->rowMarks.assign(8000, 0);
    if (!(flags & kOpenCallbackOnly) && !DFileStoreCreate(h.get())) return DFileError(kErrStoreCreate);

    std::uint32_t regFlags = 0, bufferSize = 0;
    if (!DFileGetFilterFlags(filter, &regFlags) || !DFileGetFilterBufferSize(filter, &bufferSize)) {
        DFileStoreClose(h.get());
        return DFileError(kErrFilterFlags);
    }
    if (bufferSize > 0) h->workBuffer.assign(bufferSize, 0);
    if (regFlags & 0x1) {
        if (write) {
            file = CreateBeside(h->fileName, h->rewrite);
            if (!file) {
                DFileStoreClose(h.get());
                return DFileError(kErrOpen);
            }
        } else {
            DFileFileRewind(file.get());
        }
        h->file = std::move(file);
    }
    if (regFlags & 0x20) h->openFlags |= kOpenReg20;
    else if (regFlags & 0x10) h->openFlags |= kOpenReg10;
    else if (regFlags & 0x08) h->openFlags |= kOpenNoMerge;

    DFileHandle* handle = h.release();
    if (handle->openFlags & kOpenCallback) handle->cellCallback(3, handle, 0, 0, 0, 0);
    int ok = 1;
    if (!write && handle->abortWord == 0) ok = DFileCallReader(filter, handle);
    if (ok != 1) {
        // Close keeps the reader's error number as the last error.
        DFileClose(handle);
        return 0;
    }
    // Cells past the columns a handle holds were left out by the reader.
    if (!write && handle->columnsOffered > static_cast<std::uint32_t>(kMaxColumns))
        DFileNote(handle->fileName + ": the sheet has " + std::to_string(handle->columnsOffered) + " columns; " +
                  (handle->columnsOffered == kMaxColumns + 1u ? "column " + std::to_string(kMaxColumns + 1) + " is"
                                                              : "columns " + std::to_string(kMaxColumns + 1) + " to " +
                                                                    std::to_string(handle->columnsOffered) + " are") +
                  " left out (at most " + std::to_string(kMaxColumns) + " are read)");
    DFileSetCursor(handle, 0, 0, 0);
    *out = handle;
    return 1;
}

}  // namespace

int DFileOpenRead(DFileHandle** out, const char* fileName, const char* code, std::uint32_t flags) {
    return OpenCommon(out, fileName, code, flags, nullptr, false, nullptr);
}

int DFileOpenReadStoppable(DFileHandle** out, const char* fileName, const char* code, std::uint32_t flags,
                           DFileStopAsked stop) {
    return OpenCommon(out, fileName, code, flags, nullptr, false, nullptr, std::move(stop));
}

int DFileOpenReadEx(DFileHandle** out, const char* fileName, const char* code, std::uint32_t flags,
                    DFileCellCallback callback) {
    return OpenCommon(out, fileName, code, flags, callback, false, nullptr);
}

int DFileOpenReadSource(DFileHandle** out, const char* fileName, std::unique_ptr<kit::ByteSource> source,
                        const char* code, std::uint32_t flags, DFileCellCallback callback) {
    if (!source) return DFileError(kErrOpen);
    return OpenCommon(out, fileName, code, flags, callback, false, DFileFileFromSource(std::move(source), fileName));
}

int DFileOpenWrite(DFileHandle** out, const char* fileName, const char* code, std::uint32_t flags) {
    return OpenCommon(out, fileName, code, flags, nullptr, true, nullptr);
}

int DFileOpenWriteEx(DFileHandle** out, const char* fileName, const char* code, std::uint32_t flags,
                     DFileCellCallback callback) {
    return OpenCommon(out, fileName, code, flags, callback, true, nullptr);
}

int DFileClose(DFileHandle* handle) {
    DFileClearNotes();
    if (!DFileValidHandle(handle)) return DFileError(kErrNullPointer);
    std::unique_ptr<DFileHandle> h(handle);
    const bool writing = (h->openFlags & kOpenWrite) != 0;
    int result = 1;
    std::uint32_t regFlags = 0, bufferSize = 0;
    const bool haveFlags =
        DFileGetFilterFlags(h->filterIndex, &regFlags) && DFileGetFilterBufferSize(h->filterIndex, &bufferSize);
    if (haveFlags) {
        DFileSetCursor(h.get(), 0, 0, 0);
        // A changed cursor cell that the store refused would be missing
        // from the file.
        const bool cellLost = h->dirty != 0;
        int written = 0;
        if (writing && h->abortWord == 0) written = DFileCallWriter(h->filterIndex, h.get());
        else if (writing) DFileError(kErrAborted);
        if (h->openFlags & kOpenCallback) h->cellCallback(4, h.get(), 0, 0, 0, 0);
        if (writing) {
            // The writer's result is not the whole story: every write must
            // have put all its bytes, and the bytes must reach the disk
            // (the rewrite's commit flushes them) before the new file
            // replaces the old one.
            bool ok = written == 1 && !cellLost;
            if (ok && h->file && (h->file->writeFailed || !h->file->source)) {
                DFileError(kErrOpen);
                ok = false;
            }
            h->file.reset();
            if (h->rewrite) {
                if (ok && !h->rewrite->commit()) {
                    DFileError(kErrOpen);
                    ok = false;
                }
                h->rewrite.reset();  // an uncommitted rewrite removes its new file
            }
            if (!ok) result = 0;
        }
    } else if (writing) {
        result = 0;  // the writer could not be called: nothing was written
    }
    h->file.reset();
    h->rewrite.reset();
    h->workBuffer.clear();
    if (h->pool) DFileStoreClose(h.get());
    h->tag = 0;
    return result;
}

}  // namespace zolm::filters
