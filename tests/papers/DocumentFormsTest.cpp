// The two document forms, the vehicle licence ("添加行驶证"/"修改行驶证")
// and the insurance paper ("交强险第三联"), as a user meets them: the stored
// photo loaded into the slot, the checks before a save and their order,
// choosing a photo or a car, and what each save sends and leaves behind.

#include "support/app/AppTester.h"

#include "base/KLAccountTool.h"
#include "base/SJAvatarBrowser.h"
#include "vehicles/JTMyCarVC.h"
#include "vehicles/JTUpdateDriverCardVC.h"
#include "vehicles/JTUpdateInsuranceVC.h"
#include "platform/device/ImagePickerController.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

const std::string kPhotoPath = "/photos/paper.png";

// Path under which SetUp serves the stored photo; storedLicence and storedPaper default to it, and
// tests pass "/photos/missing.png" to get a URL for which SetUp serves no file.
bool isImageCode(const std::string& text)
{
    // Accepts exactly 17 characters that are all ASCII digits, so "12345678901234567" passes,
    // while "1234" fails on length and an empty string fails as well.
    return text.size() == 17 && text.find_first_not_of("0123456789") == std::string::npos;
}

// Each test starts with a reset shared image loader, a saved account for user "42" with
// HaveDLicense "0", and a 600×400 photo served at kPhotoPath.
class DocumentForms : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // The loader is cleared so a photo cached by an earlier test neither lowers fetchCount nor
        // changes the first layout of a slot, which depends on whether the loader already holds
        // the photo.
        ImageLoader::shared().reset();
        // HaveDLicense "0" is the baseline: a successful licence add must turn it into "1", and a
        // failed save must leave it as "0".
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "UserName", "13800000000" }, { "HaveDLicense", "0" } }));
        // The 600×400 size gives the 400/600 ratio that the footer-height checks expect for a
        // loaded stored photo.
        storedPhoto = Image::solid(600, 400, Color::rgb(200, 30, 30));
        server.serveFile(kPhotoPath, storedPhoto->pngData(), "image/png");
    }
    void TearDown() override
    {
        AppTester::TearDown();
        // Cleared again so cached images do not carry over, and camera availability is restored
        // because the photo-row test turns the camera off.
        ImageLoader::shared().reset();
        ImagePickerController::resetAvailability();
    }

    std::shared_ptr<JTDriveCardModel> storedLicence(const std::string& photoPath = kPhotoPath) const
    {
        // Update-mode licence with id "7", owner "42" and number "310000123456"; its picture URL
        // points at whatever path is passed, and only kPhotoPath has a file behind it.
        return recordFromJson<JTDriveCardModel>(Json {
            { "DLicenseID", "7" }, { "DLicenseUserID", "42" }, { "DLicenseNo", "310000123456" }, { "DLicensePic", server.urlFor(photoPath) } });
    }
    std::shared_ptr<JTInsuranceModel> storedPaper(const std::string& photoPath = kPhotoPath) const
    {
        // Update-mode paper with id "9" and plate "沪A12345", built the same way as storedLicence.
        return recordFromJson<JTInsuranceModel>(Json {
            { "InsuranceID", "9" }, { "InsuranceUserID", "42" }, { "InsuranceCarNo", "沪A12345" }, { "InsurancePic", server.urlFor(photoPath) } });
    }

    // As the list opens a form: back image, pushed without animation.
    template <class Form, class Record>
    std::shared_ptr<Form> open(std::shared_ptr<Record> card)
    {
        // setCard is called only for a non-null record, so passing an empty pointer leaves the
        // form in add mode.
        auto form = std::make_shared<Form>(Image::named("login_09"));
        if (card)
            form->setCard(std::move(card));
        // The form sits above a plain PKViewController, so stack() reads {"PKViewController",
        // form} and a save can pop back to it; each call replaces the previous navigation.
        navigation = show(std::make_shared<PKViewController>());
        navigation->pushViewController(form, false);
        return form;
    }

    void choosePhoto(const std::string& row, std::shared_ptr<Image> photo)
    {
        // Taps the row, takes "选择图片" (the library source) from the sheet, hands the picker the
        // photo, then settles so the slot and footer are updated before the caller checks them.
        ASSERT_TRUE(tap(row));
        ASSERT_TRUE(answerSheet("选择图片"));
        ASSERT_TRUE(pickPhoto(std::move(photo)));
        settle();
    }

    // The form shows either its photo or the "nopicture_01" placeholder as the normal-state
    // background of its image button.
    static std::shared_ptr<Image> slotPicture(JTDocumentFormVC& form) { return form.image()->backgroundImageForState(ControlState::Normal); }

    std::shared_ptr<Image> storedPhoto;
    std::shared_ptr<NavigationController> navigation;
};

