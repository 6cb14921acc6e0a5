/*
 * Keeps the cases of a data file in a work file, with a list of physical record numbers in logical
 * order. start empties the store and makes the work file, and isopen then copies the case file
 * into it byte for byte. Insert and append write at the next physical number at the end of the
 * work file and only splice the list; delete only drops a list entry, so physical_count can exceed
 * count. Every read and write finds a record at (physical - 1) x reclen, and each leaves record_
 * holding that record. relayout writes the records anew in list order, which makes physical and
 * logical numbers equal again.
 */
#include "dataentry/store/kistore.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "dataentry/store/kisave.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"

namespace zolm::ki {

namespace {

std::span<std::byte> bytes_of(std::string& s) { return std::as_writable_bytes(std::span(s.data(), s.size())); }
std::span<const std::byte> bytes_of(const std::string& s) { return std::as_bytes(std::span(s.data(), s.size())); }

// The work file's prefix: the case file's base name up to its first ".".
std::string work_prefix(const std::string& file) {
    // The name is made local before its file name is taken: "SURVEY.KIA" gives "SURVEY.", and
    // ".KIA", with nothing before its first dot, gives "case.".
    std::string base = std::filesystem::path(kit::dos_to_local(file)).filename().string();
    base = base.substr(0, base.find('.'));
    return (base.empty() ? std::string("case") : base) + ".";
}

}  // namespace

// Keeps the text for message() and gives the -1 that each failing method returns.
int CaseStore::fail(std::string text) {
    message_ = std::move(text);
    return -1;
}

int CaseStore::start(std::string file, int reclen, std::string_view workdir, std::string_view ext) {
    // Any previous work file and list go first, so a failure below leaves an empty store.
    isclose();
    if (reclen < 1) return fail("The case record length " + std::to_string(reclen) + " is not valid.");
    file_ = std::move(file);
    reclen_ = reclen;
    // Byte 1 is the same filler put uses to pad short records.
    record_.assign(static_cast<std::size_t>(reclen), '\1');
    workdir_ = std::string(workdir);
    // A type holding '/' would reach into another directory, so the standard ".TMP" is used
    // instead.
    ext_ = ext.find('/') == std::string_view::npos ? std::string(ext) : std::string(".TMP");
    WorkFile work;
    // Made in a local first and moved in only on success, so work_ stays empty after a failure.
    if (auto s = work.create(work_prefix(file_), ext_, workdir_); !s) return fail(s.message);
    work_ = std::move(work);
    return 1;
}

int CaseStore::isnew(std::string file, int reclen, std::string_view workdir, std::string_view ext) {
    return start(std::move(file), reclen, workdir, ext);
}

int CaseStore::isopen(std::string file, int reclen, std::string_view workdir, std::string_view ext, bool whole_only) {
    const auto found = kit::resolve_name(file);
    // A name that resolves to nothing is the 0 result, with no message.
    if (!found) return 0;
    // Only a regular file is read: a FIFO or a device could wait for ever.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*found, ec))
        return fail("The case file " + *found + " is not a regular file.");
    kit::File in;
    if (auto s = in.open(*found, kit::Access::read); !s) return fail(s.message);
    const auto size = in.size();
    if (!size) return fail(kit::system_message("Cannot read the case file", *found, in.error()));
    // With whole_only a trailing part record is copied but never counted, since count below rounds
    // down: 250 bytes of 100-byte records give 2 records.
    if (reclen > 0 && *size % static_cast<std::uint64_t>(reclen) != 0 && !whole_only)
        return fail("The case file " + *found + " holds " + std::to_string(*size) + " bytes, not whole records of " +
                    std::to_string(reclen) + " bytes.");
    // The checks above touch no state, so a refused file leaves a store that was already open as
    // it was; only from here is it replaced.
    if (start(*found, reclen, workdir, ext) < 0) return -1;
    // A direct copy of the case file into the work file.
    std::string chunk(1 << 16, '\0');
    std::uint64_t copied = 0;
    while (copied < *size) {
        const auto n = in.read(bytes_of(chunk));
        // A zero-byte read before size is reached, as when the file shrinks during the copy, fails
        // instead of looping for ever.
        if (!n || *n == 0) return fail(kit::system_message("Cannot read the case file", *found, in.error()));
        if (!work_.file().write(std::as_bytes(std::span(chunk.data(), *n))))
            return fail(kit::system_message("Cannot write the work file", work_.name(), work_.file().error()));
        copied += *n;
    }
    const auto count = static_cast<std::int64_t>(copied / static_cast<std::uint64_t>(reclen));
    phys_.resize(static_cast<std::size_t>(count));
    // Record i of the copy sits at physical i, so new records go after them at count + 1.
    for (std::int64_t i = 0; i < count; ++i) phys_[static_cast<std::size_t>(i)] = i + 1;
    next_phys_ = count + 1;
    if (count > 0) {
        current_ = 1;
        // Reading record 1 fills record(); an empty file leaves current at 0.
        if (isread(1, record_) < 0) return -1;
    }
    modified_ = false;
    return 1;
}

std::int64_t CaseStore::isgoto(std::int64_t n) {
    // current_ is 0 when the store holds no records.
    if (current_ == 0) return -1;
    // With 5 records, 9 becomes 5 and -2 becomes 1.
    n = std::clamp<std::int64_t>(n, 1, count());
    if (n == current_) return 0;
    current_ = n;
    return n;
}

int CaseStore::isread(std::int64_t n, std::string& buf) {
    // The range is checked first, so the clamp in isgoto never applies here.
    if (n < 1 || n > count()) return -1;
    isgoto(n);
    std::string rec(static_cast<std::size_t>(reclen_), '\0');
    // With reclen 100, logical 3 held at physical 7 starts at byte 600.
    const auto pos = static_cast<std::uint64_t>(physical(n) - 1) * static_cast<std::uint64_t>(reclen_);
    const auto got = work_.file().read_at(pos, bytes_of(rec));
    // A short read is a failure too; buf is only moved to after a full read.
    if (!got || *got != rec.size())
        return fail(kit::system_message("Cannot read the work file", work_.name(), work_.file().error()));
    record_ = rec;
    buf = std::move(rec);
    return 1;
}

int CaseStore::put(std::int64_t physical, const std::string& buf) {
    std::string rec = buf;
    // Short buffers are padded with byte 1 and long ones cut, so each physical record is exactly
    // reclen_ bytes and offsets stay aligned.
    rec.resize(static_cast<std::size_t>(reclen_), '\1');
    const auto pos = static_cast<std::uint64_t>(physical - 1) * static_cast<std::uint64_t>(reclen_);
    if (!work_.file().write_at(pos, bytes_of(rec)))
        return fail(kit::system_message("Cannot write the work file", work_.name(), work_.file().error()));
    record_ = std::move(rec);
    return 1;
}

int CaseStore::isins(const std::string& buf, std::int64_t n) {
    if (!read_only_.empty()) return fail(read_only_);
    // n is 1..count, or 0 only in an empty store; a place after the last record is isapp's job.
    if (n > count() || n < 0 || (n == 0 && count() > 0)) return -1;
    // The record is written before the list changes, and next_phys_ is not advanced on failure, so
    // the next insert reuses that slot.
    if (put(next_phys_, buf) < 0) return -1;
    const std::size_t at = n == 0 ? 0 : static_cast<std::size_t>(n - 1);
    // List {1,2,3} with next 4, inserting before 2, gives {1,4,2,3}, current 2 and next 5.
    phys_.insert(phys_.begin() + static_cast<std::ptrdiff_t>(at), next_phys_++);
    current_ = static_cast<std::int64_t>(at) + 1;
    modified_ = true;
    return 1;
}

int CaseStore::isapp(const std::string& buf) {
    if (!read_only_.empty()) return fail(read_only_);
    if (put(next_phys_, buf) < 0) return -1;
    phys_.push_back(next_phys_++);
    current_ = count();
    modified_ = true;
    return 1;
}

int CaseStore::isrewr(const std::string& buf, std::int64_t n) {
    if (!read_only_.empty()) return fail(read_only_);
    if (n < 1 || n > count()) return -1;
    // The record is overwritten where it already lies; the list does not change.
    if (put(physical(n), buf) < 0) return -1;
    current_ = n;
    modified_ = true;
    return 1;
}

int CaseStore::isdel(std::int64_t n) {
    if (!read_only_.empty()) return fail(read_only_);
    if (n < 1 || n > count()) return -1;
    // The record's bytes stay in the work file unused; write_cases and relayout read only listed
    // records.
    phys_.erase(phys_.begin() + static_cast<std::ptrdiff_t>(n - 1));
    // The next record takes the deleted one's place; after the last one
    // its predecessor becomes current.
    current_ = std::min(n, count());
    modified_ = true;
    return 1;
}

int CaseStore::write_cases(kit::File& out, const std::string& name) {
    std::string rec;
    // Each isread below moves current_ and record_; reading keep back at the end restores both.
    const std::int64_t keep = current_;
    for (std::int64_t n = 1; n <= count(); ++n) {
        if (isread(n, rec) < 0) return -1;
        if (!out.write(bytes_of(std::as_const(rec))))
            return fail(kit::system_message("Cannot write the case file", name, out.error()));
    }
    if (keep > 0) isread(keep, rec);
    return 1;
}

int CaseStore::issav1() {
    if (!read_only_.empty()) return fail(read_only_);
    // An unmodified store returns 1 without writing anything.
    if (!modified_) return 1;
    if (auto s = save_files(nullptr, this); !s) return fail(s.message);
    return 1;
}

void CaseStore::isclose() {
    work_ = WorkFile();
    phys_.clear();
    current_ = 0;
    next_phys_ = 1;
    modified_ = false;
    read_only_.clear();
}

int CaseStore::issave() {
    // When the save fails, the store stays open with its work file, so no case is lost.
    if (issav1() < 0) return -1;
    isclose();
    return 1;
}

int CaseStore::relayout(int newlen, const std::function<void(const std::string&, std::string&)>& make) {
    if (!read_only_.empty()) return fail(read_only_);
    if (newlen < 1) return fail("The case record length " + std::to_string(newlen) + " is not valid.");
    // The old work file stays in work_ while its records are read, so a failure leaves the store
    // as it was.
    WorkFile fresh;
    if (auto s = fresh.create(work_prefix(file_), ext_, workdir_); !s) return fail(s.message);
    std::string old, rec;
    for (std::int64_t n = 1; n <= count(); ++n) {
        if (isread(n, old) < 0) return -1;
        rec.clear();
        make(old, rec);
        // Each new record is padded with byte 1 or cut to exactly newlen bytes.
        rec.resize(static_cast<std::size_t>(newlen), '\1');
        if (!fresh.file().write(bytes_of(std::as_const(rec))))
            return fail(kit::system_message("Cannot write the work file", fresh.name(), fresh.file().error()));
    }
    // The swap comes only after every record is written; the old work file goes with the
    // assignment.
    work_ = std::move(fresh);
    reclen_ = newlen;
    // The fresh file holds the records in list order, so list {3,1} becomes {1,2}.
    for (std::size_t i = 0; i < phys_.size(); ++i) phys_[i] = static_cast<std::int64_t>(i) + 1;
    next_phys_ = count() + 1;
    record_.assign(static_cast<std::size_t>(newlen), '\1');
    // Reread from the fresh file, so record() has the new layout.
    if (current_ > 0) isread(current_, record_);
    // Without cases there is nothing new to save.
    modified_ = modified_ || count() > 0;
    return 1;
}

}  // namespace zolm::ki
