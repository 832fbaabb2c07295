// The banner carousel on a screen of its own: endless paging, the automatic
// turn on the clock, dragging, taps, pictures and titles, the empty list and
// a carousel whose screen is gone.

#include "support/app/AppTester.h"

#include "app/JTCycleDetailVC.h"
#include "app/PKBannerCell.h"
#include "app/PKBannerView.h"
#include "base/PKViewController.h"
#include "platform/foundation/Image.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/PageControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The carousel's frame size. The item width is also the scroll step: item n sits at content offset
// n × 320.
constexpr double kWidth = 320;
constexpr double kHeight = 145;

// A screen that shows one carousel and records the pictures tapped.
class BannerHostVC : public PKViewController, public PKBannerViewDelegate {
public:
    using PKViewController::PKViewController;

    // Creates the carousel once the view loads and makes this screen its delegate. Taps then land
    // in `tapped`.
    void viewDidLoad() override
    {
        PKViewController::viewDidLoad();
        banner = std::make_shared<PKBannerView>(Rect { 0, 0, kWidth, kHeight });
        banner->setDelegate(std::dynamic_pointer_cast<BannerHostVC>(shared_from_this()));
        view()->addSubview(banner);
    }

    // Records the picture index reported for each tap, in order.
    void bannerView(PKBannerView&, int index) override { tapped.push_back(index); }

    std::string typeName() const override { return "BannerHostVC"; }

    std::shared_ptr<PKBannerView> banner;
    std::vector<int> tapped;
};

// `count` copies of the bundled placeholder name, used where the picture content does not matter.
std::vector<std::string> placeholders(int count)
{
    return std::vector<std::string>(count, "home_06");
}

class BannerView : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        host = std::make_shared<BannerHostVC>();
        show(host);
        banner = host->banner;
    }

    void TearDown() override
    {
        banner.reset();
        host.reset();
        AppTester::TearDown();
    }

    // The pictures are set first, then the interval, then layout is forced. Items, dots and the
    // start position are then in place before the test reads them.
    void showPictures(std::vector<std::string> pictures, double interval = 1.5)
    {
        banner->setImagesGroup(std::move(pictures));
        banner->setAutoScrollTimeInterval(interval);
        banner->layoutIfNeeded();
    }

    // Puts the carousel on `item` as a finger would leave it.
    void standOn(int item) { banner->mainView()->setContentOffset({ item * kWidth, 0 }); }

    // Returns -1 while there is no page control, as before any picture is set or after an empty
    // list.
    int currentDot() const { return banner->pageControl() ? banner->pageControl()->currentPage() : -1; }

    std::shared_ptr<PKBannerCell> cellFor(int item) const
    {
        // Returns null when no cell comes back for the item or the cell is not a PKBannerCell.
        return std::dynamic_pointer_cast<PKBannerCell>(banner->mainView()->cellForItem({ 0, item }));
    }

    std::shared_ptr<BannerHostVC> host;
    std::shared_ptr<PKBannerView> banner;
};

}

TEST_F(BannerView, StartsBeforeAnyPictureWithoutItemsDotsOrTimer)
{
    // The defaults before any picture: an interval of 1, alignment 1, and no timer or dots.
    EXPECT_EQ(banner->totalItemsCount(), 0);
    EXPECT_EQ(banner->autoScrollTimeInterval(), 1);
    EXPECT_EQ(banner->pageControlAliment(), 1);
    EXPECT_EQ(banner->timer(), nullptr);
    EXPECT_EQ(banner->pageControl(), nullptr);
}

TEST_F(BannerView, ThreePicturesMakeThreeHundredItemsAndStartInTheMiddleOnDotZero)
{
    showPictures(placeholders(3));

    // Each picture is repeated 100 times, so 3 pictures give 300 items. The carousel starts at
    // item 150, and its dot is 150 % 3 = 0.
    EXPECT_EQ(banner->totalItemsCount(), 300);
    EXPECT_EQ(banner->mainView()->numberOfItems(0), 300);
    EXPECT_EQ(banner->currentItem(), 150);
    EXPECT_EQ(banner->mainView()->contentOffset().x, 150 * kWidth);
    ASSERT_NE(banner->pageControl(), nullptr);
    EXPECT_EQ(banner->pageControl()->numberOfPages(), 3);
    EXPECT_EQ(currentDot(), 0);
    auto cell = cellFor(150);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->imageView()->imageName(), "home_06");
    EXPECT_EQ(cell->frame(), (Rect { 150 * kWidth, 0, kWidth, kHeight }));
}

