// Where screens are drawn under the translucent bar: what shows right below
// the bar is the screen's own first view (the order kinds, a notice's title
// after a 5-point band), not an empty band, and a long notice drawn after a
// scroll to its end shows its last line above the screen's bottom edge.

#include "support/app/AppTester.h"
#include "support/draw/Probes.h"

#include "app/JTAdvertiseModel.h"
#include "app/KMAdvertiseDetailVC.h"
#include "base/KLAccountTool.h"
#include "base/PKTheme.h"
#include "payment/JTMyOrderVC.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace drawtest;
using Reply = FakeServer::Reply;

namespace {

constexpr double kLayoutBarBottom = NavigationBar::kContentTop;

class LayoutDrawn : public AppTester {
protected:
    std::unique_ptr<Canvas> draw() { return Renderer::capture(*window()); }
};

TEST_F(LayoutDrawn, OrderKindsAreDrawnRightBelowTheBarWithNoBandAbove)
{
    KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "UserName", "13800000000" } }));
    server.reply("GetTrafficOrderList.ashx", Reply::envelope(1, Json::array()));
    auto orders = std::make_shared<JTMyOrderVC>(Image::named("login_09"));
    orders->setTitle("我的订单");
    showPushed(orders);
    settle();
    auto picture = draw();

    // Two points below the bar: the selected kind in the theme colour at the
    // left, the others on their near white, nowhere the grey of the screen.
    double y = kLayoutBarBottom + 2;
    EXPECT_TRUE(near(at(*picture, { 10, y }), kThemeColor, 4 / 255.0)) << at(*picture, { 10, y });
    EXPECT_TRUE(near(at(*picture, { 200, y }), Color::rgb(251, 251, 251), 4 / 255.0)) << at(*picture, { 200, y });
    // Below the segments the list begins: the screen's grey shows through it.
    double below = orders->segmentState()->frameInWindow().maxY() + 5;
    EXPECT_EQ(orders->segmentState()->frameInWindow().maxY(), kLayoutBarBottom + 45);
    EXPECT_FALSE(near(at(*picture, { 200, below }), Color::rgb(251, 251, 251), 4 / 255.0)) << at(*picture, { 200, below });
}

TEST_F(LayoutDrawn, ALongNoticeShowsItsTitleBelowTheBarAndItsLastLineAtTheBottomOnceScrolled)
{
    std::string content;
    for (int i = 1; i <= 60; ++i)
        content += "第" + std::to_string(i) + "段：道路施工期间请绕行。\n";
    content += "全文完";
    auto notice = recordFromJson<JTAdvertiseModel>(
        Json { { "NoticeTitle", "道路施工公告" }, { "NoticeAddtime", "2026-12-01 09:00" }, { "NoticeContent", content } });
    auto screen = std::make_shared<KMAdvertiseDetailVC>(Image::named("login_09"));
    screen->setAdvertise(notice);
    showPushed(screen);
    settle();

    auto picture = draw();
    // The screen's background in the 5 points between the bar and the title,
    // then the title's white band.
    EXPECT_TRUE(near(at(*picture, { 300, kLayoutBarBottom + 2 }), Color::rgb(235, 235, 235))) << at(*picture, { 300, kLayoutBarBottom + 2 });
    EXPECT_TRUE(near(at(*picture, { 300, kLayoutBarBottom + 7 }), Color::white())) << at(*picture, { 300, kLayoutBarBottom + 7 });
    auto isInk = [](Color c) { return c.alpha > 0.5 && luminance(c) < 0.6; };
    Rect bottomBand { 0, 568 - 60, 320, 60 };
    ASSERT_TRUE(boxOf(*picture, bottomBand, isInk)) << "the text runs on to the bottom edge";

    auto text = screen->contentTextView();
    text->setContentOffset(text->maximumContentOffset());
    picture = draw();
    // The last line stands in the bottom band; below it only white.
    auto ink = boxOf(*picture, bottomBand, isInk);
    ASSERT_TRUE(ink) << "the last line shows";
    EXPECT_LE(ink->maxY(), 568);
    EXPECT_TRUE(near(at(*picture, { 300, 566 }), Color::white())) << at(*picture, { 300, 566 });
}

}
