/*
 * Builds a reusable section header or footer: a content view filling the whole view holds a label
 * set in a 14-point grey system font.
 */
#include "platform/ui/TableViewHeaderFooterView.h"

#include <algorithm>

namespace platform {

TableViewHeaderFooterView::TableViewHeaderFooterView(std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier))
    , contentView_(std::make_shared<View>())
    , textLabel_(std::make_shared<Label>())
{
    textLabel_->setFont(Font::system(14));
    textLabel_->setTextColor(Color::rgb(109, 109, 114));
    addSubview(contentView_);
    contentView_->addSubview(textLabel_);
}

void TableViewHeaderFooterView::layoutSubviews()
{
    contentView_->setFrame({ 0, 0, width(), height() });
    // The label is inset 15 points on each side, so a width of 200 gives x 15 and width 170; below
    // 30 the width clamps to 0.
    textLabel_->setFrame({ 15, 0, std::max(0.0, width() - 30), height() });
}

}
