// Scroll views: what a drag does to the offset and in which order everyone
// hears of it, paging, zooming, and content coordinates.

#include "ManualClockFixture.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Empty suite on top of ManualClockFixture; the animated-move test below moves RunLoop::main()
// forward by fixed amounts and depends on that being allowed.
class ScrollViewTest : public ManualClockFixture { };

// Formats a point as "x,y" with default stream formatting, so whole numbers print without
// decimals, e.g. {0, -60} becomes "0,-60", the exact form the expected event strings use.
std::string describe(Point p)
{
    std::ostringstream out;
    out << p.x << "," << p.y;
    return out.str();
}

// Writes down every call, with the offset at the time.
class RecordingDelegate : public ScrollViewDelegate {
public:
    // Each entry is the callback name plus the content offset at the moment of the call, so one
    // vector checks both the order of the calls and the offset each one saw.
    std::vector<std::string> events;
    // Returned as-is from viewForZooming; it stays null unless a test sets it, and with null no
    // pinch zooms (see NothingZoomsWithoutAViewForZooming).
    std::shared_ptr<View> zoomView;
    // Kept out of events so that counting the didZoom entries is not disturbed by the end-of-zoom
    // reports.
    std::vector<double> endZoomScales;

    void didScroll(ScrollView& view) override { events.push_back("didScroll " + describe(view.contentOffset())); }
    void willBeginDragging(ScrollView& view) override { events.push_back("willBeginDragging " + describe(view.contentOffset())); }
    void didEndDragging(ScrollView& view, bool willDecelerate) override
    {
        // The flag becomes "decelerate" or "stop", so a test can tell a release that springs back
        // from one that ends in place.
        events.push_back(std::string("didEndDragging ") + (willDecelerate ? "decelerate " : "stop ") + describe(view.contentOffset()));
    }
    void didEndDecelerating(ScrollView& view) override { events.push_back("didEndDecelerating " + describe(view.contentOffset())); }
    void didEndScrollingAnimation(ScrollView&) override { events.push_back("didEndScrollingAnimation"); }
    std::shared_ptr<View> viewForZooming(ScrollView&) override { return zoomView; }
    // std::to_string prints six decimals (2.0 gives "2.000000"), which is why the zoom test
    // matches entries by their "didZoom" prefix only.
    void didZoom(ScrollView& view) override { events.push_back("didZoom " + std::to_string(view.zoomScale())); }
    void didEndZooming(ScrollView&, std::shared_ptr<View>, double scale) override { endZoomScales.push_back(scale); }
};

// The content is as wide as the 320-wide viewport, so only vertical scrolling is possible; with
// height 1000 the largest resting offset is 1000 - 480 = 520.
std::shared_ptr<ScrollView> makeList(double contentHeight)
{
    auto view = std::make_shared<ScrollView>(Rect { 0, 0, 320, 480 });
    view->setContentSize({ 320, contentHeight });
    return view;
}

