// Registration as a user meets it from the login screen: the form, the
// checks before "Register.ashx", what each reply does to the stored account
// and the stack, and the view moving out of the keyboard's way.

#include "RegisterFixture.h"

#include "account/JTDataAdminVC.h"
#include "account/RegisterVC.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace platform;
using namespace register_tests;

namespace {

// Placeholders of the registration screen's two password fields, which type() uses to find them.
const char* const kPassword = "请输入密码";
const char* const kAgain = "请再次输入密码";

// Registration opens from the login screen and answers Register.ashx with user 77, so a successful
// registration stores that user.
class Registration : public RegisterFixture {
protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        server.reply("Register.ashx", Reply::envelope(1, Json::array({ user("77") })));
    }

    // The login screen's register button has four blanks between its two characters.
    std::shared_ptr<RegisterVC> open() { return openFromLogin<RegisterVC>("注    册"); }

    // Empty values are skipped, not typed, so a field keeps what it had. For example, fillIn("",
    // ...) after requestCode keeps the number requestCode typed.
    void fillIn(const std::string& phone, const std::string& code, const std::string& password, const std::string& again)
    {
        const std::pair<const char*, const std::string*> fields[] = { { kPhone, &phone }, { kCode, &code }, { kPassword, &password },
            { kAgain, &again } };
        for (const auto& [placeholder, value] : fields) {
            if (!value->empty())
                type(placeholder, *value);
        }
    }
};

TEST_F(Registration, ShowsTheFormOnWhite)
{
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(title(), "注册");
    EXPECT_EQ(screen->view()->backgroundColor(), Color::white());

    double w = Screen::mainBounds().width();
    double t = 70; // "获取验证码": five wide characters at 14 points
    struct Frame {
        const char* name;
        std::shared_ptr<View> view;
        Rect frame;
    };
    // Rows step 54 points from y 100 to 262, and next sits 40 below the last field's bottom (262 +
    // 44 + 40 = 346). The code button is 80 wide and ends at the fields' right edge: at w = 320, x
    // = 200 and 200 + 80 = 280 = 40 + 240.
    const Frame frames[] = {
        { "phone", screen->phoneNumberTextefiled(), { 40, 100, w - 80, 44 } },
        { "code", screen->verificationCodeTextefiled(), { 40, 154, w - 80, 44 } },
        { "password", screen->passwordTextefiled(), { 40, 208, w - 80, 44 } },
        { "again", screen->rPasswordTextefiled(), { 40, 262, w - 80, 44 } },
        { "code button", screen->receiveVerificationCodeButton(), { w - t - 50, 161, t + 10, 30 } },
        { "next", screen->nextButton(), { 40, 346, w - 80, 44 } },
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(f.view);
        EXPECT_EQ(f.view->frame(), f.frame);
    }
    EXPECT_EQ(screen->phoneNumberTextefiled()->keyboardType(), KeyboardType::NumbersAndPunctuation);
    EXPECT_EQ(screen->verificationCodeTextefiled()->clearButtonMode(), TextFieldViewMode::Never);
    EXPECT_EQ(screen->phoneNumberTextefiled()->clearButtonMode(), TextFieldViewMode::Always);
    EXPECT_FALSE(screen->verificationCodeTextefiled()->isSecureTextEntry());
    EXPECT_TRUE(screen->passwordTextefiled()->isSecureTextEntry());
    EXPECT_TRUE(screen->rPasswordTextefiled()->isSecureTextEntry());
    auto code = screen->receiveVerificationCodeButton();
    EXPECT_EQ(code->backgroundImageForState(ControlState::Normal)->name(), "login_11");
    EXPECT_EQ(code->titleLabel()->font().size, 12);
    EXPECT_EQ(code->backgroundColor(), Color::white());
    auto next = screen->nextButton();
    EXPECT_EQ(next->backgroundImageForState(ControlState::Normal)->name(), "login_05");
    EXPECT_EQ(next->currentTitle(), "下一步");
    EXPECT_EQ(next->titleLabel()->font().size, 17);
    EXPECT_EQ(next->titleColorForState(ControlState::Normal), Color::white());
}