// Vehicle licence.

TEST_F(DocumentForms, AnEmptyLicenceFormShowsThePlaceholderWithoutLoading)
{
    // With no record there is nothing to load, so the progress HUD never appears, not even before
    // settle.
    auto form = open<JTUpdateDriverCardVC>(std::shared_ptr<JTDriveCardModel>());
    EXPECT_FALSE(hud().visible);
    settle();
    EXPECT_EQ(title(), "添加行驶证");
    EXPECT_TRUE(isShown("行驶证号"));
    EXPECT_TRUE(isShown("请输入证号"));
    EXPECT_TRUE(isShown("行驶证照片"));
    EXPECT_TRUE(isShown("上传"));
    EXPECT_EQ(slotPicture(*form)->name(), "nopicture_01");
    EXPECT_FALSE(form->hasPhoto());
    double width = Screen::mainBounds().width();
    // Without a photo the footer uses an 18:37 ratio: on a screen 375 wide that is 355 × 18 / 37 ≈
    // 172.70, plus the 20 of margins, ≈ 192.70.
    EXPECT_DOUBLE_EQ(form->footerHeight(), (width - 20) * 18.0 / 37.0 + 20);
    // The image is inset by 10 on every side, so it is the footer's height minus 20.
    EXPECT_EQ(form->image()->frame(), (Rect { 10, 10, width - 20, form->footerHeight() - 20 }));
    // No fetch at all, not merely no finished one.
    EXPECT_EQ(ImageLoader::shared().fetchCount(), 0);

    // The number's return key closes the keyboard.
    ASSERT_TRUE(type("请输入证号", "310000123456"));
    EXPECT_TRUE(form->idNumber()->isFirstResponder());
    ASSERT_TRUE(pressReturn());
    EXPECT_FALSE(form->idNumber()->isFirstResponder());
    EXPECT_EQ(form->idNumber()->text(), "310000123456");
}

TEST_F(DocumentForms, EditingALicenceLoadsItsStoredPhotoUnderAnEmptyProgressMessage)
{
    auto form = open<JTUpdateDriverCardVC>(storedLicence());
    // The progress HUD is already up right after the push, with empty text, before the loader has
    // answered.
    EXPECT_EQ(hud().kind, HUDKind::Progress);
    EXPECT_EQ(hud().text, "");
    settle();
    EXPECT_FALSE(hud().visible);
    EXPECT_EQ(title(), "修改行驶证");
    EXPECT_EQ(form->idNumber()->text(), "310000123456");
    EXPECT_TRUE(isShown("已上传"));
    ASSERT_TRUE(form->hasPhoto());
    // The footer takes the photo's proportions.
    double width = Screen::mainBounds().width();
    // With a 600×400 photo on a screen 375 wide: 355 × 400 / 600 ≈ 236.67, plus 20, ≈ 256.67.
    EXPECT_DOUBLE_EQ(form->footerHeight(), (width - 20) * 400.0 / 600.0 + 20);
}

TEST_F(DocumentForms, LicenceSaveChecksTheNumberBeforeThePhoto)
{
    struct Case {
        const char* name;
        const char* number;
        bool photo;
        const char* message;
    };
    // The second case shows the order of the checks: a photo without a number still gets "请输入证号",
    // never the photo message.
    const std::vector<Case> cases {
        { "nothing", "", false, "请输入证号" },
        { "a photo but no number", "", true, "请输入证号" },
        { "a number but no photo", "310000123456", false, "请上传图片" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The request log is cleared so that each case's count of AddDLicense.ashx starts at zero.
        server.clear();
        open<JTUpdateDriverCardVC>(std::shared_ptr<JTDriveCardModel>());
        settle();
        // An empty number string skips the typing step, so the field stays empty.
        if (*c.number) {
            ASSERT_TRUE(type("请输入证号", c.number));
        }
        if (c.photo)
            choosePhoto("行驶证照片", Image::solid(300, 200, Color::rgb(1, 2, 3)));
        ASSERT_TRUE(tap("保存"));
        // The error is shown synchronously when save is tapped, before any settle.
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, c.message);
        settle();
        EXPECT_EQ(server.count("AddDLicense.ashx"), 0u);
        // A failed check never leaves the form.
        EXPECT_EQ(stack().back(), "JTUpdateDriverCardVC");
        advance(2);
    }
}

