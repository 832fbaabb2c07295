// The pull-down and pull-up controls on a bare table: what a finger sees
// while pulling, when the action runs, and the last-update line.

#include "support/app/AppFixture.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Fixture giving each test a 320 by 504 table at y 64, counters that the attached controls'
// actions increase, and a shared log of the state texts shown while a finger is down.
class RefreshControlTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // SetUp runs once per test, not per loop case, so the looping test below rebuilds the
        // table itself for each case.
        table = std::make_shared<TableView>(Rect { 0, 64, 320, 504 });
    }

    // Attaches a header that counts its calls and records, while the finger
    // is down, every state text it shows.
    std::shared_ptr<RefreshHeader> attachHeader()
    {
        // The observer holds only a weak pointer, so it never keeps the header alive and logs
        // nothing once the header is gone. Only frames where the view is dragging are logged, so
        // the settle after release adds nothing and seen.back() is the text shown just before the
        // finger lifts.
        auto header = RefreshHeader::attach(table, [this] { ++headerCalls; });
        table->addScrollObserver([this, weak = std::weak_ptr<RefreshHeader>(header)](ScrollView& view) {
            if (auto h = weak.lock(); h && view.isDragging())
                seen.push_back(h->stateLabel()->text());
        });
        return header;
    }
    std::shared_ptr<RefreshFooter> attachFooter()
    {
        // Same as attachHeader but for the footer. Both write to the one seen log, so a test with
        // both attached can't tell from it which control produced a text.
        auto footer = RefreshFooter::attach(table, [this] { ++footerCalls; });
        table->addScrollObserver([this, weak = std::weak_ptr<RefreshFooter>(footer)](ScrollView& view) {
            if (auto f = weak.lock(); f && view.isDragging())
                seen.push_back(f->stateLabel()->text());
        });
        return footer;
    }

    // Held as a shared pointer because attach and the observers take the table by shared pointer.
    std::shared_ptr<TableView> table;
    int headerCalls = 0;
    int footerCalls = 0;
    // Cleared by tests just before a drag whose texts they check, since earlier drags also append
    // to it.
    std::vector<std::string> seen;
};

// The cases bracket the trigger distance: a pull of 53 leaves the header idle, 54 or more starts
// it. A refresh must settle with the header showing and then give back every point it took when
// ended.
TEST_F(RefreshControlTest, HeaderPullFarEnoughRefreshesOnceAndStaysOpenUntilEnded)
{
    struct Case {
        double pull;
        std::string textWhilePulled;
        bool refreshes;
    };
    for (auto c : std::vector<Case> {
             { 30, "下拉可以刷新", false },
             { 53, "下拉可以刷新", false },
             { 54, "松开立即刷新", true },
             { 120, "松开立即刷新", true },
         }) {
        SCOPED_TRACE(c.pull);
        // Each case starts from a new table with no control attached, zeroed counters and an empty
        // log, so a refresh left by the previous case can't leak in.
        table = std::make_shared<TableView>(Rect { 0, 64, 320, 504 });
        headerCalls = 0;
        seen.clear();
        auto header = attachHeader();
        EXPECT_TRUE(header->isHidden()) << "nothing pulls it into sight yet";

        // userDrag reports whether the drag was delivered; without it the checks below would read
        // stale state, so the case stops.
        ASSERT_TRUE(table->userDrag({ 0, c.pull }));
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), c.textWhilePulled);
        EXPECT_EQ(headerCalls, c.refreshes ? 1 : 0);
        EXPECT_EQ(header->isRefreshing(), c.refreshes);
        // A short pull springs back to offset 0 with the header hidden and no call, so there is
        // nothing left to end.
        if (!c.refreshes) {
            EXPECT_EQ(table->contentOffset().y, 0);
            EXPECT_TRUE(header->isHidden());
            continue;
        }
        EXPECT_EQ(header->stateLabel()->text(), "正在帮你刷新...");
        EXPECT_FALSE(header->isHidden());
        // While refreshing, the table rests scrolled up by the header's height, so the whole
        // header shows above the first row.
        EXPECT_EQ(table->contentOffset().y, -RefreshHeader::kHeight) << "settles with the header in sight";

        // Ending must undo both the extra top inset and the offset, returning to Idle with the
        // header hidden again.
        header->endRefreshing();
        EXPECT_EQ(header->state(), RefreshState::Idle);
        EXPECT_TRUE(header->isHidden());
        EXPECT_EQ(table->contentOffset().y, 0);
        EXPECT_EQ(table->contentInset().top, 0);
    }
}

