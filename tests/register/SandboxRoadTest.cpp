// The registration and password roads against the local operator server,
// as the app on this machine uses them: a registered number can sign in, a
// reset or changed password is the one that signs in afterwards.

#include "RegisterFixture.h"

#include "account/JTChangePwdVC.h"
#include "account/RegisterVC.h"
#include "account/ResetPasswordVC.h"
#include "account/RorgetPasswordVC.h"
#include "base/PKConfig.h"
#include "platform/ui/NavigationController.h"
#include "server/OperatorServer.h"
#include "server/RegisterHandlers.h"

using namespace platform;
using namespace register_tests;

namespace {

// SandboxRoad runs the screens against a local OperatorServer. SetUp starts the server and points
// the app's base URL at it; setUpProcess points it again once the server has a port.
class SandboxRoad : public RegisterFixture {
protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        operatorServer.start();
        setServerBaseURL(operatorServer.baseURL());
    }
    void setUpProcess() override
    {
        RegisterFixture::setUpProcess();
        if (operatorServer.port() > 0)
            setServerBaseURL(operatorServer.baseURL());
    }

    // A fresh login screen, signed in with `phone` and `password`, or not:
    // whether the stored account now holds `phone`.
    bool signsIn(const std::string& phone, const std::string& password)
    {
        // Starts over so each sign-in begins from a new login screen. Advancing kCloseDelay lets
        // the login screen finish before the stored account is read.
        startOver();
        auto login = std::make_shared<LoginVC>(Image::named("login_09"));
        show(login);
        type("  请输入您的手机号", phone);
        type("  请输入密码", password);
        EXPECT_TRUE(tap("登    录"));
        settle();
        advance(LoginVC::kCloseDelay);
        auto account = KLAccountTool::GetAccount();
        return account && account->UserName == phone;
    }

    void proveNumber(const std::string& phone)
    {
        requestCode(phone);
        // kSMSCode is the code the local server's handlers give for a proved number.
        type("请输入短信验证码", server::RegisterHandlers::kSMSCode);
    }

    server::OperatorServer operatorServer;
};

TEST_F(SandboxRoad, ARegisteredNumberSignsIn)
{
    openFromLogin<RegisterVC>("注    册");
    proveNumber("13912345678");
    type("请输入密码", "first pw");
    type("请再次输入密码", "first pw");
    ASSERT_TRUE(tap("下一步"));
    settle();
    EXPECT_EQ(hud().text, RegisterVC::kSuccessText);
    auto account = KLAccountTool::GetAccount();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->UserName, "13912345678");
    EXPECT_FALSE(account->UserID.empty());
    // A newly registered account has HaveDriveLicense "0".
    EXPECT_EQ(account->HaveDriveLicense, "0");
    advance(RegisterVC::kNextDelay);
    EXPECT_TRUE(signsIn("13912345678", "first pw"));

    // The same number cannot register twice.
    startOver();
    openFromLogin<RegisterVC>("注    册");
    proveNumber("13912345678");
    type("请输入密码", "x");
    type("请再次输入密码", "x");
    ASSERT_TRUE(tap("下一步"));
    settle();
    EXPECT_EQ(hud().text, RegisterVC::kFailureText);
}

TEST_F(SandboxRoad, AResetPasswordIsTheOneThatSignsIn)
{
    openFromLogin<RorgetPasswordVC>("忘记密码?");
    proveNumber("13800000000");
    ASSERT_TRUE(tap("下一步"));
    ASSERT_TRUE(topScreenIs<ResetPasswordVC>());
    type("请输入新密码", "reset pw");
    type("请再次输入新密码", "reset pw");
    ASSERT_TRUE(tap("提交"));
    settle();
    EXPECT_TRUE(historyHas(HUDKind::Success, ResetPasswordVC::kSuccessText));
    // 13800000000 signs in with 123456 before any change, as the next test asserts; after the
    // reset, only the new password works.
    EXPECT_FALSE(signsIn("13800000000", "123456"));
    EXPECT_TRUE(signsIn("13800000000", "reset pw"));
}

TEST_F(SandboxRoad, AChangedPasswordIsTheOneThatSignsIn)
{
    // The seeded user signs in with 123456 first, which stores the account whose UserID the change
    // screen sends.
    ASSERT_TRUE(signsIn("13800000000", "123456"));
    auto nav = show(std::make_shared<PKViewController>());
    nav->pushViewController(std::make_shared<JTChangePwdVC>(Image::named("login_09")), false);
    type("请输入原密码", "wrong");
    type("请输入新密码", "changed");
    type("请再次输入新密码", "changed");
    ASSERT_TRUE(tap("保 存"));
    settle();
    // A wrong original password is refused, and the server's reason is shown.
    EXPECT_EQ(hud().text, "原密码错误");

    // Only the original field is retyped; the new and repeat fields still hold "changed" from the
    // refused try.
    type("请输入原密码", "123456");
    ASSERT_TRUE(tap("保 存"));
    settle();
    EXPECT_EQ(hud().text, JTChangePwdVC::kSuccessText);
    EXPECT_FALSE(signsIn("13800000000", "123456"));
    EXPECT_TRUE(signsIn("13800000000", "changed"));
}

}
