// The add-and-edit car form as a user meets it: the plate's province from
// the keypad, the query area from the chooser, the type from a sheet, the
// checks before saving, the area rules after a keypad choice, the add and
// update requests and what each reply leaves on screen.

#include "support/app/AppTester.h"
#include "support/app/SeedData.h"

#include "vehicles/CarIDVC.h"
#include "vehicles/JTAddCarVC.h"
#include "vehicles/JTChooseAreaVC.h"
#include "base/FHMessageTool.h"
#include "base/KLAccountTool.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

Json areaJson(const JTCarHouseModel& a)
{
    return { { "id", a.id.str() }, { "province", a.province.str() }, { "city", a.city.str() }, { "lsprefix", a.lsprefix.str() },
        { "lsnum", a.lsnum.str() }, { "carorg", a.carorg.str() }, { "frameno", a.frameno.str() }, { "engineno", a.engineno.str() } };
}

// The cache lists the highest id first: 上海 (province level, whole
// numbers), then 苏E of 江苏 (the last six of the frame number, no engine
// number), then 江苏 itself (province level).
RecordList<JTCarHouseModel> areas()
{
    return {
        seed::area("3", "上海", "上海", "沪", "A", "shanghai", "100", "100"),
        seed::area("2", "江苏", "苏州", "苏", "E", "suzhou", "6", "0"),
        seed::area("1", "江苏", "江苏", "苏", "", "jiangsu", "100", "100"),
    };
}

std::string fieldText(const JTAddCarVC& form, JTAddCarVC::FieldTag tag) { return form.field(tag)->text(); }
std::string placeholder(const JTAddCarVC& form, JTAddCarVC::FieldTag tag) { return form.field(tag)->placeholder(); }

// The car information as the edit's opener: it stays below the form and
// hears of the updated record.
class CarOwner : public PKViewController, public JTAddCarVCDelegate {
public:
    void backMyCarListModel(const std::shared_ptr<JTMyCarListModel>& car) override
    {
        received.push_back(car);
        carNoWhenTold = car->CarNo.str();
    }
    std::string typeName() const override { return "CarOwner"; }

    std::vector<std::shared_ptr<JTMyCarListModel>> received;
    std::string carNoWhenTold;
};

class AddCarForm : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "UserName", "13800000000" } }));
        server.reply("AddCar.ashx", Reply::envelope(1, "添加成功"));
        server.reply("UpdateCar.ashx", Reply::envelope(1, "修改成功"));
    }

    // As my cars opens it: back image, title, mode, pushed over an opener.
    std::shared_ptr<JTAddCarVC> openAdd(const char* mode = "1", bool fillCache = true)
    {
        if (fillCache)
            FHMessageTool::addData(areas());
        auto form = std::make_shared<JTAddCarVC>(Image::named("login_09"));
        form->setTitle("添加车辆");
        form->setAddOrUpdateOrQuery(mode);
        navigation_ = show(std::make_shared<PKViewController>());
        navigation_->pushViewController(form, true);
        settle();
        return form;
    }

    // As the car information opens the edit of 苏E6B789, with the cache
    // filled.
    std::shared_ptr<JTAddCarVC> openEdit()
    {
        FHMessageTool::addData(areas());
        return openEdit(recordFromJson<JTMyCarListModel>(Json { { "CarID", "101" }, { "CarNo", "苏E6B789" }, { "CarEngineNo", "A8B3C1D2" },
            { "CarFrameNo", "LSVAB2BF5EN123456" }, { "CarType", "大型车" }, { "QueryProvince", "江苏" }, { "carorg", "jiangsu" } }));
    }

    // As the car information opens the edit of `car`.
    std::shared_ptr<JTAddCarVC> openEdit(std::shared_ptr<JTMyCarListModel> car)
    {
        car_ = std::move(car);
        owner_ = std::make_shared<CarOwner>();
        navigation_ = show(owner_);
        auto form = std::make_shared<JTAddCarVC>(Image::named("login_09"));
        form->setTitle("修改车辆");
        form->setAddOrUpdateOrQuery("2");
        form->setModel(car_);
        form->setBackVC(owner_);
        form->setDelegate(owner_);
        navigation_->pushViewController(form, true);
        settle();
        return form;
    }

    void fillNumbers(const std::string& plate = "E6B789", const std::string& engine = "A8B3C1", const std::string& frame = "LSVAB2BF5E")
    {
        type("请输入车牌号", plate);
        type("请输入完整的发动机号", engine);
        type("请输入完整的车架号", frame);
        endEditing();
    }

    // Types into the field showing `at` and ends the editing, which runs the
    // field's checks.
    void enter(const std::string& at, const std::string& text)
    {
        type(at, text);
        endEditing();
    }

    // Taps the save button and lets the server answer.
    void save()
    {
        tap("添加车辆");
        settle();
    }

    void chooseProvince(const std::string& key)
    {
        tap(provinceTitle());
        ASSERT_TRUE(topScreenIs<CarIDVC>());
        tap(key);
        settle();
    }

    std::string provinceTitle() const
    {
        auto form = std::dynamic_pointer_cast<JTAddCarVC>(navigation_->viewControllers().back());
        return form ? form->carIDBtn()->titleForState(ControlState::Normal) : std::string();
    }

    std::shared_ptr<NavigationController> navigation_;
    std::shared_ptr<JTMyCarListModel> car_;
    std::shared_ptr<CarOwner> owner_;
};

