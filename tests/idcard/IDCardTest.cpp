// "身份证" as a user meets it: the stored card loaded with its two photos
// (one after the other), the number check, choosing photos, viewing one full
// screen, and saving a new or a changed card.

#include "support/app/AppTester.h"

#include "account/JTMyIDCardVC.h"
#include "base/KLAccountTool.h"
#include "base/SJAvatarBrowser.h"
#include "platform/device/ImagePickerController.h"
#include "platform/ui/Application.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// The paths the fake server serves the two photos under; storedCard points the card's photo URLs
// at them by default, and the download-order check compares GET paths against them.
const std::string kFrontPath = "/photos/front.png";
const std::string kBackPath = "/photos/back.png";

// True only for a non-empty string of ASCII digits; the empty check is needed because
// find_first_not_of on an empty string returns npos, which would otherwise count as all digits.
bool isDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Each test starts with an account for user 42, both photos served, and a GetIDCard reply holding
// an empty list, which a test replaces before calling open when it wants a stored card.
class IDCard : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // Photos of distinct proportions, so a test can tell which one went where.
        frontPhoto = Image::solid(740, 470, Color::rgb(200, 30, 30));
        backPhoto = Image::solid(600, 400, Color::rgb(30, 30, 200));
        // The PNG bytes of each photo are served so tests can compare what a button shows with
        // these images byte for byte.
        server.serveFile(kFrontPath, frontPhoto->pngData(), "image/png");
        server.serveFile(kBackPath, backPhoto->pngData(), "image/png");
        // The default reply is a success holding no card, so a test that sets nothing else sees
        // the form for a new card.
        server.reply("GetIDCard.ashx", Reply::envelope(1, Json::array()));
    }

    void prepareApp() override
    {
        // UserID 42 is what the GetIDCard form and the AddIDCard UserID field are checked against.
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "UserName", "13800000000" } }));
    }
    void TearDown() override
    {
        AppTester::TearDown();
        // Both resets touch process-wide state, the shared loader and the picker's source
        // availability, so one test's images or disabled sources do not carry into the next.
        ImageLoader::shared().reset();
        ImagePickerController::resetAvailability();
    }

    // One stored card in the list form the server returns; the number ends in an upper-case X, and
    // each photo URL is built from the given path, so a test can point either photo at a path the
    // server does not serve.
    Json storedCard(const std::string& frontPath = kFrontPath, const std::string& backPath = kBackPath) const
    {
        return Json::array({ Json {
            { "IDCardID", "7" }, { "IDCardUserID", "42" }, { "IDCardNo", "31010119900307123X" },
            { "ProductCategoryNo", "A" }, { "ProductName", "身份证" },
            { "IDCardFront", server.urlFor(frontPath) }, { "IDCardBack", server.urlFor(backPath) } } });
    }

    // As the profile completion opens it: back image, pushed over a screen.
    std::shared_ptr<JTMyIDCardVC> open()
    {
        // settle lets the card load and both photo downloads finish before the test looks at the
        // screen.
        auto card = std::make_shared<JTMyIDCardVC>(Image::named("login_09"));
        navigation = show(std::make_shared<PKViewController>());
        navigation->pushViewController(card, true);
        settle();
        return card;
    }

    static std::string detailOf(JTMyIDCardVC& card, int section)
    {
        // Row 0 of sections 1 and 2 are the front and back photo rows; the marker text turns a
        // missing cell or label into a visible mismatch.
        auto cell = card.tableView()->cellForRow(IndexPath::forRow(0, section));
        return cell && cell->detailTextLabel() ? cell->detailTextLabel()->text() : "<no cell>";
    }
    // A photo is carried as the button's normal-state background image, so that is what tests read
    // and compare.
    static std::shared_ptr<Image> photo(const std::shared_ptr<Button>& button) { return button->backgroundImageForState(ControlState::Normal); }

    // Walks the user's path for one photo row: tap the row, choose the album in the sheet, hand
    // over the image, settle. An ASSERT failing in this void helper only returns from the helper,
    // so the calling test goes on.
    void pickFor(const std::string& row, std::shared_ptr<Image> image)
    {
        ASSERT_TRUE(tap(row));
        ASSERT_TRUE(answerSheet("相册"));
        ASSERT_TRUE(pickPhoto(std::move(image)));
        settle();
    }

    std::shared_ptr<Image> frontPhoto;
    std::shared_ptr<Image> backPhoto;
    std::shared_ptr<NavigationController> navigation;
};

