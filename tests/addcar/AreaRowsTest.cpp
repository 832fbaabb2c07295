// A car's numbers are asked for, kept and queried under one area: the plates
// whose office has rules of its own (its row in the area list differs from
// its province's), added with the areas the local operator server lists.
// Left alone, the car goes by its plate's office; once the user chooses its
// province, by the province. Either way the add form's placeholders, the
// numbers saved and the violation query's fields come from the same row.

#include "support/app/AppTester.h"

#include "AddFormPlaceholders.h"

#include "base/FHMessageTool.h"
#include "base/KLAccountTool.h"
#include "base/PKConfig.h"
#include "vehicles/CarIDVC.h"
#include "vehicles/JTAddCarVC.h"
#include "vehicles/JTChangeCarAreaVC.h"
#include "vehicles/JTChooseAreaVC.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <tuple>

using namespace platform;
using addcar::addFormPlaceholder;
using Reply = FakeServer::Reply;

namespace {

constexpr const char* kAreaRowsFrame = "LSVAB2BF5EN123456";
constexpr const char* kAreaRowsEngine = "E7788990";

// One area's rules: "0" none, "100" the whole number, N the last N.
struct AreaRules {
    const char* carorg;
    const char* frameno;
    const char* engineno;
};

struct PlateCase {
    const char* province; // the keypad's character
    const char* body;
    const char* provinceName;
    AreaRules office; // the row of the plate's letter
    AreaRules whole; // the province's own row
};

// The part of `full` a rule needs.
std::string neededPart(const std::string& full, const std::string& rule)
{
    if (rule == "0")
        return {};
    if (rule == "100")
        return full;
    auto count = std::stoul(rule);
    return count >= full.size() ? full : full.substr(full.size() - count);
}

class AreaRows : public AppTester {
protected:
    // The signed-in user and the server's areas in the cache, again after
    // each startOver().
    void prepareApp() override
    {
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "UserName", "13800000000" } }));
        std::ifstream file(resourcesDirectory() + "/server/areas.json");
        FHMessageTool::addData(recordsFromJson<JTCarHouseModel>(Json::parse(file)));
    }
    void SetUp() override
    {
        AppTester::SetUp();
        server.reply("AddCar.ashx", Reply::envelope(1, "添加成功"));
        server.reply("getTraffic.ashx", Reply::json({ { "status", 0 }, { "msg", "查询成功" }, { "result", { { "list", Json::array() } } } }));
    }

    // Adds the car on the form, with the province chosen in the chooser or
    // not, typing the part of each number the placeholders ask for. Returns
    // the car as saved.
    std::shared_ptr<JTMyCarListModel> addCar(const PlateCase& c, const AreaRules& expected, bool chooseProvince)
    {
        auto form = std::make_shared<JTAddCarVC>(Image::named("login_09"));
        form->setTitle("添加车辆");
        form->setAddOrUpdateOrQuery("1");
        navigation = show(std::make_shared<PKViewController>());
        navigation->pushViewController(form, true);
        settle();
        type("请输入车牌号", c.body);
        endEditing();
        EXPECT_TRUE(tap("沪 >"));
        EXPECT_TRUE(topScreenIs<CarIDVC>());
        EXPECT_TRUE(tap(std::string(c.province) + " #1"));
        settle();
        if (chooseProvince) {
            EXPECT_TRUE(tap("查询地区"));
            EXPECT_TRUE(topScreenIs<JTChooseAreaVC>());
            EXPECT_TRUE(tap(c.provinceName));
            settle();
        }
        EXPECT_TRUE(topScreenIs<JTAddCarVC>());
        EXPECT_EQ(form->field(JTAddCarVC::kAreaField)->text(), c.provinceName);
        EXPECT_EQ(form->strCarorg(), expected.carorg);
        auto frame = form->field(JTAddCarVC::kFrameField);
        auto engine = form->field(JTAddCarVC::kEngineField);
        EXPECT_EQ(frame->placeholder(), addFormPlaceholder(expected.frameno, true));
        EXPECT_EQ(engine->placeholder(), addFormPlaceholder(expected.engineno, false));
        EXPECT_EQ(frame->isEnabled(), std::string(expected.frameno) != "0");
        EXPECT_EQ(engine->isEnabled(), std::string(expected.engineno) != "0");
        if (engine->isEnabled())
            type(engine->placeholder(), neededPart(kAreaRowsEngine, expected.engineno));
        if (frame->isEnabled())
            type(frame->placeholder(), neededPart(kAreaRowsFrame, expected.frameno));
        endEditing();
        server.clear();
        EXPECT_TRUE(tap("添加车辆"));
        settle();
        auto sent = server.last("AddCar.ashx");
        if (!sent) {
            ADD_FAILURE() << "no AddCar.ashx; " << hud().text;
            return nullptr;
        }
        EXPECT_EQ(sent->field("QueryProvince"), c.provinceName);
        EXPECT_EQ(sent->field("carorg"), expected.carorg);
        EXPECT_EQ(sent->field("CarFrameNo"), neededPart(kAreaRowsFrame, expected.frameno));
        EXPECT_EQ(sent->field("CarEngineNo"), neededPart(kAreaRowsEngine, expected.engineno));
        return recordFromJson<JTMyCarListModel>(Json { { "CarID", "7" }, { "CarNo", sent->field("CarProvince") + sent->field("CarNo") },
            { "CarEngineNo", sent->field("CarEngineNo") }, { "CarFrameNo", sent->field("CarFrameNo") }, { "CarType", sent->field("CarType") },
            { "QueryProvince", sent->field("QueryProvince") }, { "carorg", sent->field("carorg") } });
    }

    // "违章查询" on the car check and the fields of the query it sends.
    std::optional<FakeServer::ReceivedRequest> query()
    {
        server.clear();
        EXPECT_TRUE(tap("违章查询"));
        settle();
        auto sent = server.last("getTraffic.ashx");
        EXPECT_TRUE(back());
        settle();
        return sent;
    }

    void expectQuery(const std::optional<FakeServer::ReceivedRequest>& sent, const AreaRules& area)
    {
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->field("carorg"), area.carorg);
        EXPECT_EQ(sent->field("frameno"), neededPart(kAreaRowsFrame, area.frameno));
        EXPECT_EQ(sent->field("engineno"), neededPart(kAreaRowsEngine, area.engineno));
    }

    // Types what the car check asks for into each empty field that takes it.
    void completeNumbers(const JTChangeCarAreaVC& check, const AreaRules& area)
    {
        for (auto [tag, full, rule] : { std::tuple { JTCarAreaForm::kFrameTag, kAreaRowsFrame, area.frameno },
                 std::tuple { JTCarAreaForm::kEngineTag, kAreaRowsEngine, area.engineno } }) {
            auto input = check.form().field(tag);
            if (input->text().empty() && input->isUserInteractionEnabled() && std::string(rule) != "0") {
                type(input->placeholder(), neededPart(full, rule));
                endEditing();
            }
        }
    }

    std::shared_ptr<NavigationController> navigation;
};