TEST_F(DocumentForms, AddingALicenceSendsNumberCodeAndPhotoAndMarksTheAccount)
{
    server.reply("AddDLicense.ashx", Reply::envelope(1, "添加成功"));
    open<JTUpdateDriverCardVC>(std::shared_ptr<JTDriveCardModel>());
    settle();
    ASSERT_TRUE(type("请输入证号", "310000123456"));
    choosePhoto("行驶证照片", Image::solid(300, 200, Color::rgb(1, 2, 3)));
    ASSERT_TRUE(tap("保存"));
    // "保存中..." is up as soon as save is tapped, before the request has been answered.
    EXPECT_EQ(hud().kind, HUDKind::Progress);
    EXPECT_EQ(hud().text, "保存中...");
    settle();

    ASSERT_EQ(server.count("AddDLicense.ashx"), 1u);
    auto request = *server.last("AddDLicense.ashx");
    EXPECT_EQ(request.field("UserID"), "42");
    EXPECT_EQ(request.field("LicenseNo"), "310000123456");
    // The streamed field value is printed when the check fails.
    EXPECT_TRUE(isImageCode(request.field("ImageCode"))) << request.field("ImageCode");
    // Only an update names the record; an add sends no DLicenseID.
    EXPECT_FALSE(request.hasField("DLicenseID"));
    ASSERT_EQ(request.fileParts().size(), 1u);
    // The photo is sent as the single file part, named "img".
    EXPECT_EQ(request.fileParts()[0].name, "img");
    EXPECT_EQ(hud().kind, HUDKind::Success);
    EXPECT_EQ(hud().text, "保存成功");
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController" }));
    // After success the form is popped with animation.
    EXPECT_EQ(snapshot().navigation->moves().back(), (NavigationMove { NavigationMove::Pop, true, "JTUpdateDriverCardVC" }));
    // Stored, so it holds after a restart too.
    auto account = KLAccountTool::GetAccount();
    ASSERT_TRUE(account);
    // The account is read back from KLAccountTool: HaveDLicense has become "1" and the other
    // fields, such as UserName, are kept.
    EXPECT_EQ(account->HaveDLicense, "1");
    EXPECT_EQ(account->UserName, "13800000000");
    advance(2);
}

TEST_F(DocumentForms, EditingALicenceWithoutChangesSendsTheStoredPhotoAgain)
{
    server.reply("UpdateDLicense.ashx", Reply::envelope(1, "修改成功"));
    open<JTUpdateDriverCardVC>(storedLicence());
    settle();
    ASSERT_TRUE(tap("保存"));
    settle();
    ASSERT_EQ(server.count("UpdateDLicense.ashx"), 1u);
    auto request = *server.last("UpdateDLicense.ashx");
    EXPECT_EQ(request.field("UserID"), "42");
    EXPECT_EQ(request.field("LicenseNo"), "310000123456");
    // An update sends the stored id "7" as well as the stored number, and the stored photo, loaded
    // when the form opened, is uploaded again with a new code.
    EXPECT_EQ(request.field("DLicenseID"), "7");
    EXPECT_TRUE(isImageCode(request.field("ImageCode")));
    ASSERT_EQ(request.fileParts().size(), 1u);
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController" }));
    advance(2);
}

// A photo that could not be loaded is not a photo: nothing is sent in its
// place, neither a code nor the placeholder picture.
TEST_F(DocumentForms, EditingALicenceWhosePhotoFailedToLoadSendsNoPhoto)
{
    server.reply("UpdateDLicense.ashx", Reply::envelope(1, "修改成功"));
    auto form = open<JTUpdateDriverCardVC>(storedLicence("/photos/missing.png"));
    settle();
    // The HUD also hides when loading fails, and the slot keeps its placeholder.
    EXPECT_FALSE(hud().visible);
    EXPECT_EQ(slotPicture(*form)->name(), "nopicture_01");
    // The field is found by its current text, the stored number, and its content is replaced.
    ASSERT_TRUE(type("310000123456", "310000999999"));
    ASSERT_TRUE(tap("保存"));
    settle();
    ASSERT_EQ(server.count("UpdateDLicense.ashx"), 1u);
    auto request = *server.last("UpdateDLicense.ashx");
    EXPECT_EQ(request.field("LicenseNo"), "310000999999");
    // Neither a code nor a file part is sent, so the placeholder picture is never uploaded.
    EXPECT_FALSE(request.hasField("ImageCode"));
    EXPECT_TRUE(request.fileParts().empty());
    advance(2);
}