TEST_F(BannerView, DotsSitTenPointsAboveTheBottomCentredOrAtTheRight)
{
    struct Case {
        int aliment;
        double expectedX;
    };
    Size dots = PageControl::sizeForNumberOfPages(3);
    // Alignment 1 centres the dots, and 5 falls back to centred as well. Alignment 0 puts them 10
    // points from the right edge. In every case their bottom sits at 145 − 10 = 135.
    for (Case c : { Case { 1, (kWidth - dots.width) / 2 }, Case { 5, (kWidth - dots.width) / 2 }, Case { 0, kWidth - dots.width - 10 } }) {
        SCOPED_TRACE(c.aliment);
        banner->setPageControlAliment(c.aliment);
        showPictures(placeholders(3));
        banner->setNeedsLayout();
        banner->layoutIfNeeded();
        auto pageControl = banner->pageControl();
        ASSERT_NE(pageControl, nullptr);
        EXPECT_DOUBLE_EQ(pageControl->x(), c.expectedX);
        EXPECT_DOUBLE_EQ(pageControl->maxY(), kHeight - 10);
    }
}

TEST_F(BannerView, TurnsOnePageEveryIntervalAndTheDotFollows)
{
    // The dot follows item % 3: 151 shows 1, 152 shows 2, and 153 wraps to 0.
    showPictures(placeholders(3), 1.5);

    advance(1.4);
    EXPECT_EQ(banner->currentItem(), 150);
    advance(0.1);
    EXPECT_EQ(banner->currentItem(), 151);
    EXPECT_EQ(currentDot(), 1);
    advance(1.5);
    EXPECT_EQ(banner->currentItem(), 152);
    EXPECT_EQ(currentDot(), 2);
    advance(1.5);
    EXPECT_EQ(banner->currentItem(), 153);
    EXPECT_EQ(currentDot(), 0);
}

TEST_F(BannerView, ANewIntervalRestartsTheTimer)
{
    showPictures(placeholders(3), 1.5);
    advance(1.0);
    // The new interval of 3 is set at 1.0 s and restarts the clock. The first turn comes at 4.0 s
    // rather than at the old 1.5 s.
    banner->setAutoScrollTimeInterval(3);

    advance(2.9);
    EXPECT_EQ(banner->currentItem(), 150);
    advance(0.1);
    EXPECT_EQ(banner->currentItem(), 151);
}

TEST_F(BannerView, TheTurnFromTheLastItemJumpsBackToTheMiddle)
{
    showPictures(placeholders(3), 1.5);
    // Item 299 is picture 299 % 3 = 2. The next turn lands on 150, which is picture 0 just as item
    // 300 would be, so the sequence continues without a visible jump.
    standOn(299);
    EXPECT_EQ(currentDot(), 2);

    advance(1.5);

    EXPECT_EQ(banner->currentItem(), 150);
    EXPECT_EQ(currentDot(), 0);
    // Waiting never reaches an end.
    advance(1.5 * 400);
    EXPECT_GE(banner->currentItem(), 150);
    EXPECT_LT(banner->currentItem(), 300);
}

TEST_F(BannerView, ADragStopsTheTurnWhichResumesOneIntervalAfterTheFingerLifts)
{
    showPictures(placeholders(3), 1.5);
    std::vector<bool> timerDuringDrag;
    // Records whether a timer existed at the moment each drag began. The drag below must find
    // none.
    banner->mainView()->addDragObserver([this, &timerDuringDrag](ScrollView&, DragEvent event) {
        if (event == DragEvent::WillBeginDragging)
            timerDuringDrag.push_back(banner->timer() != nullptr);
    });

    advance(1.0);
    // A finger moving left by one width advances the carousel from 150 to 151.
    ASSERT_TRUE(banner->mainView()->userDrag({ -kWidth, 0 }));
    EXPECT_EQ(timerDuringDrag, std::vector<bool> { false });
    EXPECT_EQ(banner->currentItem(), 151);
    EXPECT_EQ(currentDot(), 1);

    // The old timer would have turned at 1.5 s.
    advance(1.4);
    EXPECT_EQ(banner->currentItem(), 151);
    advance(0.1);
    EXPECT_EQ(banner->currentItem(), 152);
}

