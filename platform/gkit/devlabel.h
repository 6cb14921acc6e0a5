// Texts in the device plot file: where a text's strokes lie and what it
// says, for a screen that shows texts in character cells. A text goes as
// attribute records the translators pass over (opcode 10, which penout and
// pageout write nothing for, and opcode 13 for its box), after the strokes
// that draw it:
//   10  kDevLabelTag + 256 x vertical + n   (n = 0..255 characters)
//   13  x0, y0                               one corner of its box
//   13  x1, y1                               the other corner
//   10  c1 + 256 x c2, ...                   its characters, two a word
// A record of another kind in between drops the text begun. The words of
// the characters are read as characters, any word a tag's value too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gkit/devplot.h"

namespace zolm::gkit {

inline constexpr std::uint8_t kDevLabel = 10;
inline constexpr int kDevLabelTag = 0x5400;  // 0x5400..0x55ff: a text begins

struct DevLabel {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // device units
    bool vertical = false;               // runs up the picture
    std::string text;                    // at most 255 characters
};

// Writes a text's records (a longer text is cut to 255 characters).
void WriteDevLabel(DevPlotWriter& writer, const DevLabel& label);

// Takes the records of a device plot file one by one and gives each text
// once its last record came.
class DevLabelReader {
public:
    // opcode and its first two words (0 where it has fewer).
    std::optional<DevLabel> Take(int opcode, int word0, int word1);

private:
    enum class Expect { kTag, kFirst, kSecond, kChars };
    Expect expect_ = Expect::kTag;
    std::size_t size_ = 0;
    DevLabel label_;
};

}  // namespace zolm::gkit
