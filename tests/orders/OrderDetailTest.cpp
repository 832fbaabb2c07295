// The three order detail screens: their rows, the status that decides paying
// and cancelling, cancelling, the photos and the ID card rows.

#include "support/app/AppTester.h"

#include "base/KLAccountTool.h"
#include "base/PKTheme.h"
#include "base/SJAvatarBrowser.h"
#include "payment/JTOrderStatus.h"
#include "payment/JTTempLicenseDetailVC.h"
#include "payment/JTTrafficOrderDetailVC.h"
#include "payment/JTValidateCarDetailVC.h"
#include "payment/KMGoToPayVC.h"
#include "services/JTTrafficListVC.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// Builds a temporary plate order from a base record: number L100, category 1, speed 1, fee 15 and
// status 1, the status that reads 未付款 below. Each case names only what it changes from these. A
// string in `fields` replaces the base value, and a key the base lacks is added.
std::shared_ptr<JTTempLicenseModel> tempLicense(Json fields)
{
    Json order = {
        { "TempLicenseOrderNo", "L100" }, { "TempLicenseCategoryID", "1" }, { "TempLicenseSpeed", "1" },
        { "TempLicenseFee", "15" }, { "TempLicenseStatus", "1" },
    };
    // A null in `fields` leaves the key out.
    for (auto& [key, v] : fields.items()) {
        if (v.is_null())
            order.erase(key);
        else
            order[key] = v;
    }
    // The finished JSON becomes the typed model through recordFromJson, as the screens receive it.
    return recordFromJson<JTTempLicenseModel>(order);
}

}

// Each test starts with a fresh app and a saved account whose UserID is 42. That is the value the
// CancelOrder and GetIDCard forms below are checked against.
class OrderDetail : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // The shared image loader is reset here and again in TearDown, so no loader state carries
        // from one test into the next.
        ImageLoader::shared().reset();
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "UserName", "13800000000" } }));
    }
    void TearDown() override
    {
        AppTester::TearDown();
        ImageLoader::shared().reset();
    }

    // Builds a detail screen of type Detail, hands it the model and pushes it above a blank root.
    // It then settles so the table is laid out before any row is read. Calling it again replaces
    // navigation_ with a new stack.
    template <class Detail, class Model>
    std::shared_ptr<Detail> open(std::shared_ptr<Model> model)
    {
        auto detail = std::make_shared<Detail>(Image::named("login_09"));
        detail->setModel(std::move(model));
        // The blank root makes a pop visible: after a pop, topScreenIs on the detail type turns
        // false.
        navigation_ = show(std::make_shared<PKViewController>());
        navigation_->pushViewController(detail, false);
        settle();
        return detail;
    }

    // The value label of a row.
    static std::string value(const std::shared_ptr<JTOrderDetailVC>& detail, int section, int row)
    {
        auto cell = detail->tableView()->cellForRow(IndexPath::forRow(row, section));
        if (!cell)
            return "<no cell>";
        auto label = std::dynamic_pointer_cast<Label>(cell->contentView()->viewWithTag(100));
        return label ? label->text() : "<no label>";
    }

    std::shared_ptr<NavigationController> navigation_;
};

