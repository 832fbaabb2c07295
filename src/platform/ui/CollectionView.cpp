/*
 * Shows a scrolling grid whose item counts come from a data source and whose frames and content
 * size come from a flow layout. Only the cells whose items meet the visible bounds are subviews;
 * they are held in visible_, and the others go into a pool keyed by reuse identifier. reloadData
 * re-reads the counts and calls relayout, which prepares the layout, sets the content size,
 * re-frames the kept cells and then calls updateVisibleCells. Scrolling and size changes take that
 * same path. The selection is a single optional index path kept apart from the cells and applied
 * to each cell as it appears.
 */
#include "platform/ui/CollectionView.h"

#include "platform/runtime/Log.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace platform {

// Each default delegate answer hands back the layout's own property, so a delegate that overrides
// none of them gets uniform items, insets and spacing.
Size CollectionViewDelegate::sizeForItem(CollectionView&, CollectionViewFlowLayout& layout, IndexPath)
{
    return layout.itemSize();
}

EdgeInsets CollectionViewDelegate::insetForSection(CollectionView&, CollectionViewFlowLayout& layout, int)
{
    return layout.sectionInset();
}

double CollectionViewDelegate::minimumLineSpacingForSection(CollectionView&, CollectionViewFlowLayout& layout, int)
{
    return layout.minimumLineSpacing();
}

double CollectionViewDelegate::minimumInteritemSpacingForSection(CollectionView&, CollectionViewFlowLayout& layout, int)
{
    return layout.minimumInteritemSpacing();
}

CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame)
    , layout_(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>())
{
    // The layout keeps a raw back pointer. The destructor clears it only while it still points
    // here, so a layout handed to another collection keeps its new owner.
    layout_->collectionView_ = this;
}

CollectionView::~CollectionView()
{
    if (layout_->collectionView_ == this)
        layout_->collectionView_ = nullptr;
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate)
{
    auto strong = delegate.lock();
    collectionDelegate_ = std::move(delegate);
    // The same object also becomes the scroll delegate. When the weak pointer has already expired,
    // a null delegate is passed.
    ScrollView::setDelegate(std::shared_ptr<ScrollViewDelegate>(strong));
}

void CollectionView::registerCell(const std::string& identifier, CellFactory factory)
{
    factories_[identifier] = std::move(factory);
}

// A pooled cell under the identifier is taken out and reset before a new one is made. A new cell
// is stamped with the identifier so that recycle can pool it later. The result is null when
// nothing usable is registered.
std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier, IndexPath)
{
    auto pooled = pool_.find(identifier);
    if (pooled != pool_.end()) {
        auto cell = pooled->second;
        pool_.erase(pooled);
        cell->prepareForReuse();
        return cell;
    }
    auto factory = factories_.find(identifier);
    if (factory == factories_.end() || !factory->second) {
        Log::write("CollectionView: no cell registered under \"" + identifier + "\"");
        return nullptr;
    }
    auto cell = factory->second();
    if (cell)
        cell->reuseIdentifier_ = identifier;
    return cell;
}

void CollectionView::reloadData()
{
    // Keeps this view alive while data source callbacks run, in case one of them drops the last
    // reference.
    auto protect = weak_from_this().lock();
    hasLoaded_ = true;
    // Index paths may name other items after a reload, so the old selection is dropped.
    selected_.reset();
    for (auto& [indexPath, cell] : visible_)
        recycle(cell);
    visible_.clear();
    itemCounts_.clear();
    if (auto dataSource = dataSource_.lock()) {
        // Negative counts clamp to zero: a section reporting -3 items shows none.
        int sections = std::max(0, dataSource->numberOfSections(*this));
        for (int section = 0; section < sections; ++section)
            itemCounts_.push_back(std::max(0, dataSource->numberOfItems(*this, section)));
    }
    relayout();
}

void CollectionView::reloadItems(const std::vector<IndexPath>& indexPaths)
{
    auto protect = weak_from_this().lock();
    // Only shown items are dropped here. updateVisibleCells then asks the data source for them
    // again, because they are still wanted but no longer in visible_. Item counts are not re-read.
    for (auto indexPath : indexPaths) {
        auto shown = visible_.find(indexPath);
        if (shown == visible_.end())
            continue;
        recycle(shown->second);
        visible_.erase(shown);
    }
    updateVisibleCells();
}