TEST_F(AddCarForm, BuildsTheEmptyFormForAdding)
{
    auto form = openAdd();
    EXPECT_EQ(title(), "添加车辆");
    for (auto text : { "请认真填写以下信息", "查询地区", "车辆类型", "车牌号码", "发动机号", "车架号", "上海", "小型车", "沪 >", "添加车辆" })
        EXPECT_TRUE(isShown(text)) << text;
    EXPECT_FALSE(form->field(JTAddCarVC::kAreaField)->isEnabled());
    EXPECT_FALSE(form->field(JTAddCarVC::kTypeField)->isEnabled());
    EXPECT_EQ(placeholder(*form, JTAddCarVC::kPlateField), "请输入车牌号");
    EXPECT_EQ(form->strProvince(), "上海");
    EXPECT_EQ(form->strCarorg(), "shanghai");
    EXPECT_EQ(form->dataSource().size(), 3u);
    EXPECT_EQ(server.count("GetTrafficAdminList.ashx"), 0u);
}

TEST_F(AddCarForm, AddsACarWithTheChosenProvinceAreaAndType)
{
    auto form = openAdd();
    enter("请输入车牌号", "e6b789");
    chooseProvince("苏");
    EXPECT_TRUE(topScreenIs<JTAddCarVC>());
    EXPECT_TRUE(isShown("苏 >"));
    // Left to its plate, the car goes by 苏E's office: the last six of the
    // frame number, no engine number, and the office's code.
    EXPECT_EQ(form->strCarorg(), "suzhou");
    EXPECT_EQ(placeholder(*form, JTAddCarVC::kFrameField), "请输入车架号的后6位");
    EXPECT_FALSE(form->field(JTAddCarVC::kEngineField)->isEnabled());

    tap("查询地区");
    ASSERT_TRUE(topScreenIs<JTChooseAreaVC>());
    tap("江苏");
    settle();
    ASSERT_TRUE(topScreenIs<JTAddCarVC>());
    EXPECT_TRUE(isShown("江苏"));
    // 江苏 chosen: its whole numbers are asked for, as its query needs them.
    EXPECT_EQ(placeholder(*form, JTAddCarVC::kFrameField), "请输入完整的车架号");
    EXPECT_EQ(placeholder(*form, JTAddCarVC::kEngineField), "请输入完整的发动机号");
    EXPECT_TRUE(form->field(JTAddCarVC::kEngineField)->isEnabled());

    tap("车辆类型");
    EXPECT_EQ(sheet().title, "车辆类型");
    EXPECT_EQ(sheet().buttons, (std::vector<std::string> { "小型车", "大型车", "取消" }));
    answerSheet("大型车");

    enter("请输入完整的车架号", "LSVAB2BF5E");
    save();
    EXPECT_EQ(hud().text, "请输入完整的发动机号");
    EXPECT_EQ(server.count("AddCar.ashx"), 0u);
    advance(2);
    enter("请输入完整的发动机号", "A8B3C1");
    save();

    ASSERT_EQ(server.count("AddCar.ashx"), 1u);
    EXPECT_EQ(server.last("AddCar.ashx")->form, (std::map<std::string, std::string> {
        { "UserID", "42" }, { "CarProvince", "苏" }, { "CarNo", "e6b789" }, { "CarEngineNo", "A8B3C1" },
        { "CarFrameNo", "LSVAB2BF5E" }, { "CarType", "大型车" }, { "QueryProvince", "江苏" }, { "carorg", "jiangsu" } }));
    EXPECT_EQ(hud().kind, HUDKind::Success);
    EXPECT_EQ(hud().text, "添加成功");
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController" }));
}