TEST_F(IDCard, LoadsTheStoredCardThenTheFrontPhotoThenTheBack)
{
    server.reply("GetIDCard.ashx", Reply::envelope(1, storedCard()));
    auto card = open();

    EXPECT_EQ(title(), "身份证");
    // Exactly one load, whose form carries only the signed-in user's ID.
    ASSERT_EQ(server.count("GetIDCard.ashx"), 1u);
    EXPECT_EQ(server.last("GetIDCard.ashx")->form, (std::map<std::string, std::string> { { "UserID", "42" } }));
    ASSERT_TRUE(card->idCardModel());
    EXPECT_EQ(card->idCardModel()->ProductName.str(), "身份证");
    EXPECT_EQ(card->textIDCard()->text(), "31010119900307123X");
    // Both rows read 已上传 because the card came from the server.
    EXPECT_EQ(detailOf(*card, 1), "已上传");
    EXPECT_EQ(detailOf(*card, 2), "已上传");
    EXPECT_EQ(photo(card->imgFront())->pngData(), frontPhoto->pngData());
    EXPECT_EQ(photo(card->imgBack())->pngData(), backPhoto->pngData());

    // The back photo is asked for only once the front one has come.
    std::vector<std::string> paths;
    for (const auto& request : server.requests())
        if (request.method == "GET")
            paths.push_back(request.path);
    EXPECT_EQ(paths, (std::vector<std::string> { kFrontPath, kBackPath }));

    // The spinner was up while loading and is gone now.
    ASSERT_FALSE(HUD::history().empty());
    // The first HUD message is the progress spinner with no text, and it is gone once both photos
    // are in.
    EXPECT_EQ(HUD::history().front(), (HUDMessage { HUDKind::Progress, "" }));
    EXPECT_FALSE(HUD::isVisible());

    // Each photo fills the width at its own proportions.
    double width = 320 - 20;
    // The width is 320 less 10 on each side, 300; the front footer is 300 × 470 / 740 ≈ 190.5 plus
    // 20, about 210.5, and the back footer 300 × 400 / 600 = 200 plus 20, 220.
    EXPECT_DOUBLE_EQ(card->heightForFooter(*card->tableView(), 1), width * 470 / 740 + 20);
    EXPECT_DOUBLE_EQ(card->heightForFooter(*card->tableView(), 2), width * 400 / 600 + 20);
    // The front button sits 10 in from its footer's left and top, as wide as the footer allows and
    // as high as the photo's proportions give.
    EXPECT_EQ(card->imgFront()->frame(), (Rect { 10, 10, width, width * 470 / 740 }));
}