TEST_F(BannerView, ATapReportsThePicturesIndex)
{
    showPictures(placeholders(3));
    struct Case {
        int item;
        int picture;
    };
    // Every item maps to picture item % 3. For example, 299 gives 2, 100 gives 1 and 0 gives 0.
    for (Case c : { Case { 150, 0 }, Case { 151, 1 }, Case { 152, 2 }, Case { 299, 2 }, Case { 0, 0 }, Case { 100, 1 }, Case { 298, 1 } }) {
        SCOPED_TRACE(c.item);
        host->tapped.clear();
        EXPECT_TRUE(banner->mainView()->userSelectItem({ 0, c.item }));
        EXPECT_EQ(host->tapped, std::vector<int> { c.picture });
    }
}

TEST_F(BannerView, ATapOnTheShownPageReachesTheDelegate)
{
    showPictures(placeholders(2));
    // With 2 pictures one turn reaches item 151, which is picture 151 % 2 = 1. That is the index
    // the tap must report.
    advance(1.5);

    tapImage("home_06");

    EXPECT_EQ(host->tapped, std::vector<int> { 1 });
}

TEST_F(BannerView, PicturesLoadOverThePlaceholderAndAFailedOneKeepsIt)
{
    // Only the first address is served, as a 64-pixel-wide PNG. The second is missing, and the
    // third is not an address at all.
    server.serveFile("/pics/first.png", Image::solid(64, 29, Color::rgb(200, 10, 10))->pngData(), "image/png");
    showPictures({ server.urlFor("/pics/first.png"), server.urlFor("/pics/missing.png"), "not an address" });
    settle();

    auto first = cellFor(150);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->imageView()->image(), nullptr);
    EXPECT_NE(first->imageView()->imageName(), "home_06");
    EXPECT_EQ(first->imageView()->image()->pixelWidth(), 64);

    for (int item : { 151, 152 }) {
        SCOPED_TRACE(item);
        standOn(item);
        settle();
        auto cell = cellFor(item);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->imageView()->imageName(), "home_06");
    }
}

TEST_F(BannerView, TitlesShowInAStripOverTheBottomAfterThreeBlanks)
{
    banner->setTitlesGroup({ "春节放假通知", "", "" });
    showPictures(placeholders(3));

    auto titled = cellFor(150);
    ASSERT_NE(titled, nullptr);
    titled->layoutIfNeeded();
    EXPECT_FALSE(titled->titleLabel()->isHidden());
    // Titles are prefixed with three spaces. The strip is 30 points tall and sits at the bottom: y
    // = 145 − 30 = 115.
    EXPECT_EQ(titled->titleLabel()->text(), "   春节放假通知");
    EXPECT_EQ(titled->titleLabel()->frame(), (Rect { 0, kHeight - 30, kWidth, 30 }));

    // Pages without a title, and a page reused from a titled one, show no strip.
    for (int item : { 151, 152, 153 }) {
        SCOPED_TRACE(item);
        standOn(item);
        auto cell = cellFor(item);
        ASSERT_NE(cell, nullptr);
        // Item 153 is picture 153 % 3 = 0, which has the only title, so only its strip shows.
        EXPECT_EQ(cell->titleLabel()->isHidden(), item != 153);
    }
}

TEST_F(BannerView, TitlesShorterThanThePicturesLeaveTheRestWithoutAStrip)
{
    banner->setTitlesGroup({ "only one" });
    showPictures(placeholders(3));
    standOn(151);

    auto cell = cellFor(151);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->titleLabel()->isHidden());
    // A picture beyond the end of the titles list gets an empty title.
    EXPECT_EQ(cell->title(), "");
}

TEST_F(BannerView, AnEmptyListLeavesNoItemsNoDotsAndNoTimer)
{
    showPictures(placeholders(3));
    // Clearing the pictures must remove exactly the one timer that three pictures started.
    std::size_t timersBefore = RunLoop::main().liveTimers();

    showPictures({});

    EXPECT_EQ(banner->totalItemsCount(), 0);
    EXPECT_EQ(banner->mainView()->numberOfItems(0), 0);
    EXPECT_TRUE(banner->mainView()->visibleCells().empty());
    EXPECT_EQ(banner->pageControl(), nullptr);
    EXPECT_EQ(banner->timer(), nullptr);
    EXPECT_EQ(RunLoop::main().liveTimers(), timersBefore - 1);
    advance(10);
    // Calling the turn directly with no items must not move anything or report a tap.
    banner->automaticScroll();
    // The end of a drag starts no timer either.
    banner->mainView()->userDrag({ -kWidth, 0 });
    EXPECT_EQ(banner->timer(), nullptr);
    EXPECT_TRUE(host->tapped.empty());
}

