// Texts in the device plot file.
#include "platform/gkit/devlabel.h"

namespace zolm::gkit {

void WriteDevLabel(DevPlotWriter& writer, const DevLabel& label) {
    // The text is cut to 255 characters because its length lives in the tag's low byte.
    const std::string_view text = std::string_view(label.text).substr(0, 255);
    // For a vertical 3-character text the tag is 0x5400 + 0x100 + 3 = 0x5503.
    writer.Attribute(kDevLabel, kDevLabelTag + (label.vertical ? 256 : 0) + static_cast<int>(text.size()));
    writer.Point(kDevOp13, label.x0, label.y0);
    writer.Point(kDevOp13, label.x1, label.y1);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        // Characters go two to a word, low byte first. For "abc" the words are 'a' + 256*'b' and
        // then 'c' with a high byte of 0.
        const int second = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        writer.Attribute(kDevLabel, static_cast<unsigned char>(text[i]) + 256 * second);
    }
}

std::optional<DevLabel> DevLabelReader::Take(int opcode, int word0, int word1) {
    // Only the low 16 bits are read, which is the word the writer stored.
    const int w = word0 & 0xffff;
    // While a text's characters come, every attribute record of the kind
    // holds two of them, whatever they are ("HT" reads as a tag word).
    const bool tag = opcode == kDevLabel && (w & 0xfe00) == kDevLabelTag && expect_ != Expect::kChars;
    if (tag) {
        // A new tag drops any text half read.
        label_ = DevLabel{};
        label_.vertical = (w & 0x100) != 0;
        size_ = static_cast<std::size_t>(w & 0xff);
        expect_ = Expect::kFirst;
        return std::nullopt;
    }
    switch (expect_) {
        case Expect::kTag:
            return std::nullopt;
        case Expect::kFirst:
        case Expect::kSecond:
            // A record other than 13 here breaks out and drops the text.
            if (opcode != kDevOp13) break;
            if (expect_ == Expect::kFirst) {
                label_.x0 = word0, label_.y0 = word1;
                expect_ = Expect::kSecond;
                return std::nullopt;
            }
            label_.x1 = word0, label_.y1 = word1;
            expect_ = Expect::kChars;
            // An empty text is complete once its second corner is known.
            if (size_ > 0) return std::nullopt;
            expect_ = Expect::kTag;
            return label_;
        case Expect::kChars:
            if (opcode != kDevLabel) break;
            for (const int c : {w & 0xff, w >> 8})
                if (label_.text.size() < size_) label_.text.push_back(static_cast<char>(c));
            if (label_.text.size() < size_) return std::nullopt;
            expect_ = Expect::kTag;
            return label_;
    }
    // Reached only by break: a record of the wrong kind ends the text begun, and the next text
    // needs a tag.
    expect_ = Expect::kTag;
    return std::nullopt;
}

}  // namespace zolm::gkit
