/*
 * Builds the magnified preview: a white, grey-bordered card with rounded corners that holds one
 * emotion key, shown in the app's last window over the key being pressed.
 */
#include "compose/HWEmotionPopView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

using namespace platform;

HWEmotionPopView::HWEmotionPopView()
    : View(Rect { 0, 0, kWidth, kHeight })
{
    setBackgroundColor(Color::white());
    setBorderWidth(1);
    setBorderColor(Color::rgb(200, 200, 200));
    setCornerRadius(8);
    // The preview shows; it takes no touches from the finger under it.
    setUserInteractionEnabled(false);
    // The key is 50 x 50 at (7, 8) inside the 64 x 92 card, and the field holds it only weakly.
    auto button = std::make_shared<HWEmotionButton>(Rect { 7, 8, 50, 50 });
    addSubview(button);
    emotionButton_ = button;
}

std::shared_ptr<HWEmotionPopView> HWEmotionPopView::popView()
{
    return std::make_shared<HWEmotionPopView>();
}

void HWEmotionPopView::showFrom(const std::shared_ptr<HWEmotionButton>& button)
{
    if (!button)
        return;
    if (auto key = emotionButton())
        key->setEmotion(button->emotion());
    auto window = Application::shared().lastWindow();
    if (!window)
        return;
    window->addSubview(shared_from_this());
    auto keyFrame = button->frameInWindow();
    // The card's bottom edge sits at the key's vertical middle, so a key with midY 300 puts the
    // 92-high card's top at 208.
    setY(keyFrame.midY() - height());
    setCenterX(keyFrame.midX());
}
