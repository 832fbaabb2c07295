// The login screen as a user meets it: opened from the home screen's right
// button, the checks before a request, what each reply does to the screen
// and the stored account, and the two screens it opens.

#include "support/app/AppTester.h"

#include "app/JTHomeVC.h"
#include "base/KLAccountTool.h"
#include "base/PKConfig.h"
#include "account/LoginVC.h"
#include "base/PKBackItem.h"
#include "account/QHClass.h"
#include "account/RegisterVC.h"
#include "account/RorgetPasswordVC.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include <httplib.h>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// The placeholders are also how `type` finds each field. kLoginTitle keeps the spaces inside the
// button's title because `tap` looks the button up by that title text.
const char* const kPhonePlaceholder = "请输入您的手机号";
const char* const kPasswordPlaceholder = "请输入密码";
const char* const kLoginTitle = "登    录";

// Builds one user record as it sits inside a reply envelope. Only UserID varies, so a test can
// tell an account stored beforehand ("7") from the one a login reply brings ("42"). LevelInfo is a
// list holding one level record.
Json user(const std::string& id)
{
    return {
        { "UserID", id },
        { "UserName", "13800000000" },
        { "UserNickName", "小陈" },
        { "LevelInfo", Json::array({ { { "LevelName", "银卡会员" }, { "LevelDiscount", "0.9" } } }) },
    };
}

// Looks through every HUD message since the last HUD::reset, not only the current one. A progress
// or success message that a later one replaced still counts, but kind and text must both match.
bool historyHas(HUDKind kind, const std::string& text)
{
    const auto& history = HUD::history();
    return std::find(history.begin(), history.end(), HUDMessage { kind, text }) != history.end();
}

// Every endpoint the home screen calls on launch gets an empty success envelope (status 1), so
// only the Login.ashx and GetUserInfo.ashx replies shape a test. Both return user 42 unless a test
// sets another reply.
class Login : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        server.reply("GetTrafficAdminList.ashx", Reply::envelope(1, Json::array()));
        server.reply("GetPrices.ashx", Reply::envelope(1, Json::array()));
        server.reply("getservicephone.ashx", Reply::envelope(1, Json::array()));
        server.reply("GetBanners.ashx", Reply::envelope(1, Json::array()));
        server.reply("GetNoticeList.ashx", Reply::envelope(1, Json::array()));
        // The home screen's refresh after a sign-in asks GetUserInfo.ashx, and it finds the same
        // user 42 that the login returned.
        server.reply("GetUserInfo.ashx", Reply::envelope(1, Json::array({ user("42") })));
        server.reply("Login.ashx", Reply::envelope(1, Json::array({ user("42") })));
    }

    // Signed out, the home screen's right button opens the login screen.
    std::shared_ptr<LoginVC> openFromHome()
    {
        // launch then settle lets the home screen finish starting up before its right button,
        // image "home_03", is tapped. Signed out, that tap pushes LoginVC, which the stack check
        // confirms.
        launch();
        settle();
        EXPECT_TRUE(tapImage("home_03"));
        EXPECT_EQ(stack(), (std::vector<std::string> { "JTHomeVC", "LoginVC" }));
        return topScreenAs<LoginVC>();
    }

    // The login screen as the only screen, as the home screen makes it.
    std::shared_ptr<LoginVC> showAlone()
    {
        // Builds the screen the way the home screen does, with back image "login_09" and title
        // "登录", but without the home screen or its stack. Tests that only need the form use this.
        auto login = std::make_shared<LoginVC>(Image::named("login_09"));
        login->setTitle("登录");
        show(login);
        return login;
    }

    // An empty argument skips that field entirely, so the "empty" cases cover a field nobody typed
    // into rather than one that was cleared.
    void fillIn(const std::string& phone, const std::string& password)
    {
        if (!phone.empty())
            type(kPhonePlaceholder, phone);
        if (!password.empty())
            type(kPasswordPlaceholder, password);
    }
};

