/*
 * Reads and writes a data file's definition file, a little-endian binary record of the saved name,
 * the counts and flags, each variable with a type-dependent tail, the selection text, the cross
 * checks and an optional tagged case count. Reader takes bounded fields off a byte span and
 * reports failures with their byte offset. parse_definition fills a DataFile through Reader, while
 * format_definition checks the limits and writes the same fields in the same order through Writer.
 * getchk loads and parses the .DCH file; putchk formats the record, keeps the old file as a .DAK
 * copy, then rewrites it.
 */
#include "dataentry/store/kidch.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "dataentry/store/kikept.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/workfile.h"

namespace zolm::ki {

namespace {

// snprintf cuts messages longer than 127 characters.
std::string fmt(const char* pattern, long value) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, value);
    return buf;
}

// Where a name's base part starts: after the last directory separator or drive.
std::size_t base_start(std::string_view name) {
    // In "C:\DATA\SURVEY" the base part starts at "SURVEY"; a name without a separator or drive
    // starts at 0.
    const auto at = name.find_last_of("/\\:");
    return at == std::string_view::npos ? 0 : at + 1;
}

// Reads from the front of the span and advances only when a whole field is present, so a failed
// read leaves the position at that field's start. It holds a reference to the file name, which
// must outlive the Reader.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, const std::string& file) : bytes_(bytes), file_(file) {}

    std::size_t at() const { return at_; }
    std::size_t left() const { return bytes_.size() - at_; }

    bool int16(int& v) {
        if (left() < 2) return false;
        // Two bytes, low byte first, taken as a signed 16-bit value: FE FF gives -2.
        v = static_cast<std::int16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
        at_ += 2;
        return true;
    }
    bool real(double& v) {
        if (left() < 8) return false;
        std::uint64_t bits = 0;
        // Eight bytes, low byte first, taken as the bit pattern of a double.
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes_[at_ + i];
        v = std::bit_cast<double>(bits);
        at_ += 8;
        return true;
    }
    bool text(std::size_t n, std::string& s) {
        if (left() < n) return false;
        // Raw bytes with any NULs included; no terminator is looked for.
        s.assign(reinterpret_cast<const char*>(bytes_.data() + at_), n);
        at_ += n;
        return true;
    }

    kit::ReadStatus fail(int kind, const std::string& what) const {
        return kit::read_failure(kind, file_, kit::ReadUnit::byte, at_, what);
    }
    kit::ReadStatus short_file() const { return fail(0, "the definition file ends early"); }

private:
    std::span<const std::uint8_t> bytes_;
    const std::string& file_;
    std::size_t at_ = 0;
};

// A length within 0..limit followed by its text; the message names the
// length when it is out of range.
kit::ReadStatus read_text(Reader& r, std::size_t limit, std::string& s, int kind, const char* message) {
    int n = 0;
    if (!r.int16(n)) return r.short_file();
    // Lengths are signed, so a negative one is refused just like one above the limit; a length of
    // 0 reads an empty text.
    if (n < 0 || static_cast<std::size_t>(n) > limit) return r.fail(kind, fmt(message, n));
    if (!r.text(static_cast<std::size_t>(n), s)) return r.short_file();
    return {};
}

