// One violation in detail: its six rows, the units that come only with a
// value, the content row that grows, and the order for this one violation.

#include "support/app/AppTester.h"

#include "ViolationsSupport.h"
#include "services/JTDealEndorsementsVC.h"
#include "services/JTEndorsementsDetailVC.h"
#include "base/KLAccountTool.h"
#include "base/PKViewController.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace violations;

namespace {

// The fine and points values (rows 4 and 5) take this colour; the other four values use kDarkGrey.
constexpr Color kTheme = Color::rgb(0, 175, 220);
constexpr Color kDarkGrey { 0.33, 0.34, 0.34, 1 };

class ViolationDetail : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" } }));
    }

    // The detail is pushed over a plain root screen. The navigation controller is kept so that
    // looping tests can pop back to the root between cases.
    std::shared_ptr<JTEndorsementsDetailVC> open(std::shared_ptr<JTEndorsementsListModel> record, std::shared_ptr<JTMyCarListModel> car)
    {
        auto detail = std::make_shared<JTEndorsementsDetailVC>(TableViewStyle::Grouped);
        detail->setModel(std::move(record));
        detail->setCarModel(std::move(car));
        detail->setTitle("罚单详情");
        auto root = std::make_shared<PKViewController>();
        navigation = show(root);
        navigation->pushViewController(detail, true);
        settle();
        return detail;
    }

    // Returns the cell at section 0 and the given row, cast to the detail cell type, or null if
    // the cast fails.
    std::shared_ptr<JTEndorsementsDetailTableViewCell> row(JTEndorsementsDetailVC& detail, int index)
    {
        return std::dynamic_pointer_cast<JTEndorsementsDetailTableViewCell>(detail.tableView()->cellForRow(IndexPath { 0, index }));
    }

    std::shared_ptr<NavigationController> navigation;
};

TEST_F(ViolationDetail, ShowsSixRowsWithTheFineAndPointsInTheThemeColour)
{
    auto record = recordFromJson<JTEndorsementsListModel>(Json {
        { "time", "2016-02-12 08:31:00" }, { "address", "延安高架路" }, { "content", "违反禁止标线" }, { "price", "200" }, { "score", 3 }, { "illegalid", "2" } });
    auto detail = open(record, shanghaiCar());
    // The values in row order are the number, time, address, content, fine with 元 appended, and
    // points with a leading minus and 分. The score given as the number 3 still reads "-3分".
    EXPECT_EQ(detail->detailArr(), (std::vector<std::string> { "2", "2016-02-12 08:31:00", "延安高架路", "违反禁止标线", "200元", "-3分" }));
    EXPECT_EQ(detail->dataArray().size(), 6u);
    for (const char* text : { "违章编号", "违章时间", "违章地点", "违章内容", "罚款金额", "扣分", "200元", "-3分", "违章处理" })
        EXPECT_TRUE(isShown(text)) << text;
    // The detail makes no query, so it has neither a refresh header nor a footer.
    EXPECT_FALSE(detail->refreshHeader());
    EXPECT_FALSE(detail->refreshFooter());
    for (int index = 0; index < 6; ++index) {
        auto cell = row(*detail, index);
        ASSERT_TRUE(cell) << index;
        // Only the content row (index 3) is left-aligned, since it may wrap; all other values are
        // right-aligned.
        EXPECT_EQ(cell->detail()->textColor(), index >= 4 ? kTheme : kDarkGrey) << index;
        EXPECT_EQ(cell->detail()->textAlignment(), index == 3 ? TextAlignment::Left : TextAlignment::Right) << index;
    }
    // Later changes to the record do not show: the values were taken once.
    record->price = "0";
    // detailArr keeps the strings built when the screen opened, so changes to the record
    // afterwards do not reach it.
    EXPECT_EQ(detail->detailArr()[4], "200元");
}