TEST_F(AddCarForm, CancellingTheTypeSheetKeepsTheType)
{
    auto form = openAdd();
    tap("车辆类型");
    answerSheet("取消");
    EXPECT_EQ(fieldText(*form, JTAddCarVC::kTypeField), "小型车");
}

// The type sheet over the form is in front of the keyboard too: the return
// key does not reach the plate being edited under it, so the plate's check
// neither runs nor empties the field; once the sheet is answered it does.
TEST_F(AddCarForm, TheReturnKeyDoesNotReachThePlateUnderTheTypeSheet)
{
    auto form = openAdd();
    ASSERT_TRUE(type("请输入车牌号", "E6B"));
    ASSERT_TRUE(tap("车辆类型"));
    ASSERT_TRUE(sheet().shown);

    auto refused = driver.returnKey();
    EXPECT_EQ(refused.error, "the return key on {E6B} is blocked by a sheet (\"车辆类型\")");
    EXPECT_EQ(fieldText(*form, JTAddCarVC::kPlateField), "E6B");
    EXPECT_TRUE(form->field(JTAddCarVC::kPlateField)->isFirstResponder());
    EXPECT_FALSE(hud().visible);

    ASSERT_TRUE(answerSheet("取消"));
    ASSERT_TRUE(pressReturn());
    EXPECT_EQ(hud().text, "输入而车牌号不合法");
    EXPECT_EQ(fieldText(*form, JTAddCarVC::kPlateField), "");
}

TEST_F(AddCarForm, SaveChecksStopBeforeAnyRequest)
{
    struct Case {
        const char* plate;
        const char* engine;
        const char* frame;
        const char* message;
    };
    const Case cases[] = {
        { "", "A8B3C1", "LSVAB2BF5E", "请输入车牌号码" },
        { "A12345", "A8B3C", "LSVAB2BF5E", "请输入完整的发动机号" },
        { "A12345", "", "LSVAB2BF5E", "请输入完整的发动机号" },
        { "A12345", "A8B3C1", "LSVAB2BF5", "请输入完整的车架号" },
        // Counted in characters, not bytes.
        { "A12345", "发动机号码", "LSVAB2BF5E", "请输入完整的发动机号" },
    };
    auto form = openAdd();
    for (auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Set, not typed: the plate keypad and the engine field's keyboard
        // cannot type some of these (the Chinese engine number).
        form->field(JTAddCarVC::kPlateField)->setText(c.plate);
        form->field(JTAddCarVC::kEngineField)->setText(c.engine);
        form->field(JTAddCarVC::kFrameField)->setText(c.frame);
        save();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, c.message);
        advance(2);
    }
    EXPECT_EQ(server.count("AddCar.ashx"), 0u);
    EXPECT_TRUE(topScreenIs<JTAddCarVC>());
}

TEST_F(AddCarForm, ShortestNumbersThatPass)
{
    openAdd();
    fillNumbers("A12345", "A8B3C1", "LSVAB2BF5E");
    save();
    EXPECT_EQ(server.count("AddCar.ashx"), 1u);
}