kit::ReadStatus read_variable(Reader& r, Variable& v) {
    if (auto s = read_text(r, kMaxVarName, v.name, 0, "error in getchk 1.2 l= %ld"); !s) return s;
    if (auto s = read_text(r, kMaxVarName, v.longname, 0, "error in getchk: long name of %ld characters"); !s) return s;
    if (auto s = read_text(r, kMaxVarName, v.comment, 0, "error in getchk 1.243"); !s) return s;
    if (!r.int16(v.missing_ok)) return r.short_file();
    // The missing code reports failures with kind -1; the other texts use kind 0.
    if (auto s = read_text(r, kMaxMissingCode, v.missing_code, -1, "error in getchk 1.256"); !s) return s;
    if (!r.int16(v.id) || !r.int16(v.width) || !r.int16(v.slot) || !r.int16(v.colpos) || !r.int16(v.type))
        return r.short_file();
    // Width and slot are checked before the type's tail is read, so a bad value is reported at the
    // offset just after the common fields.
    if (v.width < 1 || v.width > 80) return r.fail(0, fmt("error in getchk: column width %ld", v.width));
    if (v.slot < 0) return r.fail(0, fmt("error in getchk: slot offset %ld", v.slot));
    switch (v.type) {
        case kNumeric:
            if (!r.real(v.maximum) || !r.real(v.minimum) || !r.int16(v.decimals)) return r.short_file();
            if (v.decimals < 0 || v.decimals > 20) return r.fail(0, fmt("error in getchk: decimals %ld", v.decimals));
            break;
        case kText:
            if (!r.int16(v.style) || !r.int16(v.length)) return r.short_file();
            if (v.length < 1) return r.fail(0, fmt("error in getchk: text length %ld", v.length));
            break;
        case kDate:
            if (!r.int16(v.style)) return r.short_file();
            if (v.style < 0 || v.style > 4) return r.fail(0, fmt("error in getchk: date style %ld", v.style));
            break;
        case kCategory: {
            int k = 0;
            if (!r.int16(v.style) || !r.int16(k)) return r.short_file();
            // The count is checked against the bytes left before the loop, so the fixed-width item
            // reads inside it cannot run short.
            if (k < 0 || static_cast<std::size_t>(k) * kItemWidth > r.left())
                return r.fail(0, fmt("error in getchk: %ld category items", k));
            for (int i = 0; i < k; ++i) {
                std::string item;
                r.text(kItemWidth, item);
                // Items of blanks only are dropped.
                if (item.find_first_not_of(' ') != std::string::npos) v.items.push_back(std::move(item));
            }
            break;
        }
        default:
            return r.fail(0, fmt("error in getchk: variable type %ld", v.type));
    }
    return {};
}

kit::ReadStatus read_check(Reader& r, CrossCheck& c) {
    // The condition is a fixed field of kCondWidth bytes with no length; the four texts after it
    // are length-prefixed.
    if (!r.text(kCondWidth, c.cond)) return r.short_file();
    const char* msg = "error in getchk: cross-check text of %ld characters";
    if (auto s = read_text(r, kSetWidth, c.set, 0, msg); !s) return s;
    if (auto s = read_text(r, kMessageWidth, c.message, 0, msg); !s) return s;
    if (auto s = read_text(r, kSetWidth, c.unknown_set, 0, msg); !s) return s;
    return read_text(r, kMessageWidth, c.unknown_message, 0, msg);
}

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    // Keeps only the low 16 bits, so 70000 would be written as 4464; format_definition checks the
    // counts that could exceed this.
    void int16(int v) {
        out_.push_back(static_cast<std::uint8_t>(v & 0xff));
        out_.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
    }
    void real(double v) {
        auto bits = std::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i, bits >>= 8) out_.push_back(static_cast<std::uint8_t>(bits & 0xff));
    }
    void raw(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }
    void text(std::string_view s) {
        int16(static_cast<int>(s.size()));
        raw(s);
    }

private:
    std::vector<std::uint8_t>& out_;
};

kit::Status too_long(const std::string& what, std::size_t limit) {
    return kit::Status::failure(what + " is longer than " + std::to_string(limit) + " characters.");
}

}  // namespace