TEST_F(DocumentForms, AFailedSaveKeepsTheFormAndTheAccount)
{
    struct Case {
        const char* name;
        Reply reply;
        const char* message;
    };
    // Both a refusal without a message and an HTTP 500 fall back to "保存失败"; only a refusal that
    // carries a message shows that message.
    const std::vector<Case> cases {
        { "refused", Reply::envelope(0, "证号已存在"), "证号已存在" },
        { "refused without a reason", Reply::envelope(0, nullptr), "保存失败" },
        { "transport failure", Reply::withStatus(500), "保存失败" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply("UpdateDLicense.ashx", c.reply);
        // The insurance handler is given the same reply so the paper half of each case fails in
        // the same way.
        server.reply("UpdateInsurance.ashx", c.reply);
        auto licence = open<JTUpdateDriverCardVC>(storedLicence());
        settle();
        ASSERT_TRUE(type("310000123456", "310000999999"));
        ASSERT_TRUE(tap("保存"));
        settle();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, c.message);
        EXPECT_EQ(stack().back(), "JTUpdateDriverCardVC");
        EXPECT_EQ(licence->idNumber()->text(), "310000999999");
        // The loaded photo survives the failed save as well as the edited number.
        EXPECT_TRUE(licence->hasPhoto());
        // HaveDLicense is still "0", so only a successful save marks the account.
        EXPECT_EQ(KLAccountTool::GetAccount()->HaveDLicense, "0");
        advance(2);

        // The paper is saved unchanged, and the stored plate must still be in its field
        // afterwards.
        auto paper = open<JTUpdateInsuranceVC>(storedPaper());
        settle();
        ASSERT_TRUE(tap("保存"));
        settle();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, c.message);
        EXPECT_EQ(stack().back(), "JTUpdateInsuranceVC");
        EXPECT_EQ(paper->idNumber()->text(), "沪A12345");
        advance(2);
    }
}

// A picture without pixels would give the footer an infinite height and
// leave nothing to upload: the slot treats it as empty.
TEST_F(DocumentForms, APictureWithoutPixelsIsNoPhoto)
{
    auto form = open<JTUpdateDriverCardVC>(std::shared_ptr<JTDriveCardModel>());
    settle();
    ASSERT_TRUE(type("请输入证号", "310000123456"));
    choosePhoto("行驶证照片", Image::solid(0, 0, Color::rgb(1, 2, 3)));
    // The zero-sized picture leaves the slot empty, and the footer keeps the 18:37 placeholder
    // height.
    EXPECT_FALSE(form->hasPhoto());
    EXPECT_DOUBLE_EQ(form->footerHeight(), (Screen::mainBounds().width() - 20) * 18.0 / 37.0 + 20);
    ASSERT_TRUE(tap("保存"));
    // The save therefore fails on the photo check, and no add request goes out.
    EXPECT_EQ(hud().text, "请上传图片");
    settle();
    EXPECT_EQ(server.count("AddDLicense.ashx"), 0u);
    advance(2);
}

