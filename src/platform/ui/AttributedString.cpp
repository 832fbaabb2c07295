#include "platform/ui/AttributedString.h"

#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace platform {

AttributedString::AttributedString(std::string text, Font font, Color color)
{
    appendText(std::move(text), font, color);
}

void AttributedString::append(TextRun run)
{
    if (run.text.empty() && !run.isAttachment())
        return;
    runs_.push_back(std::move(run));
}

void AttributedString::append(const AttributedString& other)
{
    for (const TextRun& run : other.runs_)
        append(run);
}

void AttributedString::appendText(std::string text, Font font, Color color)
{
    append(TextRun { std::move(text), font, color, nullptr, {} });
}

void AttributedString::appendAttachment(std::shared_ptr<Image> image, Size size, std::string text)
{
    if (!image)
        return;
    append(TextRun { std::move(text), Font {}, Color::black(), std::move(image), size });
}

template<typename Apply>
void AttributedString::applyToRange(std::size_t start, std::size_t length, Apply apply)
{
    std::size_t end = length > SIZE_MAX - start ? SIZE_MAX : start + length;
    std::vector<TextRun> result;
    std::size_t offset = 0;
    for (TextRun& run : runs_) {
        std::size_t runStart = offset;
        std::size_t runEnd = offset + run.text.size();
        offset = runEnd;
        bool overlaps = runStart < end && start < runEnd;
        if (!overlaps) {
            result.push_back(std::move(run));
            continue;
        }
        if (run.isAttachment()) {
            // An attachment is one piece: it takes the attribute whole.
            apply(run);
            result.push_back(std::move(run));
            continue;
        }
        std::size_t from = std::max(start, runStart) - runStart;
        std::size_t to = std::min(end, runEnd) - runStart;
        if (from > 0)
            result.push_back(TextRun { run.text.substr(0, from), run.font, run.color, nullptr, {} });
        TextRun middle { run.text.substr(from, to - from), run.font, run.color, nullptr, {} };
        apply(middle);
        result.push_back(std::move(middle));
        if (to < run.text.size())
            result.push_back(TextRun { run.text.substr(to), run.font, run.color, nullptr, {} });
    }
    runs_ = std::move(result);
}

void AttributedString::setFont(Font font, std::size_t start, std::size_t length)
{
    applyToRange(start, length, [&](TextRun& run) { run.font = font; });
}

void AttributedString::setColor(Color color, std::size_t start, std::size_t length)
{
    applyToRange(start, length, [&](TextRun& run) { run.color = color; });
}

std::string AttributedString::plainText() const
{
    std::string text;
    for (const TextRun& run : runs_)
        text += run.text;
    return text;
}

bool AttributedString::isEmpty() const { return runs_.empty(); }

Size AttributedString::boundingSize(Size maxSize, int numberOfLines) const
{
    return measureAttributedText(*this, maxSize, numberOfLines);
}

}