TEST_F(Login, ShowsTheFormOnWhiteLaidOutBelowEachOther)
{
    auto login = openFromHome();
    ASSERT_TRUE(login);
    EXPECT_EQ(title(), "登录");
    EXPECT_EQ(login->view()->backgroundColor(), Color::white());
    for (const char* text : { kPhonePlaceholder, kPasswordPlaceholder, "忘记密码?", kLoginTitle, "注    册" })
        EXPECT_TRUE(isShown(text)) << text;

    // Every frame follows from the screen width. The fields and the two big buttons keep a
    // 40-point margin on each side (width − 80), on rows 100, 164, 273 and 327. On a 320-point
    // screen the forgot button starts at x 200 and ends at 280 = 320 − 40, right-aligned to the
    // same margin.
    double width = Screen::mainBounds().width();
    struct Frame {
        const char* name;
        std::shared_ptr<View> view;
        Rect frame;
    };
    const Frame frames[] = {
        { "phone", login->phoneNumberTextefiled(), { 40, 100, width - 80, 44 } },
        { "password", login->passwordTextefiled(), { 40, 164, width - 80, 44 } },
        { "forgot", login->fButton(), { width - 120, 223, 80, 30 } },
        { "login", login->loginButton(), { 40, 273, width - 80, 44 } },
        { "register", login->registerButton(), { 40, 327, width - 80, 44 } },
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(f.view);
        EXPECT_EQ(f.view->frame(), f.frame);
    }
    EXPECT_EQ(login->phoneNumberTextefiled()->keyboardType(), KeyboardType::NumbersAndPunctuation);
    EXPECT_FALSE(login->phoneNumberTextefiled()->isSecureTextEntry());
    EXPECT_TRUE(login->passwordTextefiled()->isSecureTextEntry());
    // The login and register buttons draw background images. The forgot button has none and is a
    // plain title.
    EXPECT_EQ(login->loginButton()->backgroundImageForState(ControlState::Normal)->name(), "login_05");
    EXPECT_EQ(login->registerButton()->backgroundImageForState(ControlState::Normal)->name(), "login_07");
    EXPECT_EQ(login->registerButton()->titleColorForState(ControlState::Normal), Color::rgb(0, 175, 220));
    EXPECT_FALSE(login->fButton()->backgroundImageForState(ControlState::Normal));
    EXPECT_EQ(login->loginButton()->titleColorForState(ControlState::Normal), Color::white());
    for (const auto& button : { login->fButton(), login->loginButton(), login->registerButton() }) {
        EXPECT_EQ(button->titleLabel()->font().size, 14);
        EXPECT_EQ(button->titleLabel()->textAlignment(), TextAlignment::Center);
    }
}

TEST_F(Login, FieldFactoryGivesIconClearButtonDelegateAndAnUnderlineInTheTargetsView)
{
    auto login = showAlone();
    // Counts the subviews first. The factory adds only the underline to the target's view, so the
    // count grows by exactly one and the field itself stays without a superview.
    auto before = login->view()->subviews().size();
    Rect frame { 40, 100, 240, 44 };
    // The factory sets the clear button, the Done key and the login screen as delegate. It does
    // not place the field in any view.
    auto field = QHClass::loginTextFiledWithFrame(frame, TextBorderStyle::None, "  提示", "login_01@2x", login);

    EXPECT_FALSE(field->superview());
    EXPECT_EQ(field->frame(), frame);
    EXPECT_EQ(field->clearButtonMode(), TextFieldViewMode::Always);
    EXPECT_EQ(field->leftViewMode(), TextFieldViewMode::Always);
    EXPECT_EQ(field->returnKeyType(), ReturnKeyType::Done);
    EXPECT_EQ(field->attributedPlaceholder().plainText(), "  提示");
    ASSERT_FALSE(field->attributedPlaceholder().runs().empty());
    EXPECT_EQ(field->attributedPlaceholder().runs().front().font.size, 14);
    EXPECT_EQ(field->delegate().get(), static_cast<TextFieldDelegate*>(login.get()));

    ASSERT_TRUE(field->leftView());
    EXPECT_EQ(field->leftView()->size(), (Size { 44, 44 }));
    ASSERT_EQ(field->leftView()->subviews().size(), 1u);
    auto icon = std::dynamic_pointer_cast<ImageView>(field->leftView()->subviews().front());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->frame(), (Rect { 5, 10, 20, 20 }));
    // The icon was given as "login_01@2x" but reports "login_01". The stored name drops the scale
    // suffix.
    EXPECT_EQ(icon->imageName(), "login_01");

    // The underline: 1 point high, 5 points above the field's bottom.
    ASSERT_EQ(login->view()->subviews().size(), before + 1);
    auto line = login->view()->subviews().back();
    // y = 100 + 44 − 5 = 139, with the field's own x and width.
    EXPECT_EQ(line->frame(), (Rect { 40, 139, 240, 1 }));
    EXPECT_EQ(line->backgroundColor(), QHClass::kLineColor);
}