TEST_F(DocumentForms, ThePhotoRowOffersTheSourcesTheDeviceHas)
{
    auto form = open<JTUpdateDriverCardVC>(std::shared_ptr<JTDriveCardModel>());
    settle();
    ASSERT_TRUE(tap("行驶证照片"));
    EXPECT_EQ(sheet().title, "选择图片");
    // The sheet always lists both sources; availability is checked only after one is chosen.
    EXPECT_EQ(sheet().buttons, (std::vector<std::string> { "选择图片", "相机", "取消" }));
    // With the camera reported unavailable, choosing "相机" opens no picker at all.
    ImagePickerController::setSourceAvailable(ImagePickerSourceType::Camera, false);
    ASSERT_TRUE(answerSheet("相机"));
    EXPECT_FALSE(ImagePickerController::current());

    ASSERT_TRUE(tap("行驶证照片"));
    ASSERT_TRUE(answerSheet("选择图片"));
    auto picker = ImagePickerController::current();
    ASSERT_TRUE(picker);
    // The library picker opens without editing, and cancelling it leaves the slot empty.
    EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::PhotoLibrary);
    EXPECT_FALSE(picker->allowsEditing());
    ASSERT_TRUE(cancelPhoto());
    settle();
    EXPECT_FALSE(form->hasPhoto());

    // A picked photo fills the slot and gives the footer its proportions.
    auto picked = Image::solid(200, 300, Color::rgb(1, 2, 3));
    // The name is what tapImage later uses to find the button that shows this picture.
    picked->setName("picked.png");
    choosePhoto("行驶证照片", picked);
    EXPECT_TRUE(form->hasPhoto());
    // A 200×300 picture gives a ratio of 300 / 200 = 1.5; on a screen 375 wide that is 355 × 1.5 +
    // 20 = 552.5.
    EXPECT_DOUBLE_EQ(form->footerHeight(), (Screen::mainBounds().width() - 20) * 1.5 + 20);

    // A tap on the photo shows it full screen.
    ASSERT_TRUE(tapImage("picked.png"));
    ASSERT_TRUE(SJAvatarBrowser::currentview());
    // The full-screen browser is given the very image object shown in the slot.
    EXPECT_EQ(SJAvatarBrowser::currentview()->image(), slotPicture(*form));
    advance(1);
}

// Insurance paper.

TEST_F(DocumentForms, AnEmptyPaperFormHasNothingToLoad)
{
    auto form = open<JTUpdateInsuranceVC>(std::shared_ptr<JTInsuranceModel>());
    settle();
    EXPECT_FALSE(hud().visible);
    EXPECT_EQ(title(), "交强险第三联");
    EXPECT_TRUE(isShown("车牌号"));
    EXPECT_TRUE(isShown("照片"));
    EXPECT_TRUE(isShown("上传"));
    EXPECT_EQ(form->idNumber()->text(), "");
    EXPECT_EQ(slotPicture(*form)->name(), "nopicture_01");
    EXPECT_EQ(ImageLoader::shared().fetchCount(), 0);
    // The plate field is 150 wide and ends 30 from the right edge, so x = width − 180, for example
    // 195 on a screen 375 wide.
    EXPECT_EQ(form->idNumber()->frame(), (Rect { Screen::mainBounds().width() - 180, 10, 150, 30 }));
}

TEST_F(DocumentForms, PaperSaveChecksThePlateBeforeThePhoto)
{
    // The car list is needed because tapping the plate row opens a car picker that loads it.
    server.reply("GetCarList.ashx", Reply::envelope(1, Json::array({ Json { { "CarID", "101" }, { "CarNo", "沪B54321" } } })));
    auto form = open<JTUpdateInsuranceVC>(std::shared_ptr<JTInsuranceModel>());
    settle();
    choosePhoto("照片", Image::solid(300, 200, Color::rgb(1, 2, 3)));
    ASSERT_TRUE(tap("保存"));
    // Unlike the licence form, which shows "请输入证号", a missing plate is reported with the row's
    // label "车牌号".
    EXPECT_EQ(hud().text, "车牌号");
    advance(2);

    auto empty = open<JTUpdateInsuranceVC>(std::shared_ptr<JTInsuranceModel>());
    settle();
    // Once a car has been picked and there is no photo, the photo check fires.
    ASSERT_TRUE(tap("车牌号"));
    settle();
    ASSERT_TRUE(tap("沪B54321"));
    settle();
    ASSERT_TRUE(tap("保存"));
    EXPECT_EQ(hud().kind, HUDKind::Error);
    EXPECT_EQ(hud().text, "请上传图片");
    settle();
    EXPECT_EQ(server.count("AddInsurance.ashx"), 0u);
    advance(2);
}