TEST_F(AddCarForm, PlateIsCheckedWhenItsFieldEndsEditing)
{
    struct Case {
        const char* plate;
        bool passes;
    };
    const Case cases[] = {
        { "A12345", true },
        { "e6b789", true },
        { "A_1B2C", true },
        { "A1234", false },
        { "A123456", false },
        { "112345", false },
        // New-energy plates: a small car's series (A to E electric, F to K
        // without I the others) after the letter, or D or F at the end.
        { "AD12345", true },
        { "bf1a234", true },
        { "AA12345", true },
        { "BC12345", true },
        { "AE1B234", true },
        { "AG12345", true },
        { "ak12345", true },
        { "A12345D", true },
        { "A12345f", true },
        { "AI12345", false },
        { "AL12345", false },
        { "AX12345", false },
        { "AD1234", true },
        { "AD123456", false },
        { "A1234D", true },
        { "A123456D", false },
        { "AD_1234", false },
        { "A1234-", false },
        { "Ａ12345", false },
    };
    auto form = openAdd();
    for (auto& c : cases) {
        SCOPED_TRACE(c.plate);
        HUD::dismiss();
        type(form->field(JTAddCarVC::kPlateField)->text().empty() ? "请输入车牌号" : form->field(JTAddCarVC::kPlateField)->text(), c.plate);
        endEditing();
        if (c.passes) {
            EXPECT_EQ(fieldText(*form, JTAddCarVC::kPlateField), c.plate);
            EXPECT_NE(hud().text, "输入而车牌号不合法");
        } else {
            EXPECT_EQ(fieldText(*form, JTAddCarVC::kPlateField), "");
            EXPECT_EQ(hud().text, "输入而车牌号不合法");
        }
    }
}

// The plate may still be in editing when the save button is tapped: the
// save checks it itself instead of sending a plate the field would reject.
TEST_F(AddCarForm, SaveRejectsAPlateStillInEditing)
{
    auto form = openAdd();
    fillNumbers();
    type("E6B789", "E6B");
    save();
    EXPECT_EQ(server.count("AddCar.ashx"), 0u);
    EXPECT_EQ(hud().text, "输入而车牌号不合法");
    EXPECT_EQ(fieldText(*form, JTAddCarVC::kPlateField), "");
}

TEST_F(AddCarForm, FailedAddShowsWhyAndKeepsTheForm)
{
    struct Case {
        const char* name;
        Reply reply;
        const char* message;
    };
    const Case cases[] = {
        { "refused", Reply::envelope(0, "车辆已存在"), "车辆已存在" },
        { "refused without a text", Reply::envelope(0, ""), "添加车辆失败！" },
        { "transport", Reply::withStatus(500), "添加车辆失败！" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply("AddCar.ashx", c.reply);
        auto form = openAdd();
        fillNumbers();
        save();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, c.message);
        EXPECT_TRUE(topScreenIs<JTAddCarVC>());
        EXPECT_EQ(fieldText(*form, JTAddCarVC::kPlateField), "E6B789");
        EXPECT_FALSE(form->isSaving());
        advance(2);
    }
}

// A second tap while the first save travels would add the car twice.
TEST_F(AddCarForm, ASecondTapWhileSavingSendsNothing)
{
    server.reply("AddCar.ashx", Reply::envelope(1, "添加成功"));
    auto form = openAdd("3");
    fillNumbers();
    tap("添加车辆");
    EXPECT_TRUE(form->isSaving());
    save();
    EXPECT_EQ(server.count("AddCar.ashx"), 1u);
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController" }));
}

TEST_F(AddCarForm, AnUnknownModeSendsNothing)
{
    openAdd("4");
    fillNumbers();
    save();
    EXPECT_EQ(server.count("AddCar.ashx") + server.count("UpdateCar.ashx"), 0u);
    EXPECT_TRUE(topScreenIs<JTAddCarVC>());
}

