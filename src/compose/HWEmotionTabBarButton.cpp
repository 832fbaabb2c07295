/*
 * White titles, dark grey on the disabled (selected) tab, in the 13-point system font.
 */
#include "compose/HWEmotionTabBarButton.h"

using namespace platform;

HWEmotionTabBarButton::HWEmotionTabBarButton()
{
    setTitleColor(Color::white());
    setTitleColor(Color::rgb(85, 85, 85), ControlState::Disabled);
    titleLabel()->setFont(Font::system(13));
}
