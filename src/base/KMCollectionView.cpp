/*
 * Runs the grid base screen. viewDidLoad builds a flow layout and a collection view that uses the
 * screen as both its data source and its delegate, and each layout pass keeps that view the size
 * of the screen. The first appearance attaches the pull controls. HeadFresh and FootFresh go
 * through BeginFresh, which subclasses override to load a page; ShowFresh and EndFresh start or
 * stop the matching control. The control lookups return null before the collection view exists.
 */
#include "base/KMCollectionView.h"

using platform::RefreshFooter;
using platform::RefreshHeader;

KMCollectionView::KMCollectionView() = default;

KMCollectionView::KMCollectionView(std::shared_ptr<platform::Image> backImage)
    : PKViewController(std::move(backImage))
{
}

void KMCollectionView::viewDidLoad()
{
    PKViewController::viewDidLoad();
    flawOut_ = std::make_shared<platform::CollectionViewFlowLayout>();
    collectionView_ = std::make_shared<platform::CollectionView>(view()->bounds(), flawOut_);
    collectionView_->setBackgroundColor(platform::Color::white());
    auto self = sharedSelf(this);
    // Weak references, so the collection view never keeps its own screen alive.
    collectionView_->setDataSource(std::weak_ptr<platform::CollectionViewDataSource>(self));
    collectionView_->setDelegate(std::weak_ptr<platform::CollectionViewDelegate>(self));
    view()->addSubview(collectionView_);
}

void KMCollectionView::viewWillLayoutSubviews()
{
    PKViewController::viewWillLayoutSubviews();
    // The frame follows the view on every layout pass, so a resize keeps the grid filling the
    // screen.
    collectionView_->setFrame(view()->bounds());
}

void KMCollectionView::viewDidAppear(bool animated)
{
    PKViewController::viewDidAppear(animated);
    if (flag_)
        return;
    flag_ = true;
    RefreshFooter::attach(collectionView_, weakAction(*this, &KMCollectionView::FootFresh));
    RefreshHeader::attach(collectionView_, weakAction(*this, &KMCollectionView::HeadFresh));
}

// Does nothing here, so a grid that does not override it leaves the pulled control spinning until
// EndFresh is called.
void KMCollectionView::BeginFresh(int) { }

// As on the list screens: one page request at a time, so a late first page
// never replaces the items a next page appended.
void KMCollectionView::HeadFresh()
{
    // A pull-down while the footer is loading is ended at once: the header springs back and
    // BeginFresh(0) is never called.
    if (auto footer = refreshFooter(); footer && footer->isRefreshing()) {
        EndFresh(0);
        return;
    }
    BeginFresh(0);
}

void KMCollectionView::FootFresh()
{
    if (auto header = refreshHeader(); header && header->isRefreshing()) {
        EndFresh(1);
        return;
    }
    BeginFresh(1);
}

void KMCollectionView::ShowFresh(int flag)
{
    // Any non-zero flag picks the footer, matching BeginFresh, where only 0 means the first page.
    if (flag != 0) {
        if (auto footer = refreshFooter())
            footer->beginRefreshing();
    } else if (auto header = refreshHeader()) {
        header->beginRefreshing();
    }
}

void KMCollectionView::EndFresh(int flag)
{
    if (flag != 0) {
        if (auto footer = refreshFooter())
            footer->endRefreshing();
    } else if (auto header = refreshHeader()) {
        header->endRefreshing();
    }
}

std::shared_ptr<RefreshHeader> KMCollectionView::refreshHeader() const
{
    return collectionView_ ? RefreshHeader::of(*collectionView_) : nullptr;
}

std::shared_ptr<RefreshFooter> KMCollectionView::refreshFooter() const
{
    return collectionView_ ? RefreshFooter::of(*collectionView_) : nullptr;
}

int KMCollectionView::numberOfItems(platform::CollectionView&, int)
{
    // The section index is ignored, so every section asked reports the whole item count.
    return static_cast<int>(itemCount());
}

std::shared_ptr<platform::CollectionViewCell> KMCollectionView::cellForItem(platform::CollectionView&, platform::IndexPath)
{
    // Returns no cell; a grid that shows items overrides this.
    return nullptr;
}
