// "驾驶证" as a user meets it: the licence the server holds loaded with its
// photo, the checks before a save, choosing a photo, viewing it full
// screen, and what a save sends and changes in the stored account.

#include "support/app/AppTester.h"

#include "vehicles/JTDriveLicenceVC.h"
#include "base/KLAccountTool.h"
#include "base/SJAvatarBrowser.h"
#include "platform/device/ImagePickerController.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

const std::string kPhotoPath = "/photos/licence.png";

// isDigits holds only for a non-empty string of ASCII digits, so "" and "12a" both fail; the save
// tests use it on ImageCode.
bool isDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Each test starts from the same state. The stored account is user 42 with HaveDriveLicense "0".
// The fake server serves a 600×400 red PNG at kPhotoPath. GetDriveLicense answers code 1 with an
// empty list, meaning no licence, and AddDriveLicense answers success. Tests replace these replies
// before calling open().
class DriveLicence : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // The loader's cache is cleared on both sides of a test, so a photo fetched by an earlier
        // test cannot stand in for this test's download.
        ImageLoader::shared().reset();
        saveAccount("0");
        photo = Image::solid(600, 400, Color::rgb(200, 30, 30));
        server.serveFile(kPhotoPath, photo->pngData(), "image/png");
        server.reply("GetDriveLicense.ashx", Reply::envelope(1, Json::array()));
        server.reply("AddDriveLicense.ashx", Reply::envelope(1, "保存成功"));
    }
    void TearDown() override
    {
        AppTester::TearDown();
        ImageLoader::shared().reset();
        // Camera availability is global, so a test that turns it off would otherwise leave it off
        // for later tests.
        ImagePickerController::resetAvailability();
    }

    static void saveAccount(const std::string& haveDriveLicense)
    {
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(
            Json { { "UserID", "42" }, { "UserName", "13800000000" }, { "HaveDriveLicense", haveDriveLicense } }));
    }

    // This builds the one-element list the load handler returns for user 42. Passing a path the
    // server does not serve gives a record whose photo address fails to load.
    Json storedLicence(const std::string& path = kPhotoPath) const
    {
        return Json::array({ Json { { "DriveLicenseID", "3" }, { "DriveLicenseUserID", "42" }, { "DriveLicenseNo", "310101199003071234" },
            { "DriveLicenseName", "张三" }, { "DriveLicensePic", server.urlFor(path) } } });
    }

    // As the service forms open it.
    std::shared_ptr<JTDriveLicenceVC> open()
    {
        auto licence = std::make_shared<JTDriveLicenceVC>(Image::named("login_09"));
        licence->setTitle("驾驶证");
        navigation = show(std::make_shared<PKViewController>());
        navigation->pushViewController(licence, true);
        // settle() lets the load request and any photo download finish before the test looks at
        // the screen. The progress test below skips it on purpose to catch the state in between.
        settle();
        return licence;
    }

    static std::string photoRowDetail(JTDriveLicenceVC& licence)
    {
        // Row 2 of section 0 is the photo row. A cell that is not on screen yields "<no cell>", so
        // the comparison fails with readable text instead of dereferencing null.
        auto cell = licence.tableView()->cellForRow(IndexPath::forRow(2, 0));
        return cell ? cell->detailTextLabel()->text() : "<no cell>";
    }
    static std::shared_ptr<Image> slotImage(JTDriveLicenceVC& licence)
    {
        return licence.image()->backgroundImageForState(ControlState::Normal);
    }
    // The footer holds the photo slot, so its height follows the shown image's proportions at a
    // width of 300 plus 20 of margin.
    static double footerHeight(JTDriveLicenceVC& licence) { return licence.heightForFooter(*licence.tableView(), 0); }

    std::shared_ptr<Image> photo;
    std::shared_ptr<NavigationController> navigation;
};