// Until the user chooses an area, the car goes by its plate: the row of its
// letter, else its province's row, and 上海 when the list has neither. The
// query area moves with it, so the rules asked for are the query's.
RecordList<JTCarHouseModel> provinces()
{
    // The cache lists the highest id first, so 上海 comes last.
    return {
        seed::area("6", "广东", "深圳", "粤", "B", "shenzhen", "6", "0"),
        seed::area("5", "广东", "广东", "粤", "A", "guangdong", "8", "8"),
        seed::area("4", "江苏", "江苏", "苏", "A", "jiangsu", "100", "100"),
        seed::area("1", "上海", "上海", "沪", "A", "shanghai", "0", "6"),
    };
}

TEST_F(AddCarForm, AKeypadChoiceTakesTheRulesOfThePlatesOwnArea)
{
    struct Case {
        const char* key;
        const char* plate;
        const char* framePlaceholder;
        bool frameEnabled;
        const char* enginePlaceholder;
        bool engineEnabled;
        const char* carorg;
    };
    const Case cases[] = {
        // Shanghai's row comes last but is not this plate's area.
        { "粤", "B12345", "请输入车架号的后6位", true, "不需要输入发动机号", false, "shenzhen" },
        { "粤", "b12345", "请输入车架号的后6位", true, "不需要输入发动机号", false, "shenzhen" },
        // No row for the letter: the province-level row of the plate.
        { "粤", "C12345", "请输入车架号的后8位", true, "请输入发动机号的后8位", true, "guangdong" },
        { "沪", "A12345", "不需要输入车架号", false, "请输入发动机号的后6位", true, "shanghai" },
        { "苏", "E12345", "请输入完整的车架号", true, "请输入完整的发动机号", true, "jiangsu" },
        // No row for the province at all: the car stays with 上海, and so
        // do its rules.
        { "京", "A12345", "不需要输入车架号", false, "请输入发动机号的后6位", true, "shanghai" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + c.plate);
        FHMessageTool::addData(provinces());
        auto form = openAdd("1", false);
        enter("请输入车牌号", c.plate);
        chooseProvince(c.key);
        EXPECT_EQ(placeholder(*form, JTAddCarVC::kFrameField), c.framePlaceholder);
        EXPECT_EQ(form->field(JTAddCarVC::kFrameField)->isEnabled(), c.frameEnabled);
        EXPECT_EQ(placeholder(*form, JTAddCarVC::kEngineField), c.enginePlaceholder);
        EXPECT_EQ(form->field(JTAddCarVC::kEngineField)->isEnabled(), c.engineEnabled);
        EXPECT_EQ(form->strCarorg(), c.carorg);
        FHMessageTool::removeAllData();
    }
}

// The user who picks the province first and types the plate after it gets
// the rules of the plate's letter too.
TEST_F(AddCarForm, APlateTypedAfterTheKeypadChoiceBringsItsAreasRules)
{
    FHMessageTool::addData(provinces());
    auto form = openAdd("1", false);
    chooseProvince("粤");
    EXPECT_EQ(placeholder(*form, JTAddCarVC::kEngineField), "请输入完整的发动机号");
    enter("请输入车牌号", "B12345");
    EXPECT_EQ(placeholder(*form, JTAddCarVC::kEngineField), "不需要输入发动机号");
    EXPECT_FALSE(form->field(JTAddCarVC::kEngineField)->isEnabled());
}

