// The built program on this machine: a person who has signed in reaches
// "我的车辆" through the user centre, sees the cars the local operator server
// keeps for them, and deletes one for good.

#include "support/app/CarappFixture.h"

#include <gtest/gtest.h>

namespace {

class CarappMyCars : public CarappFixture { };

TEST_F(CarappMyCars, ASignedInUserListsAndDeletesCarsFromTheUserCentre)
{
    auto run = runCarappScript(dataDirectory,
        std::string(kSeededSignIn) +
        "tap @home_03\n"
        "tap 我的车辆\n"
        "settle\n"
        "swipe 沪A12345\n"
        "tap 删除\n"
        "settle\n"
        "back\n"
        "tap 我的车辆\n"
        "settle\n"
        "quit\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("error: "), std::string::npos) << run.output;

    auto centre = screenAfter(run.output, "tap @home_03", Occurrence::Last);
    EXPECT_EQ(centre.substr(0, centre.find('\n')), "[@login_09 返回] 个人中心") << run.output;
    EXPECT_NE(centre.find("- 我的车辆\n"), std::string::npos) << run.output;

    auto listed = screenAfter(run.output, "tap 我的车辆", Occurrence::First);
    EXPECT_EQ(listed.substr(0, listed.find('\n')), "[@login_09 返回] 我的车辆 [@address_02 添加]") << run.output;
    EXPECT_NE(listed.find("- 沪A12345 | 发动机号 A8B3C1D2\n"), std::string::npos) << run.output;
    EXPECT_NE(listed.find("- 苏E6B789 | 发动机号 K7731206\n"), std::string::npos) << run.output;

    auto deleted = screenAfter(run.output, "tap 删除");
    EXPECT_NE(deleted.find("HUD: success 删除成功"), std::string::npos) << run.output;
    EXPECT_EQ(deleted.find("沪A12345"), std::string::npos) << run.output;

    // Opened again, the list comes from the server: the car stays gone.
    auto again = screenAfter(run.output, "tap 我的车辆", Occurrence::Last);
    EXPECT_EQ(again.find("沪A12345"), std::string::npos) << run.output;
    EXPECT_NE(again.find("- 苏E6B789 | 发动机号 K7731206\n"), std::string::npos) << run.output;
}

// Choosing an area that needs no frame number and then one that needs the
// whole number shows the car's number again, and the query goes out.
TEST_F(CarappMyCars, AnAreaNeedingTheWholeFrameNumberAfterOneNeedingNoneShowsTheCarsNumber)
{
    auto run = runCarappScript(dataDirectory,
        std::string(kSeededSignIn) +
        "tap @home_08\n"
        "settle\n"
        "wait 2\n"
        "tap 沪A12345\n"
        "tap 查询地区\n"
        "settle\n"
        "tap 北京\n"
        "tap 查询地区\n"
        "settle\n"
        "tap 福建\n"
        "show\n"
        "tap 违章查询\n"
        "settle\n"
        "quit\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("error: "), std::string::npos) << run.output;

    auto beijing = screenAfter(run.output, "tap 北京");
    EXPECT_NE(beijing.find("无需车架号"), std::string::npos) << run.output;
    EXPECT_EQ(beijing.find("LSVAB2BF5EN123456"), std::string::npos) << run.output;
    auto fujian = screenAfter(run.output, "show");
    EXPECT_NE(fujian.find("福建"), std::string::npos) << run.output;
    EXPECT_NE(fujian.find("LSVAB2BF5EN123456"), std::string::npos) << run.output;
    auto violations = screenAfter(run.output, "tap 违章查询");
    EXPECT_NE(violations.substr(0, violations.find('\n')).find("沪A12345"), std::string::npos) << run.output;
}

}