TEST_F(DriveLicence, WithoutALicenceTheFormIsEmptyAndASaveNeedsAPhoto)
{
    auto licence = open();
    EXPECT_EQ(title(), "驾驶证");
    // Opening sends exactly one load request, and its form carries only the user's id.
    ASSERT_EQ(server.count("GetDriveLicense.ashx"), 1u);
    EXPECT_EQ(server.last("GetDriveLicense.ashx")->form, (std::map<std::string, std::string> { { "UserID", "42" } }));
    EXPECT_FALSE(licence->driverLicense());
    EXPECT_FALSE(hud().visible);
    for (auto* text : { "姓名", "证号", "驾驶证照片", "上传", "请输入姓名", "请输入证号", "保存" })
        EXPECT_TRUE(isShown(text)) << text;
    ASSERT_TRUE(slotImage(*licence));
    EXPECT_EQ(slotImage(*licence)->name(), "nopicture_01");
    // With the placeholder shown, the height is 300 × 18 / 37 ≈ 145.95, plus the same 20, ≈
    // 165.95.
    EXPECT_DOUBLE_EQ(footerHeight(*licence), 300 * 18.0 / 37.0 + 20);

    ASSERT_TRUE(type("请输入姓名", "李四"));
    ASSERT_TRUE(type("请输入证号", "320101198001011234"));
    ASSERT_TRUE(tap("保存"));
    // The name and number are both filled, so the photo check is the one that fails, and it fails
    // before any request is sent.
    EXPECT_EQ(hud().kind, HUDKind::Error);
    EXPECT_EQ(hud().text, "请上传图片");
    settle();
    EXPECT_EQ(server.count("AddDriveLicense.ashx"), 0u);
    EXPECT_TRUE(topScreenIs<JTDriveLicenceVC>());
}

TEST_F(DriveLicence, AStoredLicenceIsShownWithItsPhotoAndSentAgainUnderANewCode)
{
    server.reply("GetDriveLicense.ashx", Reply::envelope(1, storedLicence()));
    auto licence = open();
    ASSERT_TRUE(licence->driverLicense());
    EXPECT_EQ(licence->name()->text(), "张三");
    EXPECT_EQ(licence->idNumber()->text(), "310101199003071234");
    EXPECT_EQ(photoRowDetail(*licence), "已上传");
    EXPECT_EQ(slotImage(*licence)->pngData(), photo->pngData());
    // The footer takes the photo's proportions: 300 wide, 200 high, plus margins.
    EXPECT_DOUBLE_EQ(footerHeight(*licence), 220);
    EXPECT_FALSE(hud().visible);

    // The history is cleared after loading, so it holds only what the save shows.
    HUD::reset();
    ASSERT_TRUE(tap("保存"));
    settle();
    EXPECT_EQ(HUD::history(), (std::vector<HUDMessage> { { HUDKind::Progress, "保存中..." }, { HUDKind::Success, "保存成功" } }));
    ASSERT_EQ(server.count("AddDriveLicense.ashx"), 1u);
    auto sent = *server.last("AddDriveLicense.ashx");
    EXPECT_EQ(sent.field("UserID"), "42");
    EXPECT_EQ(sent.field("LicenseNo"), "310101199003071234");
    EXPECT_EQ(sent.field("LicenseName"), "张三");
    // The save adds a 17-character all-digit ImageCode and one file part named img, even though
    // the photo came from the server and was not picked.
    EXPECT_EQ(sent.field("ImageCode").size(), 17u);
    EXPECT_TRUE(isDigits(sent.field("ImageCode")));
    ASSERT_EQ(sent.fileParts().size(), 1u);
    EXPECT_EQ(sent.fileParts()[0].name, "img");

    EXPECT_EQ(hud().kind, HUDKind::Success);
    EXPECT_EQ(hud().text, "保存成功");
    // A success sets the account flag to "1" and pops the screen back to its parent.
    EXPECT_EQ(KLAccountTool::GetAccount()->HaveDriveLicense.str(), "1");
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController" }));
}

TEST_F(DriveLicence, APhotoThatCannotBeLoadedLeavesThePlaceholderAndIsNotSent)
{
    // Here the photo address points at a file the server does not have. The row still reads 已上传
    // because the record has an address, but the slot keeps the placeholder. The save then sends
    // only the three texts, with no ImageCode and no file.
    server.reply("GetDriveLicense.ashx", Reply::envelope(1, storedLicence("/photos/missing.png")));
    auto licence = open();
    EXPECT_EQ(photoRowDetail(*licence), "已上传");
    EXPECT_EQ(slotImage(*licence)->name(), "nopicture_01");
    EXPECT_FALSE(hud().visible);

    ASSERT_TRUE(tap("保存"));
    settle();
    ASSERT_EQ(server.count("AddDriveLicense.ashx"), 1u);
    auto sent = *server.last("AddDriveLicense.ashx");
    EXPECT_EQ(sent.form, (std::map<std::string, std::string> { { "UserID", "42" }, { "LicenseNo", "310101199003071234" }, { "LicenseName", "张三" } }));
    EXPECT_TRUE(sent.fileParts().empty());
}

