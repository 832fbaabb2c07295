// The three password screens: recovery with an SMS code, the new password
// for the proved number, and the signed-in user's password change.

#include "RegisterFixture.h"

#include "account/JTChangePwdVC.h"
#include "account/ResetPasswordVC.h"
#include "account/RorgetPasswordVC.h"
#include "app/JTHomeVC.h"
#include "base/PKViewController.h"
#include "platform/foundation/Record.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;
using namespace register_tests;

namespace {

// Placeholders of the two new-password fields, shared by the reset screen and the change screen;
// type() finds a field by its placeholder.
const char* const kNew = "请输入新密码";
const char* const kNewAgain = "请再次输入新密码";

// One expected frame. name labels the SCOPED_TRACE, so a failing comparison says which view it
// was.
struct Frame {
    const char* name;
    std::shared_ptr<View> view;
    Rect frame;
};

// Compares each view's frame exactly. ASSERT_TRUE on a missing view returns from this function
// only, so the remaining entries go unchecked while the calling test carries on.
void expectFrames(std::initializer_list<Frame> frames)
{
    for (const auto& f : frames) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(f.view);
        EXPECT_EQ(f.view->frame(), f.frame);
    }
}

// Recovery starts from a login screen on its own stack. It adds an accepting reply for
// updatepassword.ashx to the fixture's replies; tests that need a refusal or an error replace it.
class Recovery : public RegisterFixture {
protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        server.reply("updatepassword.ashx", Reply::envelope(1, "ok"));
    }

    std::shared_ptr<RorgetPasswordVC> open() { return openFromLogin<RorgetPasswordVC>("忘记密码?"); }

    // The recovery screen with a proved number, then "下一步".
    std::shared_ptr<ResetPasswordVC> proveAndGoOn(const std::string& phone)
    {
        // 123456 is the code the fixture's GetMessageCode.ashx reply gives, so this proves the
        // number. Callers assert that the returned screen is there before using it.
        requestCode(phone);
        type(kCode, "123456");
        EXPECT_TRUE(tap("下一步"));
        return topScreenAs<ResetPasswordVC>();
    }
};

TEST_F(Recovery, ShowsBothFormsOnWhite)
{
    auto recovery = open();
    ASSERT_TRUE(recovery);
    EXPECT_EQ(title(), "忘记密码");
    EXPECT_EQ(recovery->view()->backgroundColor(), Color::white());
    double w = Screen::mainBounds().width();
    double t = 70; // "获取验证码": five wide characters at 14 points
    // The fields are inset 40 points on each side, so at w = 320 they are 240 wide. The code
    // button sits 7 points lower than the code field ((44 - 30) / 2), and its right edge lines up
    // with the field's: x = 320 - 70 - 40 = 210.
    expectFrames({
        { "phone", recovery->phoneNumberTF(), { 40, 100, w - 80, 44 } },
        { "code", recovery->verificationCodeTF(), { 40, 164, w - 80, 44 } },
        { "next", recovery->nextBtn(), { 40, 248, w - 80, 44 } },
        { "code button", recovery->receiveVerificationCodeBtn(), { w - t - 40, 171, t, 30 } },
    });
    EXPECT_EQ(recovery->phoneNumberTF()->keyboardType(), KeyboardType::NumbersAndPunctuation);
    EXPECT_EQ(recovery->receiveVerificationCodeBtn()->backgroundImageForState(ControlState::Normal)->name(), "login_11");
    EXPECT_EQ(recovery->nextBtn()->titleLabel()->font().size, 17);

    // The reset screen reuses the recovery layout: rows at 100 and 164, the button at 248, all the
    // same width.
    auto reset = proveAndGoOn("13800000000");
    ASSERT_TRUE(reset);
    EXPECT_EQ(title(), "重设密码");
    EXPECT_EQ(reset->view()->backgroundColor(), Color::white());
    expectFrames({
        { "new", reset->passwordTF(), { 40, 100, w - 80, 44 } },
        { "again", reset->rPasswordTF(), { 40, 164, w - 80, 44 } },
        { "submit", reset->submitBtn(), { 40, 248, w - 80, 44 } },
    });
    EXPECT_TRUE(reset->passwordTF()->isSecureTextEntry());
    EXPECT_TRUE(reset->rPasswordTF()->isSecureTextEntry());
    EXPECT_EQ(reset->submitBtn()->currentTitle(), "提交");
}

