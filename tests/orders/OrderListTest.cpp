// "我的订单" as a user meets it: the four kinds under the segmented control,
// paging, the row buttons that pay or cancel, late replies of a kind no
// longer shown, and the detail screens a row opens.

#include "support/app/AppTester.h"

#include "base/KLAccountTool.h"
#include "payment/JTMyOrderVC.h"
#include "payment/JTTempLicenseDetailVC.h"
#include "payment/JTTrafficOrderDetailVC.h"
#include "payment/JTValidateCarDetailVC.h"
#include "payment/KMGoToPayVC.h"
#include "services/JTMyAppealDetailsVC.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// Builds one violation order for a list reply: car 沪A+no and order T+no. The add time takes the
// first character of `no` as the day, so "1" gives 2016-02-01 10:00. The ticket list is empty.
Json trafficOrder(const std::string& no, const std::string& status, const std::string& total = "215")
{
    return {
        { "TrafficTicketOrderID", "9" }, { "TrafficTicketCarNo", "沪A" + no }, { "TrafficTicketOrderNo", "T" + no },
        { "TrafficTicketOrderSpeed", "2" }, { "TrafficTicketOrderFee", "200" }, { "TrafficTicketOrderExtra", "15" },
        { "TrafficTicketOrderTotal", total }, { "TrafficTicketOrderStatus", status },
        { "TrafficTicketOrderAddtime", "2016-02-0" + no.substr(0, 1) + " 10:00" },
        { "TrafficTicketList", Json::array() },
    };
}

// `category` is Json so a null leaves TempLicenseCategoryID out entirely, which the naming test
// needs.
Json tempOrder(const std::string& no, const Json& category, const std::string& status)
{
    Json order = {
        { "TempLicenseOrderNo", "L" + no }, { "TempLicenseSpeed", "1" }, { "TempLicenseFee", "15.5" },
        { "TempLicenseStatus", status }, { "TempLicenseAddtime", "2016-02-10 08:00" },
    };
    if (!category.is_null())
        order["TempLicenseCategoryID"] = category;
    return order;
}

Json validateOrder(const std::string& no, const std::string& status)
{
    return {
        { "ValidateCarOrderNo", "V" + no }, { "ValidateCarNo", "沪B" + no }, { "ValidateFee", "300" },
        { "ValidateCarSpeed", "1" }, { "ValidateCarStatus", status }, { "ValidateCarAddtime", "2016-02-11 09:00" },
    };
}

// The appeal number is A+id, and the car is 沪C+id, the text a row is tapped by.
Json appeal(const std::string& id, const std::string& status)
{
    return {
        { "AppealID", id }, { "AppealOrderNo", "A" + id }, { "AppealFee", "50" }, { "AppealCarNo", "沪C" + id },
        { "AppealStatus", status }, { "AppealAddtime", "2016-02-12 11:00" },
    };
}

}

// Every test begins with a saved user 42 and a violation list of two rows. Order 1 has status 1
// and is unpaid; order 2 has status 5 and is done. This is what open() lands on unless a test
// replaces the reply first.
class OrderList : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "UserName", "13800000000" } }));
        server.reply("GetTrafficOrderList.ashx", Reply::envelope(1, Json::array({ trafficOrder("1", "1"), trafficOrder("2", "5") })));
    }

    // As the user centre opens it.
    std::shared_ptr<JTMyOrderVC> open()
    {
        // The title is set here, since the first test expects 我的订单 and the screen is given it by
        // its opener.
        auto orders = std::make_shared<JTMyOrderVC>(Image::named("login_09"));
        orders->setTitle("我的订单");
        navigation_ = show(std::make_shared<PKViewController>());
        navigation_->pushViewController(orders, false);
        settle();
        return orders;
    }

    // The row's cell once the list shows the row.
    std::shared_ptr<JTMyOrderCell> cell(const std::shared_ptr<JTMyOrderVC>& orders, int row)
    {
        // Scrolls the row into view first so cellForRow has a cell for rows below the fold. A cell
        // that is not a JTMyOrderCell comes back null.
        orders->tableView()->scrollToRow(IndexPath::forRow(row, 0), TableViewScrollPosition::None, false);
        return std::dynamic_pointer_cast<JTMyOrderCell>(orders->tableView()->cellForRow(IndexPath::forRow(row, 0)));
    }

    std::shared_ptr<NavigationController> navigation_;
};