TEST_F(BannerView, AShorterListStartsAgainInsideItsItems)
{
    showPictures(placeholders(3));
    standOn(299);

    // One picture gives 100 items, and the carousel restarts at 50 rather than staying at the old
    // 299. Every dot is then 0.
    showPictures(placeholders(1));

    EXPECT_EQ(banner->totalItemsCount(), 100);
    EXPECT_EQ(banner->currentItem(), 50);
    advance(1.5);
    EXPECT_EQ(banner->currentItem(), 51);
    EXPECT_EQ(currentDot(), 0);
}

TEST_F(BannerView, ACarouselWhoseOwnerLetGoNeverFiresAgain)
{
    std::size_t timersBefore = RunLoop::main().liveTimers();
    int turns = 0;
    {
        // This carousel belongs to no screen. When the block ends, this local pointer is its only
        // holder, and the live timer count must drop back.
        auto loose = std::make_shared<PKBannerView>(Rect { 0, 0, kWidth, kHeight });
        loose->setImagesGroup(placeholders(3));
        loose->setAutoScrollTimeInterval(1.5);
        // Counts scroll events, so any turn after the carousel is released would show up here.
        loose->mainView()->addScrollObserver([&turns](ScrollView&) { ++turns; });
        EXPECT_EQ(RunLoop::main().liveTimers(), timersBefore + 1);
        advance(1.5);
        EXPECT_GT(turns, 0);
    }
    turns = 0;

    EXPECT_EQ(RunLoop::main().liveTimers(), timersBefore);
    advance(10);
    EXPECT_EQ(turns, 0);
}

TEST_F(BannerView, TheCarouselOfAPoppedScreenStopsWithIt)
{
    // Kept weak so that, once the block ends, only the navigation stack holds the pushed screen
    // and its carousel.
    std::weak_ptr<PKBannerView> pushedBanner;
    std::size_t timersBefore = RunLoop::main().liveTimers();
    {
        auto pushed = std::make_shared<BannerHostVC>(Image::named("login_09"));
        host->navigationController()->pushViewController(pushed, false);
        pushed->banner->setImagesGroup(placeholders(3));
        pushed->banner->setAutoScrollTimeInterval(1.5);
        pushedBanner = pushed->banner;
    }
    EXPECT_EQ(RunLoop::main().liveTimers(), timersBefore + 1);

    back();
    advance(1);

    // One second after the pop, the carousel is gone and its timer is no longer live.
    EXPECT_TRUE(pushedBanner.expired());
    EXPECT_EQ(RunLoop::main().liveTimers(), timersBefore);
    advance(10);
}

TEST(BannerViewFactory, MakesACarouselWithItsPictures)
{
    auto banner = PKBannerView::bannerViewWithFrame({ 0, 0, kWidth, kHeight }, placeholders(2));
    EXPECT_EQ(banner->imagesGroup(), placeholders(2));
    // Two pictures give 200 items, and the item size follows the frame.
    EXPECT_EQ(banner->totalItemsCount(), 200);
    EXPECT_EQ(banner->flowLayout()->itemSize(), (Size { kWidth, kHeight }));
    // Changing the frame resizes the items to match.
    banner->setFrame({ 0, 0, 375, 170 });
    EXPECT_EQ(banner->flowLayout()->itemSize(), (Size { 375, 170 }));
}

using BannerPage = AppTester;

// The banner page: the home screen pushes it with the banner's address and
// name.
TEST_F(BannerPage, LoadsItsAddressUnderTheBannersName)
{
    show(std::make_shared<BannerHostVC>());
    auto page = std::make_shared<JTCycleDetailVC>(Image::named("login_09"));
    page->setUrl("http://example.com/banner/1.html");
    page->setTitle("春季保养");
    topScreen()->navigationController()->pushViewController(page, false);

    EXPECT_TRUE(topScreenIs<JTCycleDetailVC>());
    EXPECT_EQ(title(), "春季保养");
    ASSERT_NE(page->webView(), nullptr);
    // The page loads exactly one address, the one it was given. Its web view sits directly in its
    // view.
    EXPECT_EQ(page->webView()->loadedURLs(), std::vector<std::string> { "http://example.com/banner/1.html" });
    EXPECT_EQ(page->webView()->superview(), page->view());

    back();
    EXPECT_EQ(topScreen()->typeName(), "BannerHostVC");
}
