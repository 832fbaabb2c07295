// The SMS-code button as both forms have it: the checks before a request,
// the 60-second countdown on the button, and what each reply shows.

#include "RegisterFixture.h"

#include "account/RegisterVC.h"
#include "account/RorgetPasswordVC.h"
#include "platform/runtime/RunLoop.h"

using namespace platform;
using namespace register_tests;

namespace {

class SMSCode : public RegisterFixture {
protected:
    // The SMS-code button of the form opened by `button` on the login screen.
    std::shared_ptr<Button> openForm(const std::string& button)
    {
        if (button == "注    册") {
            auto screen = openFromLogin<RegisterVC>(button);
            return screen ? screen->receiveVerificationCodeButton() : nullptr;
        }
        auto screen = openFromLogin<RorgetPasswordVC>(button);
        return screen ? screen->receiveVerificationCodeBtn() : nullptr;
    }
};

const char* const kForms[] = { "注    册", "忘记密码?" };

TEST_F(SMSCode, EmptyPhoneIsRefusedAndTheButtonStaysEnabled)
{
    for (const char* form : kForms) {
        SCOPED_TRACE(form);
        auto button = openForm(form);
        ASSERT_TRUE(button);
        ASSERT_TRUE(tap("获取验证码"));
        settle();
        EXPECT_EQ(HUD::history(), (std::vector<HUDMessage> { { HUDKind::Error, "请输入手机号" } }));
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(server.count("GetMessageCode.ashx"), 0u);
        EXPECT_EQ(RunLoop::main().liveTimers(), 0u);
        startOver();
    }
}

struct ReplyCase {
    const char* name;
    Reply reply;
    // The one message shown after the request, or none.
    std::vector<HUDMessage> shown;
};

// Whatever the reply, the button counts down the full minute: 60 at the
// tap, one less each second, enabled again exactly 60 s after the tap.
TEST_F(SMSCode, EveryReplyLeavesTheFullCountdown)
{
    const ReplyCase cases[] = {
        { "code sent", Reply::envelope(1, "123456"), { { HUDKind::Success, "获取成功,请查看短信" } } },
        { "refused is silent", Reply::envelope(0, "发送太频繁"), {} },
        { "transport failure", Reply::withStatus(500), { { HUDKind::Error, "验证码获取失败" } } },
    };
    for (const char* form : kForms) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(form) + ": " + c.name);
            server.reply("GetMessageCode.ashx", c.reply);
            auto button = openForm(form);
            ASSERT_TRUE(button);
            type("请输入您的手机号", " 138 0000 0000");
            HUD::reset();
            ASSERT_TRUE(tap("获取验证码"));
            EXPECT_FALSE(button->isEnabled());
            EXPECT_TRUE(isShown("60秒后重发"));
            settle();

            ASSERT_EQ(server.count("GetMessageCode.ashx"), 1u);
            EXPECT_EQ(server.last("GetMessageCode.ashx")->field("Mobile"), " 138 0000 0000");
            EXPECT_EQ(HUD::history(), c.shown);
            EXPECT_FALSE(isShown("发送太频繁"));

            advance(1);
            EXPECT_TRUE(isShown("59秒后重发"));
            advance(58);
            EXPECT_TRUE(isShown("1秒后重发"));
            EXPECT_FALSE(button->isEnabled());
            // A tap on the counting button does nothing.
            EXPECT_FALSE(driver.tap(Query::text("1秒后重发")).ok());
            advance(1);
            EXPECT_TRUE(button->isEnabled());
            EXPECT_TRUE(isShown("获取验证码"));
            EXPECT_FALSE(isShown("0秒后重发"));
            EXPECT_EQ(RunLoop::main().liveTimers(), 0u);
            EXPECT_EQ(server.count("GetMessageCode.ashx"), 1u);

            // The next tap starts again from 60.
            ASSERT_TRUE(tap("获取验证码"));
            EXPECT_TRUE(isShown("60秒后重发"));
            settle();
            EXPECT_EQ(server.count("GetMessageCode.ashx"), 2u);
            startOver();
        }
    }
}

TEST_F(SMSCode, TheCountdownBelongsToItsScreen)
{
    for (const char* form : kForms) {
        SCOPED_TRACE(form);
        auto button = openForm(form);
        ASSERT_TRUE(button);
        type("请输入您的手机号", "13800000000");
        ASSERT_TRUE(tap("获取验证码"));
        settle();
        advance(10);
        EXPECT_TRUE(isShown("50秒后重发"));

        // Leaving the screen ends its countdown; nothing shows later.
        std::weak_ptr<Button> gone = button;
        button.reset();
        ASSERT_TRUE(back());
        settle();
        EXPECT_TRUE(gone.expired());
        EXPECT_EQ(RunLoop::main().liveTimers(), 0u);
        HUD::reset();
        advance(60);
        EXPECT_TRUE(HUD::history().empty());

        // A new screen starts enabled, at 60, with no code.
        ASSERT_TRUE(tap(form));
        EXPECT_TRUE(isShown("获取验证码"));
        EXPECT_FALSE(isShown("60秒后重发"));
        startOver();
    }
}

TEST_F(SMSCode, ScreensStartAtSixtyWithNoCode)
{
    auto registration = openFromLogin<RegisterVC>("注    册");
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->times(), 60);
    EXPECT_FALSE(registration->RegistTimer());
    EXPECT_FALSE(registration->result().hasValue());

    requestCode("13800000000");
    EXPECT_EQ(registration->result(), "123456");
    EXPECT_EQ(registration->mobileParam().Mobile, "13800000000");
    ASSERT_TRUE(registration->RegistTimer());
    // The tick the timer calls.
    registration->Regist();
    EXPECT_EQ(registration->times(), 59);
    EXPECT_TRUE(isShown("59秒后重发"));
    registration.reset();
    startOver();

    auto recovery = openFromLogin<RorgetPasswordVC>("忘记密码?");
    ASSERT_TRUE(recovery);
    EXPECT_EQ(recovery->times(), 60);
    EXPECT_FALSE(recovery->result().hasValue());
    // A code sent as a number is read as its digits.
    server.reply("GetMessageCode.ashx", Reply::envelope(1, 654321));
    requestCode("13900000000");
    EXPECT_EQ(recovery->result(), "654321");
}

}