// A start from code behaves like a pull: it calls the action once and opens the header. While
// refreshing, a pull of 100 and a second start are both ignored. Ending twice does no harm, and a
// pull of 60, past the 54 trigger, then refreshes again, taking the count from 1 to 2.
TEST_F(RefreshControlTest, HeaderIgnoresPullsAndStartsWhileRefreshing)
{
    auto header = attachHeader();
    header->beginRefreshing();
    EXPECT_EQ(headerCalls, 1) << "a start from code calls the action too";
    EXPECT_EQ(table->contentOffset().y, -RefreshHeader::kHeight);

    table->userDrag({ 0, 100 });
    header->beginRefreshing();
    EXPECT_EQ(headerCalls, 1);
    EXPECT_TRUE(header->isRefreshing());

    header->endRefreshing();
    header->endRefreshing();
    table->userDrag({ 0, 60 });
    EXPECT_EQ(headerCalls, 2) << "after ending, the next pull refreshes again";
}

// Content of 2000 in a 504-high table gives a list with room to scroll. An upward pull of 60 in
// the middle only moves the offset from 0 to 60. Only at the maximum offset do pulls reach the
// footer: 30 shows its pull text without a call, 60 passes the trigger and calls once.
TEST_F(RefreshControlTest, FooterRefreshesOnlyWhenPulledPastTheEnd)
{
    table->setContentSize({ 320, 2000 });
    auto footer = attachFooter();

    table->userDrag({ 0, -60 });
    EXPECT_EQ(footerCalls, 0) << "pulling up in the middle of a long list only scrolls";
    EXPECT_EQ(table->contentOffset().y, 60);

    // Jumping straight to the bottom makes the next upward pulls go past the end instead of
    // scrolling.
    table->setContentOffset(table->maximumContentOffset());
    seen.clear();
    table->userDrag({ 0, -30 });
    EXPECT_EQ(seen.back(), "上拉可以加载更多数据");
    EXPECT_EQ(footerCalls, 0);

    seen.clear();
    table->userDrag({ 0, -60 });
    EXPECT_EQ(seen.back(), "松开立即加载更多数据");
    EXPECT_EQ(footerCalls, 1);
    EXPECT_TRUE(footer->isRefreshing());
    EXPECT_EQ(footer->stateLabel()->text(), "正在帮你加载数据...");
    EXPECT_FALSE(footer->isHidden());

    // A pull while the footer refreshes must not call again. Ending gives back the bottom inset
    // and leaves the list resting at its last position.
    table->userDrag({ 0, -60 });
    EXPECT_EQ(footerCalls, 1) << "no second call while refreshing";
    footer->endRefreshing();
    EXPECT_TRUE(footer->isHidden());
    EXPECT_EQ(table->contentInset().bottom, 0);
    EXPECT_EQ(table->contentOffset(), table->maximumContentOffset());
}

// Content of 100 in a 504-high table is at both ends at once, so either pull reaches a control.
// Each direction starts only its own control.
TEST_F(RefreshControlTest, ShortListCanBePulledBothWays)
{
    table->setContentSize({ 320, 100 });
    auto header = attachHeader();
    auto footer = attachFooter();
    table->userDrag({ 0, -60 });
    EXPECT_EQ(footerCalls, 1);
    EXPECT_EQ(headerCalls, 0) << "a pull up never starts the header";
    // The footer is ended before pulling down, so the header's pull starts with no control
    // refreshing.
    footer->endRefreshing();
    table->userDrag({ 0, 60 });
    EXPECT_EQ(headerCalls, 1);
    EXPECT_EQ(footerCalls, 1) << "a pull down never starts the footer";
}