struct CheckCase {
    const char* name;
    // Whether a code for "13800000000" arrived first.
    bool askCode;
    std::string phone, code, password, again;
    std::string error;
};

// The first failing check wins, no request goes out and the fields stay.
TEST_F(Registration, ChecksRunInOrder)
{
    // These cases fix the order of checks: phone, password, code present, code right (before the
    // repeat is checked), repeat present, match, then the proved number. The trailing blank in "pw
    // " counts as a difference.
    const CheckCase cases[] = {
        { "all empty", true, "", "", "", "", "请输入手机号" },
        { "password before code", true, "13800000000", "", "", "", "请输入密码" },
        { "code empty", true, "13800000000", "", "pw", "pw", "请输入验证码" },
        { "no code arrived yet", false, "13800000000", "123456", "pw", "pw", "验证码输入有错误" },
        { "wrong code", true, "13800000000", "654321", "pw", "pw", "验证码输入有错误" },
        { "code before the repeat", true, "13800000000", "000000", "pw", "", "验证码输入有错误" },
        { "repeat empty", true, "13800000000", "123456", "pw", "", "请再次输入密码" },
        { "repeat differs", true, "13800000000", "123456", "pw", "pw ", "两次密码输入不一致" },
        // The code proves the number it was sent to, not another one.
        { "code of another number", true, "13900000000", "123456", "pw", "pw", "验证码与手机号不符，请重新获取验证码" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = open();
        ASSERT_TRUE(screen);
        // When a code is requested, the case's phone replaces the proved number; otherwise the
        // phone is typed only by fillIn.
        if (c.askCode) {
            requestCode("13800000000");
            type(kPhone, c.phone);
        }
        fillIn(c.phone, c.code, c.password, c.again);
        HUD::reset();
        ASSERT_TRUE(tap("下一步"));
        settle();
        EXPECT_EQ(HUD::history(), (std::vector<HUDMessage> { { HUDKind::Error, c.error } }));
        EXPECT_EQ(server.count("Register.ashx"), 0u);
        // A failed check clears no field.
        EXPECT_EQ(screen->phoneNumberTextefiled()->text(), c.phone);
        EXPECT_EQ(screen->rPasswordTextefiled()->text(), c.again);
        EXPECT_TRUE(topScreenIs<RegisterVC>());
        // Drops the test's reference before startOver so each case opens a new screen.
        screen.reset();
        startOver();
    }
}

TEST_F(Registration, SuccessStoresTheAccountAndOpensProfileCompletion)
{
    auto screen = open();
    ASSERT_TRUE(screen);
    requestCode("13800000000");
    fillIn("13800000000", "123456", "secret 1", "secret 1");
    // The keyboard is up when the button is tapped; the tap closes it first.
    ASSERT_TRUE(View::currentFirstResponder());
    HUD::reset();
    ASSERT_TRUE(tap("下一步"));
    // The tap ended editing before the request; a modal progress message "注册中" then covers the
    // screen.
    EXPECT_FALSE(View::currentFirstResponder());
    EXPECT_EQ(HUD::kind(), HUDKind::Progress);
    EXPECT_EQ(HUD::text(), "注册中");
    EXPECT_TRUE(HUD::isModal());
    settle();

    ASSERT_EQ(server.count("Register.ashx"), 1u);
    auto request = *server.last("Register.ashx");
    // Only the number and the password are sent; the blank in "secret 1" is kept.
    EXPECT_EQ(request.form, (std::map<std::string, std::string> { { "UserName", "13800000000" }, { "Password", "secret 1" } }));
    EXPECT_EQ(hud().kind, HUDKind::Success);
    EXPECT_EQ(hud().text, "注册成功,请完善用户信息,否则部分功能无法使用");
    // The success message stays for 3 s, while the next screen is pushed 0.4 s after the reply.
    EXPECT_EQ(HUD::duration(), 3.0);
    auto account = KLAccountTool::GetAccount();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->UserID, "77");

    // The screen is still RegisterVC at 0.3 s. By 0.4 s JTDataAdminVC has been pushed with
    // animation, with flag 1.
    advance(0.3);
    EXPECT_TRUE(topScreenIs<RegisterVC>());
    advance(0.1);
    EXPECT_EQ(stack(), (std::vector<std::string> { "LoginVC", "RegisterVC", "JTDataAdminVC" }));
    EXPECT_EQ(snapshot().navigation->moves().back(), (NavigationMove { NavigationMove::Push, true, "JTDataAdminVC" }));
    auto profile = topScreenAs<JTDataAdminVC>();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->flag(), 1);
}

