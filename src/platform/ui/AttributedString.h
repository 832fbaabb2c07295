#pragma once
// Text in runs, each with its own font and colour, or an inline picture (an
// emotion icon) of a given size. The plain text is the runs' texts joined;
// an attachment run contributes its own text, which may be empty or a code
// such as "[smile]" that stands for the picture.
//
// Character positions (length, replaceCharacters) count Unicode characters
// of the text runs, and each attachment as one character, as a text view's
// ranges do.

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Image.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextAttachment.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

struct TextRun {
    std::string text;
    Font font;
    Color color = Color::black();
    std::shared_ptr<Image> attachment;
    Size attachmentSize;
    // The attachment object the picture came from, when it came from one.
    std::shared_ptr<TextAttachment> attachmentObject = nullptr;

    bool isAttachment() const { return attachment != nullptr || attachmentObject != nullptr; }
    // Characters the run takes: one for an attachment.
    std::size_t characterCount() const;
    bool operator==(const TextRun&) const = default;
};

class AttributedString {
public:
    AttributedString() = default;
    explicit AttributedString(std::string text, Font font = {}, Color color = Color::black());

    void append(TextRun run);
    void appendText(std::string text, Font font = {}, Color color = Color::black());
    void appendAttachment(std::shared_ptr<Image> image, Size size, std::string text = {});
    // An attachment object as one character, sized by its bounds.
    void appendAttachment(std::shared_ptr<TextAttachment> attachment);
    static AttributedString withAttachment(std::shared_ptr<TextAttachment> attachment);

    // Characters in the text (each attachment counts one).
    std::size_t length() const;
    // Replaces the characters [location, location + length) (clamped to the
    // text) by `replacement`. Runs the range cuts are split, attachments are
    // whole, and neighbouring text runs of one style are joined.
    void replaceCharacters(std::size_t location, std::size_t length, const AttributedString& replacement);

    // Sets font or colour on every run whose text overlaps the byte range
    // [start, start + length) of plainText(), splitting runs at the edges.
    void setFont(Font font, std::size_t start, std::size_t length);
    void setColor(Color color, std::size_t start, std::size_t length);

    const std::vector<TextRun>& runs() const { return runs_; }
    std::string plainText() const;
    bool isEmpty() const;
    // What the text needs within `maxSize` (see TextMeasure.h).
    Size boundingSize(Size maxSize, int numberOfLines = 0) const;

    bool operator==(const AttributedString&) const = default;

private:
    template<typename Apply>
    void applyToRange(std::size_t start, std::size_t length, Apply apply);

    std::vector<TextRun> runs_;
};

}
