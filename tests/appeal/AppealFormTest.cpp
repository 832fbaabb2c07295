// The parking-ticket appeal form as a user meets it: the car picked from the
// car list, the time from the day-and-time sheet, the place typed or
// geocoded, the ticket photo, then one upload; the checks that stop it, the
// licence gate, and what a failure leaves in place.

#include "support/app/AppTester.h"

#include "services/JTApplyVC.h"

#include "base/JTPricesTool.h"
#include "base/KLAccountTool.h"
#include "base/PKViewController.h"
#include "platform/device/LocationService.h"
#include "platform/device/MapView.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "vehicles/JTDriveLicenceVC.h"
#include "vehicles/JTMyCarVC.h"

#include <gtest/gtest.h>

#include <optional>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

class Home : public PKViewController {
public:
    std::string typeName() const override { return "Home"; }
};

class AppealForm : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // The phone is not located unless a test says where it is, so the
        // place starts empty for the user to type.
        MapView::setDeviceLocation(std::nullopt);
        JTPricesTool::resetSharedInstance();
        JTPricesTool::sharedInstance()->PriceAppeal = "30";
        signIn("1");
        server.reply("GetCarList.ashx",
            Reply::envelope(1, Json::array({ Json { { "CarID", "101" }, { "CarNo", "沪A12345" }, { "CarEngineNo", "A8B3" } } })));
        server.reply("AddAppeal.ashx", Reply::envelope(1, "ok"));
    }

    void TearDown() override
    {
        JTPricesTool::resetSharedInstance();
        AppTester::TearDown();
    }

    void signIn(std::optional<std::string> haveDriveLicense)
    {
        Json user { { "UserID", "42" }, { "UserName", "13800000000" } };
        if (haveDriveLicense)
            user["HaveDriveLicense"] = *haveDriveLicense;
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(user));
    }

    // As the home screen opens it: back image, pushed over the home screen.
    std::shared_ptr<JTApplyVC> open()
    {
        auto stack = show(std::make_shared<Home>());
        auto form = std::make_shared<JTApplyVC>(Image::named("login_09"));
        stack->pushViewController(form, true);
        settle();
        return form;
    }

    void fillAll()
    {
        tap("车牌号");
        settle();
        tap("沪A12345");
        settle();
        type("请输入地址", "人民广场");
        endEditing();
        tap("违停单照片");
        answerSheet("选择图片");
        pickPhoto();
        settle();
    }
};

TEST_F(AppealForm, OpensWithTitleRowsAndTheCurrentTime)
{
    open();
    EXPECT_EQ(title(), "违停解答");
    for (const char* text : { "解答资料", "车牌号", "时间", "地点", "违停单照片", "上传", "提交解答资料", "2016-03-01 09:05" })
        EXPECT_TRUE(isShown(text)) << text;
    EXPECT_FALSE(hud().visible);
}

TEST_F(AppealForm, SubmitsEverythingWithThePhotoAndReturnsHome)
{
    auto form = open();
    fillAll();
    EXPECT_EQ(form->textCarNo()->text(), "沪A12345");
    EXPECT_TRUE(isShown("已上传"));

    tap("提交解答资料");
    EXPECT_EQ(hud().text, "保存中...");
    EXPECT_EQ(hud().kind, HUDKind::Progress);
    settle();

    EXPECT_EQ(hud().kind, HUDKind::Success);
    EXPECT_EQ(hud().text, "提交解答资料成功,可到我的订单中查看审核结果");
    EXPECT_EQ(HUD::duration(), 3);
    EXPECT_EQ(stack(), std::vector<std::string> { "Home" });

    auto sent = server.requestsFor("AddAppeal.ashx");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("UserID"), "42");
    EXPECT_EQ(sent[0].field("Fee"), "30");
    EXPECT_EQ(sent[0].field("CarNo"), "沪A12345");
    EXPECT_EQ(sent[0].field("Time"), "2016-03-01 09:05");
    EXPECT_EQ(sent[0].field("Address"), "人民广场");
    const std::string code = sent[0].field("ImageCode");
    EXPECT_EQ(code.size(), 17u);
    EXPECT_EQ(code.substr(0, 14), "20160301090507");
    auto files = sent[0].fileParts();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "img");
    EXPECT_EQ(files[0].contentType, "image/jpeg");
}