// askCode says whether a code for 13800000000 is requested before the case's own phone and code
// are typed.
struct RecoveryCheck {
    const char* name;
    bool askCode;
    std::string phone, code;
    std::string error;
};

TEST_F(Recovery, NextChecksInOrderWithThisScreensWording)
{
    const RecoveryCheck cases[] = {
        { "phone empty", true, "", "123456", "请输入手机号" },
        { "code empty", true, "13800000000", "", "请输入验证码" },
        { "no code arrived", false, "13800000000", "123456", "验证码输入错误" },
        { "wrong code", true, "13800000000", "12345", "验证码输入错误" },
        // A code proves only the number it was sent to.
        { "code of another number", true, "13900000000", "123456", "验证码与手机号不符，请重新获取验证码" },
    };
    // Each case runs on a fresh recovery screen. The expected history holds exactly one Error
    // message, so only the first failing check may speak: phone, code present, code right, then
    // the number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto recovery = open();
        ASSERT_TRUE(recovery);
        if (c.askCode)
            requestCode("13800000000");
        // type replaces the field's text. In "phone empty" it clears the number requestCode typed;
        // in "code of another number" it swaps 13800000000 for 13900000000 after the code was
        // sent.
        type(kPhone, c.phone);
        if (!c.code.empty())
            type(kCode, c.code);
        // Clears earlier messages so the comparison below sees only what this tap produced.
        HUD::reset();
        ASSERT_TRUE(tap("下一步"));
        EXPECT_EQ(HUD::history(), (std::vector<HUDMessage> { { HUDKind::Error, c.error } }));
        EXPECT_TRUE(topScreenIs<RorgetPasswordVC>());
        recovery.reset();
        startOver();
    }
}

TEST_F(Recovery, TheProvedNumberGoesToTheResetScreenWithTheBackItem)
{
    auto recovery = open();
    ASSERT_TRUE(recovery);
    auto reset = proveAndGoOn("13800000000");
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->userId(), "13800000000");
    EXPECT_EQ(stack(), (std::vector<std::string> { "LoginVC", "RorgetPasswordVC", "ResetPasswordVC" }));
    EXPECT_EQ(snapshot().navigation->moves().back(), (NavigationMove { NavigationMove::Push, true, "ResetPasswordVC" }));
    // The back button shown on the reset screen is set on the recovery screen's navigation item,
    // with the login_09 image and the title shifted 400 points left.
    auto item = recovery->navigationItem().backBarButtonItem();
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->backButtonBackgroundImage(ControlState::Normal));
    EXPECT_EQ(item->backButtonBackgroundImage(ControlState::Normal)->name(), "login_09");
    EXPECT_EQ(item->backButtonTitlePositionAdjustment(), (Point { -400, 0 }));
    EXPECT_FALSE(reset->backimage());

    // The countdown stays with the recovery screen and runs on beneath.
    advance(30);
    // After 30 seconds the recovery screen's button reads 30 seconds left, so the countdown kept
    // running while the reset screen was on top.
    ASSERT_TRUE(back());
    EXPECT_TRUE(isShown("30秒后重发"));
}

struct ResetCheck {
    const char* name;
    std::string password, again;
    std::string error;
};

TEST_F(Recovery, ResetChecksBothFieldsThenTheirMatch)
{
    // Any empty field gives the same "请输入密码", whichever one it is; the two fields are compared
    // only when both are filled.
    const ResetCheck cases[] = {
        { "both empty", "", "", "请输入密码" },
        { "again empty says the same", "new1", "", "请输入密码" },
        { "first empty", "", "new1", "请输入密码" },
        { "differ", "new1", "new2", "输入两次密码不一致" },
    };
    // One reset screen serves every case. Each round retypes both fields, and the server count
    // must stay zero across all four.
    open();
    auto reset = proveAndGoOn("13800000000");
    ASSERT_TRUE(reset);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        type(kNew, c.password);
        type(kNewAgain, c.again);
        HUD::reset();
        ASSERT_TRUE(tap("提交"));
        settle();
        EXPECT_EQ(HUD::history(), (std::vector<HUDMessage> { { HUDKind::Error, c.error } }));
        EXPECT_EQ(server.count("updatepassword.ashx"), 0u);
    }
}

