/*
 * Keeps attributed text as a list of runs and edits it. Appends drop empty text runs.
 * replaceCharacters rebuilds the list around a character range, counting characters with
 * utf8Length for text runs and one for each attachment. setFont and setColor instead split runs at
 * byte offsets and restyle the middle piece. Measuring is handed to measureAttributedText.
 */
#include "platform/ui/AttributedString.h"

#include "platform/foundation/Text.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace platform {

namespace {

// Appends `run`, joining it to the last run when both are text in the same
// font and colour, so that typing builds one run and not one per character.
void appendJoined(std::vector<TextRun>& runs, TextRun run)
{
    // An empty text run adds nothing, but an attachment is kept even when its text is empty.
    if (run.text.empty() && !run.isAttachment())
        return;
    if (!runs.empty()) {
        auto& last = runs.back();
        // Attachments are never joined, either to each other or to text.
        if (!last.isAttachment() && !run.isAttachment() && last.font == run.font && last.color == run.color) {
            last.text += run.text;
            return;
        }
    }
    runs.push_back(std::move(run));
}

}

std::size_t TextRun::characterCount() const
{
    return isAttachment() ? 1 : utf8Length(text);
}

AttributedString::AttributedString(std::string text, Font font, Color color)
{
    appendText(std::move(text), font, color);
}

void AttributedString::append(TextRun run)
{
    // Unlike appendJoined, this never merges, so consecutive appended runs in one style stay
    // separate.
    if (run.text.empty() && !run.isAttachment())
        return;
    runs_.push_back(std::move(run));
}

void AttributedString::appendText(std::string text, Font font, Color color)
{
    append(TextRun { std::move(text), font, color, nullptr, {}, nullptr });
}

void AttributedString::appendAttachment(std::shared_ptr<Image> image, Size size, std::string text)
{
    if (!image)
        return;
    // The attachment run keeps `text` as its plain text, which may be empty.
    append(TextRun { std::move(text), Font {}, Color::black(), std::move(image), size, nullptr });
}

void AttributedString::appendAttachment(std::shared_ptr<TextAttachment> attachment)
{
    if (!attachment)
        return;
    TextRun run;
    // The image may be null here, but attachmentObject alone still makes the run an attachment.
    run.attachment = attachment->image;
    run.attachmentSize = attachment->bounds.size;
    run.attachmentObject = std::move(attachment);
    append(std::move(run));
}

AttributedString AttributedString::withAttachment(std::shared_ptr<TextAttachment> attachment)
{
    AttributedString text;
    text.appendAttachment(std::move(attachment));
    return text;
}

std::size_t AttributedString::length() const
{
    std::size_t count = 0;
    for (auto& run : runs_)
        count += run.characterCount();
    return count;
}

void AttributedString::replaceCharacters(std::size_t location, std::size_t length, const AttributedString& replacement)
{
    auto total = this->length();
    // Clamping example: on a 5-character text, location 7 with length 3 becomes location 5 with
    // length 0, so the replacement is appended at the end.
    location = std::min(location, total);
    length = std::min(length, total - location);
    std::size_t rangeEnd = location + length;
    std::vector<TextRun> runs;
    bool inserted = false;
    // The replacement goes in exactly once: at the first run that reaches the range, or at the
    // end.
    auto insertOnce = [&] {
        if (inserted)
            return;
        inserted = true;
        for (auto& run : replacement.runs_)
            appendJoined(runs, run);
    };
    std::size_t offset = 0;
    for (auto& run : runs_) {
        auto start = offset;
        auto end = offset + run.characterCount();
        offset = end;
        // Runs that end at or before the range start are copied unchanged.
        if (end <= location) {
            appendJoined(runs, run);
            continue;
        }
        if (start >= rangeEnd) {
            insertOnce();
            appendJoined(runs, run);
            continue;
        }
        // The run overlaps the range or holds its start: keep its parts
        // outside the range.
        if (!run.isAttachment() && start < location) {
            TextRun head = run;
            head.text = utf8Substring(run.text, 0, location - start);
            appendJoined(runs, head);
        }
        insertOnce();
        if (!run.isAttachment() && end > rangeEnd) {
            TextRun tail = run;
            tail.text = utf8Substring(run.text, rangeEnd - start);
            appendJoined(runs, tail);
        }
    }
    // Covers an empty text, or a range at the very end, where no run triggered the insertion.
    insertOnce();
    runs_.clear();
    for (auto& run : runs)
        append(std::move(run));
}

template<typename Apply>
void AttributedString::applyToRange(std::size_t start, std::size_t length, Apply apply)
{
    // Saturates so that a huge length such as SIZE_MAX cannot wrap around.
    std::size_t end = length > SIZE_MAX - start ? SIZE_MAX : start + length;
    std::vector<TextRun> result;
    std::size_t offset = 0;
    for (TextRun& run : runs_) {
        std::size_t runStart = offset;
        // Offsets here are bytes of each run's text, not characters, so an attachment spans only
        // its own text's bytes.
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
        // Example: with the run "hello", setColor(red, 1, 3) gives "h", then "ell" in red, then
        // "o". The pieces are not joined afterwards.
        std::size_t from = std::max(start, runStart) - runStart;
        std::size_t to = std::min(end, runEnd) - runStart;
        if (from > 0)
            result.push_back(TextRun { run.text.substr(0, from), run.font, run.color, nullptr, {}, nullptr });
        TextRun middle { run.text.substr(from, to - from), run.font, run.color, nullptr, {}, nullptr };
        apply(middle);
        result.push_back(std::move(middle));
        if (to < run.text.size())
            result.push_back(TextRun { run.text.substr(to), run.font, run.color, nullptr, {}, nullptr });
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

// An attachment with empty text makes this false, even though plainText() is empty.
bool AttributedString::isEmpty() const { return runs_.empty(); }

Size AttributedString::boundingSize(Size maxSize, int numberOfLines) const
{
    return measureAttributedText(*this, maxSize, numberOfLines);
}

}