TEST_F(IDCard, ALoadThatBringsNoCardLeavesAnEmptyFormForANewOne)
{
    // Each case is a GetIDCard reply that yields no card, with the last HUD message it must leave.
    struct Case {
        const char* name;
        Reply reply;
        HUDMessage lastMessage;
    };
    // A success with an empty list and a refusal both end on the spinner message alone; only a 500
    // adds the error asking to check the network.
    const Case cases[] = {
        { "no card yet", Reply::envelope(1, Json::array()), { HUDKind::Progress, "" } },
        { "refused", Reply::envelope(0, "系统繁忙"), { HUDKind::Progress, "" } },
        { "transport failure", Reply::withStatus(500), { HUDKind::Error, "请检查网络" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply is set before open so this iteration's load sees it.
        server.reply("GetIDCard.ashx", c.reply);
        auto card = open();
        EXPECT_FALSE(card->idCardModel());
        EXPECT_EQ(card->textIDCard()->text(), "");
        EXPECT_TRUE(isShown("输入身份证号"));
        EXPECT_EQ(detailOf(*card, 1), "上传");
        EXPECT_EQ(photo(card->imgFront())->name(), "nopicture_01");
        EXPECT_EQ(photo(card->imgBack())->name(), "nopicture_01");
        // With no photo the front footer is 300 × 18 / 37 ≈ 145.9 plus 20, about 165.9.
        EXPECT_DOUBLE_EQ(card->heightForFooter(*card->tableView(), 1), 300.0 * 18 / 37 + 20);
        EXPECT_EQ(HUD::history().back(), c.lastMessage);
        // Usable: no modal overlay left over the form.
        EXPECT_FALSE(HUD::isModal() && HUD::isVisible());
        // The clock moves on two seconds and the app starts over, so the next case opens a new
        // screen.
        advance(2);
        startOver();
    }
}

TEST_F(IDCard, APhotoThatCannotBeFetchedShowsThePlaceholder)
{
    // Only the front URL points at an unserved path, so one download fails and the other succeeds.
    server.reply("GetIDCard.ashx", Reply::envelope(1, storedCard("/photos/missing.png", kBackPath)));
    auto card = open();
    EXPECT_EQ(photo(card->imgFront())->name(), "nopicture_01");
    EXPECT_EQ(photo(card->imgBack())->pngData(), backPhoto->pngData());
    // The row still reads 已上传, since it follows the card record, not whether the photo arrived.
    EXPECT_EQ(detailOf(*card, 1), "已上传");
    // A failed download still takes the spinner down.
    EXPECT_FALSE(HUD::isVisible());
}

TEST_F(IDCard, TheNumberMustBe15Or18CharactersEndingInADigitOrX)
{
    struct Case {
        const char* number;
        bool valid;
    };
    // Valid are 15 digits, or 17 digits then a digit, X or x; invalid are 16 or 19 characters, an
    // X before the end, a blank, the empty string, any other last letter, a trailing line break
    // and a full-width first digit.
    const Case cases[] = {
        { "310101900307123", true },
        { "310101199003071234", true },
        { "31010119900307123X", true },
        { "31010119900307123x", true },
        { "3101011990030712", false },
        { "3101011990030712X4", false },
        { "310101 9900307123", false },
        { "", false },
        { "31010119900307123Y", false },
        { "3101011990030712345", false },
        { "31010119900307123\n", false },
        { "３10101199003071234", false },
    };
    auto card = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // The static check is tested on its own and then through the save button, so both must
        // agree on each case.
        EXPECT_EQ(JTMyIDCardVC::validateIdentityCard(c.number), c.valid);
        // Set, not typed: no keyboard types a line break or a full-width digit.
        card->textIDCard()->setText(c.number);
        ASSERT_TRUE(tap("保存"));
        // A good number moves on to the photos, which are still placeholders.
        EXPECT_EQ(hud().text, c.valid ? "请上传正面图片" : "身份证格式错误");
        advance(2);
    }
    // No case reaches the server: each save stops at the format check or at the missing front
    // photo.
    EXPECT_EQ(server.count("AddIDCard.ashx"), 0u);
}

TEST_F(IDCard, ANewCardNeedsBothPhotosFrontFirst)
{
    auto card = open();
    // The number is valid, so every save below stops at one of the photo checks.
    ASSERT_TRUE(type("输入身份证号", "310101199003071234"));
    ASSERT_TRUE(tap("保存"));
    EXPECT_EQ(hud().text, "请上传正面图片");
    advance(2);

    // With only the back photo chosen, save still asks for the front one first.
    pickFor("身份证背面", backPhoto);
    ASSERT_TRUE(tap("保存"));
    EXPECT_EQ(hud().text, "请上传正面图片");
    advance(2);

    pickFor("身份证正面", frontPhoto);
    // Putting the placeholder back on the back button counts as no photo, so save now asks for the
    // back.
    card->imgBack()->setBackgroundImage(Image::named("nopicture_01"));
    ASSERT_TRUE(tap("保存"));
    EXPECT_EQ(hud().text, "请上传背面图片");
    advance(2);

    // A button without any picture has its own message.
    card->imgFront()->setBackgroundImage(nullptr);
    ASSERT_TRUE(tap("保存"));
    // A button with no image at all gives 请上传身份证正面图, a different message from the placeholder
    // case.
    EXPECT_EQ(hud().text, "请上传身份证正面图");
    advance(2);
    card->imgFront()->setBackgroundImage(frontPhoto);
    card->imgBack()->setBackgroundImage(nullptr);
    ASSERT_TRUE(tap("保存"));
    EXPECT_EQ(hud().text, "请上传身份证背面图");
    // None of these saves sends anything.
    EXPECT_EQ(server.count("AddIDCard.ashx"), 0u);
}

TEST_F(IDCard, ChoosingAPhotoOffersAlbumCameraAndCancel)
{
    auto card = open();
    ASSERT_TRUE(tap("身份证正面"));
    // index records which row opened the sheet, 1 for the front and 2 for the back.
    EXPECT_EQ(card->index(), 1);
    auto shown = sheet();
    EXPECT_TRUE(shown.shown);
    EXPECT_EQ(shown.title, "上传图片");
    EXPECT_EQ(shown.message, "");
    EXPECT_EQ(shown.buttons, (std::vector<std::string> { "相册", "拍照", "取消" }));
    // The last action, 取消, has the cancel style.
    EXPECT_EQ(card->alertController()->actions().back().style, AlertActionStyle::Cancel);

    ASSERT_TRUE(answerSheet("相册"));
    auto picker = ImagePickerController::current();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::PhotoLibrary);
    // The album opens without editing, while the camera below opens with it.
    EXPECT_FALSE(picker->allowsEditing());
    ASSERT_TRUE(pickPhoto(frontPhoto));
    settle();
    EXPECT_EQ(photo(card->imgFront()), frontPhoto);
    EXPECT_EQ(photo(card->imgBack())->name(), "nopicture_01");
    // After the pick the front footer follows the picked photo: 300 × 470 / 740 plus 20.
    EXPECT_DOUBLE_EQ(card->heightForFooter(*card->tableView(), 1), 300.0 * 470 / 740 + 20);
    // The detail tells what the server has, not what was picked since.
    EXPECT_EQ(detailOf(*card, 1), "上传");

    // The back row, the camera, then a cancel: nothing changes.
    ASSERT_TRUE(tap("身份证背面"));
    EXPECT_EQ(card->index(), 2);
    ASSERT_TRUE(answerSheet("拍照"));
    picker = ImagePickerController::current();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::Camera);
    EXPECT_TRUE(picker->allowsEditing());
    // Cancelling the camera leaves the back placeholder in place.
    ASSERT_TRUE(cancelPhoto());
    settle();
    EXPECT_EQ(photo(card->imgBack())->name(), "nopicture_01");

    ASSERT_TRUE(tap("身份证背面"));
    ASSERT_TRUE(answerSheet("取消"));
    // Cancelling the sheet opens no picker.
    EXPECT_FALSE(ImagePickerController::current());
}

