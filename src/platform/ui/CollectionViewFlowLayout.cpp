/*
 * Lays out a flow layout's items: the setters store a value and ask the attached collection view
 * to lay out again, and prepareLayout turns item counts, sizes, insets and spacings into one frame
 * per item, kept per section in frames_, plus a content size. frameForItem and
 * indexPathsForItemsInRect only read those frames, so they reflect the last prepareLayout.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include "platform/ui/CollectionView.h"

#include <algorithm>

namespace platform {

void CollectionViewFlowLayout::setItemSize(Size size)
{
    // An unchanged value returns early, so setting the same value does not lay the collection out
    // again.
    if (size == itemSize_)
        return;
    itemSize_ = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing)
{
    if (spacing == minimumLineSpacing_)
        return;
    minimumLineSpacing_ = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing)
{
    if (spacing == minimumInteritemSpacing_)
        return;
    minimumInteritemSpacing_ = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setSectionInset(EdgeInsets insets)
{
    if (insets == sectionInset_)
        return;
    sectionInset_ = insets;
    invalidateLayout();
}

void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection direction)
{
    if (direction == scrollDirection_)
        return;
    scrollDirection_ = direction;
    invalidateLayout();
}

void CollectionViewFlowLayout::invalidateLayout()
{
    // With no collection view attached nothing happens; the new value is used on the next
    // prepareLayout.
    if (collectionView_)
        collectionView_->layoutDidChange();
}

namespace {

// A line's items by their extent along the line and across it.
struct LineItem {
    double along;
    double across;
};

}

// Worked in line coordinates: "along" runs within a line, "across" from one
// line to the next. Vertical scrolling: along = x, across = y.
void CollectionViewFlowLayout::prepareLayout(CollectionView& collectionView)
{
    bool vertical = scrollDirection_ == CollectionViewScrollDirection::Vertical;
    Size bounds = collectionView.bounds().size;
    auto delegate = collectionView.collectionDelegate();

    frames_.clear();
    double across = 0;
    for (int section = 0; section < collectionView.numberOfSections(); ++section) {
        // A delegate's per-section values take the place of the layout's own; without one, every
        // section uses the same values.
        EdgeInsets inset = delegate ? delegate->insetForSection(collectionView, *this, section) : sectionInset_;
        double lineSpacing = delegate ? delegate->minimumLineSpacingForSection(collectionView, *this, section) : minimumLineSpacing_;
        double itemSpacing = delegate ? delegate->minimumInteritemSpacingForSection(collectionView, *this, section) : minimumInteritemSpacing_;
        double alongStart = vertical ? inset.left : inset.top;
        // Insets wider than the bounds make this negative; each line then holds a single item.
        double available = (vertical ? bounds.width - inset.left - inset.right : bounds.height - inset.top - inset.bottom);

        int count = collectionView.numberOfItems(section);
        std::vector<LineItem> items;
        for (int item = 0; item < count; ++item) {
            Size size = delegate ? delegate->sizeForItem(collectionView, *this, { section, item }) : itemSize_;
            // Negative sizes become zero.
            size = { std::max(0.0, size.width), std::max(0.0, size.height) };
            items.push_back(vertical ? LineItem { size.width, size.height } : LineItem { size.height, size.width });
        }

        // Break into lines.
        std::vector<std::pair<int, int>> lines;
        int start = 0;
        double used = 0;
        for (int item = 0; item < count; ++item) {
            // Example: available 300, spacing 10, items 90 wide: needed runs 90, 190, 290, then
            // 390 for the fourth item, which closes the line [0, 3) and starts a new one at item
            // 3. The first item of a line is always placed, even when wider than the line.
            double needed = item == start ? items[item].along : used + itemSpacing + items[item].along;
            if (item > start && needed > available) {
                lines.push_back({ start, item });
                start = item;
                needed = items[item].along;
            }
            used = needed;
        }
        // The open line is flushed; a section with no items has no lines and only adds its insets.
        if (start < count)
            lines.push_back({ start, count });

        std::vector<Rect> frames(count);
        // across carries on from the previous section, so sections follow one another.
        across += vertical ? inset.top : inset.left;
        double previousGap = itemSpacing;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            auto [first, end] = lines[line];
            int n = end - first;
            double total = 0;
            double thickness = 0;
            for (int item = first; item < end; ++item) {
                total += items[item].along;
                thickness = std::max(thickness, items[item].across);
            }
            bool last = line + 1 == lines.size();
            double gap = itemSpacing;
            // Example: available 300, three items of 90: total 270, gap (300 - 270) / 2 = 15. A
            // last line of several items, after a first line, reuses the previous line's gap; a
            // section's only line keeps itemSpacing.
            if (n > 1 && !last)
                gap = std::max(itemSpacing, (available - total) / (n - 1));
            else if (n > 1 && line > 0)
                gap = previousGap;
            previousGap = gap;

            double along = alongStart;
            for (int item = first; item < end; ++item) {
                double offsetAcross = across + (thickness - items[item].across) / 2;
                frames[item] = vertical ? Rect { along, offsetAcross, items[item].along, items[item].across }
                                        : Rect { offsetAcross, along, items[item].across, items[item].along };
                along += items[item].along + gap;
            }
            // No line spacing follows a section's last line; the section's end inset does.
            across += thickness + (last ? 0 : lineSpacing);
        }
        across += vertical ? inset.bottom : inset.right;
        frames_.push_back(std::move(frames));
    }
    // The content matches the bounds across the scroll direction and only grows along it.
    contentSize_ = vertical ? Size { bounds.width, across } : Size { across, bounds.height };
}

Rect CollectionViewFlowLayout::frameForItem(IndexPath indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(frames_.size()))
        return {};
    auto& frames = frames_[indexPath.section];
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(frames.size()))
        return {};
    return frames[indexPath.row];
}

std::vector<IndexPath> CollectionViewFlowLayout::indexPathsForItemsInRect(Rect rect) const
{
    std::vector<IndexPath> found;
    for (int section = 0; section < static_cast<int>(frames_.size()); ++section) {
        auto& frames = frames_[section];
        for (int item = 0; item < static_cast<int>(frames.size()); ++item) {
            // Every frame is checked, section by section, so the result comes in index order.
            if (frames[item].intersects(rect))
                found.push_back({ section, item });
        }
    }
    return found;
}

}
