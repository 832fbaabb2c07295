// Adding and changing a car against the local operator server: the form's
// requests land in the scenario's cars, as the car list then shows them.

#include "support/app/AppTester.h"

#include "server/AddCarHandlers.h"
#include "server/OperatorServer.h"
#include "vehicles/JTAddCarVC.h"
#include "vehicles/JTMyCarVC.h"
#include "base/KLAccountTool.h"
#include "base/PKConfig.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Wraps a form in a request as the handlers receive it; only the form is filled in, and every
// other part keeps its default.
server::HandlerRequest request(std::map<std::string, std::string> form)
{
    server::HandlerRequest r;
    r.form = std::move(form);
    return r;
}

// A complete add-car form for one user. CarProvince 浙 is joined to the plate body, so the body
// B12345 is stored as 浙B12345. Tests change single keys of it to build each refusal.
std::map<std::string, std::string> carFields(std::string userID, std::string plate)
{
    return { { "UserID", std::move(userID) }, { "CarProvince", "浙" }, { "CarNo", std::move(plate) }, { "CarEngineNo", "A8B3C1" },
        { "CarFrameNo", "LSVAB2BF5E" }, { "CarType", "小型车" }, { "QueryProvince", "浙江" }, { "carorg", "zhejiang" } };
}

// Two users with one car each: user 1 owns CarID 101 (沪A12345) and user 2 owns CarID 205
// (浙B12345). Each test or case builds a fresh copy, so a car one case adds never reaches the next.
server::ScenarioState twoUsers()
{
    server::ScenarioState state;
    for (const char* id : { "1", "2" })
        state.users().append(Json { { "UserID", id } });
    state.cars().append(Json { { "CarID", "101" }, { "CarUserID", "1" }, { "CarNo", "沪A12345" } });
    state.cars().append(Json { { "CarID", "205" }, { "CarUserID", "2" }, { "CarNo", "浙B12345" } });
    return state;
}

TEST(AddCarHandlers, AddsWithTheNextIdAndTheWholePlate)
{
    auto state = twoUsers();
    auto reply = server::AddCarHandlers::addCar(state, request(carFields("1", "B12345")));
    EXPECT_EQ(reply.code, 1);
    ASSERT_EQ(state.cars().size(), 3u);
    // 206 is one above 205, the last and highest seeded ID; it is not the car count plus one,
    // which would be 3.
    EXPECT_EQ(state.cars().list()[2]["CarID"], "206");
    EXPECT_EQ(state.cars().list()[2]["CarUserID"], "1");
    EXPECT_EQ(state.cars().list()[2]["CarNo"], "浙B12345");
    EXPECT_EQ(state.cars().list()[2]["carorg"], "zhejiang");
}

TEST(AddCarHandlers, Refusals)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> form;
        const char* message;
    };
    // Each form is otherwise complete, so only the empty body or the empty QueryProvince makes it
    // fail.
    auto noPlate = carFields("1", "");
    auto noArea = carFields("1", "C12345");
    noArea["QueryProvince"] = "";
    // In the last case user 2 sends B12345, which becomes 浙B12345, the plate user 2 already has.
    const Case cases[] = {
        { "unknown user", carFields("9", "C12345"), "用户不存在，请退出后重新登录" },
        { "no plate", noPlate, "请输入车牌号码" },
        { "no area", noArea, "请选择查询地区" },
        { "own plate again", carFields("2", "B12345"), "车辆已存在" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = twoUsers();
        auto reply = server::AddCarHandlers::addCar(state, request(c.form));
        EXPECT_EQ(reply.code, 0);
        EXPECT_EQ(reply.result, c.message);
        // A refusal leaves the two seeded cars as they were.
        EXPECT_EQ(state.cars().size(), 2u);
    }
}

