#include "platform/ui/CollectionViewCell.h"

#include "platform/ui/CollectionView.h"

#include "platform/ui/ViewDescription.h"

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

namespace platform {

bool CollectionViewCell::describe(ViewDescription& out, bool&) const
{
    out.kind = ElementKind::Item;
    return true;
}

// A tap on an item selects it in its collection.
std::optional<std::string> CollectionViewCell::performTap(Point)
{
    auto collection = enclosing<CollectionView>();
    auto indexPath = collection ? collection->indexPathForCell(*this) : std::nullopt;
    if (!indexPath)
        return std::string("is not in a collection");
    if (!collection->userSelectItem(*indexPath))
        return std::string("cannot be selected");
    return std::string();
}

}