// Recovery is reached the way the app reaches it, from the home screen through the login screen,
// so the pop to root lands on JTHomeVC.
TEST_F(Recovery, SuccessfulResetReturnsToTheHomeScreenSignedOut)
{
    launch();
    settle();
    ASSERT_TRUE(tapImage("home_03"));
    ASSERT_TRUE(tap("忘记密码?"));
    // The leading blank is kept: the form below expects Mobile as " 13800000000", untrimmed.
    auto reset = proveAndGoOn(" 13800000000");
    ASSERT_TRUE(reset);
    type(kNew, "new pass");
    type(kNewAgain, "new pass");
    HUD::reset();
    ASSERT_TRUE(tap("提交"));
    // No progress message: the request goes out as the screen stands.
    EXPECT_NE(HUD::kind(), HUDKind::Progress);
    settle();

    ASSERT_EQ(server.count("updatepassword.ashx"), 1u);
    EXPECT_EQ(server.last("updatepassword.ashx")->form,
        (std::map<std::string, std::string> { { "Mobile", " 13800000000" }, { "Password", "new pass" } }));
    EXPECT_TRUE(historyHas(HUDKind::Success, "修改密码成功"));
    // A successful reset pops straight to the root and leaves no stored account, so the user must
    // sign in anew.
    EXPECT_EQ(stack(), (std::vector<std::string> { "JTHomeVC" }));
    EXPECT_EQ(snapshot().navigation->moves().back().kind, NavigationMove::PopToRoot);
    EXPECT_FALSE(KLAccountTool::GetAccount());
}

struct ResetFailure {
    const char* name;
    Reply reply;
};

TEST_F(Recovery, RefusedOrFailedResetStaysForAnotherTry)
{
    // A refusal carrying its own message and an HTTP 500 both show the same "重置密码失败"; the server's
    // text is not shown.
    const ResetFailure cases[] = {
        { "refused", Reply::envelope(0, "用户不存在") },
        { "server error", Reply::withStatus(500) },
    };
    open();
    auto reset = proveAndGoOn("13800000000");
    ASSERT_TRUE(reset);
    type(kNew, "p");
    type(kNewAgain, "p");
    // The screen and its typed fields are reused. Each case swaps the reply, and the password text
    // must survive the failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply("updatepassword.ashx", c.reply);
        HUD::reset();
        ASSERT_TRUE(tap("提交"));
        settle();
        EXPECT_EQ(HUD::history(), (std::vector<HUDMessage> { { HUDKind::Error, "重置密码失败" } }));
        EXPECT_TRUE(topScreenIs<ResetPasswordVC>());
        EXPECT_EQ(reset->passwordTF()->text(), "p");
    }
}

// A second tap while the reset travels sends nothing; after a refusal the
// screen takes the tap again.
TEST_F(Recovery, ASecondTapWhileResettingSendsNothing)
{
    open();
    auto reset = proveAndGoOn("13800000000");
    ASSERT_TRUE(reset);
    type(kNew, "p");
    type(kNewAgain, "p");
    // Clears what the server recorded so the counts below cover only these taps. The refusing
    // reply is set right after.
    server.clear();
    server.reply("updatepassword.ashx", Reply::envelope(0, "稍后再试"));
    ASSERT_TRUE(tap("提交"));
    // This second tap comes before settle, while the first request is still outstanding.
    ASSERT_TRUE(tap("提交"));
    settle();
    EXPECT_EQ(server.count("updatepassword.ashx"), 1u);
    EXPECT_TRUE(topScreenIs<ResetPasswordVC>());

    // Two seconds after the refusal the screen takes a tap again. With an accepting reply, the
    // second request goes out and the reset screen leaves.
    advance(2);
    server.reply("updatepassword.ashx", Reply::envelope(1, "ok"));
    ASSERT_TRUE(tap("提交"));
    settle();
    EXPECT_EQ(server.count("updatepassword.ashx"), 2u);
    EXPECT_FALSE(topScreenIs<ResetPasswordVC>());
}