TEST_F(OrderList, FirstShowsViolationOrdersOfPageOne)
{
    auto orders = open();
    EXPECT_EQ(title(), "我的订单");
    EXPECT_EQ(orders->segmentState()->selectedSegmentIndex(), 0);
    // Opening sends exactly one list request, for page 1 of the first segment.
    ASSERT_EQ(server.count("GetTrafficOrderList.ashx"), 1u);
    EXPECT_EQ(server.last("GetTrafficOrderList.ashx")->form, (std::map<std::string, std::string> { { "UserID", "42" }, { "PageNum", "1" } }));
    EXPECT_TRUE(isShown("沪A1")) << screenText();
    EXPECT_TRUE(isShown("沪A2"));
    EXPECT_TRUE(isShown("去付款"));
    EXPECT_TRUE(isShown("已完成"));
    // The table starts below the segmented control: its top edge is 64 plus kSegmentHeight.
    EXPECT_EQ(orders->tableView()->frame().y(), 64 + JTMyOrderVC::kSegmentHeight);
    auto first = cell(orders, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->reuseIdentifier(), JTMyOrderCell::kReuseIdentifier);
    EXPECT_EQ(first->labTime()->text(), "2016-02-01 10:00");
    // Only the unpaid row shows a cancel button.
    EXPECT_FALSE(first->btnCancel()->isHidden());
    EXPECT_TRUE(cell(orders, 1)->btnCancel()->isHidden());
}

// Unlike the detail screen, the list reads status as an integer, so "01" counts as 1 and is
// payable. Empty, "abc", missing and unknown values such as 9 all read 已取消.
TEST_F(OrderList, StatusButtonFollowsTheStatusReadAsAnInteger)
{
    struct Case {
        Json status;
        const char* title;
        const char* image;
        bool payable;
    };
    const Case cases[] = {
        { "1", "去付款", "order_04", true },
        { "2", "已付款", "order_02", false },
        { "3", "处理中", "order_02", false },
        { "4", "已失败", "order_05", false },
        { "5", "已完成", "order_06", false },
        { "9", "已取消", "order_05", false },
        { "", "已取消", "order_05", false },
        { "abc", "已取消", "order_05", false },
        { "01", "去付款", "order_04", true },
        { nullptr, "已取消", "order_05", false },
    };
    Json list = Json::array();
    for (const auto& c : cases) {
        // Each entry starts with an empty status and then takes the case's value, or loses the key
        // when the case's value is null.
        auto order = validateOrder("1", "");
        if (c.status.is_null())
            order.erase("ValidateCarStatus");
        else
            order["ValidateCarStatus"] = c.status;
        list.push_back(order);
    }
    server.reply("GetValidateCarList.ashx", Reply::envelope(1, list));
    auto orders = open();
    tap("代验车");
    settle();
    // One reply carries all ten cases, so row i matches case i.
    ASSERT_EQ(orders->dataArray().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].status.dump());
        auto row = cell(orders, static_cast<int>(i));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->btnStatus()->currentTitle(), cases[i].title);
        EXPECT_EQ(row->btnStatus()->backgroundImageForState(ControlState::Normal)->name(), cases[i].image);
        EXPECT_EQ(row->btnStatus()->isEnabled(), cases[i].payable);
        EXPECT_EQ(row->btnCancel()->isHidden(), !cases[i].payable);
    }
}

// Category "1" is named 上海临时牌照申请. Both "2" and a missing category give 外地临时牌照申请.
TEST_F(OrderList, TemporaryPlateOrdersAreNamedByCategory)
{
    server.reply("GetTempLicenseList.ashx",
        Reply::envelope(1, Json::array({ tempOrder("1", "1", "1"), tempOrder("2", "2", "1"), tempOrder("3", nullptr, "1") })));
    auto orders = open();
    tap("临时牌照");
    settle();
    EXPECT_EQ(cell(orders, 0)->labName()->text(), "上海临时牌照申请");
    EXPECT_EQ(cell(orders, 1)->labName()->text(), "外地临时牌照申请");
    EXPECT_EQ(cell(orders, 2)->labName()->text(), "外地临时牌照申请");
}

