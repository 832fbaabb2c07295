/*
 * Builds one collection item: a content view kept the size of the cell, and a selected flag that
 * prepareForReuse clears. The cell also describes itself as an item and turns a tap into a
 * selection by asking the collection view it sits in for its index path.
 */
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

void CollectionViewCell::setSelected(bool selected) { selected_ = selected; }

void CollectionViewCell::prepareForReuse()
{
    // Clearing the flag here means a pooled cell never shows the selection of the item it showed
    // before.
    setSelected(false);
}

void CollectionViewCell::layoutSubviews()
{
    contentView_->setFrame({ 0, 0, width(), height() });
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
    // A cell outside any collection, or one the collection does not list as showing, gets no index
    // path.
    auto indexPath = collection ? collection->indexPathForCell(*this) : std::nullopt;
    if (!indexPath)
        return std::string("is not in a collection");
    if (!collection->userSelectItem(*indexPath))
        return std::string("cannot be selected");
    // Only this path returns the empty string, after the item was selected.
    return std::string();
}

}