// An area that asks for no engine number and the last six of the frame
// number: the save follows its checks, where the whole-number checks would
// leave the user no way to save. A 粤B car goes by its own area, not by
// Shanghai's row that comes last in the list, and is saved with that
// area's code; a frame number shorter than six, or none, is refused.
TEST_F(AddCarForm, SaveFollowsTheRulesOfThePlatesArea)
{
    const struct {
        const char* name;
        RecordList<JTCarHouseModel> areas;
        const char* plate;
        const char* key;
        // Typed into the frame field before the first save, or nothing.
        const char* shortFrame;
        const char* frame;
        const char* queryProvince;
        const char* carorg;
    } cases[] = {
        { "a 粤B car among other provinces", provinces(), "B12345", "粤", nullptr, "654321", "广东", "shenzhen" },
        { "a 苏E car of its city's row", { seed::area("2", "江苏", "苏州", "苏", "E", "suzhou", "6", "0") }, "E6B789", "苏", "12345",
            "123456", "江苏", "suzhou" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clear();
        FHMessageTool::removeAllData();
        FHMessageTool::addData(c.areas);
        auto form = openAdd("1", false);
        enter("请输入车牌号", c.plate);
        chooseProvince(c.key);
        EXPECT_FALSE(form->field(JTAddCarVC::kEngineField)->isEnabled());

        std::string frameField = "请输入车架号的后6位";
        if (c.shortFrame) {
            enter(frameField, c.shortFrame);
            frameField = c.shortFrame;
        }
        save();
        EXPECT_EQ(hud().text, "请输入完整的车架号");
        EXPECT_EQ(server.count("AddCar.ashx"), 0u);
        advance(2);

        enter(frameField, c.frame);
        save();
        ASSERT_EQ(server.count("AddCar.ashx"), 1u);
        EXPECT_EQ(server.last("AddCar.ashx")->field("CarProvince"), c.key);
        EXPECT_EQ(server.last("AddCar.ashx")->field("CarFrameNo"), c.frame);
        EXPECT_EQ(server.last("AddCar.ashx")->field("CarEngineNo"), "");
        EXPECT_EQ(server.last("AddCar.ashx")->field("QueryProvince"), c.queryProvince);
        EXPECT_EQ(server.last("AddCar.ashx")->field("carorg"), c.carorg);
        advance(2);
    }
}

TEST_F(AddCarForm, ALetterRowWinsWhereverItStandsAndAnotherProvinceResetsTheRules)
{
    // The cache lists the highest id first: the province row, then the city.
    FHMessageTool::addData({ seed::area("2", "江苏", "江苏", "苏", "", "jiangsu", "100", "100"), seed::area("1", "江苏", "苏州", "苏", "E", "suzhou", "6", "0") });
    auto form = openAdd("1", false);
    enter("请输入车牌号", "E6B789");
    chooseProvince("苏");
    EXPECT_EQ(placeholder(*form, JTAddCarVC::kFrameField), "请输入车架号的后6位");
    EXPECT_EQ(placeholder(*form, JTAddCarVC::kEngineField), "不需要输入发动机号");
    EXPECT_FALSE(form->field(JTAddCarVC::kEngineField)->isEnabled());
    EXPECT_TRUE(log->contains("6  0"));

    // A province the list does not know asks for the whole numbers again and
    // turns the field back on.
    enter("E6B789", "A12345");
    chooseProvince("沪");
    EXPECT_EQ(placeholder(*form, JTAddCarVC::kFrameField), "请输入完整的车架号");
    EXPECT_EQ(placeholder(*form, JTAddCarVC::kEngineField), "请输入完整的发动机号");
    EXPECT_TRUE(form->field(JTAddCarVC::kEngineField)->isEnabled());
    EXPECT_TRUE(log->contains("没找到"));
}

TEST_F(AddCarForm, RulesNeedAPlateAndAreas)
{
    auto form = openAdd();
    chooseProvince("苏");
    EXPECT_EQ(placeholder(*form, JTAddCarVC::kEngineField), "请输入完整的发动机号");
    EXPECT_FALSE(log->contains("没找到"));
}

TEST_F(AddCarForm, GoingBackFromTheKeypadKeepsTheCharacter)
{
    openAdd();
    tap("沪 >");
    ASSERT_TRUE(topScreenIs<CarIDVC>());
    back();
    settle();
    EXPECT_TRUE(topScreenIs<JTAddCarVC>());
    EXPECT_TRUE(isShown("沪 >"));
}

// The located province is queried under its row of the list, whose rules
// the form asks for at once; a later plate does not move the chosen area.
TEST_F(AddCarForm, ChoosingAnAreaAppliesItsRules)
{
    FHMessageTool::addData({ seed::area("3", "浙江", "浙江", "浙", "A", "zhejiang", "6", "0"),
        seed::area("2", "江苏", "苏州", "苏", "E", "suzhou", "100", "100") });
    auto form = openAdd("1", false);
    tap("查询地区");
    ASSERT_TRUE(topScreenIs<JTChooseAreaVC>());
    topScreenAs<JTChooseAreaVC>()->onGetReverseGeoCodeResult(0, "浙江省");
    // The located row, above the list's own 浙江.
    tap("浙江 #1");
    settle();
    EXPECT_EQ(form->strProvince(), "浙江");
    EXPECT_EQ(form->strCarorg(), "zhejiang");
    EXPECT_EQ(fieldText(*form, JTAddCarVC::kAreaField), "浙江");
    EXPECT_EQ(placeholder(*form, JTAddCarVC::kFrameField), "请输入车架号的后6位");
    EXPECT_EQ(placeholder(*form, JTAddCarVC::kEngineField), "不需要输入发动机号");
    EXPECT_FALSE(form->field(JTAddCarVC::kEngineField)->isEnabled());

    enter("请输入车牌号", "E6B789");
    chooseProvince("苏");
    EXPECT_EQ(form->strCarorg(), "zhejiang");
    EXPECT_EQ(placeholder(*form, JTAddCarVC::kEngineField), "不需要输入发动机号");
}

TEST_F(AddCarForm, AnEmptyCacheIsFilledFromTheServer)
{
    Json list = Json::array();
    for (auto& a : areas())
        list.push_back(areaJson(*a));
    server.reply("GetTrafficAdminList.ashx", Reply::envelope(1, list));
    auto form = openAdd("1", false);
    EXPECT_EQ(server.count("GetTrafficAdminList.ashx"), 1u);
    EXPECT_EQ(form->dataSource().size(), 3u);
    EXPECT_EQ(FHMessageTool::allData().size(), 3u);
}

TEST_F(AddCarForm, AnUnavailableAreaListIsReportedAndTheFormStillSaves)
{
    for (auto reply : { Reply::envelope(0, "busy"), Reply::withStatus(500) }) {
        server.reply("GetTrafficAdminList.ashx", reply);
        auto form = openAdd("1", false);
        EXPECT_EQ(hud().text, "获取交管局列表失败");
        EXPECT_TRUE(form->dataSource().empty());
        advance(2);
        fillNumbers();
        chooseProvince("苏");
        save();
        EXPECT_EQ(server.count("AddCar.ashx"), 1u);
        server.clear();
        advance(2);
    }
}

TEST_F(AddCarForm, EngineHelpOpensAndCloses)
{
    auto form = openAdd();
    auto before = form->view()->subviews().size();
    ASSERT_TRUE(tapImage("addcar_04"));
    EXPECT_TRUE(isShown("取消"));
    tap("取消");
    EXPECT_FALSE(isShown("取消"));
    EXPECT_EQ(form->view()->subviews().size(), before);
}

TEST_F(AddCarForm, TheViewMakesRoomForTheKeyboard)
{
    auto form = openAdd();
    double resting = form->view()->y();
    type("请输入车牌号", "A12345");
    EXPECT_TRUE(form->keyboardShow());
    EXPECT_EQ(form->view()->y(), resting - JTAddCarVC::kKeyboardShift);
    // Moving to the next field keeps the view where it is.
    type("请输入完整的发动机号", "A8B3C1");
    EXPECT_EQ(form->view()->y(), resting - JTAddCarVC::kKeyboardShift);
    endEditing();
    EXPECT_FALSE(form->keyboardShow());
    EXPECT_EQ(form->view()->y(), resting);
}

// Editing.

TEST_F(AddCarForm, EditingStartsFromTheCar)
{
    auto form = openEdit();
    EXPECT_EQ(title(), "修改车辆");
    EXPECT_TRUE(isShown("苏 >"));
    EXPECT_TRUE(isShown("添加车辆"));
    EXPECT_EQ(fieldText(*form, JTAddCarVC::kPlateField), "E6B789");
    EXPECT_EQ(fieldText(*form, JTAddCarVC::kEngineField), "A8B3C1D2");
    EXPECT_EQ(fieldText(*form, JTAddCarVC::kFrameField), "LSVAB2BF5EN123456");
    EXPECT_EQ(fieldText(*form, JTAddCarVC::kTypeField), "大型车");
    EXPECT_EQ(fieldText(*form, JTAddCarVC::kAreaField), "江苏");
    EXPECT_EQ(form->strCarorg(), "jiangsu");
}

// A stored car whose area needs no engine number has none; its rules hold
// from the moment the edit opens, whether the areas come from the cache or,
// with an empty cache, with the fetched list, so it can be saved as it is.
TEST_F(AddCarForm, AnEditAppliesTheStoredCarsRulesAtOnce)
{
    const struct {
        const char* name;
        bool cached;
    } cases[] = { { "areas in the cache", true }, { "areas fetched for an empty cache", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clear();
        FHMessageTool::removeAllData();
        if (c.cached) {
            FHMessageTool::addData(provinces());
        } else {
            Json list = Json::array();
            for (auto& a : provinces())
                list.push_back(areaJson(*a));
            server.reply("GetTrafficAdminList.ashx", Reply::envelope(1, list));
        }
        auto form = openEdit(recordFromJson<JTMyCarListModel>(Json { { "CarID", "7" }, { "CarNo", "粤B12345" }, { "CarEngineNo", "" },
            { "CarFrameNo", "654321" }, { "CarType", "小型车" }, { "QueryProvince", "广东" }, { "carorg", "shenzhen" } }));
        EXPECT_EQ(server.count("GetTrafficAdminList.ashx"), c.cached ? 0u : 1u);
        EXPECT_EQ(placeholder(*form, JTAddCarVC::kEngineField), "不需要输入发动机号");
        EXPECT_EQ(placeholder(*form, JTAddCarVC::kFrameField), "请输入车架号的后6位");

        save();
        ASSERT_EQ(server.count("UpdateCar.ashx"), 1u);
        EXPECT_EQ(server.last("UpdateCar.ashx")->field("CarEngineNo"), "");
        EXPECT_EQ(stack(), (std::vector<std::string> { "CarOwner" }));
        advance(2);
    }
}

TEST_F(AddCarForm, ASavedEditReturnsAndUpdatesTheRecordItself)
{
    openEdit();
    chooseProvince("浙");
    enter("E6B789", "B12345");
    save();

    ASSERT_EQ(server.count("UpdateCar.ashx"), 1u);
    EXPECT_EQ(server.last("UpdateCar.ashx")->form, (std::map<std::string, std::string> {
        { "UserID", "42" }, { "CarProvince", "浙" }, { "CarNo", "B12345" }, { "CarEngineNo", "A8B3C1D2" },
        { "CarFrameNo", "LSVAB2BF5EN123456" }, { "CarID", "101" }, { "CarType", "大型车" }, { "carorg", "jiangsu" },
        { "QueryProvince", "江苏" } }));
    EXPECT_EQ(hud().text, "修改成功");
    EXPECT_EQ(stack(), (std::vector<std::string> { "CarOwner" }));
    ASSERT_EQ(owner_->received.size(), 1u);
    EXPECT_EQ(owner_->received[0], car_);
    EXPECT_EQ(owner_->carNoWhenTold, "浙B12345");
    EXPECT_EQ(car_->CarNo, "浙B12345");
    EXPECT_EQ(car_->QueryProvince, "江苏");
    EXPECT_EQ(car_->CarID, "101");
}

TEST_F(AddCarForm, AFailedEditLeavesTheRecordAlone)
{
    struct Case {
        const char* name;
        Reply reply;
        const char* message;
    };
    const Case cases[] = {
        { "refused", Reply::envelope(0, "车辆不存在"), "车辆不存在" },
        { "transport", Reply::withStatus(500), "修改车辆信息失败！" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply("UpdateCar.ashx", c.reply);
        openEdit();
        enter("E6B789", "B12345");
        save();
        EXPECT_EQ(hud().text, c.message);
        EXPECT_TRUE(topScreenIs<JTAddCarVC>());
        EXPECT_EQ(car_->CarNo, "苏E6B789");
        EXPECT_TRUE(owner_->received.empty());
        advance(2);
    }
}

}