TEST_F(IDCard, WithoutACameraTheCameraOpensTheAlbumAndWithoutAnAlbumNothingOpens)
{
    open();
    // With no camera, 拍照 opens the album instead, but with editing on as for the camera.
    ImagePickerController::setSourceAvailable(ImagePickerSourceType::Camera, false);
    ASSERT_TRUE(tap("身份证正面"));
    ASSERT_TRUE(answerSheet("拍照"));
    auto picker = ImagePickerController::current();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::PhotoLibrary);
    EXPECT_TRUE(picker->allowsEditing());
    ASSERT_TRUE(cancelPhoto());
    settle();

    // With the album unavailable too, 相册 opens nothing.
    ImagePickerController::setSourceAvailable(ImagePickerSourceType::PhotoLibrary, false);
    ASSERT_TRUE(tap("身份证正面"));
    ASSERT_TRUE(answerSheet("相册"));
    EXPECT_FALSE(ImagePickerController::current());
}

TEST_F(IDCard, TheWholePictureIsKeptNotTheCrop)
{
    auto card = open();
    ASSERT_TRUE(tap("身份证正面"));
    ASSERT_TRUE(answerSheet("拍照"));
    auto picker = ImagePickerController::current();
    ASSERT_TRUE(picker);
    auto crop = Image::solid(100, 100, Color::rgb(0, 255, 0));
    ASSERT_TRUE(picker->delegate());
    // The delegate gets both the whole photo and a 100 by 100 crop; the button must end up with
    // the whole photo.
    picker->delegate()->didFinishPicking(*picker, { frontPhoto, crop });
    settle();
    EXPECT_EQ(photo(card->imgFront()), frontPhoto);
}