TEST_F(Registration, TheLatestCodeAndTheNumberInTheFieldCount)
{
    auto screen = open();
    ASSERT_TRUE(screen);
    // The first code request is answered with 111111 and the second with 222222. The second
    // request is made after 60 seconds.
    server.replySequence("GetMessageCode.ashx", { Reply::envelope(1, "111111"), Reply::envelope(1, "222222") });
    requestCode("13800000000");
    advance(60);
    requestCode("13800000000");
    fillIn("", "111111", "pw", "pw");
    HUD::reset();
    ASSERT_TRUE(tap("下一步"));
    // The earlier code no longer passes; only the latest one does. The number sent is the one
    // still in the field.
    EXPECT_EQ(hud().text, "验证码输入有错误");

    type(kCode, "222222");
    ASSERT_TRUE(tap("下一步"));
    settle();
    ASSERT_EQ(server.count("Register.ashx"), 1u);
    EXPECT_EQ(server.last("Register.ashx")->field("UserName"), "13800000000");
    // Lets the delayed push after success run inside this test.
    advance(RegisterVC::kNextDelay);
}

// Only an empty number is refused; a number of blanks is asked for and
// registered as typed.
TEST_F(Registration, ABlankPhoneNumberPassesTheEmptyCheck)
{
    auto screen = open();
    ASSERT_TRUE(screen);
    // Three blanks are not empty, so the code request goes out with them as Mobile.
    requestCode("   ");
    ASSERT_EQ(server.count("GetMessageCode.ashx"), 1u);
    EXPECT_EQ(server.last("GetMessageCode.ashx")->field("Mobile"), "   ");
    fillIn("", "123456", "pw", "pw");
    ASSERT_TRUE(tap("下一步"));
    settle();
    ASSERT_EQ(server.count("Register.ashx"), 1u);
    EXPECT_EQ(server.last("Register.ashx")->field("UserName"), "   ");
    advance(RegisterVC::kNextDelay);
}

struct FailureCase {
    const char* name;
    Reply reply;
};

TEST_F(Registration, EveryFailureShowsRegistrationFailedAndStoresNothing)
{
    // Four kinds of failure are covered: a refusal with its own message, success without a user,
    // HTTP 500, and a body that is not JSON. Each shows only "注册失败" and stores no account.
    const FailureCase cases[] = {
        { "refused", Reply::envelope(0, "该手机号已注册") },
        { "success without a user", Reply::envelope(1, Json::array()) },
        { "server error", Reply::withStatus(500) },
        { "not JSON", Reply::raw("<html>busy</html>") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply("Register.ashx", c.reply);
        auto screen = open();
        ASSERT_TRUE(screen);
        requestCode("13800000000");
        fillIn("", "123456", "pw", "pw");
        HUD::reset();
        ASSERT_TRUE(tap("下一步"));
        settle();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, "注册失败");
        EXPECT_FALSE(isShown("该手机号已注册"));
        EXPECT_FALSE(KLAccountTool::GetAccount());
        // A second later the screen is still there with its text, and the next tap sends a second
        // request, so a failure leaves the button usable.
        advance(1);
        EXPECT_TRUE(topScreenIs<RegisterVC>());
        EXPECT_EQ(screen->passwordTextefiled()->text(), "pw");
        // The user may try again at once.
        ASSERT_TRUE(tap("下一步"));
        settle();
        EXPECT_EQ(server.count("Register.ashx"), 2u);
        screen.reset();
        startOver();
    }
}