TEST_F(OrderDetail, TemporaryPlateRowsShowTheOrder)
{
    struct Case {
        Json fields;
        const char* fee;
        const char* category;
        const char* speed;
    };
    // Absent category and speed show the same text as "2". A fee that is not a number shows ￥0.00.
    // Fees are shown with two decimals, so 15 gives ￥15.00 and 15.5 gives ￥15.50.
    const Case cases[] = {
        { Json::object(), "￥15.00", "上海临时牌照", "普通处理" },
        { { { "TempLicenseCategoryID", "2" }, { "TempLicenseSpeed", "2" }, { "TempLicenseFee", "15.5" } }, "￥15.50", "外地临时牌照", "加急处理" },
        { { { "TempLicenseCategoryID", nullptr }, { "TempLicenseSpeed", nullptr }, { "TempLicenseFee", "abc" } }, "￥0.00", "外地临时牌照", "加急处理" },
        // An amount written with words after it reads as its number.
        { { { "TempLicenseFee", "15元" } }, "￥15.00", "上海临时牌照", "普通处理" },
        { { { "TempLicenseFee", "15.5 yuan" } }, "￥15.50", "上海临时牌照", "普通处理" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields.dump());
        auto detail = open<JTTempLicenseDetailVC>(tempLicense(c.fields));
        EXPECT_EQ(title(), "临时牌照订单详情");
        // arrLeft holds two entries in every case, whatever the fields.
        EXPECT_EQ(detail->arrLeft().size(), 2u);
        EXPECT_EQ(value(detail, 0, 0), c.fee);
        EXPECT_EQ(value(detail, 0, 1), "L100");
        EXPECT_EQ(value(detail, 0, 2), c.category);
        EXPECT_EQ(value(detail, 0, 3), c.speed);
        // Rows 4 to 8, five rows in all, show 查看 in every case.
        for (int row = 4; row < 9; ++row)
            EXPECT_EQ(value(detail, 0, row), "查看");
        EXPECT_EQ(value(detail, 1, 0), "未付款");
        EXPECT_TRUE(isShown("处理状态"));
    }
}

// The status text is chosen from the value, but paying and cancelling need the exact string "1".
// "01" therefore reads 未付款 yet offers neither. Empty and unreadable values read 已取消.
TEST_F(OrderDetail, OnlyTheExactStatusOneOffersPayingAndCancelling)
{
    struct Case {
        const char* status;
        const char* text;
        bool offered;
    };
    const Case cases[] = {
        { "1", "未付款", true },
        { "2", "已付款", false },
        { "3", "处理中", false },
        { "4", "申诉失败", false },
        { "5", "已完成", false },
        { "", "已取消", false },
        { "x", "已取消", false },
        { "01", "未付款", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        auto detail = open<JTTempLicenseDetailVC>(tempLicense({ { "TempLicenseStatus", c.status } }));
        EXPECT_EQ(value(detail, 1, 0), c.text);
        EXPECT_EQ(detail->payButton()->isEnabled(), c.offered);
        EXPECT_EQ(detail->btnRight()->isHidden(), !c.offered);
        // When nothing is offered the pay button stays visible but disabled and turns grey (0.4,
        // 0.4, 0.4); otherwise it takes the theme colour.
        EXPECT_EQ(detail->payButton()->backgroundColor(), (c.offered ? kThemeColor : Color { 0.4, 0.4, 0.4, 1 }));
    }
}

// The fee "15.5元" is read as 15.50. The payment screen gets category "2", the code for temporary
// plate orders, and not the order's own TempLicenseCategoryID of "1".
TEST_F(OrderDetail, PayingHandsTheOrderToThePaymentScreen)
{
    open<JTTempLicenseDetailVC>(tempLicense({ { "TempLicenseFee", "15.5元" } }));
    // The button title has a space inside it, and tap matches the exact text.
    tap("支 付");
    settle();
    auto pay = topScreenAs<KMGoToPayVC>();
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->allPrice().format(), "15.50");
    EXPECT_EQ(pay->orderNo(), "L100");
    EXPECT_EQ(pay->CategoryID(), std::optional<std::string>("2"));
}

// A fee that is unreadable, zero or negative never reaches the payment screen. Each case instead
// shows kUnpayableText and stays on the detail screen.
TEST_F(OrderDetail, AnAmountThatCannotBePaidOpensNoPaymentScreen)
{
    for (const char* fee : { "abc", "0", "-15.5" }) {
        SCOPED_TRACE(fee);
        open<JTTempLicenseDetailVC>(tempLicense({ { "TempLicenseFee", fee } }));
        // The HUD is cleared first so the check sees only what this tap produced.
        HUD::reset();
        tap("支 付");
        settle();
        EXPECT_EQ(hud().text, KMGoToPayVC::kUnpayableText);
        EXPECT_TRUE(topScreenIs<JTTempLicenseDetailVC>());
    }
}