void CollectionView::layoutDidChange()
{
    if (hasLoaded_)
        relayout();
}

void CollectionView::relayout()
{
    // Recorded so that setFrame and layoutSubviews relayout only when the size really changed.
    laidOutSize_ = bounds().size;
    layout_->prepareLayout(*this);
    setContentSize(layout_->collectionViewContentSize());
    // Cells that stay keep their item; their frames may have moved.
    for (auto& [indexPath, cell] : visible_) {
        cell->setFrame(layout_->frameForItem(indexPath));
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
    }
    updateVisibleCells();
}

void CollectionView::recycle(const std::shared_ptr<CollectionViewCell>& cell)
{
    if (!cell)
        return;
    // Removed only while still a subview of this collection.
    if (cell->superview().get() == this)
        cell->removeFromSuperview();
    // A cell without an identifier, such as makeCell's empty fallback, is dropped rather than
    // pooled. The loop that follows keeps one cell from being pooled twice.
    if (cell->reuseIdentifier().empty())
        return;
    for (auto& [identifier, pooled] : pool_) {
        if (pooled == cell)
            return;
    }
    pool_.emplace(cell->reuseIdentifier(), cell);
}

void CollectionView::claimFromPool(const std::shared_ptr<CollectionViewCell>& cell)
{
    // A data source may hand back a cell that is still pooled; erasing it keeps that on-screen
    // cell from being dequeued for another item.
    std::erase_if(pool_, [&](const auto& entry) { return entry.second == cell; });
}

std::shared_ptr<CollectionViewCell> CollectionView::makeCell(IndexPath indexPath)
{
    auto dataSource = dataSource_.lock();
    std::shared_ptr<CollectionViewCell> cell;
    if (dataSource)
        cell = dataSource->cellForItem(*this, indexPath);
    if (!cell) {
        std::ostringstream text;
        text << "CollectionView: the data source gave no cell for item " << indexPath << "; showing an empty item";
        Log::write(text.str());
        cell = std::make_shared<CollectionViewCell>();
    }
    claimFromPool(cell);
    return cell;
}

// Brings the items inside the visible rectangle in and lets the others go.
// A data source that scrolls from cellForItem gets its new items on the
// next pass, not inside this one.
void CollectionView::updateVisibleCells()
{
    // updating_ stops re-entry from cellForItem, layout or willDisplayCell scrolling the view. The
    // nested call just returns.
    if (updating_ || !hasLoaded_)
        return;
    updating_ = true;
    auto protect = weak_from_this().lock();
    auto wanted = layout_->indexPathsForItemsInRect(bounds());
    std::set<IndexPath> wantedSet(wanted.begin(), wanted.end());

    // Cells that are no longer wanted go back to the pool first, so the loop below can dequeue
    // them for the items coming in.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (wantedSet.contains(it->first)) {
            ++it;
            continue;
        }
        recycle(it->second);
        it = visible_.erase(it);
    }
    auto delegate = collectionDelegate_.lock();
    for (auto indexPath : wanted) {
        // The layout may report paths beyond the current counts; those are skipped.
        if (visible_.contains(indexPath) || !isValid(indexPath))
            continue;
        auto cell = makeCell(indexPath);
        cell->setFrame(layout_->frameForItem(indexPath));
        // A dequeued cell may carry another item's selection, so the state comes from selected_.
        cell->setSelected(selected_ == indexPath);
        addSubview(cell);
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        visible_[indexPath] = cell;
        if (delegate)
            delegate->willDisplayCell(*this, *cell, indexPath);
    }
    updating_ = false;
}

void CollectionView::contentOffsetDidChange()
{
    updateVisibleCells();
}

void CollectionView::setFrame(Rect frame)
{
    ScrollView::setFrame(frame);
    // A move that keeps the size needs no new layout.
    if (hasLoaded_ && bounds().size != laidOutSize_)
        relayout();
}

void CollectionView::layoutSubviews()
{
    // Like the platform's, a collection that nobody reloaded loads when it
    // is first laid out.
    if (!hasLoaded_) {
        if (dataSource_.lock())
            reloadData();
        return;
    }
    if (bounds().size != laidOutSize_)
        relayout();
}

