// Page dots, segmented controls, toolbars and web views.

#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/WebView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

TEST(PageControlTest, CurrentPageStaysWithinThePages)
{
    struct Case {
        int pages;
        int requested;
        int current;
    };
    // Requests are clamped into 0 to pages - 1: with 3 pages, 3 gives 2 and -1 gives 0. With no
    // pages the current page is 0.
    const Case cases[] = { { 3, 1, 1 }, { 3, 3, 2 }, { 3, -1, 0 }, { 0, 2, 0 }, { 1, 5, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, page " + std::to_string(c.requested));
        PageControl dots;
        dots.setNumberOfPages(c.pages);
        dots.setCurrentPage(c.requested);
        EXPECT_EQ(dots.currentPage(), c.current);
    }
    PageControl dots;
    dots.setNumberOfPages(5);
    dots.setCurrentPage(4);
    // Shrinking from 5 pages to 2 pulls page 4 in to the new last page, 1.
    dots.setNumberOfPages(2);
    EXPECT_EQ(dots.currentPage(), 1) << "fewer pages pull the current page in";
    // A negative page count is stored as 0.
    dots.setNumberOfPages(-3);
    EXPECT_EQ(dots.numberOfPages(), 0);
}

TEST(PageControlTest, DotsSizeAndSinglePage)
{
    // 3 dots give width 39 and 2 dots give width 23 (from sizeToFit below), so each dot adds 16 at
    // a height of 37.
    EXPECT_EQ(PageControl::sizeForNumberOfPages(3), (Size { 39, 37 }));
    EXPECT_EQ(PageControl::sizeForNumberOfPages(0).width, 0);
    PageControl dots;
    dots.setNumberOfPages(1);
    // A single page shows its dot until hidesForSinglePage is turned on; with two pages the dots
    // show again either way.
    EXPECT_TRUE(dots.showsDots());
    dots.setHidesForSinglePage(true);
    EXPECT_FALSE(dots.showsDots());
    dots.setNumberOfPages(2);
    EXPECT_TRUE(dots.showsDots());
    dots.sizeToFit();
    EXPECT_EQ(dots.size(), (Size { 23, 37 }));
}

TEST(PageControlTest, UserPageChangeSendsValueChangedOnlyWhenItMoves)
{
    auto dots = std::make_shared<PageControl>();
    dots->setNumberOfPages(3);
    int changes = 0;
    // setCurrentPage from code never fires this target; only user changes count.
    dots->addTarget(ControlEvent::ValueChanged, [&] { ++changes; });
    dots->setCurrentPage(1);
    EXPECT_TRUE(dots->userSelectPage(2));
    EXPECT_FALSE(dots->userSelectPage(2));
    // 9 is clamped to 2, the page already shown, so nothing changes and false is returned.
    EXPECT_FALSE(dots->userSelectPage(9)) << "clamped to the page it is on";
    EXPECT_EQ(changes, 1);
}

TEST(SegmentedControlTest, OnlyTheUsersChoiceOfAnotherSegmentSendsValueChanged)
{
    auto control = std::make_shared<SegmentedControl>(std::vector<std::string> { "违章", "临时牌照", "代验车", "违停解答" });
    std::vector<int> seen;
    std::weak_ptr<SegmentedControl> weak = control;
    // Capturing a weak_ptr keeps the control from owning itself through its own target. The target
    // reads the selected index at the moment it fires.
    control->addTarget(ControlEvent::ValueChanged, [weak, &seen] { seen.push_back(weak.lock()->selectedSegmentIndex()); });

    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    control->setSelectedSegmentIndex(0);
    EXPECT_TRUE(seen.empty()) << "code sends nothing";

    // userSelectSegment returns true for any enabled, existing segment, even the one already
    // selected. ValueChanged fires only when the selection actually changes, so the second pick of
    // 2 adds nothing to seen.
    EXPECT_TRUE(control->userSelectSegment(2));
    EXPECT_TRUE(control->userSelectSegment(2));
    // Selecting by title picks the segment with that text, index 3. A title that no segment has is
    // rejected.
    EXPECT_TRUE(control->userSelectSegment("违停解答"));
    EXPECT_FALSE(control->userSelectSegment("不存在"));
    EXPECT_FALSE(control->userSelectSegment(4));
    // Disabling one segment rejects picks of that segment; disabling the whole control rejects
    // every pick.
    control->setEnabled(false, 1);
    EXPECT_FALSE(control->userSelectSegment(1));
    control->setEnabled(false);
    EXPECT_FALSE(control->userSelectSegment(0));
    EXPECT_EQ(seen, (std::vector<int> { 2, 3 }));

    control->setSelectedSegmentIndex(9);
    EXPECT_EQ(control->selectedSegmentIndex(), 3) << "an index that does not exist is ignored";
}

TEST(SegmentedControlTest, MomentaryControlsKeepNoSelection)
{
    auto control = std::make_shared<SegmentedControl>(std::vector<std::string> { "a", "b" });
    control->setMomentary(true);
    int changes = 0;
    control->addTarget(ControlEvent::ValueChanged, [&] { ++changes; });
    // A momentary control fires on every pick, the same segment twice included, and keeps no
    // selection afterwards.
    control->userSelectSegment(1);
    control->userSelectSegment(1);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
}

TEST(SegmentedControlTest, SegmentsAndAttributes)
{
    SegmentedControl control({ "a", "b", "c" });
    control.setSelectedSegmentIndex(1);
    // Inserting at 0 shifts every index up by one, so the selected "b" moves from 1 to 2.
    control.insertSegment("z", 0);
    EXPECT_EQ(control.selectedSegmentIndex(), 2) << "the selection follows its segment";
    // Removing the selected segment clears the selection instead of moving it to a neighbour.
    control.removeSegment(2);
    EXPECT_EQ(control.selectedSegmentIndex(), SegmentedControl::kNoSegment);
    // An index past the end appends the segment.
    control.insertSegment("end", 99);
    EXPECT_EQ(control.segmentTitles(), (std::vector<std::string> { "z", "a", "c", "end" }));
    EXPECT_EQ(control.visibleText(), "z | a | c | end");

    TextAttributes normal { Font::system(14), Color::rgb(180, 2, 97) };
    TextAttributes selected { std::nullopt, Color::white() };
    control.setTitleTextAttributes(normal);
    control.setTitleTextAttributes(selected, ControlState::Selected);
    // The Selected attributes come back exactly as set; their empty font is not filled in from the
    // normal attributes.
    EXPECT_EQ(control.titleTextAttributes(ControlState::Selected), selected);
    // A state with no attributes of its own falls back to the normal ones.
    EXPECT_EQ(control.titleTextAttributes(ControlState::Highlighted), normal);
}

// Each item's action records its title in taps. The flexible space between the two buttons pushes
// them to opposite ends of the 320-wide bar.
class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        toolbar = std::make_shared<Toolbar>(Rect { 0, 0, 320, 50 });
        cancel = std::make_shared<BarButtonItem>("取消", BarButtonItemStyle::Plain, [this] { taps.push_back("取消"); });
        done = std::make_shared<BarButtonItem>("确定", BarButtonItemStyle::Plain, [this] { taps.push_back("确定"); });
        toolbar->setItems({ cancel, BarButtonItem::flexibleSpace(), done });
    }
    std::shared_ptr<Toolbar> toolbar;
    std::shared_ptr<BarButtonItem> cancel;
    std::shared_ptr<BarButtonItem> done;
    std::vector<std::string> taps;
};

