// Tags of points: the tag editor on the graphics screen's message bar
// (PXGETTAG) and tagging the point nearest to the cursor (PXTAGPT).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zolm {

// Edits a new tag of up to 8 characters after the message on the message
// bar: typed characters are added and drawn, Backspace takes the last one
// back, other keys beep. function 1 (Escape: the tag is blank and
// "Nothing Tagged" shown) or 2 (Enter); count the characters typed.
void PXGETTAG(std::string_view message, std::string& tag, int& count, int& function);

// Tags the shown point nearest to the cursor (x, y; plot units), which
// moves onto the point. Enter with nothing typed shows the old tag (a
// placeholder as "PT#" and the point's number); blanks erase it. With one
// plot of several on the screen, the points with the same number in the
// other selected plots (ptcount not -1) get the same tag.
void PXTAGPT(std::span<const std::int16_t> selection, std::span<std::int32_t> ptcount, int npick, int thisplot,
             std::int32_t jdfirst, float& x, float& y);

// How the answer to "NEW TAG:" is taken. keep_on_empty (the plot
// program): ENTER with nothing typed keeps the old tag as shown, blanks
// store "(Erased)". erase_on_empty (the group hosts' viewer): nothing typed
// or blanks erase the tag to eight blanks and the message bar says
// "(Erased)"; its prompt reads "PT#(x, y)  OLD TAG: ...   NEW TAG:".
// Either way a placeholder shows as "PT#" and the point's number, and the
// erased point becomes a plain point.
enum class TagAnswers { keep_on_empty, erase_on_empty };
void px_tag_point(std::span<const std::int16_t> selection, std::span<std::int32_t> ptcount, int npick, int thisplot,
                  std::int32_t jdfirst, float& x, float& y, TagAnswers answers);

// True for a placeholder tag: "(" first and ")" eighth.
bool px_placeholder_tag(std::string_view tag);

}  // namespace zolm