const PlateCase kOfficesWithRulesOfTheirOwn[] = {
    { "新", "J12345", "新疆", { "kelamayi", "0", "6" }, { "xinjiang", "6", "0" } },
    { "粤", "B12345", "广东", { "shenzhen", "6", "0" }, { "guangdong", "6", "6" } },
    { "粤", "S12345", "广东", { "dongguan", "6", "0" }, { "guangdong", "6", "6" } },
    { "鲁", "B12345", "山东", { "qingdao", "6", "0" }, { "shandong", "6", "6" } },
    { "鲁", "U12345", "山东", { "qingdao", "6", "0" }, { "shandong", "6", "6" } },
    { "闽", "D12345", "福建", { "xiamen", "6", "6" }, { "fujian", "100", "0" } },
    { "粤", "E12345", "广东", { "foshan", "4", "4" }, { "guangdong", "6", "6" } },
    { "粤", "X12345", "广东", { "foshan", "4", "4" }, { "guangdong", "6", "6" } },
    { "粤", "Y12345", "广东", { "foshan", "4", "4" }, { "guangdong", "6", "6" } },
    { "辽", "B12345", "辽宁", { "dalian", "100", "6" }, { "liaoning", "6", "6" } },
    { "浙", "B12345", "浙江", { "ningbo", "100", "6" }, { "zhejiang", "6", "6" } },
    { "苏", "E12345", "江苏", { "suzhou", "6", "6" }, { "jiangsu", "6", "0" } },
    { "苏", "U12345", "江苏", { "suzhou", "6", "6" }, { "jiangsu", "6", "0" } },
};

// Left to its plate, the car goes by its office; on the car check, choosing
// its province then asks for and sends what the province's row needs.
TEST_F(AreaRows, ACarGoesByItsOfficeUntilItsProvinceIsChosen)
{
    for (const auto& c : kOfficesWithRulesOfTheirOwn) {
        SCOPED_TRACE(std::string(c.province) + c.body);
        auto car = addCar(c, c.office, false);
        ASSERT_TRUE(car);

        auto check = std::make_shared<JTChangeCarAreaVC>(Image::named("login_09"));
        check->setModel(car);
        navigation->pushViewController(check, true);
        settle();
        expectQuery(query(), c.office);

        ASSERT_TRUE(tap("查询地区"));
        ASSERT_TRUE(tap(c.provinceName));
        settle();
        ASSERT_TRUE(topScreenIs<JTChangeCarAreaVC>());
        completeNumbers(*check, c.whole);
        expectQuery(query(), c.whole);
        startOver();
    }
}

// The province chosen on the add form: its row's placeholders, the numbers
// it needs kept, and its code queried, never the office's rules beside it.
TEST_F(AreaRows, AProvinceChosenOnTheFormIsTheOneItsNumbersAreAskedFor)
{
    for (const auto& c : kOfficesWithRulesOfTheirOwn) {
        SCOPED_TRACE(std::string(c.province) + c.body);
        auto car = addCar(c, c.whole, true);
        ASSERT_TRUE(car);

        auto check = std::make_shared<JTChangeCarAreaVC>(Image::named("login_09"));
        check->setModel(car);
        navigation->pushViewController(check, true);
        settle();
        expectQuery(query(), c.whole);

        // The same area chosen again keeps what fits it and sends the same.
        ASSERT_TRUE(tap("查询地区"));
        ASSERT_TRUE(tap(c.provinceName));
        settle();
        expectQuery(query(), c.whole);
        startOver();
    }
}

}
