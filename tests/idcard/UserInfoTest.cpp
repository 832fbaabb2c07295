// "个人资料" and "修改昵称" as a user meets them: the four rows read from the
// stored account, a new avatar from the album or the camera, a new nickname,
// and logging out to a fresh home screen.

#include "support/app/AppTester.h"

#include "account/JTChangeNickNameVC.h"
#include "account/JTUserInfoVC.h"
#include "account/LoginVC.h"
#include "base/KLAccountTool.h"
#include "platform/device/ImagePickerController.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// A user record for ID 42 with one level; UserIcon is set only when an icon is given, so the
// default leaves the field out.
Json user(const std::string& nickName, const std::string& icon = "")
{
    Json record {
        { "UserID", "42" }, { "UserName", "13800000000" }, { "UserNickName", nickName },
        { "LevelInfo", Json::array({ Json { { "LevelID", "2" }, { "LevelName", "黄金会员" }, { "LevelDiscount", "0.9" } } }) },
    };
    if (!icon.empty())
        record["UserIcon"] = icon;
    return record;
}

// Matches a whole line: a line break must stand on both sides, so the text's very first or last
// line is never found.
bool screenHasLine(const std::string& screen, const std::string& line)
{
    return screen.find("\n" + line + "\n") != std::string::npos;
}

// Each test starts signed in as user 42 with nickname 老王, a 黄金会员 level and no icon.
class UserInfo : public AppTester {
protected:
    void prepareApp() override
    {
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(user("老王")));
    }
    void TearDown() override
    {
        AppTester::TearDown();
        ImageLoader::shared().reset();
        ImagePickerController::resetAvailability();
    }

    // As the user centre opens it.
    std::shared_ptr<JTUserInfoVC> open()
    {
        auto info = std::make_shared<JTUserInfoVC>(Image::named("login_09"));
        // The title is set as the user centre sets it, since the tests check it.
        info->setTitle("个人资料");
        navigation = show(std::make_shared<PKViewController>());
        navigation->pushViewController(info, true);
        settle();
        return info;
    }

    // The image defaults to null; tests that only need a pick to happen pass none.
    void pickAvatar(std::shared_ptr<Image> image = nullptr)
    {
        ASSERT_TRUE(tap("头像"));
        ASSERT_TRUE(answerSheet("相册"));
        ASSERT_TRUE(pickPhoto(std::move(image)));
        settle();
    }

    std::shared_ptr<NavigationController> navigation;
};

TEST_F(UserInfo, TheRowsShowTheStoredAccount)
{
    auto photo = Image::solid(120, 120, Color::rgb(10, 200, 10));
    server.serveFile("/icons/me.png", photo->pngData(), "image/png");
    auto stored = KLAccountTool::GetAccount();
    // The icon URL is stored before open, so the screen reads it from the account.
    stored->UserIcon = server.urlFor("/icons/me.png");
    KLAccountTool::SaveAccount(stored);

    auto info = open();
    EXPECT_EQ(title(), "个人资料");
    auto screen = screenText();
    // Each row shows as "- title | detail", the avatar row with no detail and the button in
    // brackets.
    for (const char* line : { "- 头像", "- 用户名 | 13800000000", "- 等级名称 | 黄金会员", "- 昵称 | 老王", "[退出登录]" })
        EXPECT_TRUE(screenHasLine(screen, line)) << line << "\n" << screen;
    EXPECT_EQ(info->imgIcon()->image()->pngData(), photo->pngData());
    // The 60-wide icon at x 230 ends at 290, 30 from the 320 edge; the table runs from 10 to 304,
    // and the 300-wide button sits 10 in from each side, 30 below the table.
    EXPECT_EQ(info->imgIcon()->frame(), (Rect { 230, 10, 60, 60 }));
    EXPECT_EQ(info->tableView()->frame(), (Rect { 0, 10, 320, 294 }));
    EXPECT_EQ(info->exitButton()->frame(), (Rect { 10, 334, 300, 45 }));
    // Row 0, the avatar row, is 80 high; row 3 is 50.
    EXPECT_EQ(info->heightForRow(*info->tableView(), IndexPath::forRow(0, 0)), 80);
    EXPECT_EQ(info->heightForRow(*info->tableView(), IndexPath::forRow(3, 0)), 50);
    // Nothing is asked of the server to show the rows.
    EXPECT_EQ(server.count("UpdateUserInfo.ashx"), 0u);
}