kit::ReadStatus parse_definition(std::span<const std::uint8_t> bytes, DataFile& f, const std::string& file) {
    Reader r(bytes, file);
    // The record is emptied first; a failure returns with whatever was read up to that point still
    // in f.
    f.vars.clear();
    f.checks.clear();
    f.current = 0;
    std::string stored;
    if (auto s = read_text(r, kMaxFileName, stored, 0, "error in getchk 20"); !s) return s;
    // The stored name is only what the file was saved under: the record
    // keeps the name it was opened by, so that a copy of a data file works
    // on its own files and never on the original's.
    int nvars = 0;
    if (!r.int16(nvars) || !r.int16(f.no_cases) || !r.int16(f.changed) || !r.int16(f.direction) || !r.int16(f.verify) ||
        !r.int16(f.reclen))
        return r.short_file();
    // The stored changed flag is read and dropped, so a freshly read file starts unchanged.
    f.changed = 0;
    if (nvars < 1 || nvars > kMaxVariables) return r.fail(0, "The maximum number of variables is 250.");
    if (f.reclen < 1) return r.fail(0, fmt("error in getchk: case record length %ld", f.reclen));
    for (int j = 0; j < nvars; ++j) {
        Variable v;
        auto s = read_variable(r, v);
        // A slot that would pass the end of the case record is refused:
        // reading cases through it would run past the record.
        if (s && v.slot + slot_size(v) > f.reclen)
            s = r.fail(0, "error in getchk: the slot of " + v.name + " passes the end of the case record");
        if (!s) return s;
        f.vars.push_back(std::move(v));
    }
    std::string selection;
    if (auto s = read_text(r, kSelectionWidth, selection, 0, "error in getchk 1.23432, l=%ld"); !s) return s;
    // Blank-pads the selection to its full width whatever length was stored.
    f.selection = selection + std::string(kSelectionWidth - selection.size(), ' ');
    int nchecks = 0;
    if (!r.int16(nchecks)) return r.short_file();
    // Each cross check takes at least its condition and four lengths.
    if (nchecks < 0 || static_cast<std::size_t>(nchecks) * (kCondWidth + 8) > r.left())
        return r.fail(0, fmt("error in getchk: %ld cross checks", nchecks));
    for (int j = 0; j < nchecks; ++j) {
        CrossCheck c;
        if (auto s = read_check(r, c); !s) return s;
        f.checks.push_back(std::move(c));
    }
    // After the definitions, the number of cases of the last save. A file
    // without it ends here; one that ends inside it was cut.
    f.cases = -1;
    // Between one and the tag size plus three bytes left means the count was cut off.
    if (r.left() > 0 && r.left() < kCaseCountTag.size() + 4) return r.short_file();
    std::string tag;
    int low = 0, high = 0;
    // Trailing bytes that do not start with the tag are ignored, and the count stays -1.
    if (r.left() >= kCaseCountTag.size() + 4 && r.text(kCaseCountTag.size(), tag) && tag == kCaseCountTag &&
        r.int16(low) && r.int16(high))
        f.cases = static_cast<std::int64_t>(static_cast<std::uint16_t>(low)) |
                  static_cast<std::int64_t>(static_cast<std::uint16_t>(high)) << 16;
    return {};
}