// The checks run in a fixed order and stop at the first failure; nothing is
// sent. The price check comes before the inputs.
TEST_F(AppealForm, ChecksStopAtTheFirstFailureAndSendNothing)
{
    struct Case {
        const char* name;
        bool price;
        bool car;
        bool place;
        bool photo;
        const char* message;
    };
    const Case cases[] = {
        { "no price, nothing filled", false, false, false, false, "未获取到价格,请检测网络连接状况" },
        { "no car", true, false, true, true, "请选择车牌号" },
        { "no place", true, true, false, true, "请选择地址" },
        { "no photo", true, true, true, false, "请上传违停单照片" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JTPricesTool::sharedInstance()->PriceAppeal = c.price ? Text("30") : Text();
        auto form = open();
        // Set, not typed: both fields take no keyboard (their choosers fill them).
        if (c.car)
            form->textCarNo()->setText("沪A12345");
        if (c.place)
            form->textAddress()->setText("人民广场");
        if (c.photo) {
            tap("违停单照片");
            answerSheet("选择图片");
            pickPhoto();
            settle();
        }
        tap("提交解答资料");
        settle();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, c.message);
        EXPECT_TRUE(topScreenIs<JTApplyVC>());
        EXPECT_TRUE(server.requestsFor("AddAppeal.ashx").empty());
        advance(2);
    }
}

TEST_F(AppealForm, RefusalAndTransportFailureKeepEveryInput)
{
    struct Case {
        const char* name;
        Reply reply;
        const char* message;
    };
    const Case cases[] = {
        { "refused", Reply::envelope(0, "车牌号有误"), "车牌号有误" },
        { "transport failure", Reply::withStatus(500), "提交申诉资料失败" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply("AddAppeal.ashx", c.reply);
        auto form = open();
        fillAll();
        tap("提交解答资料");
        settle();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, c.message);
        EXPECT_TRUE(topScreenIs<JTApplyVC>());
        EXPECT_EQ(form->textCarNo()->text(), "沪A12345");
        EXPECT_EQ(form->textAddress()->text(), "人民广场");
        EXPECT_NE(form->pic(), nullptr);
        advance(2);
    }
}

