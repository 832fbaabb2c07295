// The built program on this machine: a person signs in from the home screen
// against the in-process local operator server, and the home screen then
// treats them as signed in.

#include "support/app/CarappFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CarappLogin : public CarappFixture { };

TEST_F(CarappLogin, SignsInFromTheHomeScreenAgainstTheLocalOperatorServer)
{
    auto run = runCarappScript(dataDirectory,
        "settle\n"
        "tap @home_03\n"
        "type 请输入您的手机号 = 13800000000\n"
        "type 请输入密码 = 000000\n"
        "tap 登    录\n"
        "settle\n"
        "type •••••• = 123456\n"
        "tap 登    录\n"
        "settle\n"
        "wait 1\n"
        "tap @home_03\n"
        "quit\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("error: "), std::string::npos) << run.output;

    auto login = screenAfter(run.output, "tap @home_03", Occurrence::First);
    EXPECT_NE(login.find("{  请输入您的手机号}"), std::string::npos) << run.output;

    // The wrong password first: the server's refusal, told as the app tells it.
    auto refused = screenAfter(run.output, "type •••••• = 123456", Occurrence::First);
    EXPECT_NE(refused.find("HUD: error 登入失败"), std::string::npos) << run.output;

    // Then the right one: the account is stored, the screen closes a second
    // later, and the right button now opens the user centre.
    auto signedIn = screenAfter(run.output, "settle", Occurrence::Last);
    EXPECT_NE(signedIn.find("HUD: success 登入成功"), std::string::npos) << run.output;
    auto home = screenAfter(run.output, "wait 1", Occurrence::Last);
    EXPECT_EQ(home.substr(0, home.find('\n')), "@home_title [@home_03 个人中心]") << run.output;
    auto centre = screenAfter(run.output, "tap @home_03", Occurrence::Last);
    EXPECT_EQ(centre.substr(0, centre.find('\n')), "[@login_09 返回] 个人中心") << run.output;

    // The next run on the same folder starts signed in.
    auto again = runCarappScript(dataDirectory, "tap @home_03\nquit\n");
    EXPECT_EQ(again.status, 0) << again.output;
    auto centreAgain = screenAfter(again.output, "tap @home_03");
    EXPECT_EQ(centreAgain.substr(0, centreAgain.find('\n')), "[@login_09 返回] 个人中心") << again.output;
}

}
