// Picker views: wheels read lazily and on reload, selection by code versus
// by the user, clamping, and delegates that reload wheels while answering.

#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Three wheels of texts; a pick on wheel 0 refills wheel 1, like a
// province/city picker.
class Wheels : public PickerViewDataSource, public PickerViewDelegate {
public:
    // columns is the wheel data; picks logs each delegate call as "component:row"; countsAsked
    // counts numberOfRows calls, to show when the picker rereads row counts.
    std::vector<std::vector<std::string>> columns;
    std::vector<std::string> picks;
    int countsAsked = 0;
    bool refillOnPick = false;
    bool asLabels = false;

    int numberOfComponents(PickerView&) override { return static_cast<int>(columns.size()); }
    int numberOfRows(PickerView&, int component) override
    {
        ++countsAsked;
        return static_cast<int>(columns[component].size());
    }
    std::string titleForRow(PickerView&, int row, int component) override { return columns[component][row]; }
    // Returning nullptr leaves the picker to use titleForRow. With asLabels, the row view wraps a
    // Label, so the picker has to find the text inside a subview.
    std::shared_ptr<View> viewForRow(PickerView&, int row, int component, std::shared_ptr<View>) override
    {
        if (!asLabels)
            return nullptr;
        auto holder = std::make_shared<View>();
        holder->addSubview(std::make_shared<Label>("[" + columns[component][row] + "]"));
        return holder;
    }
    // With refillOnPick, a pick on wheel 0 replaces wheel 1 with one row named after the picked
    // row, reloads it and selects its row 0, all from inside the callback.
    void didSelectRow(PickerView& picker, int row, int component) override
    {
        picks.push_back(std::to_string(component) + ":" + std::to_string(row));
        if (refillOnPick && component == 0) {
            columns[1] = { "c" + std::to_string(row) };
            picker.reloadComponent(1);
            picker.selectRow(0, 1, true);
        }
    }
};

struct PickerFixture {
    // A width of 320 gives each of the three wheels 320/3 by default.
    std::shared_ptr<PickerView> picker = std::make_shared<PickerView>(Rect { 0, 398, 320, 170 });
    std::shared_ptr<Wheels> wheels = std::make_shared<Wheels>();

    PickerFixture()
    {
        // Wheel 2 is left empty so tests can check the -1 and false results for a wheel with no
        // rows.
        wheels->columns = { { "今天", "明天", "6月07日周二" }, { "15时", "16时" }, {} };
        picker->setDataSource(wheels);
        picker->setDelegate(wheels);
    }
};

TEST(PickerViewTest, WheelsAreReadOnFirstUseAndKeptUntilReload)
{
    PickerFixture f;
    // Counts are read lazily: nothing is asked until the first query. A row added afterwards is
    // not seen until reloadComponent(0) moves the count from 3 to 4.
    EXPECT_EQ(f.wheels->countsAsked, 0);
    EXPECT_EQ(f.picker->numberOfComponents(), 3);
    EXPECT_EQ(f.picker->numberOfRows(0), 3);
    int asked = f.wheels->countsAsked;

    f.wheels->columns[0].push_back("extra");
    EXPECT_EQ(f.picker->numberOfRows(0), 3) << "counts change only on reload";
    EXPECT_EQ(f.wheels->countsAsked, asked);
    f.picker->reloadComponent(0);
    EXPECT_EQ(f.picker->numberOfRows(0), 4);
    EXPECT_EQ(f.picker->titlesForComponent(1), (std::vector<std::string> { "15时", "16时" }));
}