// Code 1 shows the server's text as success and pops back. Code 0 shows the server's text as an
// error. HTTP 500 shows the fixed 取消订单失败. Every form carries the user, the order number and
// category "2".
TEST_F(OrderDetail, CancellingPopsOnSuccessAndStaysOtherwise)
{
    struct Case {
        Reply reply;
        const char* message;
        HUDKind kind;
        bool pops;
    };
    const Case cases[] = {
        { Reply::envelope(1, "取消成功"), "取消成功", HUDKind::Success, true },
        { Reply::envelope(0, "订单已付款"), "订单已付款", HUDKind::Error, false },
        { Reply::withStatus(500), "取消订单失败", HUDKind::Error, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The reply is registered before each fresh screen opens, so this iteration's cancel gets
        // this case's reply.
        server.reply("CancelOrder.ashx", c.reply);
        auto detail = open<JTTempLicenseDetailVC>(tempLicense(Json::object()));
        tap("取消");
        settle();
        EXPECT_EQ(server.last("CancelOrder.ashx")->form,
            (std::map<std::string, std::string> { { "UserID", "42" }, { "OrderNo", "L100" }, { "CategoryID", "2" } }));
        EXPECT_EQ(hud().text, c.message);
        EXPECT_EQ(hud().kind, c.kind);
        EXPECT_EQ(topScreenIs<JTTempLicenseDetailVC>(), !c.pops);
    }
}

// An empty invoice value opens the browser on the nopicture_01 placeholder without any request.
TEST_F(OrderDetail, APhotoThatCannotBeHadShowsThePlaceholder)
{
    open<JTTempLicenseDetailVC>(tempLicense({ { "TempLicenseInvoice", "" } }));
    tap("购车发票扫描件");
    settle();
    auto shown = SJAvatarBrowser::currentview();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->imageName(), "nopicture_01");
    // The empty request list also shows that opening the screen itself sends nothing.
    EXPECT_TRUE(server.requests().empty());
}

// The ID card rows fetch the card on each tap through GetIDCard, sending only the UserID; they do
// not read it from the order.
TEST_F(OrderDetail, IDCardRowsShowTheCardOnFileNow)
{
    // A 40×30 PNG served locally, so the size check can prove the downloaded image is the one
    // shown.
    server.serveFile("/pictures/front.jpg", Image::solid(40, 30, Color::black())->pngData(), "image/png");
    server.reply("GetIDCard.ashx", Reply::envelope(1, Json::array({ { { "IDCardFront", server.urlFor("/pictures/front.jpg") }, { "IDCardBack", "" } } })));
    open<JTTempLicenseDetailVC>(tempLicense(Json::object()));
    tap("身份证正面");
    settle();
    EXPECT_EQ(server.last("GetIDCard.ashx")->form, (std::map<std::string, std::string> { { "UserID", "42" } }));
    ASSERT_TRUE(SJAvatarBrowser::currentview());
    EXPECT_NE(SJAvatarBrowser::currentview()->imageName(), "nopicture_01");
    EXPECT_EQ(SJAvatarBrowser::currentview()->image()->size(), (Size { 40, 30 }));
}

// The reply is set after opening but before the tap, which works because the card is requested
// only when the row is tapped.
TEST_F(OrderDetail, IDCardRowsWithoutACard)
{
    auto detail = open<JTTempLicenseDetailVC>(tempLicense(Json::object()));
    // No card on file: the placeholder.
    server.reply("GetIDCard.ashx", Reply::envelope(1, Json::array()));
    ASSERT_TRUE(tap("身份证反面"));
    settle();
    ASSERT_TRUE(SJAvatarBrowser::currentview());
    EXPECT_EQ(SJAvatarBrowser::currentview()->imageName(), "nopicture_01");
    EXPECT_FALSE(hud().visible);
}

