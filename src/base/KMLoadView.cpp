/*
 * Builds the load-failure overlay in its constructor, an icon, a label and a reload button.
 * layoutSubviews stacks them as one block centred vertically. The label starts with the network
 * text, and setReason rewrites it, with PKRequestTool's too-large text as the only alternative.
 * addTarget hands the reload action to the button's TouchUpInside event.
 */
#include "base/KMLoadView.h"

#include "base/PKRequestTool.h"

#include "platform/foundation/Image.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"

#include <utility>

using platform::Color;
using platform::Font;

KMLoadView::KMLoadView(platform::Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::white());
    addLogoIcon();
    addLogoTitle();
    addLogoBtn();
}

void KMLoadView::addLogoIcon()
{
    auto icon = std::make_shared<platform::ImageView>(platform::Image::named("other_16"));
    // Only a weak reference is kept and the subview list owns the icon, so logoIcon() returns null
    // once the icon is removed.
    logoIcon_ = icon;
    addSubview(icon);
}

void KMLoadView::addLogoTitle()
{
    logoTitle_ = std::make_shared<platform::Label>();
    logoTitle_->setTextAlignment(platform::TextAlignment::Center);
    logoTitle_->setNumberOfLines(0);
    addSubview(logoTitle_);
    // setReason writes into logoTitle_, so this call must come after the label is created.
    setReason(Reason::Network);
}

void KMLoadView::setReason(Reason reason)
{
    platform::AttributedString text;
    // Any reason other than TooLarge gets the two-line network text.
    if (reason == Reason::TooLarge) {
        text.appendText(PKRequestTool::kTooLargeText, Font::system(14), Color::rgb(93, 93, 93));
    } else {
        text.appendText("网络请求失败\n", Font::system(14), Color::rgb(93, 93, 93));
        text.appendText("请检查您的网络", Font::system(12), Color::rgb(172, 172, 172));
    }
    logoTitle_->setAttributedText(std::move(text));
}

void KMLoadView::addLogoBtn()
{
    logoBtn_ = std::make_shared<platform::Button>();
    logoBtn_->setBackgroundImage(platform::Image::named("other_12"));
    logoBtn_->setTitle("重新加载");
    logoBtn_->titleLabel()->setFont(Font::system(12));
    logoBtn_->setTitleColor(Color::rgb(122, 122, 122));
    addSubview(logoBtn_);
}

void KMLoadView::addTarget(std::function<void()> actionForLoadAgain)
{
    logoBtn_->addTarget(platform::ControlEvent::TouchUpInside, std::move(actionForLoadAgain));
}

void KMLoadView::layoutSubviews()
{
    double w = width();
    double h = height();
    if (auto icon = logoIcon())
        icon->setFrame({ (w - kIconSize) / 2, (h - kTitleHeight - kIconSize - kButtonHeight) / 2, kIconSize, kIconSize });
    // A height of 400 gives a block of 57 + 50 + 28 = 135. The icon top is then (400 - 135) / 2 =
    // 132.5, the label starts at 189.5 and the button at 239.5.
    double iconBottom = (h - kTitleHeight - kIconSize - kButtonHeight) / 2 + kIconSize;
    logoTitle_->setFrame({ 0, iconBottom, w, kTitleHeight });
    // The button hangs from the label's bottom edge, 82 wide and centred horizontally.
    logoBtn_->setFrame({ (w - kButtonWidth) / 2, logoTitle_->maxY(), kButtonWidth, kButtonHeight });
}