TEST_F(DriveLicence, TheChecksStopAtTheFirstMissingText)
{
    struct Case {
        const char* name;
        const char* number;
        const char* message;
    };
    // The name is checked before the number, so when both are empty only the name message appears.
    const Case cases[] = {
        { "", "", "请输入姓名" },
        { "", "320101198001011234", "请输入姓名" },
        { "李四", "", "请输入证号" },
    };
    server.reply("GetDriveLicense.ashx", Reply::envelope(1, storedLicence()));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.number);
        auto licence = open();
        HUD::reset();
        // type() finds a field by its current text, here the stored value, and replaces it; the
        // empty string clears the field.
        ASSERT_TRUE(type("张三", c.name));
        ASSERT_TRUE(type("310101199003071234", c.number));
        ASSERT_TRUE(tap("保存"));
        // The history holds a single error and no progress message, because the check stops the
        // save before any request.
        EXPECT_EQ(HUD::history(), (std::vector<HUDMessage> { { HUDKind::Error, c.message } }));
        settle();
        EXPECT_EQ(server.count("AddDriveLicense.ashx"), 0u);
    }
}

TEST_F(DriveLicence, APickedPhotoFillsTheSlotWithItsProportionsAndIsSaved)
{
    auto licence = open();
    ASSERT_TRUE(tap("驾驶证照片"));
    auto sheet = this->sheet();
    EXPECT_EQ(sheet.title, "选择图片");
    EXPECT_EQ(sheet.buttons, (std::vector<std::string> { "选择图片", "相机", "取消" }));
    ASSERT_TRUE(answerSheet("选择图片"));
    auto picker = ImagePickerController::current();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::PhotoLibrary);
    EXPECT_FALSE(picker->allowsEditing());
    // For a 300×600 portrait photo at width 300, the slot is 600 high and the footer is 600 + 20 =
    // 620.
    auto tall = Image::solid(300, 600, Color::rgb(30, 30, 200));
    ASSERT_TRUE(pickPhoto(tall));
    settle();
    EXPECT_EQ(slotImage(*licence), tall);
    EXPECT_DOUBLE_EQ(footerHeight(*licence), 620);
    EXPECT_DOUBLE_EQ(licence->image()->height(), 600);

    ASSERT_TRUE(type("请输入姓名", "李四"));
    ASSERT_TRUE(type("请输入证号", "320101198001011234"));
    ASSERT_TRUE(tap("保存"));
    settle();
    ASSERT_EQ(server.count("AddDriveLicense.ashx"), 1u);
    auto sent = *server.last("AddDriveLicense.ashx");
    EXPECT_EQ(sent.field("LicenseName"), "李四");
    EXPECT_EQ(sent.field("ImageCode").size(), 17u);
    EXPECT_EQ(sent.fileParts().size(), 1u);
    EXPECT_EQ(KLAccountTool::GetAccount()->HaveDriveLicense.str(), "1");
}

TEST_F(DriveLicence, AMissingCameraOrACancelledSheetOpensNothing)
{
    // With the camera reported unavailable, choosing 相机 opens no picker, the same as 取消; the loop
    // checks both.
    ImagePickerController::setSourceAvailable(ImagePickerSourceType::Camera, false);
    auto licence = open();
    for (auto* button : { "相机", "取消" }) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(tap("驾驶证照片"));
        ASSERT_TRUE(answerSheet(button));
        EXPECT_FALSE(ImagePickerController::current());
        EXPECT_TRUE(topScreenIs<JTDriveLicenceVC>());
    }
    ASSERT_TRUE(tap("驾驶证照片"));
    ASSERT_TRUE(answerSheet("选择图片"));
    // Cancelling the library picker leaves the placeholder in place.
    ASSERT_TRUE(cancelPhoto());
    EXPECT_EQ(slotImage(*licence)->name(), "nopicture_01");
}