TEST_F(DocumentForms, AChosenCarsPlateIsWhatThePaperSaves)
{
    server.reply("GetCarList.ashx", Reply::envelope(1, Json::array({ Json { { "CarID", "101" }, { "CarNo", "沪B54321" } } })));
    server.reply("AddInsurance.ashx", Reply::envelope(1, "添加成功"));
    auto before = KLAccountTool::GetAccount();
    auto form = open<JTUpdateInsuranceVC>(std::shared_ptr<JTInsuranceModel>());
    settle();
    ASSERT_TRUE(tap("车牌号"));
    EXPECT_EQ(stack().back(), "JTMyCarVC");
    // The car picker is pushed without animation.
    EXPECT_EQ(snapshot().navigation->moves().back(), (NavigationMove { NavigationMove::Push, false, "JTMyCarVC" }));
    settle();
    ASSERT_TRUE(tap("沪B54321"));
    settle();
    EXPECT_EQ(stack().back(), "JTUpdateInsuranceVC");
    EXPECT_EQ(form->idNumber()->text(), "沪B54321");
    // Picking a car fills the plate field and keeps the chosen car, id "101", on the form.
    ASSERT_TRUE(form->car());
    EXPECT_EQ(form->car()->CarID, "101");
    choosePhoto("照片", Image::solid(300, 200, Color::rgb(1, 2, 3)));
    ASSERT_TRUE(tap("保存"));
    settle();

    ASSERT_EQ(server.count("AddInsurance.ashx"), 1u);
    auto request = *server.last("AddInsurance.ashx");
    EXPECT_EQ(request.field("UserID"), "42");
    EXPECT_EQ(request.field("CarNo"), "沪B54321");
    EXPECT_TRUE(isImageCode(request.field("ImageCode")));
    // An add names no record; only an update sends InsuranceID.
    EXPECT_FALSE(request.hasField("InsuranceID"));
    EXPECT_EQ(request.fileParts().size(), 1u);
    EXPECT_EQ(hud().text, "保存成功");
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController" }));
    // Saving a paper leaves the stored account unchanged, unlike a licence add.
    EXPECT_EQ(*KLAccountTool::GetAccount(), *before);
    advance(2);
}

TEST_F(DocumentForms, EditingAPaperWithoutChangesSendsTheStoredPlateAndPhoto)
{
    server.reply("UpdateInsurance.ashx", Reply::envelope(1, "修改成功"));
    auto form = open<JTUpdateInsuranceVC>(storedPaper());
    EXPECT_EQ(hud().kind, HUDKind::Progress);
    settle();
    EXPECT_FALSE(hud().visible);
    EXPECT_TRUE(isShown("已上传"));
    EXPECT_TRUE(form->hasPhoto());
    ASSERT_TRUE(tap("保存"));
    settle();
    ASSERT_EQ(server.count("UpdateInsurance.ashx"), 1u);
    auto request = *server.last("UpdateInsurance.ashx");
    // An update sends the stored id "9", the stored plate and the stored photo with a new code.
    EXPECT_EQ(request.field("InsuranceID"), "9");
    EXPECT_EQ(request.field("CarNo"), "沪A12345");
    EXPECT_TRUE(isImageCode(request.field("ImageCode")));
    EXPECT_EQ(request.fileParts().size(), 1u);
    advance(2);
}

TEST_F(DocumentForms, AnEmptyPaperSlotKeepsTheProportionsItFirstHad)
{
    // The loader already holds the stored photo, so the slot is first laid
    // out with its proportions; it stays so once the photo failed to come.
    bool loaded = false;
    // The photo is fetched into the shared loader before the form exists, so the form finds it
    // already loaded.
    ImageLoader::shared().load(server.urlFor(kPhotoPath), [&](std::shared_ptr<Image> image) { loaded = image != nullptr; });
    settle();
    ASSERT_TRUE(loaded);
    auto form = open<JTUpdateInsuranceVC>(storedPaper());
    settle();
    double width = Screen::mainBounds().width();
    EXPECT_DOUBLE_EQ(form->footerHeight(), (width - 20) * 400.0 / 600.0 + 20);

    ImageLoader::shared().reset();
    // With the loader cleared and a URL that has no file, the first layout uses the placeholder.
    auto missing = open<JTUpdateInsuranceVC>(storedPaper("/photos/missing.png"));
    settle();
    EXPECT_FALSE(missing->hasPhoto());
    auto placeholder = Image::named("nopicture_01");
    // The expected height comes from the placeholder image's own size rather than from a fixed
    // ratio.
    EXPECT_DOUBLE_EQ(missing->footerHeight(), (width - 20) * placeholder->size().height / placeholder->size().width + 20);
}

}
