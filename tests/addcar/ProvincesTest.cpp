// A driver from any province, against the local operator server: their
// province has a traffic administration, their plate's office's rules reach
// the car form until they choose their province, whose rules then do, their
// car is saved with that query area, and its violations are queried there.

#include "support/app/AppTester.h"

#include "AddFormPlaceholders.h"

#include "account/YMCityPickView.h"
#include "server/OperatorServer.h"
#include "services/JTEndorsementsVC.h"
#include "vehicles/CarIDVC.h"
#include "vehicles/JTAddCarVC.h"
#include "vehicles/JTChooseAreaVC.h"
#include "vehicles/JTMyCarVC.h"
#include "base/KLAccountTool.h"
#include "base/PKConfig.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace platform;

namespace {

// The regions of the address list whose plates are not the mainland's and
// whose traffic the operator does not serve.
const std::set<std::string> kNotServed { "台湾", "香港", "澳门" };

class Provinces : public AppTester {
protected:
    void SetUp() override
    {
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

    Json areas()
    {
        auto envelope = Json::parse(sandbox_.answer("GetTrafficAdminList.ashx", {}));
        return envelope.at("Result");
    }

    Json carsOfUser()
    {
        auto envelope = Json::parse(sandbox_.answer("GetCarList.ashx", { { "UserID", "1" } }));
        return envelope.at("Result");
    }

    // Types `text` into the field when the area asks for it at all.
    void fill(JTAddCarVC& form, JTAddCarVC::FieldTag tag, const std::string& text)
    {
        auto input = form.field(tag);
        if (!input->isEnabled())
            return;
        type(input->placeholder(), text);
        endEditing();
    }

    static void expectRules(JTAddCarVC& form, const Json& area)
    {
        EXPECT_EQ(form.field(JTAddCarVC::kFrameField)->placeholder(), addcar::addFormPlaceholder(area.at("frameno").get<std::string>(), true));
    }

    server::OperatorServer sandbox_;
};

TEST_F(Provinces, EveryProvinceOfTheAddressListHasATrafficAdministration)
{
    std::map<std::string, std::set<std::string>> lettersOf;
    std::set<std::string> provinceLevel;
    for (auto& area : areas()) {
        lettersOf[area.at("province")].insert(area.at("lsprefix").get<std::string>() + area.at("lsnum").get<std::string>());
        if (area.at("province") == area.at("city"))
            provinceLevel.insert(area.at("province"));
    }
    auto provinces = YMCityPickView::readProvinces(resourcesDirectory() + "/area.plist");
    int served = 0;
    for (auto& province : provinces) {
        auto state = province->state.str();
        if (kNotServed.count(state))
            continue;
        ++served;
        SCOPED_TRACE(state);
        EXPECT_TRUE(provinceLevel.count(state)) << "the area chooser offers it";
        EXPECT_GE(lettersOf[state].size(), 5u) << "a row for each office letter";
    }
    EXPECT_EQ(served, 31);
    EXPECT_EQ(provinceLevel.size(), 31u);
}

TEST_F(Provinces, ACarOfEachProvinceIsAddedAndQueriedInItsOwnArea)
{
    // Per province: its province-level row and its first office after A.
    std::map<std::string, Json> provinceRow, cityRow;
    std::vector<std::string> order;
    for (auto& area : areas()) {
        std::string province = area.at("province");
        if (area.at("province") == area.at("city") && !provinceRow.count(province)) {
            provinceRow[province] = area;
            order.push_back(province);
        } else if (area.at("lsnum") != "A" && !cityRow.count(province)) {
            cityRow[province] = area;
        }
    }
    ASSERT_EQ(order.size(), 31u);

    auto cars = std::make_shared<JTMyCarVC>(Image::named("login_09"));
    cars->setTitle("我的车辆");
    show(cars);
    settle();
    for (auto& province : order) {
        SCOPED_TRACE(province);
        ASSERT_TRUE(cityRow.count(province));
        auto& office = cityRow[province];
        std::string prefix = office.at("lsprefix");
        std::string letter = office.at("lsnum");
        std::string body = letter + "2C345";

        cars->addCar();
        settle();
        auto form = topScreenAs<JTAddCarVC>();
        ASSERT_TRUE(form);
        type("请输入车牌号", body);
        endEditing();
        tap(form->carIDBtn()->titleForState(ControlState::Normal));
        ASSERT_TRUE(topScreenIs<CarIDVC>());
        // 皖 and 渝 have two keys each that send the same character.
        tap(prefix + " #1");
        settle();
        ASSERT_TRUE(topScreenIs<JTAddCarVC>());

        // Left to its plate, the car goes by the office: its rules, not the
        // province's nor 上海's, and its code.
        expectRules(*form, office);
        EXPECT_EQ(form->strCarorg(), office.at("carorg").get<std::string>());

        tap("查询地区");
        ASSERT_TRUE(topScreenIs<JTChooseAreaVC>());
        // The phone is located in 上海, whose located row comes first.
        ASSERT_TRUE(tap(province == "上海" ? "上海 #2" : province));
        settle();
        ASSERT_TRUE(topScreenIs<JTAddCarVC>());
        EXPECT_EQ(form->strProvince(), province);
        // The province chosen: its numbers are the ones asked for.
        expectRules(*form, provinceRow[province]);
        fill(*form, JTAddCarVC::kEngineField, "E1234567");
        fill(*form, JTAddCarVC::kFrameField, "LSVAB2BF5EN123456");

        HUD::reset();
        tap("添加车辆");
        settle();
        EXPECT_EQ(hud().text, "添加成功");
        ASSERT_TRUE(topScreenIs<JTMyCarVC>());
        EXPECT_TRUE(showsInList(prefix + body));

        std::shared_ptr<JTMyCarListModel> saved;
        for (auto& car : carsOfUser()) {
            if (car.at("CarNo") == prefix + body)
                saved = recordFromJson<JTMyCarListModel>(car);
        }
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->QueryProvince, province);
        EXPECT_EQ(saved->carorg, provinceRow[province].at("carorg").get<std::string>());

        HUD::reset();
        auto query = std::make_shared<JTEndorsementsVC>(TableViewStyle::Grouped);
        query->setModel(saved);
        query->setTitle(saved->CarNo.str());
        cars->navigationController()->pushViewController(query, true);
        settle();
        EXPECT_FALSE(query->dataArray().empty());
        EXPECT_TRUE(HUD::history().empty() || HUD::history().back().kind != HUDKind::Error);
        back();
        settle();
        ASSERT_TRUE(topScreenIs<JTMyCarVC>());
    }
}

}