TEST_F(UserInfo, AUserWithoutLevelOrIconShowsAnEmptyLevelAndThePlaceholder)
{
    auto stored = KLAccountTool::GetAccount();
    // With LevelInfo cleared the level row has no detail, and with no icon stored the picture is
    // user_02.
    stored->LevelInfo.clear();
    KLAccountTool::SaveAccount(stored);
    auto info = open();
    EXPECT_TRUE(screenHasLine(screenText(), "- 等级名称")) << screenText();
    EXPECT_EQ(info->imgIcon()->imageName(), "user_02");
}

TEST_F(UserInfo, TheNameAndLevelRowsDoNothing)
{
    open();
    // Tapping either row title or the user name value opens neither a sheet nor a new screen.
    for (const char* row : { "用户名", "等级名称", "13800000000" }) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(tap(row));
        EXPECT_FALSE(sheet().shown);
        EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController", "JTUserInfoVC" }));
    }
}

// A finger on the picture lands on the very view that holds the long
// press: nothing in the row lies over it or cuts it off.
TEST_F(UserInfo, AFingerOnTheAvatarReachesItsLongPress)
{
    auto info = open();
    auto icon = info->imgIcon();
    auto frame = icon->frameInWindow();
    // One finger at the picture's centre, one 5 in from its top-left corner, both in window
    // coordinates.
    for (Point finger : { Point { frame.midX(), frame.midY() }, Point { frame.minX() + 5, frame.minY() + 5 } }) {
        // The view under the finger, or one it lies in, holds the press.
        auto hit = window()->hitTest(finger);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit, icon);
        std::shared_ptr<LongPressGestureRecognizer> press;
        // Walks up from the hit view until a view holds a long press, keeping the last one found
        // on that view.
        for (auto view = hit; view && !press; view = view->superview()) {
            for (auto& recognizer : view->gestureRecognizers())
                if (auto found = std::dynamic_pointer_cast<LongPressGestureRecognizer>(recognizer))
                    press = found;
        }
        ASSERT_TRUE(press);
        // Began then Ended is one full press, after which the sheet must be up.
        press->simulate(GestureState::Began);
        press->simulate(GestureState::Ended);
        EXPECT_TRUE(sheet().shown);
        EXPECT_EQ(sheet().title, "上传图片");
        // Cancelling closes the sheet before the next finger.
        ASSERT_TRUE(answerSheet("取消"));
    }
}

TEST_F(UserInfo, TheAvatarRowAndALongPressOnThePictureOfferTheSameChoice)
{
    auto info = open();
    ASSERT_TRUE(tap("头像"));
    auto fromRow = sheet();
    EXPECT_EQ(fromRow.title, "上传图片");
    EXPECT_EQ(fromRow.buttons, (std::vector<std::string> { "相册", "拍照", "取消" }));
    ASSERT_TRUE(answerSheet("取消"));
    EXPECT_FALSE(ImagePickerController::current());

    // The finger presses where the picture is drawn, not the row's middle.
    ASSERT_TRUE(longPress("@user_02"));
    auto fromPress = sheet();
    EXPECT_TRUE(fromPress.shown);
    EXPECT_EQ(fromPress.title, fromRow.title);
    EXPECT_EQ(fromPress.buttons, fromRow.buttons);

    ASSERT_TRUE(answerSheet("拍照"));
    auto picker = ImagePickerController::current();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::Camera);
    EXPECT_TRUE(picker->allowsEditing());
    ASSERT_TRUE(cancelPhoto());
    settle();
    // A cancelled camera pick sends nothing.
    EXPECT_EQ(server.count("UpdateUserInfo.ashx"), 0u);
}

