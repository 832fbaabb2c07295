/*
 * Builds the empty-content overlay in its constructor, an icon above a centred two-line label.
 * layoutSubviews places the two as one block, centred vertically.
 */
#include "base/KMInContentView.h"

#include "platform/foundation/Image.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"

#include <utility>

using platform::Color;
using platform::Font;

KMInContentView::KMInContentView(platform::Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::white());
    addLogoIcon();
    addLogoTitle();
}

void KMInContentView::addLogoIcon()
{
    auto icon = std::make_shared<platform::ImageView>(platform::Image::named("other_13"));
    // Only a weak reference is kept and the subview list owns the icon, so logoIcon() returns null
    // once the icon is removed.
    logoIcon_ = icon;
    addSubview(icon);
}

void KMInContentView::addLogoTitle()
{
    logoTitle_ = std::make_shared<platform::Label>();
    platform::AttributedString text;
    text.appendText("尚无内容\n", Font::system(14), Color::rgb(61, 61, 61));
    text.appendText("店主太忙还没传资料", Font::system(12), Color::rgb(176, 176, 176));
    logoTitle_->setAttributedText(std::move(text));
    logoTitle_->setTextAlignment(platform::TextAlignment::Center);
    logoTitle_->setNumberOfLines(0);
    addSubview(logoTitle_);
}

void KMInContentView::layoutSubviews()
{
    double w = width();
    // The 107-point block is centred: in a view 300 high, top = (300 - 50 - 57) / 2 = 96.5. The
    // icon then spans 96.5 to 153.5 and the label 153.5 to 203.5.
    double top = (height() - kTitleHeight - kIconSize) / 2;
    if (auto icon = logoIcon())
        icon->setFrame({ (w - kIconSize) / 2, top, kIconSize, kIconSize });
    logoTitle_->setFrame({ 0, top + kIconSize, w, kTitleHeight });
}
