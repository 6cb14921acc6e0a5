// Temporary files, file objects and the line reader of the support layer.
#include "convert/filters/support.h"

#include "platform/kit/files/scratch.h"

#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace zolm::filters {

std::string DFileTempDir() {
    // The kit's one rule for the temporary directory, taken whole at any
    // depth.
    std::string dir = kit::temp_directory();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir != "/") dir += '/';
    return dir;
}

kit::File DFileTempCreate(const char* dir, const char* prefix, const char* suffix, std::string& name) {
    const std::string base = dir ? std::string(dir) : DFileTempDir();
    std::string pre = prefix ? std::string(prefix) : std::string("$$$");
    if (pre.size() > 3) pre.resize(3);
    const std::string suf = suffix ? suffix : ".TMP";
    auto& state = DFileSupportState();
    // Names that exist are skipped; a bounded number of tries keeps a
    // directory full of leftovers (or one we cannot write) from looping.
    for (int tries = 0; tries < 100000; ++tries) {
        std::string candidate = base + pre + std::to_string(state.tempCounter++) + suf;
        kit::File file;
        if (file.open_path(candidate, kit::Access::create_new)) {
            name = std::move(candidate);
            return file;
        }
        if (file.error() != EEXIST) return {};
    }
    return {};
}

int DFileFileExists(const char* name) {
    if (name == nullptr) return 0;
    // Anything under the name counts (a directory or a FIFO is refused by
    // the open with EINVAL), and so does a file that cannot be read.
    if (kit::open_read_source(name)) return 1;
    return errno == ENOENT || errno == ENOTDIR ? 0 : 1;
}

int DFileFileCreatable(const char* name) {
    if (name == nullptr || *name == '\0') return 0;
    kit::File probe;
    if (probe.open_path(name, kit::Access::write, kit::no_wait)) return 1;  // an existing file we may write
    if (probe.error() != ENOENT) return 0;
    // A new file: the name itself is never touched (nothing stands under
    // it, or a link that names nothing yet, whose file a writer makes).
    // A scratch file made in the folder the new file would go to, and
    // removed again, says whether files can be made there.
    std::filesystem::path path(name);
    std::error_code ec;
    for (int links = 0; links < 40 && std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)); ++links) {
        const std::filesystem::path to = std::filesystem::read_symlink(path, ec);
        if (ec) return 0;
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    const std::string dir = path.has_parent_path() ? path.parent_path().string() : std::string(".");
    kit::ScratchFile scratch;
    return scratch.create(".probe-", ".tmp", dir.empty() ? "/" : dir) ? 1 : 0;
}

int DFileFileDelete(const char* name) { return name != nullptr && ::unlink(name) == 0 ? 1 : 0; }

int DFileFileOpen(std::unique_ptr<DFileFileObject>& out, const char* name, int kind) {
    out.reset();
    if (name == nullptr || (kind != 1 && kind != 2)) return 0;
    std::unique_ptr<kit::ByteSource> src;
    if (kind == 1) {
        src = kit::open_read_source(name);
    } else {
        src = kit::open_update_source(name);
    }
    if (!src) return 0;
    out = std::make_unique<DFileFileObject>();
    out->source = std::move(src);
    out->name = name;
    out->kind = kind;
    return 1;
}

std::unique_ptr<DFileFileObject> DFileFileFromSource(std::unique_ptr<kit::ByteSource> src, const char* name) {
    auto f = std::make_unique<DFileFileObject>();
    f->source = std::move(src);
    f->name = name ? name : "";
    f->kind = 1;
    return f;
}

void DFileFileClose(std::unique_ptr<DFileFileObject>& file) { file.reset(); }

int DFileFileRead(DFileFileObject* file, void* buffer, std::int64_t count, std::int64_t* got) {
    if (got) *got = 0;
    if (file == nullptr || !file->source || count < 0) return 0;
    if (buffer == nullptr) {
        file->source->seek(file->source->tell() + count);
        return 0;
    }
    std::int64_t done = 0;
    auto* p = static_cast<char*>(buffer);
    bool complete = true;
    while (done < count) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::int64_t>(count - done, 32768));
        const std::size_t r = file->source->read(p + done, piece);
        done += static_cast<std::int64_t>(r);
        if (r < piece) {
            complete = false;
            break;
        }
    }
    if (got) *got = done;
    return complete ? 1 : 0;
}

int DFileFileWrite(DFileFileObject* file, const void* buffer, std::int64_t count, std::int64_t* put) {
    if (put) *put = 0;
    if (file == nullptr || !file->source || buffer == nullptr || count < 0) return 0;
    const std::size_t w = file->source->write(buffer, static_cast<std::size_t>(count));
    if (put) *put = static_cast<std::int64_t>(w);
    if (static_cast<std::int64_t>(w) == count) return 1;
    file->writeFailed = true;
    return 0;
}

int DFileFileSeek(DFileFileObject* file, std::int64_t offset, int origin, std::int64_t* position) {
    if (file == nullptr || !file->source) return 0;
    std::int64_t base = 0;
    if (origin == 1) base = file->source->tell();
    else if (origin == 2) base = file->source->size();
    else if (origin != 0) return 0;
    if (!file->source->seek(base + offset)) return 0;
    if (position) *position = file->source->tell();
    return 1;
}

int DFileFileTell(DFileFileObject* file, std::int64_t* position) {
    if (file == nullptr || !file->source || position == nullptr) return 0;
    *position = file->source->tell();
    return 1;
}

int DFileFileRewind(DFileFileObject* file) { return DFileFileSeek(file, 0, 0, nullptr); }

int DFileFileSize(DFileFileObject* file, std::int64_t* size) {
    if (file == nullptr || !file->source || size == nullptr) return 0;
    *size = file->source->size();
    return 1;
}

int DFileReadLine(DFileFileObject* file, char* buffer, int size) {
    if (file == nullptr || !file->source || buffer == nullptr || size < 2) return -1;
    const std::int64_t start = file->source->tell();
    const std::size_t got = file->source->read(buffer, static_cast<std::size_t>(size - 1));
    if (got == 0) {
        buffer[0] = '\0';
        return -1;
    }
    // A piece of one byte is handled like any other, so a last line of a
    // single character without a line end is kept.
    std::size_t len = got, consumed = 0;
    for (std::size_t i = 0; i < got; ++i) {
        if (buffer[i] == '\0' || buffer[i] == '\n') {
            len = i;
            consumed = 1;
            break;
        }
        if (buffer[i] == '\r' && i + 1 < got && buffer[i + 1] == '\n') {
            len = i;
            consumed = 2;
            break;
        }
    }
    buffer[len] = '\0';
    file->source->seek(start + static_cast<std::int64_t>(len + consumed));
    return static_cast<int>(len);
}

int DFileWriteBytes(DFileFileObject* file, const void* bytes, std::int64_t count) {
    return DFileFileWrite(file, bytes, count, nullptr);
}

int DFileWriteText(DFileFileObject* file, const char* text) {
    if (text == nullptr) return 0;
    return DFileWriteBytes(file, text, static_cast<std::int64_t>(std::strlen(text)));
}

int DFileWriteLine(DFileFileObject* file, const char* text) {
    return DFileWriteText(file, text) && DFileWriteBytes(file, "\r\n", 2) ? 1 : 0;
}

int DFileWriteByte(DFileFileObject* file, int byte) {
    const auto b = static_cast<unsigned char>(byte);
    return DFileWriteBytes(file, &b, 1);
}

}  // namespace zolm::filters
