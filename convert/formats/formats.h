// The converter's format checks. The package's portable file, SAS transport
// files, SPSS portable files and Quattro Pro spreadsheets are recognised by
// the converter's own readers; every other format by the filter library's
// detection. The checks refuse a file that is really of another kind than
// the one chosen, with a message naming the kind it is. User files are only
// ever opened read-only, and only when they are regular files.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "convert/filters/dfile.h"
#include "convert/progress.h"

namespace zolm::convert {

// A row of the source format table: the description the format list shows
// and the format code.
struct SourceFormat {
    std::string_view description, code;
};

// The converter's source formats, in the order of its format list.
std::span<const SourceFormat> source_format_table();

// The message of a user file that cannot be opened for reading.
std::string open_message(const std::string& name);
// The message for a source name that gives no readable file: a folder is
// named as a folder, anything else "File may not exist".
std::string cannot_open_message(const std::string& name);
// "WRONG FORMAT! The File format should be "<what>"".
std::string wrong_format(std::string_view what);

// The recognisers by file name: 1 the file is of the format, -9 (0 for the
// portable file and Quattro Pro) not, -1 the file cannot be opened or read
// or is refused (message).
int is_PortFile(const std::string& name, std::string& message);
int is_SPSSFile(const std::string& name, std::string& message);
int is_SASFile(const std::string& name, std::string& message);
int is_WQ1File(const std::string& name, std::string& message);

// The recogniser of one of the four formats the converter reads itself, by
// its code ("ZOLM", "SAS", "SPSS", "WQ1"): 1 yes, -1 an error (message), 0
// not (or another code).
int RecogniseOwn(const std::string& name, std::string_view code, std::string& message);
// 0 when the file is none of the four formats (skip: one not checked);
// else 1 with the wrong-format message (or the recogniser's error), and
// code (when given) set to the format's code.
int CheckOwnFormats(const std::string& name, std::string* code, std::string& message, std::string_view skip = {});

// Opens the file through the filter library's detection. With a wanted
// code: 1 when the detected format is that one (any dBASE variant serves
// any dBASE choice), the handle given to out or closed; else -1 with a
// message naming the format the file has. Without one (empty): 2 with that
// message when the detected format is in the table, else -1. Esc typed
// while the file is read (asked of progress) stops the read: -2, without a
// message, for the caller to say what it stopped.
int OpenWithFilter(const std::string& name, std::string_view wanted, std::span<const SourceFormat> table,
                   filters::DFileHandle** out, std::string& message, Progress* progress = nullptr);

// The transfer's check: 1 when the file is of the format code, else 0 with
// a message.
int CheckSourceFormat(const std::string& name, std::string_view code, std::string& message,
                      Progress* progress = nullptr);

// After a reader found that the file is not of the format tried: leaves in
// message what the file is (or that it cannot be recognised).
void CheckFileFormat(const std::string& name, std::string_view tried, std::string& message,
                     Progress* progress = nullptr);

}  // namespace zolm::convert