kit::Status format_definition(const DataFile& f, std::vector<std::uint8_t>& out) {
    // A later failure can leave a partial image in out; definition_image clears it.
    out.clear();
    // What was read of a damaged file is never written in its place.
    if (!f.damaged.empty()) return kit::Status::failure(f.damaged + ": the file is read-only.");
    Writer w(out);
    // The file holds at most the first 20 characters of the data file's
    // name; the name of the files on disk is the whole name, the one the
    // file was opened by (see parse_definition).
    std::string base = std::string(kit::trim_right(std::string_view(f.name).substr(base_start(f.name))));
    if (base.size() > kMaxFileName) base.resize(kMaxFileName);
    // Counts are checked before writing; text lengths are checked as each variable or check is
    // written.
    if (f.vars.empty() || f.vars.size() > static_cast<std::size_t>(kMaxVariables))
        return kit::Status::failure("The maximum number of variables is 250.");
    if (f.selection.size() > kSelectionWidth) return too_long("The selection text", kSelectionWidth);
    // Every number of the file is a 16-bit field.
    if (f.reclen < 1 || f.reclen > kMaxRecord)
        return kit::Status::failure("The case record length " + std::to_string(f.reclen) + " is not between 1 and " +
                                    std::to_string(kMaxRecord) + ".");
    if (f.checks.size() > static_cast<std::size_t>(kMaxRecord))
        return kit::Status::failure("There are more than " + std::to_string(kMaxRecord) + " cross checks.");
    // The field order must match parse_definition exactly; apart from the case-count tag, the file
    // carries no field markers.
    w.text(base);
    w.int16(static_cast<int>(f.vars.size()));
    // changed is written as it stands in f; definition_image writes a copy with it cleared.
    for (int v : {f.no_cases, f.changed, f.direction, f.verify, f.reclen}) w.int16(v);
    for (const auto& v : f.vars) {
        if (v.name.size() > kMaxVarName) return too_long("The name of variable " + v.name, kMaxVarName);
        if (v.longname.size() > kMaxVarName) return too_long("The long name of " + v.name, kMaxVarName);
        if (v.comment.size() > kMaxVarName) return too_long("The comment of " + v.name, kMaxVarName);
        if (v.missing_code.size() > kMaxMissingCode) return too_long("The missing code of " + v.name, kMaxMissingCode);
        w.text(v.name);
        w.text(v.longname);
        w.text(v.comment);
        w.int16(v.missing_ok);
        w.text(v.missing_code);
        for (int x : {v.id, v.width, v.slot, v.colpos, v.type}) w.int16(x);
        switch (v.type) {
            case kNumeric:
                w.real(v.maximum);
                w.real(v.minimum);
                w.int16(v.decimals);
                break;
            case kText:
                w.int16(v.style);
                w.int16(v.length);
                break;
            case kDate:
                w.int16(v.style);
                break;
            case kCategory:
                w.int16(v.style);
                w.int16(static_cast<int>(v.items.size()));
                for (const auto& item : v.items) {
                    if (item.size() > kItemWidth) return too_long("A category item of " + v.name, kItemWidth);
                    // Items are blank-padded to kItemWidth; items dropped as blank on reading are
                    // not written back.
                    w.raw(item + std::string(kItemWidth - item.size(), ' '));
                }
                break;
            default:
                return kit::Status::failure("Variable " + v.name + " has no known type.");
        }
    }
    w.text(f.selection);
    w.int16(static_cast<int>(f.checks.size()));
    for (const auto& c : f.checks) {
        if (c.cond.size() > kCondWidth) return too_long("A cross-check condition", kCondWidth);
        if (c.set.size() > kSetWidth || c.unknown_set.size() > kSetWidth) return too_long("A SET text", kSetWidth);
        if (c.message.size() > kMessageWidth || c.unknown_message.size() > kMessageWidth)
            return too_long("A cross-check message", kMessageWidth);
        // The condition is NUL-padded rather than blank-padded; loadcheck cuts it at the first
        // NUL.
        w.raw(c.cond + std::string(kCondWidth - c.cond.size(), '\0'));
        for (const auto* t : {&c.set, &c.message, &c.unknown_set, &c.unknown_message}) w.text(*t);
    }
    // A negative count writes no tag, so the file ends after the cross checks. The upper bound
    // keeps the high half within a signed 16-bit field: 100000 is written as 86A0 hex followed by
    // 1.
    if (f.cases >= 0 && f.cases <= 0x7fffffff) {
        w.raw(kCaseCountTag);
        w.int16(static_cast<int>(f.cases & 0xffff));
        w.int16(static_cast<int>(f.cases >> 16));
    }
    return {};
}

std::string definition_path(const DataFile& f) {
    // Trailing blanks of the name are dropped before the type is added; when kit::resolve_name
    // finds a file for that path, its result is used instead.
    const std::string path = std::string(kit::trim_right(f.name)) + ".DCH";
    if (auto found = kit::resolve_name(path)) return *found;
    return path;
}

std::string case_path(const DataFile& f) {
    const std::string path = std::string(kit::trim_right(f.name)) + ".KIA";
    if (auto found = kit::resolve_name(path)) return *found;
    return path;
}