// Nothing advances the clock here, so the whole sequence, spring-back included, has to finish
// inside the single userDrag call.
TEST_F(ScrollViewTest, PullDownPastTopReportsInOrderAndSpringsBack)
{
    auto view = makeList(1000);
    auto delegate = std::make_shared<RecordingDelegate>();
    view->setDelegate(delegate);

    // userDrag returns whether the drag was taken at all; DisabledScrollingIgnoresDrags covers the
    // false case.
    ASSERT_TRUE(view->userDrag({ 0, 60 }));

    // The finger moves down 60, so the offset goes from 0 to -60, above the top. The release is
    // reported as decelerating because the offset lies outside the content, and the view then
    // springs back to 0. willBeginDragging comes before any move and still sees 0,0.
    std::vector<std::string> expected {
        "willBeginDragging 0,0",
        "didScroll 0,-60",
        "didEndDragging decelerate 0,-60",
        "didScroll 0,0",
        "didEndDecelerating 0,0",
    };
    EXPECT_EQ(delegate->events, expected);
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, DragOutcomes)
{
    struct Case {
        const char* name;
        double contentHeight;
        double startY;
        double fingerY; // positive: the finger moves down
        bool bounces;
        bool alwaysBounce;
        double peakY; // offset when the finger lifts
        double finalY;
        bool decelerates;
    };
    // Worked examples with the 480-tall viewport: "pull up past the end" goes from 500 to 600,
    // past the 520 limit, and springs back to 520. Without bounce the same drag is clamped to 520
    // while the finger is down. Content 300 tall is shorter than the viewport, so it only moves
    // when alwaysBounceVertical is set, and then it returns to 0.
    const Case cases[] = {
        { "scroll within the content", 1000, 0, -100, true, false, 100, 100, false },
        { "pull up past the end", 1000, 500, -100, true, false, 600, 520, true },
        { "pull down past the top", 1000, 100, 160, true, false, -60, 0, true },
        { "no bounce stops at the top", 1000, 20, 100, false, false, 0, 0, false },
        { "no bounce stops at the end", 1000, 500, -100, false, false, 520, 520, false },
        { "short content does not move", 300, 0, 80, true, false, 0, 0, false },
        { "short content pulls when it always bounces", 300, 0, 80, true, true, -80, 0, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = makeList(c.contentHeight);
        view->setBounces(c.bounces);
        view->setAlwaysBounceVertical(c.alwaysBounce);
        // The start offset is set before the delegate is attached, so the didScroll it causes is
        // not in the recorded events.
        view->setContentOffset({ 0, c.startY });
        auto delegate = std::make_shared<RecordingDelegate>();
        view->setDelegate(delegate);
        // The sentinel stays put if DidEndDragging never fires, and the peak check then fails
        // instead of passing by accident.
        double peak = 1e9;
        // Drag observers get the drag phase. Capturing the offset at DidEndDragging gives the peak
        // reached before any spring-back changes it.
        view->addDragObserver([&](ScrollView& scrolled, DragEvent event) {
            if (event == DragEvent::DidEndDragging)
                peak = scrolled.contentOffset().y;
        });

        ASSERT_TRUE(view->userDrag({ 0, c.fingerY }));

        EXPECT_EQ(peak, c.peakY);
        EXPECT_EQ(view->contentOffset().y, c.finalY);
        // Only a didEndDecelerating entry carrying the final offset counts; an end of deceleration
        // reported anywhere else would not match.
        bool decelerated = std::find(delegate->events.begin(), delegate->events.end(),
                               "didEndDecelerating " + describe({ 0, c.finalY }))
            != delegate->events.end();
        EXPECT_EQ(decelerated, c.decelerates);
    }
}

TEST_F(ScrollViewTest, ObserversHearAfterTheDelegateAndCanHoldTheAreaOpen)
{
    // A refresh control: it watches the offset, and when the finger lifts
    // far enough above the top it widens the inset to keep its area shown.
    auto view = makeList(1000);
    auto delegate = std::make_shared<RecordingDelegate>();
    view->setDelegate(delegate);
    std::vector<std::string> order;
    // Each entry pairs the offset the observer sees with the delegate's newest event at that time.
    // Matching offsets prove the delegate's didScroll ran before the observer for the same move.
    view->addScrollObserver([&](ScrollView& scrolled) {
        order.push_back("observer saw " + describe(scrolled.contentOffset()) + " after " + delegate->events.back());
    });
    // Releasing at -54 or higher above the top widens the top inset to 54. The spring-back then
    // stops at -54 instead of 0, because the inset shifts the lowest resting offset.
    view->addDragObserver([&](ScrollView& scrolled, DragEvent event) {
        if (event == DragEvent::DidEndDragging && scrolled.contentOffset().y <= -54)
            scrolled.setContentInset({ 54, 0, 0, 0 });
    });

    view->userDrag({ 0, 70 });

    // Worked: the drag of 70 releases at -70, which is at or above -54, so the inset becomes 54
    // and the view settles at -54.
    EXPECT_EQ(view->contentOffset().y, -54);
    // Exactly two scroll reports: one at the peak and one where it settles, with no steps in
    // between.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "observer saw 0,-70 after didScroll 0,-70");
    EXPECT_EQ(order[1], "observer saw 0,-54 after didScroll 0,-54");

    // Once the inset is back to zero the next drag settles at the top again.
    view->setContentInset({});
    // The finger moves up 10. With the inset back to zero nothing keeps the area above the top
    // open, so the view springs to 0.
    view->userDrag({ 0, -10 });
    EXPECT_EQ(view->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, RemovedObserverHearsNothing)
{
    auto view = makeList(1000);
    int calls = 0;
    // The returned id is the only handle removeObserver accepts.
    int id = view->addScrollObserver([&](ScrollView&) { ++calls; });
    view->setContentOffset({ 0, 10 });
    view->removeObserver(id);
    view->setContentOffset({ 0, 20 });
    // The first offset change is heard once; after removal the second one reaches nobody.
    EXPECT_EQ(calls, 1);
}

TEST_F(ScrollViewTest, PagingSnapsToTheNearestPageWithinTheContent)
{
    struct Case {
        double startX;
        double fingerX;
        double finalX;
    };
    // Pages are one view width, 320, and the content holds five, so the last page starts at 1280.
    // Worked: starting at 0 with the finger at -200, the offset reaches 200, past the half page of
    // 160, and snaps to 320. Starting at 320 with the finger at +170, the offset reaches 150,
    // short of 160, and snaps back to 0.
    const Case cases[] = {
        { 0, -200, 320 }, // more than half a page: next page
        { 0, -100, 0 }, // less than half: back
        { 320, 170, 0 }, // backwards past half
        { 1280, -200, 1280 }, // past the last page: stays on it
        { 0, 150, 0 }, // before the first page
    };
    for (const auto& c : cases) {
        // startX + fingerX is only a label that differs from case to case; it is not the offset
        // reached.
        SCOPED_TRACE(c.startX + c.fingerX);
        // The content is exactly as tall as the view, so only horizontal paging can move it.
        auto view = std::make_shared<ScrollView>(Rect { 0, 0, 320, 160 });
        view->setContentSize({ 5 * 320, 160 });
        view->setPagingEnabled(true);
        view->setContentOffset({ c.startX, 0 });

        view->userDrag({ c.fingerX, 0 });

        EXPECT_EQ(view->contentOffset(), (Point { c.finalX, 0 }));
    }
}

TEST_F(ScrollViewTest, DisabledScrollingIgnoresDrags)
{
    auto view = makeList(1000);
    auto delegate = std::make_shared<RecordingDelegate>();
    view->setDelegate(delegate);
    view->setScrollEnabled(false);
    // A disabled view rejects the drag before any delegate call, not even willBeginDragging, and
    // the offset stays at 0.
    EXPECT_FALSE(view->userDrag({ 0, -100 }));
    EXPECT_EQ(view->contentOffset().y, 0);
    EXPECT_TRUE(delegate->events.empty());
}

TEST_F(ScrollViewTest, ADelegateThatDropsTheViewMidDragIsSafe)
{
    // The delegate holds the only strong reference to the view and drops it in the first drag
    // callback. The rest of the drag then runs on a view nobody else owns.
    struct Dropper : ScrollViewDelegate {
        std::shared_ptr<ScrollView> held;
        void willBeginDragging(ScrollView&) override { held.reset(); }
    };
    auto dropper = std::make_shared<Dropper>();
    dropper->held = makeList(1000);
    std::weak_ptr<ScrollView> weak = dropper->held;
    dropper->held->setDelegate(dropper);

    // The shared_ptr made by lock() lives until the end of this statement and is the last owner.
    // Once it is gone the view must be destroyed, so the drag may leave no reference behind.
    weak.lock()->userDrag({ 0, 60 });

    EXPECT_TRUE(weak.expired());
}

TEST_F(ScrollViewTest, ZoomIsClampedAndScalesTheZoomedView)
{
    auto view = std::make_shared<ScrollView>(Rect { 0, 0, 320, 568 });
    view->setMinimumZoomScale(0.5);
    view->setMaximumZoomScale(2.0);
    auto picture = std::make_shared<ImageView>(Rect { 0, 184, 320, 200 });
    view->addSubview(picture);
    auto delegate = std::make_shared<RecordingDelegate>();
    delegate->zoomView = picture;
    view->setDelegate(delegate);

    // A pinch of 3 is clamped to the 2.0 maximum. The zoomed view's frame is scaled from 320x200
    // to 640x400 and moved to the origin, and the content size follows the zoomed view.
    ASSERT_TRUE(view->userPinch(3));
    EXPECT_EQ(view->zoomScale(), 2.0);
    EXPECT_EQ(picture->frame(), (Rect { 0, 0, 640, 400 }));
    EXPECT_EQ(view->contentSize(), (Size { 640, 400 }));

    // 0.1 is clamped to the 0.5 minimum, giving 320 * 0.5 by 200 * 0.5 = 160x100.
    ASSERT_TRUE(view->userPinch(0.1));
    EXPECT_EQ(view->zoomScale(), 0.5);
    EXPECT_EQ(picture->size(), (Size { 160, 100 }));

    view->setZoomScale(7);
    EXPECT_EQ(view->zoomScale(), 2.0);
    view->setZoomScale(1);
    EXPECT_EQ(picture->size(), (Size { 320, 200 }));

    // Only the two pinches report an end of zooming; setZoomScale does not.
    EXPECT_EQ(delegate->endZoomScales, (std::vector<double> { 2.0, 0.5 }));
    // Four didZoom reports: two pinches and two setZoomScale calls. Clamping 7 to 2.0 is still
    // reported.
    EXPECT_EQ(std::count_if(delegate->events.begin(), delegate->events.end(),
                  [](const std::string& e) { return e.starts_with("didZoom"); }),
        4);
}

TEST_F(ScrollViewTest, NothingZoomsWithoutAViewForZooming)
{
    auto view = std::make_shared<ScrollView>(Rect { 0, 0, 320, 568 });
    view->setMaximumZoomScale(2.0);
    // Pinching fails while there is no delegate, and also with a delegate whose viewForZooming
    // returns null.
    EXPECT_FALSE(view->userPinch(2));
    auto delegate = std::make_shared<RecordingDelegate>();
    view->setDelegate(delegate);
    EXPECT_FALSE(view->userPinch(2));
    view->setZoomScale(2);
    // setZoomScale without a view to zoom leaves the scale at its default of 1.0.
    EXPECT_EQ(view->zoomScale(), 1.0);
}

TEST_F(ScrollViewTest, SubviewsMoveWithTheContentOffset)
{
    auto root = std::make_shared<View>(Rect { 0, 0, 320, 568 });
    auto view = std::make_shared<ScrollView>(Rect { 0, 64, 320, 504 });
    root->addSubview(view);
    view->setContentSize({ 320, 2000 });
    auto row = std::make_shared<View>(Rect { 0, 100, 320, 44 });
    view->addSubview(row);

    view->setContentOffset({ 0, 40 });

    // Worked: the scroll view starts at window y 64, the row at content y 100, and the offset is
    // 40, so the row's window y is 64 + 100 - 40 = 124.
    EXPECT_EQ(row->convertRectToWindow(row->bounds()), (Rect { 0, 124, 320, 44 }));
    // Window point y 130 lies inside the row's window rect 124 to 168, so hit testing goes through
    // the scroll view's offset and lands on the row.
    EXPECT_EQ(root->hitTest({ 10, 130 }), row);
}

TEST_F(ScrollViewTest, AnimatedMovesEndOnTheClockAndOnlyTheLastReports)
{
    auto view = makeList(2000);
    auto delegate = std::make_shared<RecordingDelegate>();
    view->setDelegate(delegate);

    // The offset reads as the target right away; only the reporting follows the clock.
    view->setContentOffset({ 0, 100 }, true);
    EXPECT_EQ(view->contentOffset().y, 100);
    RunLoop::main().advance(0.2);
    // A second animated move 0.2 s after the first takes its place, and the first never reports
    // its end.
    view->setContentOffset({ 0, 200 }, true);
    RunLoop::main().advance(0.2);
    // 0.2 s into the second move the view has reached 200 but has not yet reported an end.
    EXPECT_EQ(delegate->events.back(), "didScroll 0,200");
    RunLoop::main().advance(0.1);
    // The end arrives between 0.2 and 0.3 s after the second move began.
    EXPECT_EQ(delegate->events.back(), "didEndScrollingAnimation");
    EXPECT_EQ(std::count(delegate->events.begin(), delegate->events.end(), "didEndScrollingAnimation"), 1);

    // A move to where it already is, or one without animation, reports no end.
    view->setContentOffset({ 0, 200 }, true);
    view->setContentOffset({ 0, 300 });
    RunLoop::main().advance(1);
    EXPECT_EQ(std::count(delegate->events.begin(), delegate->events.end(), "didEndScrollingAnimation"), 1);
}

TEST_F(ScrollViewTest, ScrollRectToVisibleMovesTheLeast)
{
    auto view = makeList(2000);
    // The rect lies below the 480-tall view, so the view scrolls just far enough for its bottom,
    // 944, to meet the view's bottom: 944 - 480 = 464.
    view->scrollRectToVisible({ 0, 900, 320, 44 }, false);
    EXPECT_EQ(view->contentOffset().y, 944 - 480);
    // 500 to 544 already lies inside 464 to 944, so nothing moves.
    view->scrollRectToVisible({ 0, 500, 320, 44 }, false);
    EXPECT_EQ(view->contentOffset().y, 944 - 480);
    // A rect above the view is brought in at the top, so the offset becomes its y.
    view->scrollRectToVisible({ 0, 100, 320, 44 }, false);
    EXPECT_EQ(view->contentOffset().y, 100);
    // Showing the rect's bottom at 2034 would pass the content end; the offset is capped at 2000 -
    // 480.
    view->scrollRectToVisible({ 0, 1990, 320, 44 }, false);
    EXPECT_EQ(view->contentOffset().y, 1520); // never past the end
}

}
