#include "platform/ui/CollectionViewCell.h"

namespace platform {

CollectionViewCell::CollectionViewCell()
    : CollectionViewCell(Rect {})
{
}

CollectionViewCell::CollectionViewCell(Rect frame)
    : View(frame)
    , contentView_(std::make_shared<View>(Rect { 0, 0, frame.width(), frame.height() }))
{
    addSubview(contentView_);
}

// Back to front: background, selected background (while selected), content.
void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    if (backgroundView_ && backgroundView_->isDescendantOf(this))
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_)
        insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    if (selectedBackgroundView_ && selectedBackgroundView_->isDescendantOf(this))
        selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    if (selectedBackgroundView_) {
        selectedBackgroundView_->setHidden(!selected_);
        insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
    }
    setNeedsLayout();
}

void CollectionViewCell::setSelected(bool selected)
{
    selected_ = selected;
    if (selectedBackgroundView_)
        selectedBackgroundView_->setHidden(!selected);
}

void CollectionViewCell::prepareForReuse()
{
    setSelected(false);
    setHighlighted(false);
}

void CollectionViewCell::layoutSubviews()
{
    Rect whole { 0, 0, width(), height() };
    contentView_->setFrame(whole);
    if (backgroundView_)
        backgroundView_->setFrame(whole);
    if (selectedBackgroundView_)
        selectedBackgroundView_->setFrame(whole);
}

}