struct CheckCase {
    const char* name;
    std::string phone;
    std::string password;
    // The error shown, or "" when the request goes out.
    std::string error;
};

TEST_F(Login, ChecksRefuseOnlyEmptyFieldsInOrder)
{
    // A refusing reply means the cases that pass the checks send exactly one request and then stay
    // on the screen instead of closing it.
    server.reply("Login.ashx", Reply::envelope(0, "密码错误"));
    // Only empty fields are refused, and the phone is checked first: with both empty, the phone
    // message shows. Blanks and letters go out exactly as typed, with no trimming and no format
    // check.
    const CheckCase cases[] = {
        { "both empty", "", "", "请输入手机号" },
        { "phone empty", "", "123456", "请输入手机号" },
        { "password empty", "13800000000", "", "请输入密码" },
        { "blanks pass", "   ", " ", "" },
        { "no format check on the phone", "abc", "x", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing per case makes count("Login.ashx") see only this case's request. startOver at
        // the end resets the app so the next openFromHome starts signed out again.
        server.clear();
        auto login = openFromHome();
        ASSERT_TRUE(login);
        fillIn(c.phone, c.password);
        // Reset after typing, so the history holds only what the tap produced.
        HUD::reset();
        ASSERT_TRUE(tap(kLoginTitle));
        settle();
        if (c.error.empty()) {
            ASSERT_EQ(server.count("Login.ashx"), 1u);
            auto request = *server.last("Login.ashx");
            EXPECT_EQ(request.field("UserName"), c.phone);
            EXPECT_EQ(request.field("Password"), c.password);
            // param() holds the request the screen built. Its UserName equals the typed phone,
            // untrimmed.
            EXPECT_EQ(login->param().UserName, c.phone);
        } else {
            EXPECT_EQ(server.count("Login.ashx"), 0u);
            EXPECT_EQ(HUD::history(), (std::vector<HUDMessage> { { HUDKind::Error, c.error } }));
        }
        // The fields keep what was typed.
        EXPECT_EQ(login->phoneNumberTextefiled()->text(), c.phone);
        EXPECT_EQ(login->passwordTextefiled()->text(), c.password);
        EXPECT_TRUE(topScreenIs<LoginVC>());
        startOver();
    }
}

TEST_F(Login, SuccessStoresTheAccountAndClosesOneSecondLater)
{
    openFromHome();
    fillIn("13800000000", "123456");
    ASSERT_TRUE(tap(kLoginTitle));
    settle();

    // While the request waits, a progress message with kProgressText shows. The reply then
    // replaces it with success, so hud() sees only the success and historyHas finds the earlier
    // progress.
    EXPECT_TRUE(historyHas(HUDKind::Progress, LoginVC::kProgressText));
    EXPECT_EQ(hud().kind, HUDKind::Success);
    EXPECT_EQ(hud().text, "登入成功");
    EXPECT_TRUE(log->contains("success"));
    auto account = KLAccountTool::GetAccount();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->UserID, "42");
    EXPECT_EQ(account->UserNickName, "小陈");

    // Cleared here so the GetUserInfo.ashx count below sees only the refresh made after the pop.
    server.clear();
    // 0.9 s then 0.1 s pins the close to exactly one second. At 0.9 both screens are still there,
    // and at 1.0 only the home screen is left.
    advance(0.9);
    EXPECT_EQ(stack(), (std::vector<std::string> { "JTHomeVC", "LoginVC" }));
    advance(0.1);
    EXPECT_EQ(stack(), (std::vector<std::string> { "JTHomeVC" }));
    auto moves = snapshot().navigation->moves();
    ASSERT_FALSE(moves.empty());
    // The closing is recorded as an animated pop of LoginVC.
    EXPECT_EQ(moves.back(), (NavigationMove { NavigationMove::Pop, true, "LoginVC" }));
    // Back on the home screen, which refreshes the user it now knows of.
    settle();
    ASSERT_EQ(server.count("GetUserInfo.ashx"), 1u);
    EXPECT_EQ(server.last("GetUserInfo.ashx")->field("UserID"), "42");
}

