/*
 * Builds the four emotion tabs left to right in tag order and keeps one of them selected by
 * disabling it. Each newly touched tab's tag goes to a weakly held delegate. Layout splits the
 * width evenly among the subviews.
 */
#include "compose/HWEmotionTabBar.h"

using namespace platform;

HWEmotionTabBar::HWEmotionTabBar()
    : HWEmotionTabBar(Rect {})
{
}

HWEmotionTabBar::HWEmotionTabBar(Rect frame)
    : View(frame)
{
    setupBtn("最近", Recent);
    setupBtn("默认", Default);
    setupBtn("Emoji", Emoji);
    setupBtn(kTaviTitle, Tavi);
}

void HWEmotionTabBar::setupBtn(const std::string& title, int tag)
{
    auto button = std::make_shared<HWEmotionTabBarButton>();
    button->setTitle(title);
    button->setTag(tag);
    // The first tab takes the left-end picture and the last tab the right-end one; the two tabs
    // between them take the middle picture.
    std::string picture = tag == Recent ? "left" : tag == Tavi ? "right" : "mid";
    button->setBackgroundImage(Image::named("compose_emotion_table_" + picture + "_normal"));
    // The selected picture is set for the disabled state, because the selected tab is the disabled
    // one.
    button->setBackgroundImage(Image::named("compose_emotion_table_" + picture + "_selected"), ControlState::Disabled);
    // The bar owns its tabs; a tab reaches the bar through its superview so
    // that a tab outliving the bar does nothing.
    std::weak_ptr<HWEmotionTabBarButton> weakButton = button;
    button->addTarget(ControlEvent::TouchDown, [weakButton] {
        auto tab = weakButton.lock();
        auto bar = tab ? std::dynamic_pointer_cast<HWEmotionTabBar>(tab->superview()) : nullptr;
        if (bar)
            bar->btnClick(tab);
    });
    addSubview(button);
}

std::shared_ptr<HWEmotionTabBarButton> HWEmotionTabBar::buttonWithTag(int tag) const
{
    for (auto& child : subviews()) {
        auto button = std::dynamic_pointer_cast<HWEmotionTabBarButton>(child);
        if (button && button->tag() == tag)
            return button;
    }
    return nullptr;
}

void HWEmotionTabBar::setDelegate(std::weak_ptr<HWEmotionTabBarDelegate> delegate)
{
    delegate_ = std::move(delegate);
    // Selecting "默认" at once tells the new delegate which set to show; with no such tab, btnClick
    // returns without doing anything.
    btnClick(buttonWithTag(Default));
}

void HWEmotionTabBar::btnClick(const std::shared_ptr<HWEmotionTabBarButton>& button)
{
    if (!button)
        return;
    // The previous tab is enabled again before this one is disabled, which leaves exactly one tab
    // disabled.
    if (auto previous = selectedBtn())
        previous->setEnabled(true);
    button->setEnabled(false);
    selectedBtn_ = button;
    if (auto delegate = this->delegate())
        delegate->emotionTabBar(*this, button->tag());
}

void HWEmotionTabBar::layoutSubviews()
{
    auto& tabs = subviews();
    if (tabs.empty())
        return;
    // Every subview gets an equal share: a 320-wide bar gives four tabs of 80 each, at x = 0, 80,
    // 160 and 240.
    double tabWidth = width() / static_cast<double>(tabs.size());
    for (std::size_t i = 0; i < tabs.size(); ++i)
        tabs[i]->setFrame({ static_cast<double>(i) * tabWidth, 0, tabWidth, height() });
}