TEST_F(Registration, GoingBackBeforeTheProfileStepStaysBack)
{
    auto screen = open();
    ASSERT_TRUE(screen);
    requestCode("13800000000");
    fillIn("", "123456", "pw", "pw");
    ASSERT_TRUE(tap("下一步"));
    settle();
    // The success message takes no taps: the user leaves within 0.4 s.
    ASSERT_TRUE(back());
    advance(1);
    // The delayed push does not bring the user back, yet the account stored on success stays.
    EXPECT_EQ(stack(), (std::vector<std::string> { "LoginVC" }));
    EXPECT_TRUE(KLAccountTool::GetAccount());
}

// shift is how far the view rises above rest while the field is edited.
struct KeyboardCase {
    const char* name;
    double screenHeight;
    const char* field;
    double shift;
};

// On the phone's screens only the last field needs room; on a screen so
// short that the keyboard's top lies above the last field (its top is 262
// points down), editing the password field lifts the view too.
TEST_F(Registration, TheViewMovesOutOfTheKeyboardsWayOnce)
{
    // The lift is measured from the resting y of 0. It is 150 for the repeat field on a 568-point
    // screen, and 40 for the password field only on the 460-point screen.
    const KeyboardCase cases[] = {
        { "again field", 568, kAgain, 150 },
        { "password field, tall screen", 568, kPassword, 0 },
        { "password field, 480-point screen", 480, kPassword, 0 },
        { "password field, very short screen", 460, kPassword, 40 },
        { "phone field, very short screen", 460, kPhone, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 320 points wide with the case's height; Screen::reset at the end of the loop restores
        // the bounds.
        Screen::setMainBounds({ 0, 0, 320, c.screenHeight });
        auto screen = open();
        ASSERT_TRUE(screen);
        double resting = screen->view()->y();
        EXPECT_EQ(resting, 0);

        type(c.field, "1");
        EXPECT_EQ(screen->view()->y(), resting - c.shift);
        EXPECT_TRUE(screen->isKeyboardShow());
        ASSERT_FALSE(View::animationLog().empty());
        // The lift animates with the keyboard's own duration.
        EXPECT_EQ(View::animationLog().back().duration, Keyboard::kAnimationDuration);

        // Moving to another field that shows with the keyboard up keeps
        // the place (with the view up by 150 the code field lies under the
        // bar, the password field below it).
        type(c.field == kAgain ? kPassword : "请输入短信验证码", "1");
        EXPECT_EQ(screen->view()->y(), resting - c.shift);

        // Hiding the keyboard returns the view exactly to rest.
        ASSERT_TRUE(tapBackground());
        EXPECT_FALSE(Keyboard::isVisible());
        EXPECT_FALSE(screen->isKeyboardShow());
        EXPECT_EQ(screen->view()->y(), resting);
        screen.reset();
        startOver();
        Screen::reset();
    }
}

TEST_F(Registration, TheKeyboardIsWatchedOnlyWhileShown)
{
    auto screen = open();
    ASSERT_TRUE(screen);
    double resting = screen->view()->y();
    ASSERT_TRUE(back());
    // Another screen's field raising the keyboard leaves this view alone.
    type("  请输入您的手机号", "1");
    EXPECT_EQ(screen->view()->y(), resting);
    EXPECT_FALSE(screen->isKeyboardShow());
}

TEST_F(Registration, ReturnKeyClosesTheKeyboard)
{
    auto screen = open();
    ASSERT_TRUE(screen);
    // Return ends editing on each of the four fields in turn.
    for (const char* field : { kPhone, kCode, kPassword, kAgain }) {
        SCOPED_TRACE(field);
        type(field, "1");
        ASSERT_TRUE(View::currentFirstResponder());
        ASSERT_TRUE(pressReturn());
        EXPECT_FALSE(View::currentFirstResponder());
    }
}

}