TEST_F(UserInfo, MissingSourcesFallBackOrDoNothing)
{
    open();
    ImagePickerController::setSourceAvailable(ImagePickerSourceType::Camera, false);
    ASSERT_TRUE(tap("头像"));
    ASSERT_TRUE(answerSheet("拍照"));
    ASSERT_TRUE(ImagePickerController::current());
    EXPECT_EQ(ImagePickerController::current()->sourceType(), ImagePickerSourceType::PhotoLibrary);
    EXPECT_TRUE(ImagePickerController::current()->allowsEditing());
    ASSERT_TRUE(cancelPhoto());
    settle();

    ImagePickerController::setSourceAvailable(ImagePickerSourceType::PhotoLibrary, false);
    ASSERT_TRUE(tap("头像"));
    ASSERT_TRUE(answerSheet("相册"));
    EXPECT_FALSE(ImagePickerController::current());
}

TEST_F(UserInfo, ANewAvatarIsSentAndTheReturnedUserStored)
{
    auto icon = Image::solid(90, 90, Color::rgb(250, 200, 0));
    server.serveFile("/icons/new.png", icon->pngData(), "image/png");
    // The server returns the same user with a new icon URL that it also serves, so the screen can
    // download it.
    server.reply("UpdateUserInfo.ashx", Reply::envelope(1, Json::array({ user("老王", server.urlFor("/icons/new.png")) })));
    auto info = open();
    // The picked image is 300 wide, so the upload can be told from the 90-wide icon the server
    // sends back.
    pickAvatar(Image::solid(300, 200, Color::rgb(1, 2, 3)));

    ASSERT_EQ(server.count("UpdateUserInfo.ashx"), 1u);
    auto sent = *server.last("UpdateUserInfo.ashx");
    EXPECT_EQ(sent.field("UserID"), "42");
    // The avatar request carries the current nickname as well.
    EXPECT_EQ(sent.field("NickName"), "老王");
    auto code = sent.field("ImageCode");
    // The same 17-digit code as the card photos: the tester's clock to the second, then three more
    // digits.
    ASSERT_EQ(code.size(), 17u);
    EXPECT_EQ(code.substr(0, 14), "20160301090507");
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
    auto files = sent.fileParts();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "img");
    ASSERT_TRUE(Image::fromData(files[0].bytes));
    EXPECT_EQ(Image::fromData(files[0].bytes)->pixelWidth(), 300);

    EXPECT_EQ(hud().kind, HUDKind::Success);
    EXPECT_EQ(hud().text, "头像修改成功");
    // The account holds the returned URL before settle; the downloaded icon is on screen after it.
    EXPECT_EQ(KLAccountTool::GetAccount()->UserIcon.str(), server.urlFor("/icons/new.png"));
    settle();
    EXPECT_EQ(info->imgIcon()->image()->pngData(), icon->pngData());
}

TEST_F(UserInfo, AFailedAvatarChangeKeepsTheAccount)
{
    struct Case {
        const char* name;
        Reply reply;
    };
    const Case cases[] = {
        { "refused", Reply::envelope(0, "图片太大") },
        { "transport failure", Reply::withStatus(500) },
        // A success without the user would leave nobody signed in.
        { "success without a user", Reply::envelope(1, Json::array()) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The account is read at the start of each case, so after the failure it must equal it in
        // full.
        auto before = KLAccountTool::GetAccount();
        server.reply("UpdateUserInfo.ashx", c.reply);
        open();
        // No image is given, yet the request is still sent.
        pickAvatar();
        EXPECT_EQ(server.count("UpdateUserInfo.ashx"), 1u);
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, "头像修改失败");
        ASSERT_TRUE(KLAccountTool::GetAccount());
        EXPECT_EQ(*KLAccountTool::GetAccount(), *before);
        advance(2);
        startOver();
    }
}