// Each pull-up raises PageNum before asking. Trace: page 1; the pull asks 2, code 0 steps back to
// 1. The next pull asks 2 again; an empty page keeps 2. The next pull asks 3, and its one row
// makes 3 rows.
TEST_F(OrderList, NextPageStepsBackOnlyWhenItFails)
{
    auto orders = open();
    // Code 0: the page number comes back; the next pull asks the same page.
    server.reply("GetTrafficOrderList.ashx", Reply::envelope(0, "no"));
    pullUp();
    settle();
    EXPECT_EQ(server.last("GetTrafficOrderList.ashx")->field("PageNum"), "2");
    EXPECT_EQ(orders->Param().PageNum, 1);
    EXPECT_EQ(orders->dataArray().size(), 2u);
    // An empty page keeps the raised number.
    server.reply("GetTrafficOrderList.ashx", Reply::envelope(1, Json::array()));
    pullUp();
    settle();
    EXPECT_EQ(server.last("GetTrafficOrderList.ashx")->field("PageNum"), "2");
    EXPECT_EQ(orders->Param().PageNum, 2);
    server.reply("GetTrafficOrderList.ashx", Reply::envelope(1, Json::array({ trafficOrder("3", "2") })));
    pullUp();
    settle();
    EXPECT_EQ(server.last("GetTrafficOrderList.ashx")->field("PageNum"), "3");
    EXPECT_EQ(orders->dataArray().size(), 3u);
    EXPECT_TRUE(isShown("沪A3"));
    // A pull-down starts over at page 1 and replaces the rows.
    pullDown();
    settle();
    EXPECT_EQ(server.last("GetTrafficOrderList.ashx")->field("PageNum"), "1");
    // The pull-down gets the single-order reply still registered, so only one row remains.
    EXPECT_EQ(orders->dataArray().size(), 1u);
}

// On HTTP 500 each kind shows its own first-page message and, except appeals, its own next-page
// message. A failed pull-up leaves PageNum at 1.
TEST_F(OrderList, TransportFailuresShowEachKindsMessage)
{
    struct Case {
        const char* segment;
        const char* handler;
        const char* firstPage;
        const char* nextPage; // none for appeals
    };
    const Case cases[] = {
        { "违章", "GetTrafficOrderList.ashx", "获取违章订单失败", "违章订单加载失败" },
        { "临时牌照", "GetTempLicenseList.ashx", "临时牌照订单获取失败", "临时牌照订单加载失败" },
        { "代验车", "GetValidateCarList.ashx", "代验车订单获取失败", "代验车订单加载失败" },
        { "违停解答", "GetAppealList.ashx", "违停解答订单获取失败", nullptr },
    };
    // All four fail before opening, so the first 违章 load fails too; that is why 违章 needs no tap.
    for (const auto& c : cases)
        server.reply(c.handler, Reply::withStatus(500));
    auto orders = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segment);
        if (std::string(c.segment) != "违章")
            tap(c.segment);
        settle();
        EXPECT_EQ(hud().text, c.firstPage);
        EXPECT_EQ(orders->Param().PageNum, 1);
        // Dismissing first lets the next check see only what the pull-up shows, or for appeals
        // that it shows nothing.
        HUD::dismiss();
        pullUp();
        settle();
        EXPECT_EQ(orders->Param().PageNum, 1);
        if (c.nextPage)
            EXPECT_EQ(hud().text, c.nextPage);
        else
            EXPECT_FALSE(hud().visible);
    }
}

