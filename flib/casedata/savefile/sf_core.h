// Pieces the save-file routines share: their own state between calls (the
// data set being written, the new file that replaces an old one, the
// codecs' writers and reused record buffers), direct access to the
// workspace arrays they use, and the unit table as the codecs' channel.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flib/casedata/files/portfile_codec.h"
#include "flib/casedata/files/record_channel.h"
#include "flib/casedata/files/savefile_codec.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/wsarrays.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/workfile.h"
#include "platform/units/format.h"
#include "platform/units/units.h"

namespace zolm::sf {

// Element i (from 1) of a workspace array read and written in place; an
// element outside the array reads as 0 and is not written.
std::int32_t wint(std::int32_t j, std::int64_t i);
float wreal(std::int32_t j, std::int64_t i);
Name8 wname(std::int32_t j, std::int64_t i);  // the raw 8 bytes
// An integer array in place (valid until workspace arrays move).
std::span<const std::int32_t> wints_view(std::int32_t j);
// The words of a text array (FOUT, FORM) as 4 characters each, zero bytes
// read as blanks; out is reused.
void words_text(std::int32_t j, std::string& out);
void set_wint(std::int32_t j, std::int64_t i, std::int32_t v);
// A text read from an input file (CODE, CONTENT, LABEL, a name) as the
// listing shows it: a control byte, the zero filler of a damaged or
// foreign file among them, is a blank, so the listing stays a text file
// and keeps its columns.
template <std::size_t N>
std::array<char, N> listed(const std::array<char, N>& text) {
    std::array<char, N> out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    return out;
}
void set_wreal(std::int32_t j, std::int64_t i, float v);

// The records of a data set are laid out by the save-file codec.
using cases::blank_text;
using cases::content_is;
using cases::first_word;
using cases::real_chars;
using cases::RecordIn;
using cases::RecordOut;
using cases::same_text;

// A unit of the run's unit table as the codecs' record channel.
class UnitChannel final : public cases::RecordChannel {
public:
    explicit UnitChannel(std::int32_t unit);
    int read_record(std::vector<std::uint8_t>& data) override;
    int write_record(std::span<const std::uint8_t> data, bool open) override;
    int read_line(std::string& line) override;
    int write_line(std::string_view line) override;
    int rewind() override;
    int backspace() override;
    bool cut() const override { return cut_; }

    std::int32_t unit() const { return port_.unit(); }
    // One record of the bytes of head followed by those of more, both put
    // straight into the file buffer, with the 4-byte leading marker.
    int write_joined(std::span<const std::uint8_t> head, std::span<const std::uint8_t> more) {
        return port_.write(head, more, true);
    }

private:
    units::RecordPort port_;
    // Whether the file ends inside a line, and its size: looked at once,
    // on the first line read.
    int ends_open_ = -1;
    std::int64_t size_ = 0;
    bool cut_ = false;
};

// The missing-value code M.
float missing_code();

// State of the save-file routines between their calls.
// The data records of a SAVE written during the data step (save_ahead.h).
class AheadWriter;
struct SaveAhead {
    kit::SafeRewrite file;  // beside the save file, the records after room for the description
    bool on = false;
    std::int64_t at = 0;  // where the records start: the length of the description
    std::int32_t values = 0;
    std::int32_t scratch = -1;  // the scratch unit the records are made from
    std::shared_ptr<AheadWriter> writer;
};

struct SFWORK {
    // Writer.
    kit::SafeRewrite rewrite;  // a NEW file written beside the old one
    kit::WorkLock save_lock;   // the run's hold on the save file it writes
    bool rewriting = false;
    std::string target;      // the name the NEW file replaces
    std::string shown_name;  // the name the listing gives it (empty: its own)
    // The file is replaced whatever it holds: the converter asked the
    // person before it handed the file to the data manager.
    bool replace_asked = false;
    // The file is put in place after the data set's end (the data manager
    // merges it into the file it is added to): the lines that say it is
    // complete are kept here for the writer to list once it is in place.
    bool completion_held = false;
    std::vector<std::string> completion;
    std::int32_t io_status = 0;  // first failure while writing the data set
    bool adding = false;         // the data set is added to an existing file, from a mark
    bool taken_back = false;     // the data set failed and was taken back: the file is as it was
    std::int32_t kind = 0;       // kind of the data set being written (1..4)
    bool portable = false;       // its data records are those of a portable file
    cases::SaveFileWriter writer;
    cases::TextWriter text;
    std::string fout_src;   // output FORMAT text as read for a record
    std::string fout_text;  // output FORMAT text that fout was compiled from
    units::Format fout;
    bool fout_ok = false;
    std::vector<float> values;       // one record's values
    std::vector<std::int32_t> wide;  // variables F13.6 cannot keep, for a portable file's default FORMAT
    SaveAhead ahead;
    // Reader.
    std::vector<std::uint8_t> in;
    std::int32_t weight = 7;    // mismatch weight of the last search
    std::int64_t cases_in = 0;  // cases read from the data set found
};

SFWORK& sfwork();
// Abandons a NEW file still being written and starts afresh (set-up, tests).

}  // namespace zolm::sf
