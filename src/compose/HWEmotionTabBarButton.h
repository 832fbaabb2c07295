#pragma once
// A tab of the emotion tab bar. The selected tab is the disabled one (its
// disabled look is the selected look), and a tab has no pressed look.

#include "platform/ui/Button.h"

class HWEmotionTabBarButton : public platform::Button {
public:
    HWEmotionTabBarButton();

    void setHighlighted(bool highlighted) override { }
    std::string typeName() const override { return "HWEmotionTabBarButton"; }
};
