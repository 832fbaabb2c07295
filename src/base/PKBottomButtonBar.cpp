/*
 * Builds the foot band and its button once, then splits the view between the table and the band on
 * each layout.
 */
#include "base/PKBottomButtonBar.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

using namespace platform;

std::shared_ptr<Button> PKBottomButtonBar::install(View& view, View& table, const std::string& title, Color color)
{
    area_ = std::make_shared<View>();
    area_->setBackgroundColor(Color::white());
    view.addSubview(area_);

    button_ = std::make_shared<Button>();
    button_->setTitle(title, ControlState::Normal);
    button_->setTitleColor(Color::white());
    button_->titleLabel()->setFont(Font::system(15));
    button_->setBackgroundColor(color);
    button_->setCornerRadius(3);
    area_->addSubview(button_);

    // Laid out at once, so the frames are set before any size change.
    layout(view, table);
    return button_;
}

void PKBottomButtonBar::layout(const View& view, View& table) const
{
    if (!area_)
        return;
    auto bounds = view.bounds();
    // For a 320 by 568 view: the table is 320 by 518, the band starts at y 518 and is 50 high, and
    // the button starts at x 10, is 300 wide and 40 high at the band's top.
    table.setFrame(Rect { 0, 0, bounds.width(), bounds.height() - kHeight });
    area_->setFrame(Rect { 0, bounds.height() - kHeight, bounds.width(), kHeight });
    button_->setFrame(Rect { kButtonInset, 0, bounds.width() - 2 * kButtonInset, kButtonHeight });
}