TEST_F(DriveLicence, ASuccessfulSaveMarksTheAccountEvenWhenItWasMarked)
{
    // The flag ends as "1" whether it started as "0" or "1". UserName is checked too, since the
    // save rewrites the stored account.
    for (auto* before : { "0", "1" }) {
        SCOPED_TRACE(before);
        saveAccount(before);
        server.reply("GetDriveLicense.ashx", Reply::envelope(1, storedLicence()));
        open();
        ASSERT_TRUE(tap("保存"));
        settle();
        auto account = KLAccountTool::GetAccount();
        ASSERT_TRUE(account);
        EXPECT_EQ(account->HaveDriveLicense.str(), "1");
        EXPECT_EQ(account->UserName.str(), "13800000000");
    }
}

TEST_F(DriveLicence, ARefusedOrFailedSaveKeepsTheFormAndTheAccount)
{
    // A refusal with code 0 shows the server's own message, while an HTTP 500 shows the fixed text
    // 保存失败.
    const std::pair<Reply, const char*> outcomes[] = {
        { Reply::envelope(0, "驾驶证号码有误"), "驾驶证号码有误" },
        { Reply::withStatus(500), "保存失败" },
    };
    server.reply("GetDriveLicense.ashx", Reply::envelope(1, storedLicence()));
    for (const auto& [reply, message] : outcomes) {
        SCOPED_TRACE(message);
        server.reply("AddDriveLicense.ashx", reply);
        auto licence = open();
        // The edited name must survive the failure, and the account flag must stay "0".
        ASSERT_TRUE(type("张三", "王五"));
        ASSERT_TRUE(tap("保存"));
        settle();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, message);
        EXPECT_TRUE(topScreenIs<JTDriveLicenceVC>());
        EXPECT_EQ(licence->name()->text(), "王五");
        EXPECT_EQ(KLAccountTool::GetAccount()->HaveDriveLicense.str(), "0");
    }
}

TEST_F(DriveLicence, ALoadThatFailsClosesTheScreenAndARefusedOneLeavesItUsable)
{
    // A failed transport closes the screen with 请检查网络. A code-0 refusal instead leaves an empty,
    // editable form with no message.
    server.reply("GetDriveLicense.ashx", Reply::withStatus(500));
    open();
    EXPECT_EQ(hud().kind, HUDKind::Error);
    EXPECT_EQ(hud().text, "请检查网络");
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController" }));

    server.reply("GetDriveLicense.ashx", Reply::envelope(0, "error"));
    auto licence = open();
    EXPECT_TRUE(topScreenIs<JTDriveLicenceVC>());
    EXPECT_FALSE(hud().visible);
    EXPECT_FALSE(licence->driverLicense());
    EXPECT_EQ(photoRowDetail(*licence), "上传");
    EXPECT_TRUE(type("请输入姓名", "李四"));
}

TEST_F(DriveLicence, TheProgressMessageHoldsTheScreenUntilThePhotoHasCome)
{
    server.reply("GetDriveLicense.ashx", Reply::envelope(1, storedLicence()));
    auto licence = std::make_shared<JTDriveLicenceVC>(Image::named("login_09"));
    navigation = show(std::make_shared<PKViewController>());
    navigation->pushViewController(licence, true);
    // Without settle(), the modal progress message is up right after the push. It is gone only
    // once both the record and its photo have arrived.
    EXPECT_EQ(hud().kind, HUDKind::Progress);
    EXPECT_TRUE(HUD::isModal());
    settle();
    EXPECT_FALSE(hud().visible);
    EXPECT_EQ(slotImage(*licence)->pngData(), photo->pngData());
}

TEST_F(DriveLicence, ATapOnThePhotoShowsItFullScreen)
{
    server.reply("GetDriveLicense.ashx", Reply::envelope(1, storedLicence()));
    auto licence = open();
    // The tap lands on the centre of the slot's frame in window coordinates. The browser must show
    // the very same image object, with the licence screen as its scroll view's delegate and zoom
    // provider.
    auto photo = licence->image()->frameInWindow();
    ASSERT_TRUE(tapAtPoint({ photo.midX(), photo.midY() }));
    auto shown = SJAvatarBrowser::currentview();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->image(), slotImage(*licence));
    ASSERT_TRUE(SJAvatarBrowser::scrollView());
    EXPECT_EQ(SJAvatarBrowser::scrollView()->delegate().get(), static_cast<ScrollViewDelegate*>(licence.get()));
    EXPECT_EQ(licence->viewForZooming(*SJAvatarBrowser::scrollView()), shown);
    // This moves the test clock forward one step before teardown.
    advance(1);
}

}
