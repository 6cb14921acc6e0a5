// What every data source of the charts shares: its outcome, and the
// message texts it reports.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "flib/casedata/files/record_channel.h"
#include "platform/kit/base/status.h"
#include "platform/kit/files/bytesource.h"
#include "platform/units/format.h"

namespace zolm {

class ChartScratch;

// A value the charts take as missing (they count 1.0E23 and above as missing).
inline constexpr float kChartMissing = 1.0e30f;

// The most cases a data source copies into the chart scratch files.
inline constexpr std::int32_t kFirstChartedCases = 10000;
// The note of a source whose file holds more cases than are charted (the
// reading stops at the first case beyond them, so how many more is not
// known).
std::string first_cases_note();

// Opens a data file named DOS-style for reading (the exact name, else one
// that matches without regard to case); null when it cannot be opened.
std::unique_ptr<kit::FdSource> open_data_file(std::string_view name);

// The readers of a data file into the chart scratch files fail with the
// package's message to show, or with an empty one when the caller reports
// alone.

// The end of every source: no case stored is reported; otherwise the new
// scratch files take the place of the old ones.
kit::Status finish_source(ChartScratch& out);

// Opens the named data file and reads it with read; when it cannot be
// opened the message is the name followed by refusal. A message is shown
// (SXERR). True when the scratch files now hold the file's cases.
bool run_file_source(std::string_view name, std::string_view refusal,
                     const std::function<kit::Status(kit::ByteSource&, const std::string&)>& read);

// What the last run_file_source said (empty when nothing).
const std::string& last_source_message();

// A source read in large blocks (the kit's stream buffer over it): a
// reader that asks for a few bytes at a time (a record's markers, then its
// bytes) costs one read of the source a block. It is read only; its size
// is the source's at the start.
class BlockReader final : public kit::ByteSource {
public:
    explicit BlockReader(kit::ByteSource& source)
        : source_(source), blocks_(source), size_(source.size()), pos_(source.tell()) {}
    std::size_t read(void* buf, std::size_t n) override;
    std::size_t write(const void*, std::size_t) override { return 0; }
    bool seek(std::int64_t pos) override;
    std::int64_t tell() const override { return pos_; }
    std::int64_t size() override { return size_; }
    bool failed() const override { return failed_; }

private:
    kit::ByteSource& source_;
    kit::SourceStreamBuf blocks_;
    std::int64_t size_ = 0, pos_ = 0;
    bool failed_ = false;
};

// The text lines of a channel as the records of a formatted read.
class ChannelLines : public units::RecordSource {
public:
    explicit ChannelLines(cases::RecordChannel& c) : c_(c) {}
    int next(std::string_view& record) override;
    // The lines handed out so far.
    std::size_t lines() const { return lines_; }

private:
    cases::RecordChannel& c_;
    std::string line_;
    std::size_t lines_ = 0;
};

inline constexpr std::string_view kBadHeader = "Bad ZOLM file header";
inline constexpr std::string_view kNoUsableCase = "No usable case in the data file";

}  // namespace zolm
