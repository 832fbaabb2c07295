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
}

// Back to front: background, selected background (while selected), content.
void CollectionViewCell::attachParts()
{
    if (weak_from_this().expired())
        return;
    std::size_t index = 0;
    if (backgroundView_) {
        if (backgroundView_->superview().get() != this)
            insertSubview(backgroundView_, index);
        ++index;
    }
    if (selectedBackgroundView_) {
        selectedBackgroundView_->setHidden(!selected_);
        if (selectedBackgroundView_->superview().get() != this)
            insertSubview(selectedBackgroundView_, index);
        ++index;
    }
    if (contentView_->superview().get() != this)
        insertSubview(contentView_, index);
}

void CollectionViewCell::didMoveToSuperview()
{
    attachParts();
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    if (backgroundView_ && backgroundView_->superview().get() == this)
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    attachParts();
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    if (selectedBackgroundView_ && selectedBackgroundView_->superview().get() == this)
        selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    attachParts();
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
    attachParts();
    Rect whole { 0, 0, width(), height() };
    contentView_->setFrame(whole);
    if (backgroundView_)
        backgroundView_->setFrame(whole);
    if (selectedBackgroundView_)
        selectedBackgroundView_->setFrame(whole);
}

}
