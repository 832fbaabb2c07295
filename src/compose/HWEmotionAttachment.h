#pragma once
// An inline emotion picture that remembers its emotion, so the composed
// text can be turned back into plain text.

#include "compose/HWEmotion.h"

#include "platform/ui/TextAttachment.h"

#include <memory>

class HWEmotionAttachment : public platform::TextAttachment {
public:
    std::shared_ptr<HWEmotion> emotion() const { return emotion_; }
    // Also sets the picture to the emotion's `png`.
    void setEmotion(std::shared_ptr<HWEmotion> emotion);

private:
    std::shared_ptr<HWEmotion> emotion_;
};
