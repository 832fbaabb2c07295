// The built program on this machine: a person registers a new number from
// the home screen against the in-process local operator server and lands on
// the profile-completion menu, signed in.

#include "support/app/CarappFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CarappRegister : public CarappFixture { };

TEST_F(CarappRegister, RegistersANewNumberWithTheSandboxCode)
{
    auto run = runCarappScript(dataDirectory,
        "settle\n"
        "tap @home_03\n"
        "tap 注    册\n"
        "type 请输入您的手机号 = 13955556666\n"
        "tap 获取验证码\n"
        "settle\n"
        "type 请输入短信验证码 = 123456\n"
        "type 请输入密码 = abc123\n"
        "type 请再次输入密码 = abc123\n"
        "tap 下一步\n"
        "settle\n"
        "wait 1\n"
        "quit\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("error: "), std::string::npos) << run.output;

    auto asked = screenAfter(run.output, "tap 获取验证码");
    EXPECT_NE(asked.find("[60秒后重发 (disabled)]"), std::string::npos) << run.output;
    auto sent = screenAfter(run.output, "type 请输入短信验证码 = 123456");
    EXPECT_NE(sent.find("HUD: success 获取成功,请查看短信"), std::string::npos) << run.output;
    auto registered = screenAfter(run.output, "wait 1");
    EXPECT_NE(registered.find("[跳过完善资料]"), std::string::npos) << run.output;
    EXPECT_NE(registered.find("HUD: success 注册成功,请完善用户信息,否则部分功能无法使用"), std::string::npos) << run.output;
}

}
