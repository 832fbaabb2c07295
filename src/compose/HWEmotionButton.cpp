/*
 * Shows an emotion on a key: its picture when it has `png`, else the emoji of `code` as a 32-point
 * title.
 */
#include "compose/HWEmotionButton.h"

using namespace platform;

HWEmotionButton::HWEmotionButton()
    : HWEmotionButton(Rect {})
{
}

HWEmotionButton::HWEmotionButton(Rect frame)
    : Button(frame)
{
    titleLabel()->setFont(Font::system(32));
    setAdjustsImageWhenHighlighted(false);
}

void HWEmotionButton::setEmotion(std::shared_ptr<HWEmotion> emotion)
{
    emotion_ = std::move(emotion);
    // A reused key shows nothing of its last emotion.
    setImage(nullptr);
    setTitle({});
    if (!emotion_)
        return;
    // The picture wins when both are set; with neither, the key stays blank.
    if (emotion_->isPicture())
        setImage(Image::named(emotion_->png));
    else if (emotion_->code.hasValue())
        setTitle(emotion_->emojiText());
}