// A code-0 reply shows no browser and no HUD. A transport failure also shows no browser, but shows
// 请检查网络.
TEST_F(OrderDetail, IDCardRowFailures)
{
    auto detail = open<JTTempLicenseDetailVC>(tempLicense(Json::object()));
    server.reply("GetIDCard.ashx", Reply::envelope(0, "none"));
    ASSERT_TRUE(tap("身份证正面"));
    settle();
    // A null scrollView here means the browser was never put on screen.
    EXPECT_FALSE(SJAvatarBrowser::scrollView());
    EXPECT_FALSE(hud().visible);
    server.reply("GetIDCard.ashx", Reply::withStatus(500));
    ASSERT_TRUE(tap("身份证正面"));
    settle();
    EXPECT_FALSE(SJAvatarBrowser::scrollView());
    EXPECT_EQ(hud().text, "请检查网络");
}

// Money rows are formatted as ￥ with two decimals. Speed "2" reads 加急处理. Status "2" reads 已付款, so
// paying is disabled and cancel hidden.
TEST_F(OrderDetail, ViolationOrderRowsAndItsViolations)
{
    auto model = recordFromJson<JTTrafficOrderListModel>(Json {
        { "TrafficTicketOrderNo", "T1" }, { "TrafficTicketCarNo", "沪A1" }, { "TrafficTicketOrderSpeed", "2" },
        { "TrafficTicketOrderFee", "200" }, { "TrafficTicketOrderExtra", "15" }, { "TrafficTicketOrderTotal", "215" },
        { "TrafficTicketOrderStatus", "2" } });
    auto detail = open<JTTrafficOrderDetailVC>(model);
    EXPECT_EQ(title(), "违章订单详情");
    const char* expected[] = { "T1", "沪A1", "加急处理", "￥200.00", "￥15.00", "￥215.00", "查看" };
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(value(detail, 0, row), expected[row]) << row;
    EXPECT_EQ(value(detail, 1, 0), "已付款");
    EXPECT_FALSE(detail->payButton()->isEnabled());
    EXPECT_TRUE(detail->btnRight()->isHidden());
    // No tickets in the reply: an empty violations list.
    tap("违章情况");
    settle();
    // The row pushes a JTTrafficListVC built from the order's ticket list, which this model leaves
    // out.
    auto list = topScreenAs<JTTrafficListVC>();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->TrafficTicketList().empty());
}

TEST_F(OrderDetail, InspectionOrderRows)
{
    auto model = recordFromJson<JTValidateCarModel>(Json {
        { "ValidateCarOrderNo", "V5" }, { "ValidateFee", "300" }, { "ValidateCarAddtime", "2016-02-11 09:00" },
        { "ValidateCarSpeed", "1" }, { "ValidateCarStatus", "1" } });
    auto detail = open<JTValidateCarDetailVC>(model);
    EXPECT_EQ(title(), "代验车订单详情");
    // No validity from the server: the row is there, empty, rather than
    // passing the submission time off as one.
    EXPECT_TRUE(isShown("行驶证有限期"));
    // Row 0 shows the fee as ￥300.00, while row 6 shows the raw "300".
    const char* expected[] = { "￥300.00", "V5", "2016-02-11 09:00", "", "查看", "查看", "300", "普通处理" };
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(value(detail, 0, row), expected[row]) << row;
    // Clears the app so the second open starts from scratch; the same model object is reused with
    // a validity added.
    startOver();

    model->ValidateCarDLicenseValidity = "2018-05-31";
    detail = open<JTValidateCarDetailVC>(model);
    EXPECT_EQ(value(detail, 0, 3), "2018-05-31");
    EXPECT_EQ(value(detail, 0, 2), "2016-02-11 09:00");
    EXPECT_EQ(value(detail, 0, 4), "查看");
    EXPECT_TRUE(detail->payButton()->isEnabled());
    tap("支 付");
    settle();
    auto pay = topScreenAs<KMGoToPayVC>();
    ASSERT_TRUE(pay);
    // Inspection orders pay under category "3", next to "2" for temporary plates.
    EXPECT_EQ(pay->CategoryID(), std::optional<std::string>("3"));
    EXPECT_EQ(pay->allPrice().format(), "300.00");
}
