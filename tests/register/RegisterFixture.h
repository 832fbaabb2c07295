#pragma once
// What the registration and password tests share: the login screen as the
// way in (as a user reaches both forms), the app's start-up handlers
// answered, and readers for the HUD's history.

#include "support/app/AppTester.h"

#include "account/LoginVC.h"
#include "base/KLAccountTool.h"
#include "platform/foundation/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/HUD.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace register_tests {

// The placeholders of the phone number and SMS code fields.
inline constexpr const char* kPhone = "请输入您的手机号";
inline constexpr const char* kCode = "请输入短信验证码";

using Reply = FakeServer::Reply;

inline platform::Json user(const std::string& id, const std::string& phone = "13800000000")
{
    return { { "UserID", id }, { "UserName", phone }, { "UserPassword", "old" }, { "UserNickName", "小陈" } };
}

inline bool historyHas(platform::HUDKind kind, const std::string& text)
{
    const auto& history = platform::HUD::history();
    return std::find(history.begin(), history.end(), platform::HUDMessage { kind, text }) != history.end();
}

class RegisterFixture : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        server.reply("GetTrafficAdminList.ashx", Reply::envelope(1, platform::Json::array()));
        server.reply("GetPrices.ashx", Reply::envelope(1, platform::Json::array()));
        server.reply("getservicephone.ashx", Reply::envelope(1, platform::Json::array()));
        server.reply("GetBanners.ashx", Reply::envelope(1, platform::Json::array()));
        server.reply("GetNoticeList.ashx", Reply::envelope(1, platform::Json::array()));
        server.reply("GetUserInfo.ashx", Reply::envelope(1, platform::Json::array({ user("42") })));
        server.reply("GetMessageCode.ashx", Reply::envelope(1, "123456"));
    }

    // The login screen at the root of its own stack, then `button` on it.
    template <class Screen>
    std::shared_ptr<Screen> openFromLogin(const std::string& button)
    {
        auto login = std::make_shared<LoginVC>(platform::Image::named("login_09"));
        login->setTitle("登录");
        show(login);
        EXPECT_TRUE(tap(button));
        return topScreenAs<Screen>();
    }

    // Asks for a code for `phone` and lets the reply arrive.
    void requestCode(const std::string& phone, const std::string& phonePlaceholder = "请输入您的手机号")
    {
        type(phonePlaceholder, phone);
        EXPECT_TRUE(tap("获取验证码"));
        settle();
    }
};

}