// A sign-in is written once, to the disk, by the end of the command that
// took its reply: an app killed before its next command finds it again. The
// home screen's refresh of the user after it writes once more at most.
TEST_F(Login, TheSignInIsWrittenOnceAndOnDiskWhenItsCommandEnds)
{
    openFromHome();
    fillIn("13800000000", "123456");
    auto& defaults = UserDefaults::standard();
    // Taken after typing and before the tap, so the single extra write belongs to the sign-in
    // alone.
    auto writes = defaults.writeCount();
    ASSERT_TRUE(tap(kLoginTitle));
    settle();
    EXPECT_EQ(defaults.writeCount(), writes + 1);

    // reload rereads the stored file, so GetAccount answers from the disk and not from memory.
    defaults.reload();
    auto account = KLAccountTool::GetAccount();
    ASSERT_TRUE(account) << "the file on disk holds no account";
    EXPECT_EQ(account->UserID, "42");

    writes = defaults.writeCount();
    advance(1);
    settle();
    EXPECT_EQ(stack(), (std::vector<std::string> { "JTHomeVC" }));
    // At most one more write is allowed: the home screen's user refresh after the pop may store
    // the account again.
    EXPECT_LE(defaults.writeCount(), writes + 1);
}

struct FailureCase {
    const char* name;
    Reply reply;
};

TEST_F(Login, EveryFailureShowsLoginFailedAndLeavesTheStoredAccountAlone)
{
    // Any reply without one usable user counts as a failure. That covers a refusal, a bad status,
    // a body that isn't JSON, and a user whose UserID is missing, null, empty, not an integer, out
    // of integer range, of the wrong type or holding a blank.
    const FailureCase cases[] = {
        { "refused", Reply::envelope(0, "密码错误") },
        { "success without a user", Reply::envelope(1, Json::array()) },
        { "server error", Reply::withStatus(500) },
        { "not JSON", Reply::raw("<html>busy</html>") },
        // A user record that names no user would sign in as nobody.
        { "user without UserID", Reply::envelope(1, Json::array({ { { "UserName", "13800000000" } } })) },
        { "null UserID", Reply::envelope(1, Json::array({ { { "UserID", nullptr } } })) },
        { "empty UserID", Reply::envelope(1, Json::array({ { { "UserID", "" } } })) },
        { "fractional UserID", Reply::envelope(1, Json::array({ { { "UserID", 1.5 } } })) },
        { "UserID too large for an integer", Reply::envelope(1, Json::array({ { { "UserID", 1e300 } } })) },
        { "boolean UserID", Reply::envelope(1, Json::array({ { { "UserID", true } } })) },
        { "UserID a record", Reply::envelope(1, Json::array({ { { "UserID", { { "id", 42 } } } } })) },
        { "UserID a list", Reply::envelope(1, Json::array({ { { "UserID", Json::array({ 42 }) } } })) },
        { "UserID with a blank", Reply::envelope(1, Json::array({ { { "UserID", "42 OR 1=1" } } })) },
        { "user a text", Reply::envelope(1, Json::array({ "42" })) },
        { "user null", Reply::envelope(1, Json::array({ nullptr })) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stores user 7 before each case, so the failure must leave that account exactly as it
        // was. `stored` is compared by value afterwards.
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(user("7")));
        auto stored = KLAccountTool::GetAccount();
        server.reply("Login.ashx", c.reply);
        auto login = showAlone();
        fillIn("13800000000", "654321");
        HUD::reset();
        ASSERT_TRUE(tap(kLoginTitle));
        settle();

        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, "登入失败");
        // The server's own refusal text never reaches the screen. Only the screen's fixed failure
        // message shows.
        EXPECT_FALSE(isShown("密码错误"));
        EXPECT_FALSE(historyHas(HUDKind::Success, "登入成功"));
        auto account = KLAccountTool::GetAccount();
        ASSERT_TRUE(account);
        EXPECT_EQ(*account, *stored);

        // The screen stays, fields as typed, and nothing closes it later.
        advance(2);
        EXPECT_TRUE(topScreenIs<LoginVC>());
        EXPECT_EQ(login->phoneNumberTextefiled()->text(), "13800000000");
        EXPECT_EQ(login->passwordTextefiled()->text(), "654321");
        startOver();
    }
}