TEST_F(UserInfo, TheNicknameScreenOpensFilledAndSavesANewName)
{
    auto info = open();
    ASSERT_TRUE(tap("昵称"));
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController", "JTUserInfoVC", "JTChangeNickNameVC" }));
    EXPECT_EQ(title(), "修改昵称");
    auto nick = topScreenAs<JTChangeNickNameVC>();
    ASSERT_TRUE(nick);
    ASSERT_TRUE(nick->backimage());
    EXPECT_EQ(nick->backimage()->name(), "login_09");
    EXPECT_EQ(nick->textName()->text(), "老王");
    // The name field uses the email-address keyboard.
    EXPECT_EQ(nick->textName()->keyboardType(), KeyboardType::EmailAddress);
    EXPECT_TRUE(isShown("保 存"));

    server.reply("UpdateUserInfo.ashx", Reply::envelope(1, Json::array({ user("小李") })));
    // type finds the field by its current text, 老王.
    ASSERT_TRUE(type("老王", "小李"));
    ASSERT_TRUE(tap("保 存"));
    settle();
    ASSERT_EQ(server.count("UpdateUserInfo.ashx"), 1u);
    auto sent = *server.last("UpdateUserInfo.ashx");
    // The nickname request has exactly two form fields and no file parts.
    EXPECT_EQ(sent.form, (std::map<std::string, std::string> { { "UserID", "42" }, { "NickName", "小李" } }));
    EXPECT_TRUE(sent.parts.empty());
    EXPECT_EQ(KLAccountTool::GetAccount()->UserNickName.str(), "小李");
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController", "JTUserInfoVC" }));
    // The information screen shows it at once.
    EXPECT_TRUE(isShown("小李"));
    EXPECT_FALSE(isShown("老王"));
}

TEST_F(UserInfo, ANicknameIsSentAsTypedAndOnlyAnEmptyOneIsRefused)
{
    open();
    ASSERT_TRUE(tap("昵称"));
    // An emptied field gives a prompt and sends nothing.
    ASSERT_TRUE(type("老王", ""));
    ASSERT_TRUE(tap("保 存"));
    EXPECT_EQ(hud().text, "请填写昵称");
    settle();
    EXPECT_EQ(server.count("UpdateUserInfo.ashx"), 0u);

    server.reply("UpdateUserInfo.ashx", Reply::envelope(1, Json::array({ user("  ") })));
    // The empty field is now found by its placeholder; two blanks pass the check and are sent
    // unchanged.
    ASSERT_TRUE(type("请填写昵称", "  "));
    ASSERT_TRUE(tap("保 存"));
    settle();
    ASSERT_EQ(server.count("UpdateUserInfo.ashx"), 1u);
    EXPECT_EQ(server.last("UpdateUserInfo.ashx")->field("NickName"), "  ");
}

// At the terminal a line loses its blanks at both ends, so a nickname of
// blanks is written in quotes: the shell types it as it stands, the check
// lets it pass, the server receives it, and the screen closes as for any
// new name.
TEST_F(UserInfo, ABlankNicknameWrittenInQuotesAtTheTerminalIsSent)
{
    open();
    ASSERT_TRUE(tap("昵称"));
    server.reply("UpdateUserInfo.ashx", Reply::envelope(1, Json::array({ user("   ") })));
    std::ostringstream out;
    Shell shell(out);
    // The quotes keep the three blanks; the shell's echo shows the field as {   }.
    shell.execute("type 老王 = \"   \"");
    EXPECT_TRUE(screenHasLine(out.str(), "{   }")) << out.str();
    EXPECT_EQ(topScreenAs<JTChangeNickNameVC>()->textName()->text(), "   ");

    // The captured output is cleared so the next check sees only what the tap prints.
    out.str({});
    shell.execute("tap 保 存");
    ASSERT_EQ(server.count("UpdateUserInfo.ashx"), 1u);
    EXPECT_EQ(server.last("UpdateUserInfo.ashx")->field("NickName"), "   ");
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController", "JTUserInfoVC" }));
    // The information screen shows the new name: three blanks after the row's title.
    EXPECT_TRUE(screenHasLine(out.str(), "- 昵称 |    ")) << out.str();
    EXPECT_EQ(KLAccountTool::GetAccount()->UserNickName.str(), "   ");
}

