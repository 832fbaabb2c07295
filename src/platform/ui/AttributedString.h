#pragma once
// Text in runs, each with its own font and colour, or an inline picture (an
// emotion icon) of a given size. The plain text is the runs' texts joined;
// an attachment run contributes its own text, which may be empty or a code
// such as "[smile]" that stands for the picture.

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Image.h"
#include "platform/ui/Font.h"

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

    bool isAttachment() const { return attachment != nullptr; }
    bool operator==(const TextRun&) const = default;
};

class AttributedString {
public:
    AttributedString() = default;
    explicit AttributedString(std::string text, Font font = {}, Color color = Color::black());

    void append(TextRun run);
    void append(const AttributedString& other);
    void appendText(std::string text, Font font = {}, Color color = Color::black());
    void appendAttachment(std::shared_ptr<Image> image, Size size, std::string text = {});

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
