/*
 * Gives the short English text for each status in iostat.h; every text is a string literal, so the
 * returned view stays valid for the whole run and may be kept.
 */
#include "platform/units/iostat.h"

namespace zolm::units {

std::string_view iostat_text(int status) {
    switch (status) {
        case IOS_OK:
            return "no error";
        case IOS_END:
            return "end of file";
        case IOS_BAD_UNIT:
            return "unit number out of range";
        case IOS_NOT_OPEN:
            return "unit is not open";
        case IOS_NOT_FOUND:
            return "file does not exist";
        case IOS_EXISTS:
            return "file already exists";
        case IOS_SYSTEM:
            return "system input/output error";
        case IOS_DAMAGED:
            return "damaged record";
        case IOS_WRONG_ACCESS:
            return "operation does not suit the file";
        case IOS_TOO_LONG:
            return "record too long";
        case IOS_NO_RECORD:
            return "record not in file";
        case IOS_FORMAT:
            return "error in format";
        case IOS_ITEM_TYPE:
            return "item does not suit its edit descriptor";
        case IOS_BAD_NUMBER:
            return "bad character in numeric field";
        case IOS_BAD_SPEC:
            return "bad open request";
    }
    // Any value not listed, such as a negative other than IOS_END or a code above IOS_BAD_SPEC,
    // gets this text.
    return "unknown input/output status";
}

}  // namespace zolm::units