// The server checks a plate as the app does: a province character of the 31
// provinces, then the office letter and five characters, or a new-energy
// plate with D or F after the letter or at the end.
TEST(AddCarHandlers, PlatesOfEveryProvinceAndBothNewEnergyForms)
{
    struct Case {
        std::string province;
        const char* body;
        bool accepted;
    };
    std::vector<Case> cases;
    // Each of the 31 province characters, with an ordinary body, is accepted.
    for (const char* province : { "京", "津", "冀", "晋", "蒙", "辽", "吉", "黑", "沪", "苏", "浙", "皖", "闽", "赣", "鲁", "豫",
             "鄂", "湘", "粤", "桂", "琼", "渝", "川", "贵", "云", "藏", "陕", "甘", "青", "宁", "新" })
        cases.push_back({ province, "A2B345", true });
    // Lower-case letters pass, and so do D or F in second or last place. The refused cases are I,
    // L or Z in second place, A123456, AD123456, the short A1234, a body starting with a digit,
    // and the provinces 台, A and 沪沪.
    for (Case c : std::vector<Case> {
             { "沪", "AD12345", true }, { "沪", "AF1B234", true }, { "沪", "A12345D", true }, { "粤", "b12345f", true },
             { "沪", "AA12345", true }, { "粤", "BC12345", true }, { "沪", "AE12345", true }, { "沪", "AH12345", true },
             { "沪", "Ak12345", true }, { "沪", "AI12345", false }, { "沪", "AL12345", false }, { "沪", "AZ12345", false },
             { "沪", "AB_C12", true }, { "沪", "A123456", false }, { "沪", "AD123456", false },
             { "沪", "A1234", false }, { "沪", "1D12345", false }, { "沪", "AD_1234", false }, { "台", "A12345", false },
             { "A", "A12345", false }, { "沪沪", "A12345", false } })
        cases.push_back(c);
    for (auto& c : cases) {
        SCOPED_TRACE(c.province + c.body);
        auto state = twoUsers();
        auto form = carFields("1", c.body);
        form["CarProvince"] = c.province;
        auto reply = server::AddCarHandlers::addCar(state, request(form));
        if (c.accepted) {
            EXPECT_EQ(reply.code, 1) << reply.result;
            ASSERT_EQ(state.cars().size(), 3u);
            // The stored CarNo is the province and body exactly as sent, so 粤b12345f stays
            // lower-case.
            EXPECT_EQ(state.cars().list()[2]["CarNo"], c.province + c.body);
        } else {
            EXPECT_EQ(reply.code, 0);
            // Every refused plate gets this same message, whichever part of it is wrong.
            EXPECT_EQ(reply.result, "车牌号不合法");
            EXPECT_EQ(state.cars().size(), 2u);
        }
    }
}

TEST(AddCarHandlers, UpdatesOnlyTheOwnersCar)
{
    auto state = twoUsers();
    auto fields = carFields("1", "C12345");
    fields["CarID"] = "205";
    // Car 205 belongs to user 2, so user 1's update is refused and the car keeps its plate.
    EXPECT_EQ(server::AddCarHandlers::updateCar(state, request(fields)).result, "车辆不存在");
    EXPECT_EQ(state.cars().list()[1]["CarNo"], "浙B12345");

    fields["CarID"] = "101";
    auto reply = server::AddCarHandlers::updateCar(state, request(fields));
    EXPECT_EQ(reply.code, 1);
    // On the owner's own car the plate is rebuilt from CarProvince and the body, 浙 + C12345.
    EXPECT_EQ(state.cars().list()[0]["CarNo"], "浙C12345");
    EXPECT_EQ(state.cars().list()[0]["QueryProvince"], "浙江");
}

class SandboxCars : public AppTester {
protected:
    void SetUp() override
    {
        // The sandbox starts before its address is given to the app, and user 1 is signed in so
        // the form's requests go out under that user.
        AppTester::SetUp();
        sandbox_.start();
        setServerBaseURL(sandbox_.baseURL());
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "1" }, { "UserName", "13800000000" } }));
    }
    void TearDown() override
    {
        AppTester::TearDown();
        sandbox_.stop();
    }

    server::OperatorServer sandbox_;
};

TEST_F(SandboxCars, ACarAddedOnTheFormIsListed)
{
    auto cars = std::make_shared<JTMyCarVC>(Image::named("login_09"));
    cars->setTitle("我的车辆");
    show(cars);
    settle();
    cars->addCar();
    settle();
    ASSERT_TRUE(topScreenIs<JTAddCarVC>());
    // The sandbox's Shanghai area asks for the last six of the engine
    // number and no frame number.
    type("请输入车牌号", "D54321");
    endEditing();
    EXPECT_TRUE(isShown("不需要输入车架号"));
    // The placeholder asks for the last six characters, yet all eight are typed, and the list
    // shows the number whole.
    type("请输入发动机号的后6位", "E1234567");
    endEditing();
    tap("添加车辆");
    settle();
    EXPECT_EQ(hud().text, "添加成功");
    ASSERT_TRUE(topScreenIs<JTMyCarVC>());
    // No province was chosen, so the plate takes 沪, the province of the sandbox's Shanghai area.
    EXPECT_TRUE(isShown("沪D54321"));
    EXPECT_TRUE(isShown("发动机号 E1234567"));
}

}