TEST(PickerViewTest, CodeSelectionClampsAndTellsNobody)
{
    struct Case {
        int row;
        int expected;
    };
    // Rows are clamped into 0..2 for wheel 0: 99 becomes 2 and -4 becomes 0. A selection made in
    // code never calls the delegate.
    const Case cases[] = { { 1, 1 }, { 99, 2 }, { -4, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        PickerFixture f;
        f.picker->selectRow(c.row, 0, false);
        EXPECT_EQ(f.picker->selectedRow(0), c.expected);
        EXPECT_TRUE(f.wheels->picks.empty());
    }
    PickerFixture f;
    // Wheel 1 starts at row 0. The empty wheel and a wheel index past the end both give -1, and
    // selecting on the empty wheel leaves it at -1.
    EXPECT_EQ(f.picker->selectedRow(1), 0);
    EXPECT_EQ(f.picker->selectedRow(2), -1) << "an empty wheel has no selected row";
    EXPECT_EQ(f.picker->selectedRow(7), -1);
    f.picker->selectRow(0, 2, false);
    EXPECT_EQ(f.picker->selectedRow(2), -1);
}

TEST(PickerViewTest, UserSelectionTellsTheDelegateWithTheClampedRow)
{
    PickerFixture f;
    // userSelectRow clamps 50 to 2 before telling the delegate, so picks records "0:2". It returns
    // false, with no callback, for an empty or missing wheel.
    EXPECT_TRUE(f.picker->userSelectRow(1, 1));
    EXPECT_TRUE(f.picker->userSelectRow(50, 0));
    EXPECT_TRUE(f.picker->userSelectRow(0, 0));
    EXPECT_FALSE(f.picker->userSelectRow(0, 2)) << "an empty wheel";
    EXPECT_FALSE(f.picker->userSelectRow(0, 3)) << "a wheel that does not exist";
    EXPECT_EQ(f.wheels->picks, (std::vector<std::string> { "1:1", "0:2", "0:0" }));
    EXPECT_EQ(f.picker->selectedRow(1), 1);
}

TEST(PickerViewTest, ReloadKeepsTheSelectedRowWithinTheNewRows)
{
    PickerFixture f;
    // Row 2 is selected, then the wheel shrinks to two rows, so the selection clamps to 1.
    // Emptying the wheel gives -1, and a single row gives 0 again.
    f.picker->selectRow(2, 0, false);
    f.wheels->columns[0] = { "only" , "two" };
    f.picker->reloadAllComponents();
    EXPECT_EQ(f.picker->selectedRow(0), 1);
    f.wheels->columns[0] = {};
    f.picker->reloadComponent(0);
    EXPECT_EQ(f.picker->selectedRow(0), -1);
    f.wheels->columns[0] = { "back" };
    f.picker->reloadComponent(0);
    EXPECT_EQ(f.picker->selectedRow(0), 0);
}

TEST(PickerViewTest, ADelegateMayRefillAnotherWheelWhileAnswering)
{
    PickerFixture f;
    f.wheels->refillOnPick = true;
    f.picker->userSelectRow(1, 1);
    // Picking row 2 on wheel 0 refills wheel 1 with the single row c2 inside the callback. After
    // that nested reload and select, wheel 0 must stay at 2 and wheel 1 must be at 0.
    ASSERT_TRUE(f.picker->userSelectRow(2, 0));
    EXPECT_EQ(f.picker->titlesForComponent(1), (std::vector<std::string> { "c2" }));
    EXPECT_EQ(f.picker->selectedRow(1), 0);
    EXPECT_EQ(f.picker->selectedRow(0), 2);
}

TEST(PickerViewTest, RowViewsShowTheirLabelsText)
{
    PickerFixture f;
    f.wheels->asLabels = true;
    // With a row view, the title is read from its label. Row 5 is past the three rows and yields
    // an empty string.
    EXPECT_EQ(f.picker->titleForRow(1, 0), "[明天]");
    EXPECT_EQ(f.picker->titleForRow(5, 0), "");
    f.wheels->asLabels = false;
    EXPECT_EQ(f.picker->titleForRow(1, 0), "明天");
}

TEST(PickerViewTest, WidthsAndHeightsDefaultToEvenShares)
{
    PickerFixture f;
    // Widths split the frame evenly. A picker with no data source reports no wheels and refuses a
    // user selection.
    EXPECT_NEAR(f.picker->widthForComponent(0), 320.0 / 3, 1e-9);
    EXPECT_EQ(f.picker->rowHeightForComponent(0), PickerView::kDefaultRowHeight);
    auto bare = std::make_shared<PickerView>();
    EXPECT_EQ(bare->numberOfComponents(), 0);
    EXPECT_FALSE(bare->userSelectRow(0, 0));
}

}
