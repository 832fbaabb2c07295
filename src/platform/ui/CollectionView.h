#pragma once
// A grid of items in sections, placed by a flow layout. Unlike the table,
// a collection only has cells for the items that show: a carousel has
// hundreds of items but one page on screen. Whenever the content offset or
// the layout changes, items that come into view get a cell from the data
// source and cells that leave go to the reuse pool under their identifier.
// Cells come from factories registered by identifier; dequeueReusableCell
// returns a pooled cell or a new one.
//
// The item counts are read on reloadData() (or on the first layout if
// nobody reloaded) and kept until the next reload.

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class CollectionView;

enum class CollectionViewScrollPosition { None, Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView&) { return 1; }
    virtual int numberOfItems(CollectionView&, int section) = 0;
    // A null cell shows as an empty item (and is logged).
    virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView&, IndexPath indexPath) = 0;
};

class CollectionViewDelegate : public virtual ScrollViewDelegate {
public:
    // Defaults: the layout's own values.
    virtual Size sizeForItem(CollectionView&, CollectionViewFlowLayout& layout, IndexPath);
    virtual EdgeInsets insetForSection(CollectionView&, CollectionViewFlowLayout& layout, int section);
    virtual double minimumLineSpacingForSection(CollectionView&, CollectionViewFlowLayout& layout, int section);
    virtual double minimumInteritemSpacingForSection(CollectionView&, CollectionViewFlowLayout& layout, int section);
    virtual void willDisplayCell(CollectionView&, CollectionViewCell&, IndexPath) { }
    virtual void didSelectItem(CollectionView&, IndexPath) { }
    virtual void didDeselectItem(CollectionView&, IndexPath) { }
};

class CollectionView : public ScrollView {
public:
    CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout);
    ~CollectionView() override;

    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return collectionDelegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);


    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    void registerCell(const std::string& identifier, CellFactory factory);
    template<typename Cell>
    void registerCellClass(const std::string& identifier)
    {
        registerCell(identifier, [] { return std::make_shared<Cell>(); });
    }
    // A pooled cell, else a new one from the identifier's factory; null (and
    // logged) for an identifier nobody registered.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier, IndexPath indexPath);

    void reloadData();
    void reloadItems(const std::vector<IndexPath>& indexPaths);

    int numberOfSections() const { return static_cast<int>(itemCounts_.size()); }
    int numberOfItems(int section) const;
    bool isValid(IndexPath indexPath) const;
    // The cell of an item that shows, else null.
    std::shared_ptr<CollectionViewCell> cellForItem(IndexPath indexPath) const;
    // Cells of the items that show, in index order.
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    // `point` in content coordinates.
    std::optional<IndexPath> indexPathForItemAtPoint(Point point) const;
    Rect frameForItem(IndexPath indexPath) const;

    // Moves the offset so the item shows at `position` (None: the least
    // move that shows it whole), within the content.
    void scrollToItem(IndexPath indexPath, CollectionViewScrollPosition position, bool animated);

    // Selection from code: no delegate calls.
    void selectItem(IndexPath indexPath, bool animated);
    void deselectItem(IndexPath indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedItem() const { return selected_; }
    // What a finger does; false for an item that does not exist.
    bool userSelectItem(IndexPath indexPath);

    void setFrame(Rect frame) override;
    void layoutSubviews() override;
    std::string typeName() const override { return "CollectionView"; }

protected:
    void contentOffsetDidChange() override;

private:
    friend class CollectionViewFlowLayout;

    void layoutDidChange();
    void relayout();
    void updateVisibleCells();
    void recycle(const std::shared_ptr<CollectionViewCell>& cell);
    std::shared_ptr<CollectionViewCell> makeCell(IndexPath indexPath);
    void claimFromPool(const std::shared_ptr<CollectionViewCell>& cell);

    std::shared_ptr<CollectionViewFlowLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> collectionDelegate_;
    std::map<std::string, CellFactory> factories_;
    std::multimap<std::string, std::shared_ptr<CollectionViewCell>> pool_;
    std::vector<int> itemCounts_;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
    std::optional<IndexPath> selected_;
    bool hasLoaded_ = false;
    bool updating_ = false;
    Size laidOutSize_ { -1, -1 };
};

}
