/*
 * Drives the endless banner carousel. setImagesGroup sizes a horizontal paging collection view at
 * 100 items per picture, and the nested Source fills its cells and sends scroll, drag and tap
 * events back to the carousel. A main-loop timer calls automaticScroll to move on by one item;
 * dragging stops that timer and releasing the drag starts a new one. While scrolling, the dots
 * follow the picture in view. pictureIndex maps each item to its picture, and moveToMiddleIfNeeded
 * brings the offset back into the item range after reloads and layouts.
 */
#include "app/PKBannerView.h"

#include "app/PKBannerCell.h"
#include "base/PKNetImageView.h"
#include "platform/foundation/Image.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/PageControl.h"

#include <cmath>

using namespace platform;

namespace {

const char* const kCellIdentifier = "PKBannerCell";
// With 3 pictures this gives 300 items; the middle one, item 150, shows picture 0.
constexpr int kItemsPerPicture = 100;
constexpr double kDotsBottomMargin = 10;
constexpr double kDotsRightMargin = 10;

}

// The collection view's data source and delegate. The collection holds it
// weakly and the carousel owns it, so it never outlives the carousel and may
// point back at it plainly.
class PKBannerView::Source final : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    explicit Source(PKBannerView& banner)
        : banner_(banner)
    {
    }

    int numberOfItems(CollectionView&, int) override { return banner_.totalItemsCount_; }

    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& collectionView, IndexPath indexPath) override
    {
        // Only a PKBannerCell can be filled; any other dequeued cell gives null.
        auto cell = std::dynamic_pointer_cast<PKBannerCell>(collectionView.dequeueReusableCell(kCellIdentifier, indexPath));
        if (!cell)
            return nullptr;
        int picture = banner_.pictureIndex(indexPath.row);
        // A negative index means there are no pictures, so the cell gets neither picture nor
        // title.
        if (picture < 0)
            return cell;
        ImageWithUrl(cell->imageView(), banner_.imagesGroup_[picture], Image::named("home_06"));
        auto& titles = banner_.titlesGroup_;
        // There may be fewer titles than pictures; a picture past their end gets an empty title,
        // which hides its strip.
        cell->setTitle(static_cast<std::size_t>(picture) < titles.size() ? titles[picture] : std::string());
        return cell;
    }

    void didSelectItem(CollectionView&, IndexPath indexPath) override { banner_.didSelectItem(indexPath.row); }
    void didScroll(ScrollView&) override { banner_.updateCurrentPage(); }
    // The automatic turn stops while a finger moves the pages; ending the drag schedules a new
    // timer with a full interval.
    void willBeginDragging(ScrollView&) override { banner_.invalidateTimer(); }
    void didEndDragging(ScrollView&, bool) override { banner_.setupTimer(); }

private:
    PKBannerView& banner_;
};

PKBannerView::PKBannerView(Rect frame)
    : View(frame)
    , source_(std::make_shared<Source>(*this))
{
    setupMainView();
}

PKBannerView::~PKBannerView()
{
    // Stops the running timer together with the carousel.
    invalidateTimer();
}

std::shared_ptr<PKBannerView> PKBannerView::bannerViewWithFrame(Rect frame, std::vector<std::string> imagesGroup)
{
    auto banner = std::make_shared<PKBannerView>(frame);
    banner->setImagesGroup(std::move(imagesGroup));
    return banner;
}

void PKBannerView::setupMainView()
{
    flowLayout_ = std::make_shared<CollectionViewFlowLayout>();
    // Each item is as large as the carousel, so one item fills one page; setFrame keeps the two
    // equal.
    flowLayout_->setItemSize(size());
    flowLayout_->setMinimumLineSpacing(0);
    flowLayout_->setScrollDirection(CollectionViewScrollDirection::Horizontal);

    mainView_ = std::make_shared<CollectionView>(Rect { 0, 0, width(), height() }, flowLayout_);
    mainView_->setBackgroundColor(Color::rgb(211, 211, 211));
    mainView_->setPagingEnabled(true);
    mainView_->setShowsScrollIndicators(false);
    mainView_->registerCellClass<PKBannerCell>(kCellIdentifier);
    mainView_->setDataSource(source_);
    mainView_->setDelegate(source_);
    addSubview(mainView_);
}

void PKBannerView::setImagesGroup(std::vector<std::string> imagesGroup)
{
    imagesGroup_ = std::move(imagesGroup);
    // Three pictures give 300 items; an empty list gives 0, and so no cell, no timer and no dots.
    totalItemsCount_ = static_cast<int>(imagesGroup_.size()) * kItemsPerPicture;
    setupTimer();
    setupPageControl();
    mainView_->reloadData();
    // A shorter list may leave the offset past the last item; start again
    // from the middle rather than show an empty page.
    moveToMiddleIfNeeded();
    setNeedsLayout();
}

void PKBannerView::setTitlesGroup(std::vector<std::string> titlesGroup)
{
    titlesGroup_ = std::move(titlesGroup);
}

void PKBannerView::setAutoScrollTimeInterval(double seconds)
{
    autoScrollTimeInterval_ = seconds;
    setupTimer();
}

