#pragma once
// The base of grid screens with pull refresh: a base screen that owns a
// collection view with a flow layout; a grid derives from KMGridVC<Item>,
// which holds its items typed as shared_ptr<Item>. The refresh
// controls join the first time the screen appears (never twice) and route,
// like the list screens', to the hook BeginFresh(0) (first page, pull-down)
// and BeginFresh(1) (next page, pull-up). As on the list screens, a pull of
// one control while the other refreshes is refused.

#include "base/PKTableViewVC.h"
#include "base/PKViewController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

class KMCollectionView : public PKViewController
    , public platform::CollectionViewDataSource
    , public platform::CollectionViewDelegate {
public:
    KMCollectionView();
    explicit KMCollectionView(std::shared_ptr<platform::Image> backImage);

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

    // The paging hook: 0 the first page, anything else the next page.
    virtual void BeginFresh(int flag);
    void HeadFresh();
    void FootFresh();
    // 0 starts (ends) the pull-down refresh, 1 the pull-up refresh.
    void ShowFresh(int flag);
    void EndFresh(int flag);

    const std::shared_ptr<platform::CollectionView>& collectionView() const { return collectionView_; }
    const std::shared_ptr<platform::CollectionViewFlowLayout>& flawOut() const { return flawOut_; }
    // Set once the refresh controls were added.
    bool flag() const { return flag_; }

    std::shared_ptr<platform::RefreshHeader> refreshHeader() const;
    std::shared_ptr<platform::RefreshFooter> refreshFooter() const;

    // How many items the grid holds; none here.
    virtual std::size_t itemCount() const { return 0; }

    // One section with an item per item held; no cells here.
    int numberOfItems(platform::CollectionView&, int section) override;
    std::shared_ptr<platform::CollectionViewCell> cellForItem(platform::CollectionView&, platform::IndexPath indexPath) override;

    std::string typeName() const override { return "KMCollectionView"; }

private:
    std::shared_ptr<platform::CollectionView> collectionView_;
    std::shared_ptr<platform::CollectionViewFlowLayout> flawOut_;
    bool flag_ = false;
};

// A grid screen whose items are records of `Items` (one kind or several).
template <class... Items>
class KMGridVC : public KMCollectionView {
public:
    using Item = PKRow<Items...>;
    using ItemList = std::vector<Item>;
    using First = std::tuple_element_t<0, std::tuple<Items...>>;

    using KMCollectionView::KMCollectionView;

    ItemList& dataArray() { return dataArray_; }
    const ItemList& dataArray() const { return dataArray_; }
    void setDataArray(ItemList items) { dataArray_ = std::move(items); }
    std::size_t itemCount() const override { return dataArray_.size(); }

    // The item at `index` as a `Wanted`, or null past the end or for an
    // item of another kind.
    template <class Wanted = First>
    std::shared_ptr<Wanted> itemAt(std::size_t index) const
    {
        if (index >= dataArray_.size())
            return nullptr;
        return PKRowAs<Wanted, Items...>(dataArray_[index]);
    }

private:
    ItemList dataArray_;
};
