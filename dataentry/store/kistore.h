// The case store: the cases of a data file during a session. The case file
// <name>.KIA (fixed-length records, no header) is copied into a work file
// (kiwork.h: locked while open, removed on every way out);
// a list maps each logical case number to a physical record of the work
// file, so inserting and deleting touch only the list and the end of the
// work file. Saving writes the case file anew in list order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dataentry/store/kiwork.h"
#include "platform/kit/base/status.h"

namespace zolm::ki {

class CaseStore {
public:
    // An empty store for file (the case file's name), its work file a new
    // scratch file in workdir (the temporary directory when empty) with the
    // type ext. 1, or -1 with message() when the work file cannot be made.
    int isnew(std::string file, int reclen, std::string_view workdir, std::string_view ext);
    // Opens the case file into a new work file: 0 when it does not exist;
    // -1 with message() when it cannot be read, when its size is not a
    // multiple of the record length (unless whole_only: then only its
    // whole records are taken), or when the work file cannot be made;
    // else 1.
    int isopen(std::string file, int reclen, std::string_view workdir, std::string_view ext, bool whole_only = false);

    // Makes logical record n current: -1 for an empty store, 0 when n is
    // current already, else n. n outside 1..count is taken as the nearest end.
    std::int64_t isgoto(std::int64_t n);
    // Reads record n into buf (record length bytes): 1, or -1 when n is not
    // a record or the work file cannot be read (buf unchanged).
    int isread(std::int64_t n, std::string& buf);
    // Inserts buf before record n (n = 0 into an empty store): 1, or -1.
    int isins(const std::string& buf, std::int64_t n);
    // Appends buf after the last record: 1, or -1.
    int isapp(const std::string& buf);
    // Writes buf over record n: 1, or -1.
    int isrewr(const std::string& buf, std::int64_t n);
    // Removes record n from the list: 1, or -1 when there is none.
    int isdel(std::int64_t n);
    // Writes the records in list order to out, the case file name names
    // (the store's own or a copy's): 1, or -1 with message().
    int write_cases(kit::File& out, const std::string& name);
    // Saves the case file when modified (see save.h for the save that also
    // writes the definition file): 1, or -1 with message(); the modified
    // mark stays after a failure.
    int issav1();
    // Closes and deletes the work file; the store is empty.
    void isclose();
    // issav1, then isclose when the save succeeded.
    int issave();

    // Gives every record a new layout of newlen bytes: relayout(old, out)
    // makes a record from the old one. The work file is written anew and
    // the store is modified when it has records. 1, or -1 with message()
    // (nothing changed).
    int relayout(int newlen, const std::function<void(const std::string&, std::string&)>& relayout);

    const std::string& file() const { return file_; }
    // The case file the next save writes.
    void set_file(std::string file) { file_ = std::move(file); }
    const std::string& work_name() const { return work_.name(); }
    int reclen() const { return reclen_; }
    std::int64_t count() const { return static_cast<std::int64_t>(phys_.size()); }
    std::int64_t current() const { return current_; }
    std::int64_t physical_count() const { return next_phys_ - 1; }
    // Physical number of logical record n (1..count).
    std::int64_t physical(std::int64_t n) const { return phys_.at(static_cast<std::size_t>(n - 1)); }
    bool modified() const { return modified_; }
    void set_modified(bool m) { modified_ = m; }
    const std::string& record() const { return record_; }
    const std::string& message() const { return message_; }
    // A store opened read-only (its case file missing or shorter than its
    // definition file says): every change and every save is refused with
    // why as the message, so that nothing is written over what may come
    // back. An empty why allows changes again.
    void set_read_only(std::string why) { read_only_ = std::move(why); }
    const std::string& read_only() const { return read_only_; }

private:
    int start(std::string file, int reclen, std::string_view workdir, std::string_view ext);
    int fail(std::string text);
    int put(std::int64_t physical, const std::string& buf);

    std::string file_;
    std::string workdir_, ext_;
    WorkFile work_;
    int reclen_ = 0;
    std::int64_t current_ = 0;
    std::vector<std::int64_t> phys_;  // physical record numbers in logical order
    std::int64_t next_phys_ = 1;
    bool modified_ = false;
    std::string record_;  // the current record
    std::string message_;
    std::string read_only_;
};

}  // namespace zolm::ki
