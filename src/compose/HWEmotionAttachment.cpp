/*
 * Keeps the emotion and shows its png picture, or no picture without one.
 */
#include "compose/HWEmotionAttachment.h"

using namespace platform;

void HWEmotionAttachment::setEmotion(std::shared_ptr<HWEmotion> emotion)
{
    emotion_ = std::move(emotion);
    image = emotion_ && emotion_->png.hasValue() ? Image::named(emotion_->png) : nullptr;
}
