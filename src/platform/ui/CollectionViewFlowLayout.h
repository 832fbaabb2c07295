#pragma once
// Places a collection's items in lines, like text: along the line until the
// next item would not fit, then a new line. Vertical scrolling makes lines
// that run left to right and stack downwards; horizontal scrolling makes
// columns that run downwards and stack to the right. Sections follow one
// another along the scroll direction, each within its own insets.
//
// Spacing: a full line shares its spare room evenly between its gaps (never
// less than minimumInteritemSpacing); the last line of a section keeps the
// gap of the line before it, so items stay in columns; a line of one item
// starts at the inset. Items of different sizes are centred across their
// line. Lines are minimumLineSpacing apart.
//
// The layout belongs to one collection view at a time; changing any of its
// values lays that collection out again at once.

#include "platform/foundation/Geometry.h"
#include "platform/ui/IndexPath.h"

#include <vector>

namespace platform {

class CollectionView;

enum class CollectionViewScrollDirection { Vertical, Horizontal };

class CollectionViewFlowLayout {
public:
    CollectionViewFlowLayout() = default;
    CollectionViewFlowLayout(const CollectionViewFlowLayout&) = delete;
    CollectionViewFlowLayout& operator=(const CollectionViewFlowLayout&) = delete;

    Size itemSize() const { return itemSize_; }
    void setItemSize(Size size);
    double minimumLineSpacing() const { return minimumLineSpacing_; }
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
    void setMinimumInteritemSpacing(double spacing);
    EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(EdgeInsets insets);
    CollectionViewScrollDirection scrollDirection() const { return scrollDirection_; }
    void setScrollDirection(CollectionViewScrollDirection direction);

    // Computes every item's frame for `collectionView`: its size, the item
    // counts of its last load, and sizes and insets from its delegate.
    void prepareLayout(CollectionView& collectionView);
    // Content coordinates; an empty rectangle for an item that does not exist.
    Rect frameForItem(IndexPath indexPath) const;
    Size collectionViewContentSize() const { return contentSize_; }
    // Items whose frames overlap `rect`, in index order.
    std::vector<IndexPath> indexPathsForItemsInRect(Rect rect) const;
    // Asks the collection view that uses this layout to lay out again.
    void invalidateLayout();

private:
    friend class CollectionView;

    CollectionView* collectionView_ = nullptr;
    Size itemSize_ { 50, 50 };
    double minimumLineSpacing_ = 10;
    double minimumInteritemSpacing_ = 10;
    EdgeInsets sectionInset_;
    CollectionViewScrollDirection scrollDirection_ = CollectionViewScrollDirection::Vertical;

    std::vector<std::vector<Rect>> frames_;
    Size contentSize_;
};

}
