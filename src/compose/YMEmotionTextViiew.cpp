/*
 * Inserts emotions into the text view: one with a code goes in as its emoji text, one with only a
 * picture as an inline attachment a line high. fullText rebuilds plain text, putting each
 * picture's chs where it stands.
 */
#include "compose/YMEmotionTextViiew.h"

#include "compose/HWEmotionAttachment.h"
#include "compose/TextViewExtension.h"

#include <cstdint>

using namespace platform;

void YMEmotionTextViiew::insertEmotion(const std::shared_ptr<HWEmotion>& emotion)
{
    if (!emotion)
        return;
    // A code wins over a picture when both are set.
    if (emotion->code.hasValue()) {
        insertText(emotion->emojiText());
        return;
    }
    if (!emotion->png.hasValue())
        return;
    auto attachment = std::make_shared<HWEmotionAttachment>();
    attachment->setEmotion(emotion);
    double side = font().lineHeight();
    attachment->bounds = { 0, -4, side, side };
    Font viewFont = font();
    // The inserted run takes the view's font over its whole range.
    insertAttributedText(*this, AttributedString::withAttachment(attachment), [viewFont](AttributedString& text) {
        text.setFont(viewFont, 0, SIZE_MAX);
    });
}

std::string YMEmotionTextViiew::fullText() const
{
    std::string text;
    for (auto& run : attributedText().runs()) {
        if (!run.isAttachment()) {
            text += run.text;
            continue;
        }
        // Other attachments, or one holding no emotion, add nothing.
        if (auto emotion = std::dynamic_pointer_cast<HWEmotionAttachment>(run.attachmentObject); emotion && emotion->emotion())
            text += emotion->emotion()->chs.str();
    }
    return text;
}