TEST_F(ViolationDetail, MissingFieldsShowEmptyValuesWithoutUnits)
{
    struct Case {
        Json record;
        std::string fine;
        std::string points;
    };
    // A present key adds its unit even when the value is empty, so "" gives "元" and "0" gives
    // "-0分". An absent key gives an empty value with no unit.
    std::vector<Case> cases = {
        { Json::object(), "", "" },
        { { { "price", "" }, { "score", "0" } }, "元", "-0分" },
        // Keys are matched exactly: another case leaves the field missing.
        { { { "Price", "200" }, { "SCORE", "3" } }, "", "" },
    };
    for (const auto& c : cases) {
        // detailValues is static and builds the six strings from the record alone, without a
        // screen.
        auto values = JTEndorsementsDetailVC::detailValues(*recordFromJson<JTEndorsementsListModel>(c.record));
        ASSERT_EQ(values.size(), 6u);
        EXPECT_EQ(values[4], c.fine) << c.record.dump();
        EXPECT_EQ(values[5], c.points) << c.record.dump();
    }
}

TEST_F(ViolationDetail, TheContentRowGrowsWithItsTextUpToAFixedHeight)
{
    struct Case {
        std::string content;
        double height;
    };
    // The value label is 200 points wide (320 less 120): 14 ideographs of 14
    // points to a line, each line as high as the font's.
    const double line = Font::system(14).lineHeight();
    auto ideographs = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "违";
        return text;
    };
    // Fourteen ideographs fill one 200-point line, and 28 fill two; the 29th wraps to a third
    // line. Empty content leaves only the 40 points of padding. Two thousand ideographs stop at
    // 200 points of text, giving 240 in all.
    std::vector<Case> cases = {
        { "", 40 },
        { ideographs(14), line + 40 },
        { ideographs(28), 2 * line + 40 },
        { ideographs(29), 3 * line + 40 },
        { ideographs(2000), 200 + 40 },
    };
    for (const auto& c : cases) {
        auto record = std::make_shared<JTEndorsementsListModel>();
        record->content = c.content;
        auto detail = open(record, shanghaiCar());
        // Row 3 is the content row; the tolerance absorbs fractional line heights.
        EXPECT_NEAR(detail->heightForRow(*detail->tableView(), IndexPath { 0, 3 }), c.height, 0.01) << c.content.size();
        // The fine row stays at 60 points whatever the content.
        EXPECT_EQ(detail->heightForRow(*detail->tableView(), IndexPath { 0, 4 }), 60);
        // Popping back to the root lets the next case push a fresh detail on the same navigation
        // controller.
        navigation->popToRootViewController(false);
        settle();
    }
}

TEST_F(ViolationDetail, DealOpensTheOrderForThisViolationWithItsFineAsIs)
{
    struct Case {
        const char* price; // nullptr: no fine
        const char* licencePhotoCode;
    };
    // The first case has a fine with fen and an empty licence photo code, yet from the detail it
    // still opens the order rather than a photo step. The second case has no fine at all.
    for (const auto& c : { Case { "50.5", "" }, Case { nullptr, "20160301090507123" } }) {
        auto record = std::make_shared<JTEndorsementsListModel>();
        record->price = c.price ? Text(c.price) : Text {};
        auto car = shanghaiCar(c.licencePhotoCode);
        auto detail = open(record, car);
        ASSERT_TRUE(tap("违章处理"));
        auto order = topScreenAs<JTDealEndorsementsVC>();
        ASSERT_TRUE(order);
        EXPECT_EQ(title(), "处理罚单");
        // The order may fill the record's missing fields; the money it got
        // is the fine as it was.
        EXPECT_EQ(order->money(), c.price ? Text(c.price) : Text {});
        // The order holds the very car object given to the detail.
        EXPECT_EQ(order->carModel(), car);
        // The order's list is exactly this one record object, compared by pointer.
        EXPECT_EQ(order->endorsementsArr(), (std::vector<std::shared_ptr<JTEndorsementsListModel>> { record }));
        // Pushing the order sets a back item on the detail.
        EXPECT_TRUE(detail->navigationItem().backBarButtonItem());
        settle();
        navigation->popToRootViewController(false);
        settle();
    }
}

}