TEST_F(UserInfo, AFailedNicknameChangeKeepsTheTextAndTheAccount)
{
    struct Case {
        const char* name;
        Reply reply;
    };
    const Case cases[] = {
        { "refused", Reply::envelope(0, "昵称已存在") },
        { "transport failure", Reply::withStatus(500) },
        { "success without a user", Reply::envelope(1, Json::array()) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply("UpdateUserInfo.ashx", c.reply);
        open();
        ASSERT_TRUE(tap("昵称"));
        ASSERT_TRUE(type("老王", "小李"));
        ASSERT_TRUE(tap("保 存"));
        settle();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, "修改失败");
        EXPECT_TRUE(topScreenIs<JTChangeNickNameVC>());
        // The typed text stays in the field while the stored nickname is still 老王.
        EXPECT_EQ(topScreenAs<JTChangeNickNameVC>()->textName()->text(), "小李");
        ASSERT_TRUE(KLAccountTool::GetAccount());
        EXPECT_EQ(KLAccountTool::GetAccount()->UserNickName.str(), "老王");
        advance(2);
        startOver();
    }
}

// The avatar request tells the server which nickname to keep; one changed
// since the last avatar change on this screen must not be put back.
TEST_F(UserInfo, AnAvatarChangeAfterANicknameChangeKeepsTheNewNickname)
{
    open();
    server.reply("UpdateUserInfo.ashx", Reply::envelope(1, Json::array({ user("老王") })));
    pickAvatar();
    ASSERT_EQ(server.count("UpdateUserInfo.ashx"), 1u);
    // The first avatar change carries 老王.
    EXPECT_EQ(server.last("UpdateUserInfo.ashx")->field("NickName"), "老王");
    advance(2);

    ASSERT_TRUE(tap("昵称"));
    server.reply("UpdateUserInfo.ashx", Reply::envelope(1, Json::array({ user("小李") })));
    ASSERT_TRUE(type("老王", "小李"));
    ASSERT_TRUE(tap("保 存"));
    settle();
    ASSERT_TRUE(topScreenIs<JTUserInfoVC>());

    server.reply("UpdateUserInfo.ashx", Reply::envelope(1, Json::array({ user("小李") })));
    pickAvatar();
    // Three requests in all, avatar, nickname and avatar; the last must carry 小李.
    ASSERT_EQ(server.count("UpdateUserInfo.ashx"), 3u);
    EXPECT_EQ(server.last("UpdateUserInfo.ashx")->field("NickName"), "小李");
    EXPECT_EQ(KLAccountTool::GetAccount()->UserNickName.str(), "小李");
}

TEST_F(UserInfo, LoggingOutShowsAFreshHomeWhoseServicesAskForALogin)
{
    // launch brings up the home screen; the profile is pushed onto its navigation without
    // animation.
    launch();
    settle();
    auto info = std::make_shared<JTUserInfoVC>(Image::named("login_09"));
    info->setTitle("个人资料");
    snapshot().navigation->pushViewController(info, false);
    settle();
    // The server's log is cleared so only requests made by logging out are counted.
    server.clear();

    ASSERT_TRUE(tap("退出登录"));
    settle();
    EXPECT_FALSE(KLAccountTool::GetAccount());
    EXPECT_EQ(stack(), (std::vector<std::string> { "JTHomeVC" }));
    EXPECT_FALSE(sheet().shown);
    EXPECT_FALSE(alert().shown);
    EXPECT_EQ(server.count("UpdateUserInfo.ashx"), 0u);
    // After logging out, a home service leads to the login screen.
    ASSERT_TRUE(tap("代验车"));
    EXPECT_TRUE(topScreenIs<LoginVC>());
}

}
