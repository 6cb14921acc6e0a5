// One interface for every source of cases: raw data read by an input
// format or in free format, save files and portable files (and the foreign
// files of the converter). A reader is opened, tells the data set it
// delivers, gives its cases one at a time and is closed; its status tells
// why it stopped.
#pragma once

#include <cstdint>
#include <span>

#include "flib/casedata/files/dataset.h"
#include "platform/kit/base/status.h"

namespace zolm::cases {

enum class CaseStatus {
    read,              // a case was read
    read_with_errors,  // a case was read; some values were bad and are missing
    rejected,          // a case was read and rejected (its values are not to be used)
    end,               // the data ended before a case began
    ended,             // an end-of-data line, an incomplete last case or too many bad cases ended the data
    failed,            // a record could not be read or was damaged (status() tells where)
};

class CaseReader {
public:
    virtual ~CaseReader() = default;
    // Gets the source ready and reads the description; false (status() set)
    // when it cannot be read.
    virtual bool open() = 0;
    // The data set delivered (valid after a successful open).
    virtual const DataSet& describe() const = 0;
    // The next case: its values into x by position (x[0] the first
    // variable; values a case does not give stay as they were) and its
    // weight into w (1 where the source has no weights).
    virtual CaseStatus next(std::span<float> x, float& w) = 0;
    // Ends the reading; the source is released.
    virtual void close() = 0;
    // Ok, or why the reading stopped, with the file and the place.
    virtual const kit::ReadStatus& status() const = 0;
};

}  // namespace zolm::cases
