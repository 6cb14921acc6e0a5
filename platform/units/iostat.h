// Status values of the record I/O and formatted I/O routines.
// 0 is success, -1 end of file, positive values are errors; callers turn
// them into the package's own messages.
#pragma once

#include <string_view>

namespace zolm::units {

inline constexpr int IOS_OK = 0;
inline constexpr int IOS_END = -1;
inline constexpr int IOS_BAD_UNIT = 1;      // unit number outside 0..999
inline constexpr int IOS_NOT_OPEN = 2;      // no file is connected to the unit
inline constexpr int IOS_NOT_FOUND = 3;     // status old and the file does not exist
inline constexpr int IOS_EXISTS = 4;        // status new and the file exists
inline constexpr int IOS_SYSTEM = 5;        // the operating system refused (errno kept by the unit)
inline constexpr int IOS_DAMAGED = 6;       // a record's framing does not hold together
inline constexpr int IOS_WRONG_ACCESS = 7;  // operation does not suit the unit's form or access
inline constexpr int IOS_TOO_LONG = 8;      // record longer than the limit or the record length
inline constexpr int IOS_NO_RECORD = 9;     // direct-access record number not in the file
inline constexpr int IOS_FORMAT = 10;       // format text or its use is wrong
inline constexpr int IOS_ITEM_TYPE = 11;    // item does not suit its edit descriptor
inline constexpr int IOS_BAD_NUMBER = 12;   // input field is not a number of the descriptor's kind
inline constexpr int IOS_BAD_SPEC = 13;     // OPEN arguments do not go together

// A short English text for a status value, for traces and test output.
std::string_view iostat_text(int status);

}  // namespace zolm::units