TEST_F(ToolbarTest, ItemsShowAsButtonsAtBothEnds)
{
    // Item views are looked up by index in setItems order: 0 and 2 are buttons, and 1, the
    // flexible space, has no view.
    auto left = std::dynamic_pointer_cast<Button>(toolbar->viewForItem(0));
    auto right = std::dynamic_pointer_cast<Button>(toolbar->viewForItem(2));
    ASSERT_TRUE(left && right);
    EXPECT_EQ(toolbar->viewForItem(1), nullptr);
    EXPECT_EQ(left->currentTitle(), "取消");
    EXPECT_EQ(left->superview(), toolbar);
    // Both buttons sit 12 points in from their edge of the bar.
    EXPECT_EQ(left->x(), 12);
    EXPECT_EQ(right->maxX(), 320 - 12);
    EXPECT_EQ(right->width(), 2 * right->titleLabel()->font().size) << "two wide characters";

    // Tapping the button view and tapping the item by index both run the item's action.
    EXPECT_TRUE(right->simulateTap());
    EXPECT_TRUE(toolbar->userTapItem(0));
    EXPECT_FALSE(toolbar->userTapItem(1)) << "a space";
    // Index 3 is past the three items, and a disabled item ignores taps, so taps ends up holding
    // only the two accepted actions in order.
    EXPECT_FALSE(toolbar->userTapItem(3));
    done->setEnabled(false);
    EXPECT_FALSE(toolbar->userTapItem(2));
    EXPECT_EQ(taps, (std::vector<std::string> { "确定", "取消" }));
}