TEST_F(AppealForm, LicenceGateStopsOnlyAtZero)
{
    struct Case {
        const char* name;
        std::optional<std::string> value;
        bool blocked;
    };
    const Case cases[] = {
        { "zero", "0", true },
        { "missing", std::nullopt, false },
        { "one", "1", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signIn(c.value);
        server.clear();
        open();
        if (c.blocked) {
            EXPECT_EQ(hud().text, "您还没有添加驾驶证资料，无法使用违停解答功能");
        } else {
            EXPECT_FALSE(hud().visible);
        }
        advance(2);
        tap("提交解答资料");
        if (c.blocked) {
            // Shown by the licence screen once its loading has ended, where
            // its indicator no longer covers it.
            settle();
            EXPECT_TRUE(topScreenIs<JTDriveLicenceVC>());
            EXPECT_EQ(title(), "驾驶证");
            EXPECT_EQ(hud().kind, HUDKind::Error);
            EXPECT_EQ(hud().text, "您还没有添加驾驶证资料，请添加驾驶证资料");
        } else {
            // The next check speaks: the gate let the submission through.
            EXPECT_EQ(hud().text, "请选择车牌号");
        }
        settle();
        advance(2);
    }
}

TEST_F(AppealForm, ConfirmingTheSheetUntouchedWritesTheCurrentTime)
{
    auto form = open();
    advance(3600);
    tap("时间");
    ASSERT_NE(form->datePickView(), nullptr);
    tap("确定");
    EXPECT_EQ(form->textTime()->text(), "2016-03-01 10:05");
}

// A ticket lies in the past: the time sheet offers the moments up to now,
// and a day before today can be chosen.
TEST_F(AppealForm, TheTicketTimeIsChosenFromTheMomentsUpToNow)
{
    auto form = open();
    ASSERT_TRUE(tap("时间"));
    auto wheels = form->datePickView()->datePicker();
    EXPECT_EQ(wheels->titleForRow(1, 0), "昨天");
    EXPECT_EQ(wheels->titlesForComponent(1).back(), "09时");
    EXPECT_EQ(wheels->titlesForComponent(2).back(), "05分");
    ASSERT_TRUE(pick(0, 1));
    ASSERT_TRUE(pick(1, 22));
    ASSERT_TRUE(pick(2, 40));
    ASSERT_TRUE(tap("确定"));
    EXPECT_EQ(form->textTime()->text(), "2016-02-29 22:40");
}

// The form locates the phone when it opens and names the place; the
// location service stops once the geocoding request went out.
TEST_F(AppealForm, TheCurrentLocationFillsThePlace)
{
    MapView::setDeviceLocation(MapView::kDefaultDeviceLocation);
    ReverseGeoCodeSearcher::setGeocoder([](MapCoordinate) {
        return ReverseGeoCodeResult { "上海市黄浦区人民大道200号", "上海市", "上海市" };
    });
    auto form = open();
    EXPECT_EQ(form->textAddress()->text(), "上海市黄浦区人民大道200号");
    EXPECT_FALSE(form->isLocating());
    EXPECT_TRUE(log->contains("反geo检索发送成功"));

    // The location button asks again and names the new place.
    ReverseGeoCodeSearcher::setGeocoder([](MapCoordinate) {
        return ReverseGeoCodeResult { "上海市徐汇区漕溪北路88号", "上海市", "上海市" };
    });
    ASSERT_TRUE(tapImage("location_02"));
    settle();
    EXPECT_EQ(form->textAddress()->text(), "上海市徐汇区漕溪北路88号");
}

// What the user typed stays: an answer that arrives after the typing, and
// one that finds nothing, leave the place alone.
TEST_F(AppealForm, ATypedPlaceIsNeverOverwrittenByALateAnswer)
{
    MapView::setDeviceLocation(MapView::kDefaultDeviceLocation);
    ReverseGeoCodeSearcher::setGeocoder([](MapCoordinate) {
        return ReverseGeoCodeResult { "上海市黄浦区人民大道200号", "上海市", "上海市" };
    });
    auto form = open();
    ASSERT_EQ(form->textAddress()->text(), "上海市黄浦区人民大道200号");
    ASSERT_TRUE(tapImage("location_02"));
    ASSERT_TRUE(type("上海市黄浦区人民大道200号", "我自己写的"));
    ASSERT_TRUE(endEditing());
    settle();
    EXPECT_EQ(form->textAddress()->text(), "我自己写的");

    ReverseGeoCodeSearcher::setGeocoder([](MapCoordinate) { return std::optional<ReverseGeoCodeResult> {}; });
    ASSERT_TRUE(tapImage("location_02"));
    settle();
    EXPECT_EQ(form->textAddress()->text(), "我自己写的");
    EXPECT_TRUE(log->contains("抱歉，未找到结果"));
}

// A report that comes while another screen covers the form (the car
// picker) is not acted on: the place changes only while the user sees it,
// and the location button asks again.
TEST_F(AppealForm, AReportWhileTheFormIsCoveredChangesNothing)
{
    auto form = open();
    EXPECT_EQ(form->textAddress()->text(), "");
    ASSERT_TRUE(tap("车牌号"));
    settle();
    ASSERT_FALSE(topScreenIs<JTApplyVC>());
    MapView::setDeviceLocation(MapView::kDefaultDeviceLocation);
    form->StartLocation();
    settle();
    ASSERT_TRUE(back());
    settle();
    EXPECT_EQ(form->textAddress()->text(), "");
    ASSERT_TRUE(tapImage("location_02"));
    settle();
    // A province-level city is named once.
    EXPECT_EQ(form->textAddress()->text(), "上海市");
}

TEST_F(AppealForm, AReportOffTheGlobeSendsNothingAndKeepsLocating)
{
    MapView::setDeviceLocation(MapCoordinate { 95, 200 });
    auto form = open();
    EXPECT_TRUE(form->isLocating());
    EXPECT_TRUE(log->contains("反geo检索发送失败"));
    EXPECT_EQ(form->textAddress()->text(), "");
}

TEST_F(AppealForm, KeyboardLiftsTheViewOnceAndPutsItBack)
{
    auto form = open();
    const double top = form->view()->y();
    type("请输入地址", "人民广场");
    EXPECT_TRUE(form->keyboardShow());
    EXPECT_EQ(form->view()->y(), top - JTApplyVC::kKeyboardLift);
    endEditing();
    EXPECT_FALSE(form->keyboardShow());
    EXPECT_EQ(form->view()->y(), 0);
}

TEST_F(AppealForm, TallPhotoMakesTheFooterFollowItsProportions)
{
    auto form = open();
    tap("违停单照片");
    answerSheet("选择图片");
    pickPhoto(Image::solid(100, 400, Color::black()));
    settle();
    const double width = 320 - 20;
    EXPECT_DOUBLE_EQ(form->heightForFooter(*form->tableView(), 0), width * 4 + 20);
}

TEST_F(AppealForm, ExampleOverlayOpensAndCloses)
{
    auto form = open();
    tapImage("home_apply");
    EXPECT_TRUE(form->isExampleShown());
    tap("取消");
    EXPECT_FALSE(form->isExampleShown());
}

} // namespace
