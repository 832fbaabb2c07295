#pragma once
// A key of the emotion keyboard: the emotion's picture, or its emoji as the
// title.

#include "compose/HWEmotion.h"

#include "platform/ui/Button.h"

#include <memory>

class HWEmotionButton : public platform::Button {
public:
    HWEmotionButton();
    explicit HWEmotionButton(platform::Rect frame);

    std::shared_ptr<HWEmotion> emotion() const { return emotion_; }
    void setEmotion(std::shared_ptr<HWEmotion> emotion);

    std::string typeName() const override { return "HWEmotionButton"; }

private:
    std::shared_ptr<HWEmotion> emotion_;
};