TEST_F(ToolbarTest, AnActionThatRemovesTheSheetIsSafe)
{
    // Only the sheet holds the toolbar, and "取消" drops the sheet: the item,
    // its action and the button must outlive the tap.
    auto holder = std::make_shared<std::shared_ptr<View>>(std::make_shared<View>(Rect { 0, 368, 320, 200 }));
    (*holder)->addSubview(toolbar);
    // The action captures the holder and empties it, which destroys the sheet that owns the
    // toolbar while the tap is still running.
    cancel->action = [holder] { holder->reset(); };
    // A raw pointer, because after the resets below the sheet is the only owner of the toolbar and
    // through it of this button.
    auto* button = static_cast<Button*>(toolbar->viewForItem(0).get());
    std::weak_ptr<Toolbar> weakToolbar = toolbar;
    toolbar.reset();
    cancel.reset();
    done.reset();

    // The tap must finish and report success even though its own action tore down the sheet,
    // toolbar and item.
    EXPECT_TRUE(button->simulateTap());
    EXPECT_TRUE(weakToolbar.expired());
}

class WebViewTest : public ::testing::Test { };

TEST_F(WebViewTest, PhoneNumbersGoToTheSystemAndPagesAreLoaded)
{
    auto web = std::make_shared<WebView>(Rect { 0, 0, 320, 504 });
    // A tel: URL is handed to the application to open and is not loaded by the web view.
    web->loadRequest("tel:4008000000");
    EXPECT_EQ(Application::shared().openedURLs(), (std::vector<std::string> { "tel:4008000000" }));
    EXPECT_TRUE(web->loadedURLs().empty());

    web->loadRequest("http://127.0.0.1:8001/banner/1.html");
    // The empty request is dropped: it is neither loaded nor opened, and the current URL stays the
    // previous page.
    web->loadRequest("");
    EXPECT_EQ(web->loadedURLs(), (std::vector<std::string> { "http://127.0.0.1:8001/banner/1.html" }));
    EXPECT_EQ(web->currentURL(), "http://127.0.0.1:8001/banner/1.html");
    EXPECT_EQ(Application::shared().openedURLs().size(), 1u);
}

TEST_F(WebViewTest, TheDelegateCanRefuseALoad)
{
    struct Guard : WebViewDelegate {
        std::vector<std::string> events;
        // Every request is offered to the delegate first, and only https: URLs are allowed.
        bool shouldStartLoad(WebView&, const std::string& url) override
        {
            events.push_back("should " + url);
            return url.starts_with("https:");
        }
        void didStartLoad(WebView&) override { events.push_back("start"); }
        void didFinishLoad(WebView&) override { events.push_back("finish"); }
    };
    auto guard = std::make_shared<Guard>();
    auto web = std::make_shared<WebView>();
    web->setDelegate(guard);
    // The refused tel: request goes nowhere, not even to the application, so openedURLs stays
    // empty.
    web->loadRequest("tel:110");
    web->loadRequest("https://example.com/");
    EXPECT_TRUE(Application::shared().openedURLs().empty());
    EXPECT_EQ(web->loadedURLs(), (std::vector<std::string> { "https://example.com/" }));
    // didStartLoad and didFinishLoad follow only the load the delegate allowed.
    EXPECT_EQ(guard->events, (std::vector<std::string> { "should tel:110", "should https://example.com/", "start", "finish" }));
}

}