TEST_F(IDCard, SavingANewCardSendsTheNumberAndBothPhotosUnderCodesOfOneTime)
{
    auto card = open();
    // The lower-case x is sent as typed.
    ASSERT_TRUE(type("输入身份证号", "31010119900307123x"));
    pickFor("身份证正面", frontPhoto);
    pickFor("身份证背面", backPhoto);
    server.reply("AddIDCard.ashx", Reply::envelope(1, "保存成功"));
    ASSERT_TRUE(tap("保存"));
    // Right after the tap, before settle, the HUD shows the saving spinner.
    EXPECT_EQ(hud().kind, HUDKind::Progress);
    EXPECT_EQ(hud().text, "保存中...");
    settle();

    ASSERT_EQ(server.count("AddIDCard.ashx"), 1u);
    auto sent = *server.last("AddIDCard.ashx");
    EXPECT_EQ(sent.field("UserID"), "42");
    EXPECT_EQ(sent.field("CardNo"), "31010119900307123x");
    auto frontCode = sent.field("Front");
    auto backCode = sent.field("Back");
    // Each code is 17 digits whose first 14 spell out the tester's clock to the second.
    ASSERT_EQ(frontCode.size(), 17u);
    ASSERT_EQ(backCode.size(), 17u);
    EXPECT_TRUE(isDigits(frontCode) && isDigits(backCode));
    // The tester's clock: 2016-03-01 09:05:07.
    EXPECT_EQ(frontCode.substr(0, 14), "20160301090507");
    EXPECT_EQ(backCode.substr(0, 14), "20160301090507");
    // Both photos are saved in the same second, yet their codes must differ.
    EXPECT_NE(frontCode, backCode);

    auto files = sent.fileParts();
    // Two file parts, both named img, front first; the widths 740 and 600 tell them apart.
    ASSERT_EQ(files.size(), 2u);
    for (const auto& part : files)
        EXPECT_EQ(part.name, "img");
    auto sentFront = Image::fromData(files[0].bytes);
    auto sentBack = Image::fromData(files[1].bytes);
    ASSERT_TRUE(sentFront && sentBack);
    EXPECT_EQ(sentFront->pixelWidth(), 740);
    EXPECT_EQ(sentBack->pixelWidth(), 600);

    EXPECT_EQ(hud().kind, HUDKind::Success);
    EXPECT_EQ(hud().text, "保存成功");
    // On success the screen pops itself, animated, back to the PKViewController under it.
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController" }));
    EXPECT_EQ(navigation->moves().back(), (NavigationMove { NavigationMove::Pop, true, "JTMyIDCardVC" }));
    // The screen leaves the stored account as it was.
    EXPECT_FALSE(KLAccountTool::GetAccount()->HaveIDCard.hasValue());
}

TEST_F(IDCard, ALoadedCardIsSentAgainWithThePhotosAsShown)
{
    server.reply("GetIDCard.ashx", Reply::envelope(1, storedCard()));
    // Nothing is changed after loading, so save sends the loaded number and the downloaded photos.
    open();
    server.reply("AddIDCard.ashx", Reply::envelope(1, "更新成功"));
    ASSERT_TRUE(tap("保存"));
    settle();
    ASSERT_EQ(server.count("AddIDCard.ashx"), 1u);
    auto sent = *server.last("AddIDCard.ashx");
    EXPECT_EQ(sent.field("CardNo"), "31010119900307123X");
    EXPECT_EQ(sent.field("Front").size(), 17u);
    auto files = sent.fileParts();
    ASSERT_EQ(files.size(), 2u);
    // The downloaded photos themselves are sent, front then back, told apart by width.
    EXPECT_EQ(Image::fromData(files[0].bytes)->pixelWidth(), 740);
    EXPECT_EQ(Image::fromData(files[1].bytes)->pixelWidth(), 600);
    EXPECT_EQ(hud().text, "更新成功");
}

