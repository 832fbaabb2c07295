/*
 * Builds a grey bar as wide as the main screen with two titled buttons, each running its handler
 * on touch up inside.
 */
#include "base/PKKeyboardBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

// A light grey that sets the bar apart from the keyboard below it.
constexpr Color kBarColor { 0.753, 0.761, 0.796, 1 };

void addButton(View& bar, const char* title, Rect frame, Color titleColor, std::function<void()> action)
{
    auto button = std::make_shared<Button>(frame);
    button->setTitle(title);
    button->setTitleColor(titleColor);
    button->titleLabel()->setFont(Font::system(14));
    button->addTarget(ControlEvent::TouchUpInside, std::move(action));
    bar.addSubview(button);
}

}

std::shared_ptr<View> PKKeyboardBar::make(Color titleColor, std::function<void()> cancel, std::function<void()> done)
{
    // The width is read once, at build time. On a 375-point screen, "取消" spans x 20 to 60 and "完成"
    // spans x 315 to 355, each 40 wide and 30 high.
    double width = Screen::mainBounds().width();
    auto bar = std::make_shared<View>(Rect { 0, 0, width, kHeight });
    bar->setBackgroundColor(kBarColor);
    addButton(*bar, "取消", Rect { 20, 0, 40, kHeight }, titleColor, std::move(cancel));
    addButton(*bar, "完成", Rect { width - 60, 0, 40, kHeight }, titleColor, std::move(done));
    return bar;
}
