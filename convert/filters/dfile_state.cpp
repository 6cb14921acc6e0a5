// Start-up, shut-down and error reporting of the filter library.
#include "convert/filters/dfile.h"
#include "flib/runtime/base/reset.h"
#include "platform/kit/base/shown.h"

#include <algorithm>
#include <cstdio>

namespace zolm::filters {

// A single function-local static holds all library state and is built on first use. The reset hook
// below assigns a fresh DFileLibrary to it, so every call here sees the same object.
DFileLibrary& DFileLibraryState() {
    static DFileLibrary lib;
    return lib;
}
// A run that ends ends its use of the library: the next starts it afresh,
// with no error print, callback, last error or notes of the one before.
static const LibraryReset library_joins{[] { DFileLibraryState() = DFileLibrary{}; }};

// The client record exists only while the library is started and its task is set, which
// DFileStartup does by setting task 1. Before startup or after shutdown it is null, so every
// error, note and setting call below does nothing and returns 0.
static DFileClient* Client() {
    DFileLibrary& lib = DFileLibraryState();
    return lib.startCount > 0 && lib.client.task != 0 ? &lib.client : nullptr;
}

// The callback runs first, with code 5, the number, file and line; then the optional print; then
// the number becomes the last error. It always returns 0, so callers can write `return
// DFileError(...)` as their failure result.
int DFileError(int number, const char* file, int line) {
    DFileClient* c = Client();
    if (c == nullptr) return 0;
    if (c->callback != nullptr) c->callback(5, number, c->callbackData, file, line, 0, 0);
    if (c->printErrors) {
        if (file != nullptr) std::printf("Error: Code=[%d] Line=[%d] File=[%s]\n", number, line, file);
        else std::printf("Error: Code=[%d]\n", number);
        std::fflush(stdout);
    }
    c->lastError = number;
    // Dropping the placed text makes DFileGetLastErrorText fall back to "Error: Code=[E%d]" unless
    // a DFileErrorPlace call follows.
    c->lastErrorText.clear();
    return 0;
}

// A negative position is clamped to 0 before the unsigned cast, e.g. -1 becomes 0 rather than a
// huge count.
void DFileErrorPlace(const DFileHandle* h, kit::ReadUnit unit, std::int64_t where, const std::string& what) {
    DFileClient* c = Client();
    if (c == nullptr) return;
    const std::string name = h != nullptr ? h->fileName : std::string();
    c->lastErrorText =
        kit::read_message(name, unit, static_cast<std::uint64_t>(std::max<std::int64_t>(where, 0)), what);
}

// With number 0 no error number is recorded and no callback or print happens, yet the placed text
// is still set; DifRead uses this for empty lines.
int DFileReadError(const DFileHandle* h, int number, kit::ReadUnit unit, std::int64_t where, const std::string& what) {
    if (number != 0) DFileError(number);
    DFileErrorPlace(h, unit, where, what);
    return 0;
}

void DFileReadNote(const DFileHandle* h, kit::ReadUnit unit, std::int64_t where, const std::string& what) {
    const std::string name = h != nullptr ? h->fileName : std::string();
    DFileNote(kit::read_message(name, unit, static_cast<std::uint64_t>(std::max<std::int64_t>(where, 0)), what));
}

void DFileNote(const std::string& line) {
    DFileClient* c = Client();
    if (c == nullptr) return;
    // A note quotes names and texts of the file: their control characters
    // are shown, never kept.
    c->notes += kit::shown_text(line);
    c->notes += '\n';
}

void DFileClearNotes() {
    if (DFileClient* c = Client()) c->notes.clear();
}

// The result counts the terminator, so a call with a null buffer gives the size to allocate; e.g.
// notes "ab\n" give 4, and no notes give 1.
int DFileGetNotes(char* buffer, int length) {
    DFileClient* c = Client();
    if (c == nullptr) return 0;
    if (buffer != nullptr) DFileCopyText(buffer, c->notes.c_str(), length);
    return static_cast<int>(c->notes.size()) + 1;
}

// Starting is allowed only from startCount 0. A failed registry start returns 0 with no error
// recorded. A second start reports kErrStarted and leaves the running client untouched.
int DFileStartup(std::uint16_t optionA, std::uint16_t optionB) {
    DFileLibrary& lib = DFileLibraryState();
    if (lib.startCount == 0) {
        if (!DFileRegistryStart()) return 0;
    } else {
        return DFileError(kErrStarted);
    }
    lib.client = DFileClient{};
    lib.client.task = 1;
    lib.startCount = 1;
    std::uint32_t a = optionA;
    // When none of bits 0x80 to 0x400 is given, 0x200 is added; e.g. optionA 0x1 becomes 0x201.
    // optionB lands in the high 16 bits.
    if (!(a & (0x80 | 0x100 | 0x200 | 0x400))) a |= 0x200;
    lib.client.memoryOptions |= a | (static_cast<std::uint32_t>(optionB) << 16);
    return 1;
}

// Both arguments are ignored. The client is reset and fatal printing is turned off before the
// registry is stopped.
int DFileShutdown(int, int) {
    DFileLibrary& lib = DFileLibraryState();
    if (lib.startCount == 0 || lib.client.task == 0) return 0;
    lib.client = DFileClient{};
    lib.startCount = 0;
    DFileSupportState().fatalPrint = 0;
    return DFileRegistryStop();
}

int DFileGetVersion(int* major, int* minor) {
    if (major) *major = 2;
    if (minor) *minor = 0;
    return 1;
}

int DFileSetErrorPrint(int flag) {
    DFileClient* c = Client();
    if (c == nullptr) return 0;
    c->printErrors = flag;
    DFileSupportState().fatalPrint = flag;
    return 1;
}

int DFileGetErrorPrint(int* flag) {
    DFileClient* c = Client();
    if (c == nullptr || flag == nullptr) return 0;
    *flag = c->printErrors;
    return 1;
}

int DFileSetErrorCallback(DFileErrorCallback callback, long data) {
    DFileClient* c = Client();
    if (c == nullptr) return 0;
    c->callback = callback;
    c->callbackData = data;
    return 1;
}

int DFileGetLastError(int* number) {
    DFileClient* c = Client();
    if (c == nullptr || number == nullptr) return 0;
    *number = c->lastError;
    return 1;
}

int DFileClearError() {
    DFileClient* c = Client();
    if (c == nullptr) return 0;
    c->lastError = 0;
    c->lastErrorText.clear();
    return 1;
}

// This returns 0 when not started, so "no error" holds only for a started library.
int DFileNoError() {
    DFileClient* c = Client();
    return c != nullptr && c->lastError == 0 ? 1 : 0;
}

int DFileErrorText(int number, char* buffer, int length) {
    if (buffer == nullptr) return 0;
    char text[40];
    std::snprintf(text, sizeof text, "Error: Code=[E%d]", number);
    DFileCopyText(buffer, text, length);
    return 1;
}

// Placed text wins; otherwise the code text is used if there is an error number, else an empty
// text. The result is its length plus 1, so 1 means nothing to report.
int DFileGetLastErrorText(char* buffer, int length) {
    DFileClient* c = Client();
    if (c == nullptr) return 0;
    std::string text = c->lastErrorText;
    if (text.empty() && c->lastError != 0) {
        char code[40];
        DFileErrorText(c->lastError, code, sizeof code);
        text = code;
    }
    if (buffer != nullptr) DFileCopyText(buffer, text.c_str(), length);
    return static_cast<int>(text.size()) + 1;
}

}  // namespace zolm::filters