// A violation reply arriving after the switch to 代验车 must not land in the inspection list.
TEST_F(OrderList, ALateReplyOfAnotherKindIsDropped)
{
    server.reply("GetValidateCarList.ashx", Reply::envelope(1, Json::array({ validateOrder("7", "1") })));
    // Built by hand, not with open(), because open() settles and would deliver the violation reply
    // before the switch.
    auto orders = std::make_shared<JTMyOrderVC>(Image::named("login_09"));
    server.reply("GetTrafficOrderList.ashx", Reply::envelope(1, Json::array({ trafficOrder("1", "1") })));
    navigation_ = show(std::make_shared<PKViewController>());
    navigation_->pushViewController(orders, false);
    // Waiting only until the request has been sent keeps its reply pending while the segment
    // changes.
    ASSERT_TRUE(server.waitForRequests("GetTrafficOrderList.ashx", 1));
    tap("代验车");
    // Switching clears the rows at once, before any reply arrives.
    EXPECT_TRUE(orders->dataArray().empty());
    settle();
    EXPECT_EQ(orders->kind(), JTMyOrderVC::ValidateCarKind);
    EXPECT_EQ(orders->dataArray().size(), 1u);
    EXPECT_TRUE(isShown("沪B7"));
    EXPECT_FALSE(isShown("沪A1"));
    EXPECT_EQ(orders->Param().PageNum, 1);
}

// A successful cancel shows the server's text and reloads page 1. Here that is the second list
// request, and it now reports order 1 with status "0", shown as 已取消.
TEST_F(OrderList, CancellingAnUnpaidOrderReloadsTheFirstPage)
{
    server.reply("CancelOrder.ashx", Reply::envelope(1, "订单已取消"));
    auto orders = open();
    // The reply is swapped after opening, so only the reload sees the changed status.
    server.reply("GetTrafficOrderList.ashx", Reply::envelope(1, Json::array({ trafficOrder("1", "0"), trafficOrder("2", "5") })));
    tap("取消");
    settle();
    ASSERT_EQ(server.count("CancelOrder.ashx"), 1u);
    EXPECT_EQ(server.last("CancelOrder.ashx")->form,
        (std::map<std::string, std::string> { { "UserID", "42" }, { "OrderNo", "T1" }, { "CategoryID", "1" } }));
    EXPECT_EQ(hud().text, "订单已取消");
    EXPECT_EQ(hud().kind, HUDKind::Success);
    EXPECT_EQ(server.count("GetTrafficOrderList.ashx"), 2u);
    EXPECT_EQ(cell(orders, 0)->btnStatus()->currentTitle(), "已取消");
    EXPECT_FALSE(isShown("去付款"));
}

// Temporary plate orders cancel through CancelOrder with category "2". Appeals cancel through
// CancelAppeal, sending just UserID and AppealID. On failure each shows the server's text, or a
// fixed text per kind on HTTP 500.
TEST_F(OrderList, CancelFailuresShowTheServersTextOrAFixedOne)
{
    struct Case {
        const char* segment;
        const char* handler;
        Reply reply;
        const char* message;
    };
    server.reply("GetAppealList.ashx", Reply::envelope(1, Json::array({ appeal("8", "6") })));
    server.reply("GetTempLicenseList.ashx", Reply::envelope(1, Json::array({ tempOrder("1", "1", "1") })));
    const Case cases[] = {
        { "临时牌照", "CancelOrder.ashx", Reply::envelope(0, "订单已付款"), "订单已付款" },
        { "临时牌照", "CancelOrder.ashx", Reply::withStatus(500), "取消订单失败" },
        { "违停解答", "CancelAppeal.ashx", Reply::envelope(0, "不能取消"), "不能取消" },
        { "违停解答", "CancelAppeal.ashx", Reply::withStatus(500), "取消申诉失败" },
    };
    auto orders = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        server.reply(c.handler, c.reply);
        tap(c.segment);
        settle();
        // Counted after the segment's list has loaded, so the cancel should add exactly one
        // request.
        auto lists = server.requests().size();
        tap("取消");
        settle();
        EXPECT_EQ(hud().text, c.message);
        EXPECT_EQ(hud().kind, HUDKind::Error);
        // No reload after a failed cancel.
        EXPECT_EQ(server.requests().size(), lists + 1);
    }
    auto sent = server.last("CancelAppeal.ashx");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->form, (std::map<std::string, std::string> { { "UserID", "42" }, { "AppealID", "8" } }));
    EXPECT_EQ(server.last("CancelOrder.ashx")->field("CategoryID"), "2");
    EXPECT_EQ(server.last("CancelOrder.ashx")->field("OrderNo"), "L1");
}