// Both controls are removed while refreshing. Removal must detach them, so of() returns null, and
// give back every inset they added, so contentInset is all zero. After that, pulls of 80 either
// way reach neither action.
TEST_F(RefreshControlTest, RemovedControlsNoLongerReactAndGiveBackTheirInset)
{
    auto header = attachHeader();
    auto footer = attachFooter();
    header->beginRefreshing();
    footer->beginRefreshing();
    header->remove();
    footer->remove();
    EXPECT_EQ(RefreshHeader::of(*table), nullptr);
    EXPECT_EQ(RefreshFooter::of(*table), nullptr);
    EXPECT_EQ(table->contentInset(), EdgeInsets {});

    // Reset because the two beginRefreshing calls above already called each action once.
    headerCalls = footerCalls = 0;
    table->userDrag({ 0, 80 });
    table->userDrag({ 0, -80 });
    EXPECT_EQ(headerCalls + footerCalls, 0);
}

// A second attach replaces the first header. of() returns the newest, and the table keeps exactly
// one RefreshHeader subview.
TEST_F(RefreshControlTest, AttachingAgainReplacesTheControl)
{
    auto first = attachHeader();
    auto second = RefreshHeader::attach(table, [] { });
    EXPECT_EQ(RefreshHeader::of(*table), second);
    int headers = 0;
    // Each subview adds 1 when it is a RefreshHeader and 0 otherwise.
    for (auto& subview : table->subviews())
        headers += std::dynamic_pointer_cast<RefreshHeader>(subview) != nullptr;
    EXPECT_EQ(headers, 1);
}

// Each case fixes both the refresh time and "now". The same day gives the short "today" form. An
// earlier day in the same year gives month-day, even when only two seconds separate the two across
// midnight. An earlier year gives the full date, even 40 minutes across the new year. Seconds are
// always dropped.
TEST_F(RefreshControlTest, LastUpdateTextFollowsHowLongAgoTheRefreshWas)
{
    struct Case {
        const char* refreshed;
        const char* now;
        const char* text;
    };
    for (auto c : std::vector<Case> {
             { "2016-03-01 09:05:07", "2016-03-01 23:59:00", "最后更新：今天 09:05" },
             { "2016-02-29 23:59:59", "2016-03-01 00:00:01", "最后更新：02-29 23:59" },
             { "2016-01-01 00:00:00", "2016-12-31 23:00:00", "最后更新：01-01 00:00" },
             { "2015-12-31 23:30:00", "2016-01-01 00:10:00", "最后更新：2015-12-31 23:30" },
         }) {
        SCOPED_TRACE(c.refreshed);
        EXPECT_EQ(RefreshHeader::lastUpdatedText(localTime(c.refreshed), localTime(c.now)), c.text);
    }
}

// The label stays hidden until a refresh ends. Moving the clock between begin and end shows that
// the minute saved is the end's, not the start's.
TEST_F(RefreshControlTest, LastUpdateLineShowsTheEndOfTheLastRefreshAndSurvivesARestart)
{
    auto header = attachHeader();
    EXPECT_TRUE(header->lastUpdatedTimeLabel()->isHidden()) << "no refresh has happened yet";

    setLocalTime("2016-03-01 09:05:07");
    header->beginRefreshing();
    setLocalTime("2016-03-01 09:06:30");
    header->endRefreshing();
    EXPECT_EQ(header->lastUpdatedTimeLabel()->text(), "最后更新：今天 09:06");
    EXPECT_FALSE(header->lastUpdatedTimeLabel()->isHidden());

    // The next day, in a freshly started app.
    runOwnWork();
    setLocalTime("2016-03-02 08:00:00");
    UserDefaults::standard().reload();
    auto table2 = std::make_shared<TableView>(Rect { 0, 64, 320, 504 });
    auto restarted = RefreshHeader::attach(table2, [] { });
    // A pull of 20, below the trigger, is enough for the new header to fill its line from the
    // stored time, now in month-day form because a day has passed.
    table2->userDrag({ 0, 20 });
    EXPECT_EQ(restarted->lastUpdatedTimeLabel()->text(), "最后更新：03-01 09:06");
}

}
