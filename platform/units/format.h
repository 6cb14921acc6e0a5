// Edit-descriptor formats: Iw, Fw.d, Ew.d, Dw.d, Gw.d, A[w], nX, Tn, TLn,
// TRn, kP, "/", quoted texts, repeat counts, nested groups and format
// reversion.  A format text is compiled once into a Format that callers
// keep and reuse; format_write and format_read then carry items to and
// from records.
//
// Output: a value that does not fit its field prints as asterisks.
// Input: blanks in numeric fields are ignored, a field without a decimal
// point has d implied decimals, an empty field is zero, a record shorter
// than the format reads as if padded with blanks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zolm::units {

enum class FmtOp : std::uint8_t {
    Int,
    Fixed,
    Exp,
    ExpD,
    Gen,
    Alpha,  // data edit descriptors
    Skip,
    Tab,
    TabLeft,
    TabRight,  // nX, Tn, TLn, TRn
    Scale,
    Slash,
    Text,  // kP, "/", quoted text
    GroupBegin,
    GroupEnd,
    End
};

struct FmtCode {
    FmtOp op;
    bool has_width = false;   // A without a width takes the item's length
    std::int32_t repeat = 1;  // repeat count (groups, data descriptors, "/")
    std::int32_t w = 0;       // width, or the count of X, T, TL, TR, or k of kP
    std::int32_t d = 0;
    std::int32_t link = 0;   // GroupEnd: index of its GroupBegin
    std::uint32_t text = 0;  // Text: offset and length in Format::texts
    std::uint32_t text_len = 0;
};

// Limits on numbers in a format text, and on a record's length.
inline constexpr std::int32_t kMaxFormatNumber = 32767;
inline constexpr int kMaxFormatDepth = 16;
inline constexpr std::int32_t kMaxRecord = 1 << 20;

struct Format {
    std::vector<FmtCode> code;
    std::string texts;
    std::size_t reversion = 0;  // where control goes back to when the format ends with items left
    bool has_data = false;      // whether it holds a data edit descriptor
};

// Compiles a format text such as "(1X,3(F8.3,2X),A)".  Returns 0 or
// IOS_FORMAT; on error, *error_pos (when given) gets the 0-based position
// of the fault and *message a short text.
int compile_format(std::string_view text, Format& out, std::size_t* error_pos = nullptr,
                   std::string* message = nullptr);

// Where a format places a record's data items, followed as a read runs it
// (repeat counts, groups, reversion, X, T, TL, TR, quoted texts, "/"):
// the line of the record (from 0, a "/" or the format's end begins the
// next), the column (from 0), the width and the edit descriptor.
struct FieldPlace {
    std::size_t line = 0, column = 0;
    std::int32_t width = 0;
    FmtOp op = FmtOp::Fixed;
    std::int32_t d = 0;
};
// The places of the first n items. Fewer when the format places no more
// (it passes its end twice, or runs on without an item) or when an item
// would stand past line most_lines. trailing, when given, receives the
// record advances ("/") the format holds after the n-th item, before its
// next item or its end (0 when that item has repeats left): where a
// formatted WRITE of n values writes empty records after the last one.
std::vector<FieldPlace> place_fields(const Format& format, std::size_t n, std::size_t most_lines,
                                     std::size_t* trailing = nullptr);

// An output item: an integer, a real or a text.
using OutItem = std::variant<std::int64_t, double, std::string_view>;
// An input item: where to store the value read.
using InItem = std::variant<std::int32_t*, std::int64_t*, float*, double*, std::string*>;

// Receives the records produced by format_write.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual int put(std::string_view record) = 0;
};

// Hands records to format_read: 0 and a record, -1 at end, >0 an error.
// The record must stay valid until the next call.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    virtual int next(std::string_view& record) = 0;
};

// Writes the items as records through the format.
int format_write(const Format& format, std::span<const OutItem> items, RecordSink& sink);
// Same, collecting the records in out (appended).
int format_lines(const Format& format, std::span<const OutItem> items, std::vector<std::string>& out);
// Reads the items from records through the format. An Iw field read into
// a real item is read as a number, as Fw.0 reads it.
int format_read(const Format& format, std::span<const InItem> items, RecordSource& source);

// The first field of a read that did not convert: its item (from 0), the
// record of the read it stands in (from 0), its column (from 0), width and
// edit descriptor, and its characters; status IOS_OK when every field read.
struct ReadFault {
    int status = 0;
    std::size_t item = 0, record = 0, column = 0;
    std::int32_t width = 0, d = 0;
    FmtOp op = FmtOp::Fixed;
    std::string field;
};
// Reads the items as format_read does, except that a field that does not
// convert leaves its item as it was and the read goes on to the format's
// last item, so that every record of the read is taken: the first such
// field goes to fault, and its status is the result.
int format_read_all(const Format& format, std::span<const InItem> items, RecordSource& source, ReadFault& fault);
// The edit descriptor of a field as written in a format ("I2", "F5.1").
std::string descriptor_text(FmtOp op, std::int32_t w, std::int32_t d);

// Single fields, used by format_write and format_read and by callers that
// edit one value: each appends exactly w characters to out.
void edit_int(std::int64_t v, int w, std::string& out);
void edit_fixed(double v, int w, int d, int scale, std::string& out);
void edit_exp(double v, int w, int d, int scale, char letter, std::string& out);
void edit_general(double v, int w, int d, int scale, std::string& out);
// Reads one numeric field; returns 0 or IOS_BAD_NUMBER.
int read_int_field(std::string_view field, std::int64_t& v);
int read_real_field(std::string_view field, int d, int scale, double& v);
int read_real_field(std::string_view field, int d, int scale, float& v);

}  // namespace zolm::units