// Each kind pays its own amount and category: violation total 215 (not the fee of 200) under 1,
// plate 15.5 under 2, inspection 300 under 3, appeal 50 under 4. Appeal status "6" is payable.
TEST_F(OrderList, TheStatusButtonPaysUnpaidOrdersAndPayableAppeals)
{
    struct Case {
        const char* segment;
        const char* price;
        const char* orderNo;
        const char* category;
    };
    server.reply("GetTempLicenseList.ashx", Reply::envelope(1, Json::array({ tempOrder("1", "1", "1") })));
    server.reply("GetValidateCarList.ashx", Reply::envelope(1, Json::array({ validateOrder("5", "1") })));
    server.reply("GetAppealList.ashx", Reply::envelope(1, Json::array({ appeal("8", "6"), appeal("9", "1") })));
    const Case cases[] = {
        { "违章", "215", "T1", "1" },
        { "临时牌照", "15.5", "L1", "2" },
        { "代验车", "300", "V5", "3" },
        { "违停解答", "50", "A8", "4" },
    };
    auto orders = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segment);
        if (std::string(c.segment) != "违章")
            tap(c.segment);
        settle();
        tap("去付款");
        settle();
        auto pay = topScreenAs<KMGoToPayVC>();
        ASSERT_TRUE(pay);
        EXPECT_EQ(pay->allPrice(), Money::parse(c.price));
        EXPECT_EQ(pay->orderNo(), c.orderNo);
        EXPECT_EQ(pay->CategoryID(), std::optional<std::string>(c.category));
        // Pops back to the list before the next segment is tapped.
        navigation_->popViewController(false);
        settle();
    }
    // A paid order's button and an appeal awaiting review send nothing.
    EXPECT_FALSE(cell(orders, 1)->btnStatus()->isEnabled());
    EXPECT_EQ(cell(orders, 1)->btnStatus()->currentTitle(), "待审核");
    EXPECT_TRUE(cell(orders, 1)->btnCancel()->isHidden());
}

// An unreadable inspection fee and a zero appeal fee both stay on the list with an error HUD of
// kUnpayableText.
TEST_F(OrderList, AnAmountThatCannotBePaidOpensNoPaymentScreen)
{
    auto unpayable = validateOrder("5", "1");
    unpayable["ValidateFee"] = "abc";
    auto free = appeal("8", "6");
    free["AppealFee"] = "0";
    server.reply("GetValidateCarList.ashx", Reply::envelope(1, Json::array({ unpayable })));
    server.reply("GetAppealList.ashx", Reply::envelope(1, Json::array({ free })));
    open();
    for (const char* segment : { "代验车", "违停解答" }) {
        SCOPED_TRACE(segment);
        tap(segment);
        settle();
        HUD::reset();
        tap("去付款");
        settle();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, KMGoToPayVC::kUnpayableText);
        EXPECT_TRUE(topScreenIs<JTMyOrderVC>());
    }
}

// Tapping a row pushes that kind's detail screen with the row's model. Coming back sends a second
// list request.
TEST_F(OrderList, ARowOpensItsDetailAndComingBackReloads)
{
    server.reply("GetAppealList.ashx", Reply::envelope(1, Json::array({ appeal("8", "2") })));
    auto orders = open();
    tap("沪A1");
    settle();
    auto detail = topScreenAs<JTTrafficOrderDetailVC>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(title(), "违章订单详情");
    EXPECT_EQ(detail->model()->TrafficTicketOrderNo, "T1");
    back();
    settle();
    // The second violation request is the reload made on returning from the detail screen.
    EXPECT_EQ(server.count("GetTrafficOrderList.ashx"), 2u);
    tap("违停解答");
    settle();
    tap("沪C8");
    settle();
    auto appealDetail = topScreenAs<JTMyAppealDetailsVC>();
    ASSERT_TRUE(appealDetail);
    // An appeal row opens JTMyAppealDetailsVC titled 申诉详情 rather than one of the order detail
    // screens.
    EXPECT_EQ(appealDetail->title(), "申诉详情");
    EXPECT_EQ(appealDetail->model()->AppealID, "8");
}