int CollectionView::numberOfItems(int section) const
{
    // A section out of range counts as empty, which also makes isValid false for any of its rows.
    if (section < 0 || section >= numberOfSections())
        return 0;
    return itemCounts_[section];
}

bool CollectionView::isValid(IndexPath indexPath) const
{
    return indexPath.row >= 0 && indexPath.row < numberOfItems(indexPath.section);
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(IndexPath indexPath) const
{
    auto shown = visible_.find(indexPath);
    return shown == visible_.end() ? nullptr : shown->second;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const
{
    std::vector<std::shared_ptr<CollectionViewCell>> cells;
    for (auto& [indexPath, cell] : visible_)
        cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    std::vector<IndexPath> paths;
    for (auto& [indexPath, cell] : visible_)
        paths.push_back(indexPath);
    return paths;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const
{
    for (auto& [indexPath, shown] : visible_) {
        if (shown.get() == &cell)
            return indexPath;
    }
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) const
{
    // Every item is scanned in order, not only the visible ones, and the first frame containing
    // the point wins.
    for (int section = 0; section < numberOfSections(); ++section) {
        for (int item = 0; item < numberOfItems(section); ++item) {
            if (layout_->frameForItem({ section, item }).contains(point))
                return IndexPath { section, item };
        }
    }
    return std::nullopt;
}

Rect CollectionView::frameForItem(IndexPath indexPath) const
{
    return layout_->frameForItem(indexPath);
}

void CollectionView::scrollToItem(IndexPath indexPath, CollectionViewScrollPosition position, bool animated)
{
    // For Top, Bottom and the centred cases only y changes, and the other cases change only x; the
    // rest of the current offset is kept. Centred vertically, an item at y 400 and 100 high in a
    // 568-high view targets 450 - 284 = 166, then clampedOffset keeps it inside the content.
    if (!isValid(indexPath))
        return;
    Rect item = layout_->frameForItem(indexPath);
    Size visible = bounds().size;
    Point target = contentOffset();
    switch (position) {
    case CollectionViewScrollPosition::None:
        scrollRectToVisible(item, animated);
        return;
    case CollectionViewScrollPosition::Top:
        target.y = item.minY();
        break;
    case CollectionViewScrollPosition::CenteredVertically:
        target.y = item.midY() - visible.height / 2;
        break;
    case CollectionViewScrollPosition::Bottom:
        target.y = item.maxY() - visible.height;
        break;
    case CollectionViewScrollPosition::Left:
        target.x = item.minX();
        break;
    case CollectionViewScrollPosition::CenteredHorizontally:
        target.x = item.midX() - visible.width / 2;
        break;
    case CollectionViewScrollPosition::Right:
        target.x = item.maxX() - visible.width;
        break;
    }
    setContentOffset(clampedOffset(target), animated);
}

void CollectionView::selectItem(IndexPath indexPath, bool)
{
    // The animated flag is ignored. selected_ is set even when the item is off screen, so its cell
    // shows the selection when it appears.
    if (!isValid(indexPath))
        return;
    if (selected_ && *selected_ != indexPath) {
        if (auto previous = cellForItem(*selected_))
            previous->setSelected(false);
    }
    selected_ = indexPath;
    if (auto cell = cellForItem(indexPath))
        cell->setSelected(true);
}

void CollectionView::deselectItem(IndexPath indexPath, bool)
{
    if (auto cell = cellForItem(indexPath))
        cell->setSelected(false);
    // selected_ is cleared only when it names this item.
    if (selected_ == indexPath)
        selected_.reset();
}

bool CollectionView::userSelectItem(IndexPath indexPath)
{
    if (!isValid(indexPath))
        return false;
    // The delegate may release this view's screen or reload.
    auto protect = weak_from_this().lock();
    auto delegate = collectionDelegate_.lock();
    if (selected_ && *selected_ != indexPath) {
        IndexPath previous = *selected_;
        deselectItem(previous, false);
        if (delegate)
            delegate->didDeselectItem(*this, previous);
        // The delegate may have reloaded, making the tapped path invalid. Selection then stops,
        // but true is still returned because a deselection took place.
        if (!isValid(indexPath))
            return true;
    }
    selectItem(indexPath, false);
    if (delegate)
        delegate->didSelectItem(*this, indexPath);
    return true;
}

}
