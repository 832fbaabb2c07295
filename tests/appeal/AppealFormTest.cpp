// The parking-ticket appeal form as a user meets it: the car picked from the
// car list, the time from the day-and-time sheet, the place typed or
// geocoded, the ticket photo, then one upload; the checks that stop it, the
// licence gate, and what a failure leaves in place.

#include "support/app/AppTester.h"

#include "services/JTApplyVC.h"

#include "base/JTPricesTool.h"
#include "base/KLAccountTool.h"
#include "base/PKViewController.h"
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
        JTPricesTool::resetSharedInstance();
        JTPricesTool::sharedInstance()->PriceAppeal = "30";
        signIn("1");
        server.reply("GetCarList.ashx",
            Reply::envelope(1, Json::array({ Json { { "CarID", "101" }, { "CarNo", "沪A12345" }, { "CarEngineNo", "A8B3" } } })));
        // Held back a little, so what shows while it travels can be read.
        server.reply("AddAppeal.ashx", Reply::envelope(1, "ok").delayed(0.2));
    }

    void TearDown() override
    {
        JTApplyVC::setReverseGeoCodeSender({});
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
            // The licence screen's own loading replaces the message at once.
            EXPECT_EQ(HUD::history().at(HUD::history().size() - 2).text, "您还没有添加驾驶证资料，请添加驾驶证资料");
            EXPECT_TRUE(topScreenIs<JTDriveLicenceVC>());
            EXPECT_EQ(title(), "驾驶证");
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

TEST_F(AppealForm, GeocodingReplacesThePlaceUntilTheFormIsLeft)
{
    int sent = 0;
    JTApplyVC::setReverseGeoCodeSender([&sent](double, double) {
        ++sent;
        return true;
    });
    auto form = open();
    type("请输入地址", "我自己写的");
    endEditing();
    form->didUpdateUserHeading(31.23, 121.47, 90);
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(form->isLocating());
    // The service is stopped: a further report sends nothing.
    form->didUpdateUserHeading(31.23, 121.47, 91);
    EXPECT_EQ(sent, 1);

    form->onGetReverseGeoCodeResult(form->searcher(), 0, "上海市黄浦区人民大道200号");
    EXPECT_EQ(form->textAddress()->text(), "上海市黄浦区人民大道200号");
    form->onGetReverseGeoCodeResult(form->searcher(), 1, "");
    EXPECT_EQ(form->textAddress()->text(), "上海市黄浦区人民大道200号");

    // The location button starts again; opening the car picker before the
    // answer loses that answer.
    form->StartLocation();
    form->didUpdateUserHeading(31.0, 121.0, 0);
    EXPECT_EQ(sent, 2);
    tap("车牌号");
    settle();
    back();
    settle();
    form->onGetReverseGeoCodeResult(form->searcher(), 0, "迟到的地址");
    EXPECT_EQ(form->textAddress()->text(), "上海市黄浦区人民大道200号");
}

TEST_F(AppealForm, NotSentRequestKeepsTheServiceRunning)
{
    JTApplyVC::setReverseGeoCodeSender([](double, double) { return false; });
    auto form = open();
    form->didUpdateUserHeading(31.23, 121.47, 90);
    EXPECT_TRUE(form->isLocating());
    EXPECT_TRUE(log->contains("反geo检索发送失败"));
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
