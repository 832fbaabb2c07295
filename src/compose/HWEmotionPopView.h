#pragma once
// The magnified key shown above the key under a long-pressing finger. It
// lives in the app's last window while the press lasts.

#include "compose/HWEmotionButton.h"

#include "platform/ui/View.h"

#include <memory>

class HWEmotionPopView : public platform::View {
public:
    static constexpr double kWidth = 64;
    static constexpr double kHeight = 92;

    HWEmotionPopView();
    // A new preview with its key in place.
    static std::shared_ptr<HWEmotionPopView> popView();

    // Shows `button`'s emotion, its bottom edge at the key's vertical middle
    // and centred on the key; nothing without a key.
    void showFrom(const std::shared_ptr<HWEmotionButton>& button);

    std::shared_ptr<HWEmotionButton> emotionButton() const { return emotionButton_.lock(); }

    std::string typeName() const override { return "HWEmotionPopView"; }

private:
    std::weak_ptr<HWEmotionButton> emotionButton_;
};