// ChangePassword stores user 42 before the app starts and answers UpdatePassword2.ashx with
// acceptance. The screen is opened directly, not from the login screen.
class ChangePassword : public RegisterFixture {
protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        server.reply("UpdatePassword2.ashx", Reply::envelope(1, "ok"));
    }

    void prepareApp() override
    {
        // user("42") gives UserID 42 and UserName 13800000000. The change request takes its UserID
        // from this stored account.
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(user("42")));
    }

    // The change screen over a plain root, as the user centre pushes it.
    std::shared_ptr<JTChangePwdVC> open()
    {
        // A plain root lets the tests check that success pops back to it. The push is unanimated
        // and settled before the screen is returned.
        auto root = std::make_shared<PKViewController>();
        auto nav = show(root);
        auto screen = std::make_shared<JTChangePwdVC>(Image::named("login_09"));
        screen->setTitle("修改密码");
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }

    // Types all three fields even when empty, so each case fully replaces the previous case's
    // text.
    void fillIn(const std::string& oldText, const std::string& newText, const std::string& again)
    {
        type("请输入原密码", oldText);
        type(kNew, newText);
        type(kNewAgain, again);
    }
};

TEST_F(ChangePassword, ShowsThreeRowsAndTheSaveButton)
{
    auto screen = open();
    EXPECT_EQ(title(), "修改密码");
    double w = Screen::mainBounds().width();
    // The table holds three rows in 150 points, fixed at y 70 with scrolling and inset adjustment
    // off. Save sits 10 points in from each side.
    expectFrames({
        { "table", screen->tableView(), { 0, 70, w, 150 } },
        { "save", screen->apply(), { 10, 250, w - 20, 40 } },
    });
    EXPECT_FALSE(screen->tableView()->isScrollEnabled());
    EXPECT_FALSE(screen->automaticallyAdjustsScrollViewInsets());
    struct RowCase {
        const char* title;
        std::shared_ptr<TextField> field;
        const char* placeholder;
    };
    const RowCase rows[] = {
        { "原密码", screen->oldPwd(), "请输入原密码" },
        { "新密码", screen->newpwd(), kNew },
        { "再输一遍", screen->againPwd(), kNewAgain },
    };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(rows[row].title);
        // Each field is its cell's accessory view: right-aligned, secure and 150 by 30.
        auto cell = screen->tableView()->cellForRow({ 0, row });
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textLabel()->text(), rows[row].title);
        EXPECT_EQ(cell->textLabel()->textColor(), Color::rgb(67, 67, 67));
        EXPECT_EQ(cell->selectionStyle(), TableViewCellSelectionStyle::None);
        EXPECT_EQ(cell->accessoryView(), rows[row].field);
        EXPECT_EQ(rows[row].field->size(), (Size { 150, 30 }));
        EXPECT_TRUE(rows[row].field->isSecureTextEntry());
        EXPECT_EQ(rows[row].field->textAlignment(), TextAlignment::Right);
        EXPECT_EQ(rows[row].field->attributedPlaceholder().plainText(), rows[row].placeholder);
        EXPECT_TRUE(isShown(rows[row].title));
    }
    EXPECT_EQ(screen->apply()->currentTitle(), "保 存");
    EXPECT_EQ(screen->apply()->backgroundColor(), Color::rgb(0, 175, 220));
}

struct ChangeCheck {
    const char* name;
    std::string oldText, newText, again;
    std::string status;
};