// The timer is started only when there is something to turn to: with no
// pictures (or no sensible interval) the turn would ask for an item that
// does not exist.
void PKBannerView::setupTimer()
{
    invalidateTimer();
    if (totalItemsCount_ <= 0 || !(autoScrollTimeInterval_ > 0))
        return;
    // The closure holds the carousel weakly: once the carousel is gone, the lock fails and the
    // tick does nothing.
    std::weak_ptr<View> weakSelf = weak_from_this();
    timer_ = RunLoop::main().scheduleTimer(autoScrollTimeInterval_, [weakSelf] {
        if (auto self = std::static_pointer_cast<PKBannerView>(weakSelf.lock()))
            self->automaticScroll();
    });
}

void PKBannerView::invalidateTimer()
{
    if (timer_)
        timer_->stop();
    timer_.reset();
}

void PKBannerView::setupPageControl()
{
    if (pageControl_)
        pageControl_->removeFromSuperview();
    pageControl_.reset();
    if (imagesGroup_.empty())
        return;
    pageControl_ = std::make_shared<PageControl>();
    // One dot per picture, not one per item.
    pageControl_->setNumberOfPages(static_cast<int>(imagesGroup_.size()));
    pageControl_->setUserInteractionEnabled(false);
    addSubview(pageControl_);
    updateCurrentPage();
    layoutPageControl();
}

void PKBannerView::setFrame(Rect frame)
{
    View::setFrame(frame);
    flowLayout_->setItemSize(frame.size);
}

void PKBannerView::layoutSubviews()
{
    View::layoutSubviews();
    mainView_->setFrame(bounds());
    moveToMiddleIfNeeded();
    layoutPageControl();
}

void PKBannerView::layoutPageControl()
{
    if (!pageControl_)
        return;
    Size dots = PageControl::sizeForNumberOfPages(pageControl_->numberOfPages());
    // Say the carousel is 375 wide and the dots 60: centred, x is 157.5; at the right, x is 375 −
    // 60 − 10 = 305.
    double x = pageControlAliment_ != 0 ? (width() - dots.width) / 2 : width() - dots.width - kDotsRightMargin;
    double y = height() - dots.height - kDotsBottomMargin;
    pageControl_->setFrame({ x, y, dots.width, dots.height });
    pageControl_->sizeToFit();
}

int PKBannerView::currentItem() const
{
    double itemWidth = flowLayout_->itemSize().width;
    // An item width of 0 or NaN gives item 0 instead of being divided by.
    if (!(itemWidth > 0))
        return 0;
    // The 1e-9 absorbs rounding just below a whole item, so an offset a hair under 2 × 375 still
    // gives item 2.
    return static_cast<int>(std::floor(mainView_->contentOffset().x / itemWidth + 1e-9));
}

void PKBannerView::moveToMiddleIfNeeded()
{
    // Nothing to do while there are no items or the collection has no width yet.
    if (totalItemsCount_ <= 0 || !(mainView_->width() > 0))
        return;
    // An offset other than 0 that still falls on a real item stays where the user or the timer
    // left it; offset 0 is the very start, from which a swipe back would reach the end.
    if (mainView_->contentOffset().x != 0 && currentItem() < totalItemsCount_)
        return;
    // With 300 items, this puts item 150 in view without animation.
    mainView_->scrollToItem({ 0, totalItemsCount_ / 2 }, CollectionViewScrollPosition::None, false);
}

void PKBannerView::automaticScroll()
{
    if (totalItemsCount_ <= 0)
        return;
    int target = currentItem() + 1;
    // From the last item, 299 of 300, the carousel jumps without animation to item 150; with three
    // pictures that shows picture 0, the one after picture 2 shown by item 299.
    if (target >= totalItemsCount_) {
        target = totalItemsCount_ / 2;
        mainView_->scrollToItem({ 0, target }, CollectionViewScrollPosition::None, false);
    }
    mainView_->scrollToItem({ 0, target }, CollectionViewScrollPosition::None, true);
}

void PKBannerView::updateCurrentPage()
{
    if (!pageControl_ || imagesGroup_.empty())
        return;
    double pageWidth = mainView_->width();
    if (!(pageWidth > 0))
        return;
    Point offset = mainView_->contentOffset();
    // Rounds to the nearest page: at width 375 and offset 200, floor(387.5 / 375) = 1, so the dot
    // changes once a page is half in view.
    int page = static_cast<int>(std::floor((offset.x + pageWidth * 0.5) / pageWidth));
    pageControl_->setCurrentPage(pictureIndex(page));
}

// Wraps any item, negative ones too, into 0 to n − 1: with n = 3, item 7 gives 1 and item −1 gives
// 2. It returns −1 when there are no pictures.
int PKBannerView::pictureIndex(int item) const
{
    int count = static_cast<int>(imagesGroup_.size());
    if (count == 0)
        return -1;
    int index = item % count;
    return index < 0 ? index + count : index;
}

void PKBannerView::didSelectItem(int item)
{
    int picture = pictureIndex(item);
    if (picture < 0)
        return;
    // The delegate may replace this carousel's screen: stay alive meanwhile.
    auto protect = weak_from_this().lock();
    // The delegate is held weakly; one that has been released gets no call.
    if (auto delegate = delegate_.lock())
        delegate->bannerView(*this, picture);
}
