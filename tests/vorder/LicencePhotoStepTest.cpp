// The vehicle-licence photo step before a violation order: the photo is
// required, uploaded with an image code, and a successful upload opens the
// order screen with the car, violations and total passed through.

#include "support/app/AppTester.h"

#include "base/JTPricesTool.h"
#include "base/KLAccountTool.h"
#include "services/JTAddDriverCardVC.h"
#include "services/JTDealEndorsementsVC.h"
#include "services/JTEndorsementsListModel.h"
#include "platform/device/ImagePickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

class LicencePhotoStep : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // The shared price tool is reset on both setup and teardown, so discounts from another
        // test cannot carry into this one.
        JTPricesTool::resetSharedInstance();
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "HaveDriveLicense", "1" },
            { "LevelInfo", Json::array({ { { "LevelID", "1" }, { "LevelDiscount", "0.9" } } }) } }));
        // This is the default success reply; FailedUploadKeepsThePhoto replaces it case by case.
        server.reply("AddDLicense.ashx", Reply::envelope(1, "保存成功"));
        car = recordFromJson<JTMyCarListModel>(Json { { "CarID", "101" }, { "CarNo", "沪A12345" }, { "CarDLicensePicNo", "" } });
        violations = { recordFromJson<JTEndorsementsListModel>(Json { { "illegalid", "1" }, { "price", "200" } }) };
    }
    void TearDown() override
    {
        AppTester::TearDown();
        JTPricesTool::resetSharedInstance();
    }

    // Builds the step with total "200", the fixture's car and violations, pushes it above a root
    // screen, and lets the push finish.
    std::shared_ptr<JTAddDriverCardVC> open()
    {
        auto step = std::make_shared<JTAddDriverCardVC>(Image::named("login_09"));
        step->setMoney("200");
        step->setModel(car);
        step->setEndorsementsArr(violations);
        auto nav = show(std::make_shared<PKViewController>());
        nav->pushViewController(step, true);
        settle();
        return step;
    }

    // An ASSERT failure here returns only from this helper, so the calling test keeps running.
    void choosePhoto(std::shared_ptr<Image> photo)
    {
        ASSERT_TRUE(tap("行驶证照片"));
        ASSERT_TRUE(answerSheet("选择图片"));
        ASSERT_TRUE(pickPhoto(std::move(photo)));
        settle();
    }

    std::shared_ptr<JTMyCarListModel> car;
    std::vector<std::shared_ptr<JTEndorsementsListModel>> violations;
};

TEST_F(LicencePhotoStep, WithoutAPhotoRefusesAndSendsNothing)
{
    open();
    EXPECT_EQ(title(), "违章处理");
    EXPECT_TRUE(isShown("汽车牌照"));
    EXPECT_TRUE(isShown("沪A12345"));
    ASSERT_TRUE(tap("处理"));
    settle();
    EXPECT_EQ(hud().text, "请上传图片");
    EXPECT_EQ(server.count("AddDLicense.ashx"), 0u);
}

TEST_F(LicencePhotoStep, UploadsThePhotoAndOpensTheOrderWithEverythingPassedThrough)
{
    auto step = open();
    auto photo = Image::solid(740, 480, { 0.3, 0.5, 0.7, 1 });
    choosePhoto(photo);
    double width = Screen::mainBounds().size.width - 20;
    // The footer scales the photo to the screen width minus 20 and keeps its aspect, then adds 20.
    // On a 375-wide screen that is 355 × 480 / 740 ≈ 230.27, plus 20 ≈ 250.27.
    EXPECT_DOUBLE_EQ(step->heightForFooter(*step->tableView(), 0), width * 480 / 740 + 20);

    ASSERT_TRUE(tap("处理"));
    settle();
    auto sent = server.last("AddDLicense.ashx");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("UserID"), "42");
    EXPECT_EQ(sent->field("CarNo"), "沪A12345");
    // Only the image code's length and its first 14 characters are pinned; the last three are
    // free.
    EXPECT_EQ(sent->field("ImageCode").size(), 17u);
    EXPECT_EQ(sent->field("ImageCode").substr(0, 14), "20160301090507");
    ASSERT_EQ(sent->fileParts().size(), 1u);

    ASSERT_TRUE(topScreenIs<JTDealEndorsementsVC>());
    auto order = topScreenAs<JTDealEndorsementsVC>();
    EXPECT_EQ(title(), "处理罚单");
    EXPECT_EQ(order->carModel(), car);
    EXPECT_EQ(order->endorsementsArr(), violations);
    // The total shown is the 200 passed in times the account's 0.9 level discount, which is 180.
    EXPECT_TRUE(isShown("¥180.00"));
    auto names = stack();
    ASSERT_GE(names.size(), 2u);
    // The step stays directly below the order screen, so it was pushed over and not replaced.
    EXPECT_EQ(names[names.size() - 2], "JTAddDriverCardVC");
    // The car on the device keeps no photo code.
    EXPECT_EQ(car->CarDLicensePicNo, "");
}

TEST_F(LicencePhotoStep, FailedUploadKeepsThePhoto)
{
    // A refusal shows the server's own message, while an HTTP 500 falls back to a fixed message.
    const std::tuple<const char*, Reply, const char*> cases[] = {
        { "refused", Reply::envelope(0, "图片格式错误"), "图片格式错误" },
        { "server error", Reply::withStatus(500), "保存失败" },
    };
    // Each case opens a new step under that case's server reply.
    for (auto& [name, reply, message] : cases) {
        SCOPED_TRACE(name);
        server.reply("AddDLicense.ashx", reply);
        auto step = open();
        auto photo = Image::solid(40, 30, { 1, 0, 0, 1 });
        choosePhoto(photo);
        ASSERT_TRUE(tap("处理"));
        settle();
        EXPECT_EQ(hud().text, message);
        EXPECT_TRUE(topScreenIs<JTAddDriverCardVC>());
        EXPECT_EQ(step->image()->backgroundImageForState(ControlState::Normal), photo);
    }
}

TEST_F(LicencePhotoStep, AMissingPhotoSourceDoesNothing)
{
    // With the camera unavailable, choosing 相机 should present no picker and leave the step on top.
    ImagePickerController::setSourceAvailable(ImagePickerSourceType::Camera, false);
    auto step = open();
    ASSERT_TRUE(tap("行驶证照片"));
    ASSERT_TRUE(answerSheet("相机"));
    settle();
    EXPECT_TRUE(topScreenIs<JTAddDriverCardVC>());
    EXPECT_EQ(step->presentedViewController(), nullptr);
}

}