TEST_F(ChangePassword, ChecksShowAStatusMessageInOrder)
{
    // These messages are Status, not Error, shown for 0.7 s, checked in the order original, new,
    // repeat, match. "new empty" has a repeat of "x" yet reports the new field; "New" against
    // "new" shows the match is case-sensitive.
    const ChangeCheck cases[] = {
        { "all empty", "", "", "", "请输入原密码" },
        { "new empty", "old", "", "x", "请输入新密码" },
        { "repeat empty", "old", "new", "", "请再次输入新密码" },
        { "repeat differs", "old", "new", "New", "两次密码不一致" },
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fillIn(c.oldText, c.newText, c.again);
        HUD::reset();
        ASSERT_TRUE(tap("保 存"));
        EXPECT_EQ(HUD::history(), (std::vector<HUDMessage> { { HUDKind::Status, c.status } }));
        EXPECT_EQ(HUD::duration(), 0.7);
        advance(0.7);
        settle();
        EXPECT_EQ(server.count("UpdatePassword2.ashx"), 0u);
    }
}

TEST_F(ChangePassword, SuccessSendsTheUserAndClosesLeavingTheAccount)
{
    // Taken before saving, to show later that the stored account is left unchanged.
    auto stored = KLAccountTool::GetAccount();
    open();
    // The same password again is the server's to judge.
    fillIn("same", "same", "same");
    HUD::reset();
    ASSERT_TRUE(tap("保 存"));
    // While the request is out, a modal progress message reads "保存中...".
    EXPECT_EQ(HUD::kind(), HUDKind::Progress);
    EXPECT_EQ(HUD::text(), "保存中...");
    EXPECT_TRUE(HUD::isModal());
    settle();

    ASSERT_EQ(server.count("UpdatePassword2.ashx"), 1u);
    // The form sends the stored UserID, the original password and the new one; the repeat is not
    // sent.
    EXPECT_EQ(server.last("UpdatePassword2.ashx")->form,
        (std::map<std::string, std::string> { { "UserID", "42" }, { "OriginalPassword", "same" }, { "Password", "same" } }));
    EXPECT_EQ(hud().kind, HUDKind::Success);
    EXPECT_EQ(hud().text, "保存成功");
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController" }));
    EXPECT_EQ(*KLAccountTool::GetAccount(), *stored);
}

struct ChangeFailure {
    const char* name;
    Reply reply;
    std::string error;
};

TEST_F(ChangePassword, FailuresShowTheServersReasonOrSaveFailed)
{
    // Unlike the reset screen, this screen shows the server's own message when the refusal carries
    // one. A refusal without a message and an HTTP 500 both fall back to "保存失败".
    const ChangeFailure cases[] = {
        { "refused with a reason", Reply::envelope(0, "原密码错误"), "原密码错误" },
        { "refused without a reason", Reply::envelope(0, nullptr), "保存失败" },
        { "server error", Reply::withStatus(500), "保存失败" },
    };
    auto screen = open();
    fillIn("old", "new", "new");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply("UpdatePassword2.ashx", c.reply);
        HUD::reset();
        ASSERT_TRUE(tap("保 存"));
        settle();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, c.error);
        EXPECT_TRUE(topScreenIs<JTChangePwdVC>());
        EXPECT_EQ(screen->oldPwd()->text(), "old");
        EXPECT_EQ(screen->againPwd()->text(), "new");
    }
}

TEST_F(ChangePassword, WithoutAStoredAccountNothingIsSent)
{
    // Clears the account stored by prepareApp. The save then fails at once with "保存失败" and sends
    // no request.
    KLAccountTool::SaveAccount(nullptr);
    open();
    fillIn("old", "new", "new");
    HUD::reset();
    ASSERT_TRUE(tap("保 存"));
    settle();
    EXPECT_EQ(HUD::history(), (std::vector<HUDMessage> { { HUDKind::Error, "保存失败" } }));
    EXPECT_EQ(server.count("UpdatePassword2.ashx"), 0u);
}

TEST_F(ChangePassword, ATapOutsideTheFieldsEndsEditing)
{
    open();
    type("请输入原密码", "x");
    ASSERT_TRUE(View::currentFirstResponder());
    ASSERT_TRUE(tapBackground());
    EXPECT_FALSE(View::currentFirstResponder());
}

}