// A photo that failed to download would otherwise go up as the placeholder
// and replace the card's real photo on the server.
TEST_F(IDCard, ALoadedCardWhosePhotoDidNotComeIsNotSentWithThePlaceholder)
{
    // Only the back photo fails to download, so its button keeps the placeholder.
    server.reply("GetIDCard.ashx", Reply::envelope(1, storedCard(kFrontPath, "/photos/missing.png")));
    auto card = open();
    ASSERT_TRUE(tap("保存"));
    // The placeholder counts as no photo, so save stops at the back check and sends nothing.
    EXPECT_EQ(hud().text, "请上传背面图片");
    EXPECT_EQ(server.count("AddIDCard.ashx"), 0u);

    advance(2);
    // Once a real back photo is picked, the save goes through.
    pickFor("身份证背面", backPhoto);
    server.reply("AddIDCard.ashx", Reply::envelope(1, "更新成功"));
    ASSERT_TRUE(tap("保存"));
    settle();
    EXPECT_EQ(server.count("AddIDCard.ashx"), 1u);
}

TEST_F(IDCard, ARefusedOrFailedSaveKeepsTheScreen)
{
    struct Case {
        const char* name;
        Reply reply;
        const char* message;
    };
    // A refusal with a reason shows that reason; a transport error, a blank reason or a reply
    // without a Result all show 更新身份证信息失败.
    const Case cases[] = {
        { "refused", Reply::envelope(0, "身份证号已被使用"), "身份证号已被使用" },
        { "transport failure", Reply::withStatus(502), "更新身份证信息失败" },
        { "refused without a reason", Reply::envelope(0, " "), "更新身份证信息失败" },
        { "refused without a Result", Reply::json({ { "Code", 0 } }), "更新身份证信息失败" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A loaded card is opened so save passes every check and reaches the server.
        server.reply("GetIDCard.ashx", Reply::envelope(1, storedCard()));
        open();
        server.reply("AddIDCard.ashx", c.reply);
        ASSERT_TRUE(tap("保存"));
        settle();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, c.message);
        // After a failed save the card screen is still on top.
        EXPECT_TRUE(topScreenIs<JTMyIDCardVC>());
        advance(2);
        startOver();
    }
}

TEST_F(IDCard, ATapOnAPhotoShowsItFullScreen)
{
    server.reply("GetIDCard.ashx", Reply::envelope(1, storedCard()));
    auto card = open();
    // Tapping the image loaded from front.png opens the viewer.
    ASSERT_TRUE(tapImage("front.png"));
    auto viewer = SJAvatarBrowser::scrollView();
    ASSERT_TRUE(viewer);
    auto shown = SJAvatarBrowser::currentview();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->image()->pngData(), frontPhoto->pngData());
    // The screen answers the viewer's zoom, not its own table's.
    EXPECT_EQ(card->viewForZooming(*viewer), shown);
    // The screen gives no zoom view for its own table.
    EXPECT_FALSE(card->viewForZooming(*card->tableView()));
    // The photo leaves nothing behind on its button.
    EXPECT_TRUE(card->imgFront()->subviews().empty());
    // A tap anywhere closes the viewer.
    auto close = std::dynamic_pointer_cast<TapGestureRecognizer>(viewer->gestureRecognizers().front());
    ASSERT_TRUE(close);
    // After a tap at (10, 10) and one second on the clock, the viewer is gone.
    close->simulateTap({ 10, 10 });
    advance(1);
    EXPECT_FALSE(SJAvatarBrowser::scrollView());
}

}