std::string previous_copy(const std::string& path, const char* type) {
    const std::size_t base = base_start(path);
    // Only a dot inside the base part counts: "DATA/SURVEY.DCH" gives "DATA/SURVEY.DAK", and
    // "DIR.X/SURVEY" gives "DIR.X/SURVEY.DAK".
    auto dot = path.rfind('.');
    if (dot == std::string::npos || dot < base) dot = path.size();
    return path.substr(0, dot) + type;
}

namespace {

// "." and ".." name folders, not a file with a type.
bool names_folder(std::string_view name) {
    const std::string_view own = name.substr(base_start(name));
    return own == "." || own == "..";
}

}  // namespace

std::string without_type(std::string_view name) {
    if (names_folder(name)) return std::string(name);
    // Cuts at the first dot of the base part, so "A/B.C.D" gives "A/B".
    return std::string(name.substr(0, name.find('.', base_start(name))));
}

// True for an empty name, for one ending in a separator or drive colon, and for "." or "..".
bool lacks_own_name(std::string_view name) { return base_start(name) == name.size() || names_folder(name); }

// Returns the path of the first member found in the order .DCH, .KIA, .DAK, .BAK, or nothing when
// none stands.
std::optional<std::string> family_standing(std::string_view name) {
    const std::string stem(kit::trim_right(name));
    // A link under a previous copy's name is replaced by the copy, never
    // written through: it holds nothing of anyone's. The definition and
    // case files are written through a link, so one there stands.
    struct Member {
        const char* type;
        bool kept;
    };
    for (const Member& m : {Member{".DCH", false}, Member{".KIA", false}, Member{".DAK", true}, Member{".BAK", true}}) {
        const std::string file = stem + m.type;
        std::error_code ec;
        if (auto found = kit::resolve_name(file)) {
            // A found .DAK or .BAK that is a symbolic link is passed over; a found .DCH or .KIA
            // always stands.
            if (!m.kept || !std::filesystem::is_symlink(*found, ec)) return found;
            continue;
        }
        // When resolve_name finds nothing, a symbolic link at the local name still stands for .DCH
        // or .KIA; an error from is_symlink counts as no link.
        const std::string local = kit::local_name(file).value_or(file);
        if (!m.kept && std::filesystem::is_symlink(local, ec)) return local;
    }
    return std::nullopt;
}

kit::ReadStatus getchk(DataFile& f) {
    const std::string path = definition_path(f);
    auto src = kit::open_read_source(path);
    if (!src) {
        kit::ReadStatus s;
        s.ok = false;
        s.message = kit::system_message("Cannot open the definition file", path, errno);
        return s;
    }
    const std::int64_t size = src->size();
    // The size is checked before the buffer is allocated, so an oversize file costs no memory.
    if (size > kMaxDefinitionBytes) return kit::read_failure(0, path, kit::ReadUnit::byte, 0, "the file is too large");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A short read is refused rather than parsed as a cut-off file.
    if (src->read(bytes.data(), bytes.size()) != bytes.size())
        return kit::read_failure(0, path, kit::ReadUnit::byte, 0, "the file cannot be read");
    return parse_definition(bytes, f, path);
}

// f is taken by value, so clearing changed does not touch the caller's record; an image that fails
// formatting comes back empty.
std::vector<std::uint8_t> definition_image(DataFile f) {
    f.changed = 0;
    std::vector<std::uint8_t> bytes;
    if (!format_definition(f, bytes)) bytes.clear();
    return bytes;
}

kit::Status putchk(const DataFile& f) {
    std::vector<std::uint8_t> bytes;
    // Formatting comes first, so a record that breaks a limit leaves the file on disk untouched.
    if (auto s = format_definition(f, bytes); !s) return s;
    const std::string path = definition_path(f);
    // The previous file is kept as a true copy before the new one replaces
    // it; a link under the copy's name is replaced, never written through.
    if (kit::file_exists(path)) {
        // When the copy cannot be kept, nothing is rewritten.
        if (auto s = keep_copy(path, previous_copy(path, ".DAK")); !s) return s;
    }
    return kit::rewrite_file(path, std::as_bytes(std::span(bytes)), kit::FileKind::data_file);
}

}  // namespace zolm::ki
