#include "plot/program/sources/ptsource.h"

#include <ios>

#include "flib/runtime/base/reset.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/names.h"
#include "platform/units/iostat.h"
#include "plot/editor/work/pxmsgbox.h"
#include "plot/program/sources/ptscratch.h"
#include "sx/core/sxtext.h"

namespace zolm {

namespace {

std::string& last_message() {
    static std::string said;
    return said;
}
const LibraryReset kLastMessageReset{[] { last_message().clear(); }};

// Whether the source being read failed writing the chart scratch files
// (a full disk, the file-size limit): the system's failure, not the file's.
bool& scratch_failed() {
    static bool failed = false;
    return failed;
}
const LibraryReset kScratchFailedReset{[] { scratch_failed() = false; }};

// The message line's room.
constexpr std::size_t kMessageRoom = 79;

}  // namespace

std::unique_ptr<kit::FdSource> open_data_file(std::string_view name) {
    const auto found = kit::resolve_name(name);
    return kit::open_read_source(found ? *found : kit::dos_to_local(name));
}

std::string first_cases_note() {
    // The count with its thousands marked: 10,000.
    std::string n = std::to_string(kFirstChartedCases);
    for (auto at = static_cast<std::ptrdiff_t>(n.size()) - 3; at > 0; at -= 3)
        n.insert(static_cast<std::size_t>(at), ",");
    return "the first " + n + " of more than " + n + " cases are charted";
}

kit::Status finish_source(ChartScratch& out) {
    if (out.cases() == 0) return kit::Status::failure(std::string(kNoUsableCase));
    if (kit::Status st = out.commit(); !st) {
        scratch_failed() = true;
        return st;
    }
    return kit::Status::success();
}

bool run_file_source(std::string_view name, std::string_view refusal,
                     const std::function<kit::Status(kit::ByteSource&, const std::string&)>& read) {
    const std::string file = std::string(kit::trim_right(name));
    kit::Status r;
    scratch_failed() = false;
    if (auto src = open_data_file(file)) {
        r = read(*src, file);
    } else {
        r = kit::Status::failure(file + std::string(refusal));
    }
    // The scratch files' failure names the folder they could not be
    // written in: said whole, in a box, where the message line would
    // shorten the name.
    if (!r.ok && scratch_failed() && r.message.size() > kMessageRoom) message_box({r.message});
    else if (!r.message.empty()) SXERR(r.message);
    last_message() = r.message;
    return r.ok;
}

const std::string& last_source_message() { return last_message(); }

std::size_t BlockReader::read(void* buf, std::size_t n) {
    std::size_t got = 0;
    try {
        const auto r = blocks_.sgetn(static_cast<char*>(buf), static_cast<std::streamsize>(n));
        got = r > 0 ? static_cast<std::size_t>(r) : 0;
    } catch (const std::ios_base::failure&) {
        // The stream buffer says so for a read of the source that failed.
        failed_ = true;
    }
    if (got < n && source_.failed()) failed_ = true;
    pos_ += static_cast<std::int64_t>(got);
    return got;
}

bool BlockReader::seek(std::int64_t pos) {
    if (pos < 0 || pos > size_) return false;
    if (blocks_.pubseekpos(pos, std::ios_base::in) == std::streampos(std::streamoff(-1))) return false;
    pos_ = pos;
    return true;
}

int ChannelLines::next(std::string_view& record) {
    const int st = c_.read_line(line_);
    record = line_;
    if (st == units::IOS_OK) ++lines_;
    return st;
}

}  // namespace zolm