// A server that sends the sign-in elsewhere with a 307 (which would carry
// the password along) gets nothing further: the place it names, another
// port, receives nothing, and the screen tells its failure.
TEST_F(Login, ARedirectCarriesThePasswordNowhere)
{
    // A second local server answers every POST under /API/ with a 307 that points at the fake
    // server's Login.ashx. The fake's request count then shows whether the client followed.
    httplib::Server redirecting;
    std::string elsewhere = server.baseURL() + "Login.ashx";
    redirecting.Post(R"(/API/(.*))", [&](const httplib::Request&, httplib::Response& response) {
        response.status = 307;
        response.set_header("Location", elsewhere);
    });
    // One answer per connection: stopping the server then waits for no
    // idle connection's keep-alive to run out.
    redirecting.set_keep_alive_max_count(1);
    // Binding to any port lets the system pick a free one. listen_after_bind blocks, so it runs on
    // its own thread.
    int port = redirecting.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { redirecting.listen_after_bind(); });

    openFromHome();
    // Switched only after openFromHome, so the home screen's launch requests reached the fake
    // server. Only the login goes to the redirecting one.
    setServerBaseURL("http://127.0.0.1:" + std::to_string(port) + "/API/");
    fillIn("13800000000", "123456");
    HUD::reset();
    EXPECT_TRUE(tap(kLoginTitle));
    settle();
    // The thread uses `redirecting` by reference. stop and join must finish before the assertions
    // and before the server leaves scope.
    redirecting.stop();
    serving.join();

    // No Login.ashx request on the fake server means the 307 was not followed. The account stays
    // absent and the screen stays.
    EXPECT_EQ(server.count("Login.ashx"), 0u);
    EXPECT_EQ(hud().kind, HUDKind::Error);
    EXPECT_EQ(hud().text, "登入失败");
    EXPECT_FALSE(KLAccountTool::GetAccount());
    EXPECT_TRUE(topScreenIs<LoginVC>());
}

TEST_F(Login, ANumericUserIDIsStoredAsItsIntegerText)
{
    // The middle value is written through Json::parse because it exceeds the signed 64-bit range
    // (maximum 9223372036854775807) and so cannot be a plain C++ integer literal. It must still
    // come back as its full integer text.
    const std::pair<const char*, Json> cases[] = {
        { "42", 42 },
        { "12345678901234567890", Json::parse("12345678901234567890") },
        { "-7", -7 },
    };
    for (const auto& [stored, id] : cases) {
        SCOPED_TRACE(stored);
        server.reply("Login.ashx", Reply::envelope(1, Json::array({ { { "UserID", id }, { "UserName", "13800000000" } } })));
        showAlone();
        fillIn("13800000000", "123456");
        ASSERT_TRUE(tap(kLoginTitle));
        settle();
        EXPECT_EQ(hud().text, "登入成功");
        auto account = KLAccountTool::GetAccount();
        ASSERT_TRUE(account);
        EXPECT_EQ(account->UserID, stored);
        // Lets the one-second close after the success run before startOver resets the app.
        advance(1);
        startOver();
    }
}

