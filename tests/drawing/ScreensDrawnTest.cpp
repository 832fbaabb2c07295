// The app's screens as they are drawn: the grey base where a screen shows
// no view, the navigation bar and the fee header where their frames say and
// in their colours, and the discounted total's grey prefix beside its
// theme-coloured amount. A few probes per screen.

#include "support/app/AppTester.h"
#include "support/draw/Probes.h"

#include "base/JTPricesTool.h"
#include "base/KLAccountTool.h"
#include "base/PKTheme.h"
#include "payment/KMGoToPayVC.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "services/JTBuyTemporaryLicenseVC.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace drawtest;
using Reply = FakeServer::Reply;

namespace {

const Color kBase = Color::rgb(230, 230, 230);

class ScreensDrawn : public AppTester {
protected:
    void prepareApp() override
    {
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "UserName", "13800000000" },
            { "UserWalletMoney", "12.5" }, { "LevelInfo", Json::array({ { { "LevelID", "1" }, { "LevelDiscount", "0.9" } } }) } }));
        auto prices = JTPricesTool::sharedInstance();
        prices->PriceTempLicenseSH = "150";
        prices->PriceTempLicenseOther = "200";
        prices->PriceTempLicenseAdd = "50";
    }

    template<typename Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen)
    {
        navigation_ = show(std::make_shared<PKViewController>());
        navigation_->pushViewController(screen, true);
        settle();
        return screen;
    }

    std::unique_ptr<Canvas> draw() { return Renderer::capture(*window()); }

    // The bar is where its frame says, in its colour, and runs up under the
    // status bar.
    void expectBar(const Canvas& picture)
    {
        auto bar = navigation_->navigationBar();
        Rect frame = bar->frameInWindow();
        EXPECT_EQ(frame, (Rect { 0, 20, 320, 44 }));
        for (Point p : { Point { 2, 2 }, Point { 2, frame.minY() + 2 }, Point { frame.maxX() - 2, frame.maxY() - 2 } })
            EXPECT_TRUE(near(at(picture, p), bar->barTintColor())) << p.x << "," << p.y << ": " << at(picture, p);
    }

    std::shared_ptr<NavigationController> navigation_;
};

TEST_F(ScreensDrawn, PaymentScreenShowsTheGreyBaseBelowItsList)
{
    auto pay = std::make_shared<KMGoToPayVC>(Image::named("login_09"));
    pay->setAllPrice(Money::parseOrZero("90"));
    pay->setOrderNo("T20261212001");
    push(pay);
    auto picture = draw();
    expectBar(*picture);

    auto table = pay->tableView();
    Rect list = table->frameInWindow();
    double end = list.minY() + table->contentSize().height - table->contentOffset().y;
    ASSERT_LT(end + 10, list.maxY()) << "the list leaves room below it";
    // Between the last row and the pay button nothing but the screen.
    double probeY = end + 10;
    for (double x : { 5.0, 160.0, 315.0 })
        EXPECT_TRUE(near(at(*picture, { x, probeY }), kBase)) << x << "," << probeY << ": " << at(*picture, { x, probeY });
    // The rows themselves are white.
    EXPECT_TRUE(near(at(*picture, { 315, end - 5 }), Color::white())) << at(*picture, { 315, end - 5 });
}

TEST_F(ScreensDrawn, FeeHeaderIsWhiteAndFortyPointsHighWithAGreyPrefixBeforeAThemeColouredTotal)
{
    server.reply("GetIDCard.ashx", Reply::envelope(1, Json::array()));
    server.reply("GetDefaultAddress.ashx", Reply::envelope(1, Json::array()));
    auto form = push(std::make_shared<JTBuyTemporaryLicenseVC>(Image::named("login_09")));
    auto picture = draw();
    expectBar(*picture);

    auto total = form->labFinalFee();
    auto header = total->superview();
    ASSERT_TRUE(header);
    Rect frame = header->frameInWindow();
    EXPECT_EQ(frame.height(), 40);
    EXPECT_GE(frame.minY(), 64);
    // White at its edges, where no text stands; the base colour or a row
    // below it.
    for (Point p : { Point { 2, frame.minY() + 2 }, Point { 318, frame.maxY() - 2 }, Point { frame.midX(), frame.minY() + 1 } })
        EXPECT_TRUE(near(at(*picture, p), Color::white())) << p.x << "," << p.y << ": " << at(*picture, p);

    Rect label = total->frameInWindow();
    auto isGrey = [](Color c) { return c.alpha > 0.5 && std::abs(c.red - c.blue) < 0.05 && luminance(c) < 0.8; };
    auto isTheme = [](Color c) { return c.alpha > 0.5 && c.blue - c.red > 0.4; };
    auto grey = boxOf(*picture, label, isGrey);
    auto theme = boxOf(*picture, label, isTheme);
    ASSERT_TRUE(grey) << "the prefix " << label;
    ASSERT_TRUE(theme) << "the amount " << label;
    EXPECT_LT(grey->maxX(), theme->minX() + 1) << "prefix " << *grey << " amount " << *theme;
    // Every pixel of the text inside the label's frame.
    auto ink = boxOf(*picture, { label.x() - 20, label.y() - 5, label.width() + 40, label.height() + 10 },
        [&](Color c) { return isGrey(c) || isTheme(c); });
    ASSERT_TRUE(ink);
    EXPECT_TRUE(inside(*ink, label)) << *ink << " in " << label;
}

}
