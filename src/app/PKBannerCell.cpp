/*
 * Builds one carousel page: a picture that fills the cell and a title strip over its bottom edge,
 * hidden until a non-empty title is set. Both constructors run the same setup. Reuse clears the
 * title, so a recycled cell never shows the title of the page it showed before.
 */
#include "app/PKBannerCell.h"

#include "platform/ui/Font.h"

using namespace platform;

PKBannerCell::PKBannerCell()
{
    setupViews();
}

PKBannerCell::PKBannerCell(Rect frame)
    : CollectionViewCell(frame)
{
    setupViews();
}

void PKBannerCell::setupViews()
{
    imageView_ = std::make_shared<ImageView>();
    contentView()->addSubview(imageView_);

    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setBackgroundColor(Color::rgb(0, 0, 0, 0.5));
    titleLabel_->setTextColor(Color::white());
    titleLabel_->setFont(Font::system(14));
    titleLabel_->setHidden(true);
    contentView()->addSubview(titleLabel_);
    setNeedsLayout();
}

void PKBannerCell::setTitle(std::string title)
{
    title_ = std::move(title);
    titleLabel_->setText(title_.empty() ? std::string() : "   " + title_);
    titleLabel_->setHidden(title_.empty());
}

void PKBannerCell::prepareForReuse()
{
    CollectionViewCell::prepareForReuse();
    setTitle({});
}

void PKBannerCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    Rect content = bounds();
    imageView_->setFrame({ 0, 0, content.width(), content.height() });
    // The strip sits kTitleHeight above the bottom: a 375 by 180 cell gets a strip at y 150 that
    // is 30 high.
    titleLabel_->setFrame({ 0, content.height() - kTitleHeight, content.width(), kTitleHeight });
}
