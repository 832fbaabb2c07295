#pragma once
// The base of grid screens with pull refresh: a base screen that owns a
// collection view with a flow layout and the list of its items. The refresh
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
    PKRows& dataArray() { return dataArray_; }
    const PKRows& dataArray() const { return dataArray_; }
    void setDataArray(PKRows items) { dataArray_ = std::move(items); }
    template <class Item>
    std::shared_ptr<Item> itemAt(std::size_t index) const
    {
        if (index >= dataArray_.size())
            return nullptr;
        auto item = std::any_cast<std::shared_ptr<Item>>(&dataArray_[index]);
        return item ? *item : nullptr;
    }
    // Set once the refresh controls were added.
    bool flag() const { return flag_; }

    std::shared_ptr<platform::RefreshHeader> refreshHeader() const;
    std::shared_ptr<platform::RefreshFooter> refreshFooter() const;

    // One section with an item per entry of dataArray; no cells here.
    int numberOfItems(platform::CollectionView&, int section) override;
    std::shared_ptr<platform::CollectionViewCell> cellForItem(platform::CollectionView&, platform::IndexPath indexPath) override;

    std::string typeName() const override { return "KMCollectionView"; }

private:
    std::shared_ptr<platform::CollectionView> collectionView_;
    std::shared_ptr<platform::CollectionViewFlowLayout> flawOut_;
    PKRows dataArray_;
    bool flag_ = false;
};