TEST_F(Login, TheProgressMessageTakesEveryTouchUntilTheReply)
{
    openFromHome();
    fillIn("13800000000", "123456");
    ASSERT_TRUE(tap(kLoginTitle));
    // Checked right after the tap, before any settle, so the reply has not arrived yet. The modal
    // progress message makes the driver's second tap fail, and settle then finds only one request.
    EXPECT_EQ(HUD::kind(), HUDKind::Progress);
    EXPECT_TRUE(HUD::isModal());
    EXPECT_FALSE(driver.tap(platform::Query::text(kLoginTitle)).ok());
    settle();
    EXPECT_EQ(server.count("Login.ashx"), 1u);
    // Runs the close the success scheduled, so no pop is left pending when the test ends.
    advance(LoginVC::kCloseDelay);
}

TEST_F(Login, ReturnKeyBackgroundAndButtonsCloseTheKeyboard)
{
    auto login = openFromHome();
    type(kPhonePlaceholder, "13800000000");
    ASSERT_TRUE(login->phoneNumberTextefiled()->isFirstResponder());
    ASSERT_TRUE(pressReturn());
    EXPECT_FALSE(login->phoneNumberTextefiled()->isFirstResponder());

    type(kPasswordPlaceholder, "1");
    ASSERT_TRUE(tapBackground());
    EXPECT_FALSE(login->passwordTextefiled()->isFirstResponder());

    // A tap on "登    录" with the keyboard up hides it before the checks.
    type("13800000000", "");
    ASSERT_TRUE(login->phoneNumberTextefiled()->isFirstResponder());
    HUD::reset();
    ASSERT_TRUE(tap(kLoginTitle));
    // The keyboard is already gone right after the tap, with no settle in between.
    EXPECT_FALSE(View::currentFirstResponder());
    EXPECT_EQ(hud().text, "请输入手机号");
}

struct PushCase {
    const char* button;
    const char* screen;
    const char* title;
};

TEST_F(Login, ForgotPasswordAndRegisterPushWithTheAppsBackItem)
{
    // Each button pushes its own screen. Its title is what the bar shows after the push.
    const PushCase cases[] = {
        { "忘记密码?", "RorgetPasswordVC", "忘记密码" },
        { "注    册", "RegisterVC", "注册" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto login = openFromHome();
        ASSERT_TRUE(login);
        ASSERT_TRUE(tap(c.button));
        EXPECT_EQ(stack(), (std::vector<std::string> { "JTHomeVC", "LoginVC", c.screen }));
        EXPECT_EQ(title(), c.title);
        // The push is animated and is the last recorded navigation move.
        EXPECT_EQ(snapshot().navigation->moves().back(), (NavigationMove { NavigationMove::Push, true, c.screen }));

        // The pushed screen has no back image of its own: the bar shows the
        // login screen's back item, picture only.
        auto pushed = std::dynamic_pointer_cast<PKViewController>(topScreen());
        ASSERT_TRUE(pushed);
        EXPECT_FALSE(pushed->backimage());
        auto item = login->navigationItem().backBarButtonItem();
        ASSERT_TRUE(item);
        auto image = item->backButtonBackgroundImage(ControlState::Normal);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->name(), "login_09");
        // A left cap as wide as the whole image keeps the picture from stretching. The title shift
        // of −400 moves the "返回" title off the bar, which leaves only the picture.
        EXPECT_EQ(image->capInsets(), (EdgeInsets { 0, image->size().width, 0, 0 }));
        EXPECT_EQ(item->backButtonTitlePositionAdjustment(), (Point { -400, 0 }));
        // The first line of screenText is the bar: the back button in brackets with its image
        // name, then the title.
        EXPECT_EQ(screenText().substr(0, screenText().find('\n')), std::string("[@login_09 返回] ") + c.title);

        ASSERT_TRUE(back());
        EXPECT_TRUE(topScreenIs<LoginVC>());
        startOver();
    }
}

}
