// Tables: layout of sections, headers, footers and rows; cell reuse;
// selection; swipe to delete; and delegates that reload or leave while
// the table is calling them.

#include "ManualClockFixture.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/shell/Driver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace platform;

namespace {

class TableViewTest : public ManualClockFixture { };

// Rows are texts; each section may have a header title. Cells are reused
// under "cell" and show the row's text.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    // Row texts by section, then by row; the counts the table sees are the sizes of these vectors.
    std::vector<std::vector<std::string>> sections;
    // May be shorter than sections; a section without an entry gets an empty title.
    std::vector<std::string> headerTitles;
    // Heights for particular rows; a missing entry falls back to the TableViewDelegate default.
    std::map<IndexPath, double> rowHeights;
    std::map<int, double> headerHeights;
    std::map<int, double> footerHeights;
    std::map<int, std::shared_ptr<View>> headerViews;
    // Log of select, deselect and commit calls, each with the row's text, so tests can check
    // order.
    std::vector<std::string> calls;
    // Counts every cellForRow call; tests compare the count before and after a change.
    int cellsAsked = 0;
    // The same editing style is reported for every row.
    TableViewCellEditingStyle editingStyle = TableViewCellEditingStyle::None;
    // Empty means the base class's default delete title is used.
    std::string deleteTitle;
    bool editable = true;
    // Whether the source tells a row's texts without its cell.
    bool tellsTexts = false;

    int numberOfSections(TableView&) override { return static_cast<int>(sections.size()); }
    // Indexes sections unchecked, so the table must only ask about sections below
    // numberOfSections.
    int numberOfRows(TableView&, int section) override { return static_cast<int>(sections[section].size()); }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath indexPath) override
    {
        ++cellsAsked;
        // A pooled "cell" is reused when one exists, and a Subtitle cell is made only when the
        // pool is empty. The text is set every time so a reused cell never shows its old row.
        auto cell = table.dequeueReusableCell("cell");
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "cell");
        cell->textLabel()->setText(sections[indexPath.section][indexPath.row]);
        return cell;
    }
    std::string titleForHeader(TableView&, int section) override
    {
        // An empty title is what lets a plain table give a header zero height (see
        // DefaultSectionHeightsByStyle).
        return section < static_cast<int>(headerTitles.size()) ? headerTitles[section] : std::string {};
    }
    // Reports the row's text without building a cell, but only when tellsTexts is set. Returning
    // false tells the table it must build a cell to read the row.
    bool textsForRow(TableView&, IndexPath indexPath, const std::function<void(std::string_view)>& text) override
    {
        if (tellsTexts)
            text(sections[indexPath.section][indexPath.row]);
        return tellsTexts;
    }
    bool canEditRow(TableView&, IndexPath) override { return editable; }
    void commitEditingStyle(TableView& table, TableViewCellEditingStyle style, IndexPath indexPath) override
    {
        // The commit is logged for any style, but only Delete changes the data.
        calls.push_back("commit " + sections[indexPath.section][indexPath.row]);
        if (style != TableViewCellEditingStyle::Delete)
            return;
        // The row leaves the model before deleteRows, so the table's recount already matches the
        // shortened section.
        auto& rows = sections[indexPath.section];
        rows.erase(rows.begin() + indexPath.row);
        table.deleteRows({ indexPath });
    }

    double heightForRow(TableView& table, IndexPath indexPath) override
    {
        auto found = rowHeights.find(indexPath);
        return found == rowHeights.end() ? TableViewDelegate::heightForRow(table, indexPath) : found->second;
    }
    double heightForHeader(TableView& table, int section) override
    {
        auto found = headerHeights.find(section);
        return found == headerHeights.end() ? TableViewDelegate::heightForHeader(table, section) : found->second;
    }
    double heightForFooter(TableView& table, int section) override
    {
        auto found = footerHeights.find(section);
        return found == footerHeights.end() ? TableViewDelegate::heightForFooter(table, section) : found->second;
    }
    std::shared_ptr<View> viewForHeader(TableView&, int section) override
    {
        auto found = headerViews.find(section);
        return found == headerViews.end() ? nullptr : found->second;
    }
    void didSelectRow(TableView&, IndexPath indexPath) override { calls.push_back("select " + sections[indexPath.section][indexPath.row]); }
    void didDeselectRow(TableView&, IndexPath indexPath) override { calls.push_back("deselect " + sections[indexPath.section][indexPath.row]); }
    TableViewCellEditingStyle editingStyleForRow(TableView&, IndexPath) override { return editingStyle; }
    std::string titleForDeleteConfirmationButton(TableView& table, IndexPath indexPath) override
    {
        return deleteTitle.empty() ? TableViewDelegate::titleForDeleteConfirmationButton(table, indexPath) : deleteTitle;
    }
};

using Sections = std::vector<std::vector<std::string>>;

struct Fixture {
    std::shared_ptr<TableView> table;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();

    // The data moves into rows before the table is connected, so whatever the table asks first
    // already sees it.
    explicit Fixture(Sections sections, TableViewStyle style = TableViewStyle::Plain)
        : table(std::make_shared<TableView>(Rect { 0, 0, 320, 504 }, style))
    {
        rows->sections = std::move(sections);
        table->setDataSource(rows);
        table->setDelegate(rows);
    }
    std::string textAt(IndexPath indexPath) const
    {
        auto cell = table->cellForRow(indexPath);
        // The cell lookup only returns cells the table currently shows; it does not create one.
        return cell ? cell->textLabel()->text() : "<none>";
    }
};

TEST_F(TableViewTest, LaysOutHeaderSectionsRowsAndFootersTopDown)
{
    Fixture f(Sections { { "a", "b" }, { "c" } });
    auto tableHeader = std::make_shared<View>(Rect { 0, 0, 100, 30 });
    auto tableFooter = std::make_shared<View>(Rect { 0, 0, 100, 25 });
    auto sectionHeader = std::make_shared<View>();
    f.table->setTableHeaderView(tableHeader);
    f.table->setTableFooterView(tableFooter);
    f.rows->headerViews[0] = sectionHeader;
    f.rows->headerHeights[0] = 20;
    f.rows->footerHeights[0] = 10;
    f.rows->rowHeights[{ 0, 1 }] = 60;
    f.rows->headerTitles = { "", "Second" };

    // Worked heights: table header 0 to 30, section 0 header 20 (30 to 50), row a 44 (50 to 94),
    // row b 60 (94 to 154), footer 10 (154 to 164), section 1 title header 22 (164 to 186), row c
    // 186 to 230, footer 0, table footer 230 to 255. Header and footer views are stretched to the
    // table's width of 320.
    f.table->reloadData();

    EXPECT_EQ(tableHeader->frame(), (Rect { 0, 0, 320, 30 }));
    EXPECT_EQ(sectionHeader->frame(), (Rect { 0, 30, 320, 20 }));
    EXPECT_EQ(f.table->rectForRow({ 0, 0 }), (Rect { 0, 50, 320, 44 }));
    EXPECT_EQ(f.table->rectForRow({ 0, 1 }), (Rect { 0, 94, 320, 60 }));
    EXPECT_EQ(f.table->rectForFooter(0), (Rect { 0, 154, 320, 10 }));
    // Section 1: a plain table's title header takes the default height.
    EXPECT_EQ(f.table->rectForHeader(1), (Rect { 0, 164, 320, 22 }));
    // A section with a title and no own view gets a TableViewHeaderFooterView showing that title.
    auto titled = std::dynamic_pointer_cast<TableViewHeaderFooterView>(f.table->headerView(1));
    ASSERT_TRUE(titled);
    EXPECT_EQ(titled->textLabel()->text(), "Second");
    EXPECT_EQ(f.table->rectForRow({ 1, 0 }), (Rect { 0, 186, 320, 44 }));
    EXPECT_EQ(f.table->rectForFooter(1).height(), 0);
    EXPECT_EQ(tableFooter->frame(), (Rect { 0, 230, 320, 25 }));
    EXPECT_EQ(f.table->contentSize(), (Size { 320, 255 }));

    // Cells sit in content coordinates: scrolled by 50, row 0 meets the top.
    auto cell = f.table->cellForRow({ 0, 0 });
    // Cells are direct subviews of the table, so they move with its content offset.
    EXPECT_EQ(cell->superview(), f.table);
    f.table->setContentOffset({ 0, 50 });
    EXPECT_EQ(cell->convertRectToWindow(cell->bounds()).y(), 0);
    // The point is in content coordinates: y 100 falls in row b's 94 to 154.
    EXPECT_EQ(f.table->indexPathForRowAtPoint({ 10, 100 }), (IndexPath { 0, 1 }));
}

TEST_F(TableViewTest, DefaultSectionHeightsByStyle)
{
    struct Case {
        TableViewStyle style;
        std::string title;
        double headerHeight;
        double footerHeight;
    };
    // Plain tables give a titleless section no header or footer and a titled one a 22-point
    // header. Grouped tables give 18 to each even without a title.
    const Case cases[] = {
        { TableViewStyle::Plain, "", 0, 0 },
        { TableViewStyle::Plain, "Title", 22, 0 },
        { TableViewStyle::Grouped, "", 18, 18 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title + (c.style == TableViewStyle::Plain ? " plain" : " grouped"));
        Fixture f(Sections { { "a" } }, c.style);
        f.rows->headerTitles = { c.title };
        f.table->reloadData();
        EXPECT_EQ(f.table->rectForHeader(0).height(), c.headerHeight);
        EXPECT_EQ(f.table->rectForFooter(0).height(), c.footerHeight);
        // With no table header, the first row starts right below the section header.
        EXPECT_EQ(f.table->rectForRow({ 0, 0 }).y(), c.headerHeight);
    }
}

TEST_F(TableViewTest, ATableThatNobodyReloadedLoadsOnItsFirstLayout)
{
    Fixture f(Sections { { "a", "b" } });
    // Setting the data source asks for no cells; the first layoutIfNeeded does the load.
    EXPECT_EQ(f.rows->cellsAsked, 0);
    f.table->layoutIfNeeded();
    EXPECT_EQ(f.table->numberOfRows(0), 2);
    EXPECT_EQ(f.textAt({ 0, 1 }), "b");
}

TEST_F(TableViewTest, ReloadReusesCellsByIdentifier)
{
    Fixture f(Sections { { "a", "b", "c" } });
    f.table->reloadData();
    auto first = f.table->visibleCells();
    f.table->selectRow({ 0, 0 }, false);
    ASSERT_TRUE(first[0]->isSelected());

    f.rows->sections = { { "x", "y" } };
    // Two of the three pooled cells come back, their selection cleared. The third stays in the
    // pool and leaves the table's subviews.
    f.table->reloadData();
    auto second = f.table->visibleCells();
    ASSERT_EQ(second.size(), 2u);
    for (auto& cell : second)
        EXPECT_NE(std::find(first.begin(), first.end(), cell), first.end()) << "a new cell although one was pooled";
    EXPECT_EQ(f.textAt({ 0, 0 }), "x");
    EXPECT_EQ(f.textAt({ 0, 1 }), "y");
    for (auto& cell : second) {
        EXPECT_FALSE(cell->isSelected()) << "a reused cell keeps its old selection";
        EXPECT_EQ(cell->superview(), f.table);
    }
    // The left-over cell is out of the table.
    int attached = static_cast<int>(std::count_if(first.begin(), first.end(), [&](auto& cell) { return cell->superview() == f.table; }));
    EXPECT_EQ(attached, 2);

    f.rows->sections = { { "1", "2", "3", "4" } };
    // Four rows take all three pooled cells and make one new one.
    f.table->reloadData();
    auto third = f.table->visibleCells();
    int reused = static_cast<int>(std::count_if(third.begin(), third.end(), [&](auto& cell) { return std::find(first.begin(), first.end(), cell) != first.end(); }));
    EXPECT_EQ(reused, 3);
}

TEST_F(TableViewTest, RegisteredFactoryMakesCellsWhenThePoolIsEmpty)
{
    auto table = std::make_shared<TableView>(Rect { 0, 0, 320, 504 });
    // With nothing pooled and no factory registered, dequeue returns null.
    EXPECT_EQ(table->dequeueReusableCell("unknown"), nullptr);
    int made = 0;
    table->registerCell("address", [&] {
        ++made;
        return std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "address");
    });
    // With a registered factory, an empty pool makes the factory build the cell, here once.
    auto cell = table->dequeueReusableCell("address", { 0, 0 });
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "address");
    EXPECT_EQ(cell->style(), TableViewCellStyle::Value1);
    EXPECT_EQ(made, 1);

    table->registerHeaderFooterView("footer", [] { return std::make_shared<TableViewHeaderFooterView>("footer"); });
    auto footer = table->dequeueReusableHeaderFooterView("footer");
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->reuseIdentifier(), "footer");
}

// A data source that keeps one cell of its own for row 0 and dequeues the
// others under the same identifier: the kept cell must never be handed to
// a second row.
TEST_F(TableViewTest, ACellTheDataSourceKeepsIsNeverGivenToAnotherRow)
{
    // Row 0 always returns the same kept cell, whose identifier matches the pooled ones. If the
    // table pooled it on reload, a later dequeue could hand it to another row; three passes check
    // that no cell appears twice.
    struct Keeper : TableViewDataSource {
        std::shared_ptr<TableViewCell> kept = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
        int rows = 3;
        int numberOfRows(TableView&, int) override { return rows; }
        std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath indexPath) override
        {
            if (indexPath.row == 0)
                return kept;
            auto cell = table.dequeueReusableCell("cell");
            return cell ? cell : std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
        }
    };
    auto keeper = std::make_shared<Keeper>();
    auto table = std::make_shared<TableView>(Rect { 0, 0, 320, 504 });
    table->setDataSource(keeper);
    for (int pass = 0; pass < 3; ++pass) {
        table->reloadData();
        auto cells = table->visibleCells();
        std::set<TableViewCell*> distinct;
        for (auto& cell : cells)
            distinct.insert(cell.get());
        EXPECT_EQ(distinct.size(), cells.size()) << "pass " << pass;
    }
}

TEST_F(TableViewTest, UserSelectionTellsTheDelegateAndCodeSelectionDoesNot)
{
    Fixture f(Sections { { "a", "b" }, { "c" } });
    f.table->reloadData();

    // Selection from code does not tell the delegate.
    f.table->selectRow({ 0, 1 }, false);
    EXPECT_TRUE(f.rows->calls.empty());
    EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath { 0, 1 }));

    EXPECT_TRUE(f.table->userSelectRow({ 1, 0 }));
    // A user selection first deselects the old row, then selects the new one, and the delegate
    // hears both in that order.
    EXPECT_EQ(f.rows->calls, (std::vector<std::string> { "deselect b", "select c" }));
    EXPECT_FALSE(f.table->cellForRow({ 0, 1 })->isSelected());
    EXPECT_TRUE(f.table->cellForRow({ 1, 0 })->isSelected());

    // Rows that do not exist, and a table that takes no selection.
    EXPECT_FALSE(f.table->userSelectRow({ 0, 2 }));
    EXPECT_FALSE(f.table->userSelectRow({ 2, 0 }));
    EXPECT_FALSE(f.table->userSelectRow({ -1, 0 }));
    f.table->setAllowsSelection(false);
    EXPECT_FALSE(f.table->userSelectRow({ 0, 0 }));
    EXPECT_EQ(f.rows->calls.size(), 2u);

    f.table->reloadData();
    // A full reload clears the selection.
    EXPECT_FALSE(f.table->indexPathForSelectedRow());
}

TEST_F(TableViewTest, SwipeToDeleteShowsTheDelegatesTitleAndCommits)
{
    Fixture f(Sections { { "粤A", "沪B", "京C" } });
    f.rows->editingStyle = TableViewCellEditingStyle::Delete;
    f.rows->deleteTitle = "删除";
    f.table->reloadData();

    // The swipe puts the delegate's title on a confirmation button placed inside the swiped cell.
    ASSERT_TRUE(f.table->userSwipeToDelete({ 0, 1 }));
    EXPECT_EQ(f.table->deleteConfirmationIndexPath(), (IndexPath { 0, 1 }));
    EXPECT_EQ(f.table->deleteConfirmationTitle(), "删除");
    auto button = f.table->cellForRow({ 0, 1 })->deleteConfirmationButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), "删除");
    EXPECT_EQ(button->superview(), f.table->cellForRow({ 0, 1 }));

    // The button itself confirms, as a finger on it would.
    EXPECT_TRUE(button->simulateTap());
    EXPECT_EQ(f.rows->calls, (std::vector<std::string> { "commit 沪B" }));
    EXPECT_FALSE(f.table->deleteConfirmationIndexPath());
    EXPECT_EQ(f.table->numberOfRows(0), 2);
    EXPECT_EQ(f.textAt({ 0, 1 }), "京C");
    // Confirming needs a fresh swipe; without one it returns false and nothing is committed.
    EXPECT_FALSE(f.table->userConfirmDelete()) << "a second confirmation without a swipe";
    EXPECT_EQ(f.rows->calls.size(), 1u);
}

TEST_F(TableViewTest, SwipeToDeleteIsOfferedOnlyWhereBothSidesAllowIt)
{
    struct Case {
        const char* name;
        TableViewCellEditingStyle style;
        bool editable;
        std::string title;
        bool offered;
        std::string shownTitle;
    };
    // The button is offered only when the style is Delete and canEditRow is true. An empty title
    // gives the default "Delete"; when nothing is offered the title is empty.
    const Case cases[] = {
        { "delete style, default title", TableViewCellEditingStyle::Delete, true, "", true, "Delete" },
        { "delete style, own title", TableViewCellEditingStyle::Delete, true, "删除", true, "删除" },
        { "no editing style", TableViewCellEditingStyle::None, true, "删除", false, "" },
        { "row not editable", TableViewCellEditingStyle::Delete, false, "删除", false, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(Sections { { "a" } });
        f.rows->editingStyle = c.style;
        f.rows->editable = c.editable;
        f.rows->deleteTitle = c.title;
        f.table->reloadData();
        EXPECT_EQ(f.table->userSwipeToDelete({ 0, 0 }), c.offered);
        EXPECT_EQ(f.table->deleteConfirmationTitle(), c.shownTitle);
        // A row that does not exist is never offered.
        EXPECT_FALSE(f.table->userSwipeToDelete({ 0, 5 }));
    }
}

TEST_F(TableViewTest, CancellingOrReloadingHidesTheDeleteButton)
{
    Fixture f(Sections { { "a", "b" } });
    f.rows->editingStyle = TableViewCellEditingStyle::Delete;
    f.table->reloadData();

    f.table->userSwipeToDelete({ 0, 0 });
    // A second swipe moves the button to the new row and takes it off the first.
    f.table->userSwipeToDelete({ 0, 1 });
    EXPECT_FALSE(f.table->cellForRow({ 0, 0 })->isShowingDeleteConfirmation()) << "only one row shows the button";
    f.table->userCancelDelete();
    EXPECT_FALSE(f.table->cellForRow({ 0, 1 })->isShowingDeleteConfirmation());
    // After cancelling there is nothing left to confirm.
    EXPECT_FALSE(f.table->userConfirmDelete());

    f.table->userSwipeToDelete({ 0, 1 });
    auto cell = f.table->cellForRow({ 0, 1 });
    // Reloading hides the button and forgets its row, without committing anything.
    f.table->reloadData();
    EXPECT_FALSE(cell->isShowingDeleteConfirmation());
    EXPECT_FALSE(f.table->deleteConfirmationIndexPath());
    EXPECT_TRUE(f.rows->calls.empty());
}

TEST_F(TableViewTest, ReloadingRowsAsksOnlyForThemAndMovesTheRest)
{
    Fixture f(Sections { { "a", "b", "c" } });
    f.table->reloadData();
    auto before = f.table->visibleCells();
    int asked = f.rows->cellsAsked;

    f.rows->sections[0][1] = "B";
    f.rows->rowHeights[{ 0, 1 }] = 80;
    // Only the existing row 1 is asked for again; (0, 9) does not exist and is skipped.
    f.table->reloadRows({ { 0, 1 }, { 0, 9 } });

    EXPECT_EQ(f.rows->cellsAsked, asked + 1);
    EXPECT_EQ(f.table->cellForRow({ 0, 0 }), before[0]);
    EXPECT_EQ(f.table->cellForRow({ 0, 2 }), before[2]);
    EXPECT_EQ(f.textAt({ 0, 1 }), "B");
    // Worked: a 0 to 44, B 80 tall (44 to 124), c from 124 to 168. The other rows keep their cells
    // but move to the new positions.
    EXPECT_EQ(f.table->rectForRow({ 0, 2 }).y(), 124);
    EXPECT_EQ(f.table->contentSize().height, 168);
}

TEST_F(TableViewTest, AReloadAskedForDuringAReloadRunsAfterIt)
{
    struct Reentrant : TableViewDataSource {
        int rows = 2;
        int asked = 0;
        bool reloadOnce = true;
        int numberOfRows(TableView&, int) override { return rows; }
        std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath) override
        {
            ++asked;
            // During the first reload's first cell request the model grows to 3 rows and asks for
            // a reload. That inner reload runs after the outer one, so the outer pass asks for its
            // 2 rows and the second pass asks for 3.
            if (reloadOnce) {
                reloadOnce = false;
                rows = 3;
                table.reloadData();
            }
            return std::make_shared<TableViewCell>();
        }
    };
    auto source = std::make_shared<Reentrant>();
    auto table = std::make_shared<TableView>(Rect { 0, 0, 320, 504 });
    table->setDataSource(source);
    table->reloadData();
    EXPECT_EQ(table->numberOfRows(0), 3);
    EXPECT_EQ(source->asked, 2 + 3);
    EXPECT_EQ(table->visibleCells().size(), 3u);
    // Three 44-point rows with no headers put row 2 at 2 * 44 = 88.
    EXPECT_EQ(table->rectForRow({ 0, 2 }).y(), 88);
}

TEST_F(TableViewTest, AMissingCellShowsAsAnEmptyRow)
{
    struct Empty : TableViewDataSource {
        int numberOfRows(TableView&, int) override { return 2; }
        std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath) override { return nullptr; }
    };
    LogCapture log;
    auto source = std::make_shared<Empty>();
    auto table = std::make_shared<TableView>(Rect { 0, 0, 320, 504 });
    table->setDataSource(source);
    // Each null cell is replaced by an empty cell and logged with its index path, so the row still
    // shows.
    table->reloadData();
    ASSERT_EQ(table->visibleCells().size(), 2u);
    EXPECT_TRUE(table->cellForRow({ 0, 1 }));
    EXPECT_TRUE(log.contains("no cell for row [0, 1]"));
}

TEST_F(TableViewTest, SelectionThatPopsTheScreenAndReloadsIsSafe)
{
    // A picker list: a tap reports the row and pops the list, which
    // releases the list and its table while the table is still calling.
    class PickerList : public ViewController, public TableViewDataSource, public TableViewDelegate {
    public:
        std::shared_ptr<TableView> table;
        // Points at the test's vector; set before the list is pushed.
        std::vector<std::string>* picked = nullptr;
        void viewDidLoad() override
        {
            table = std::make_shared<TableView>(view()->bounds());
            // The list shares itself as both data source and delegate of its own table.
            auto self = std::dynamic_pointer_cast<PickerList>(shared_from_this());
            table->setDataSource(self);
            table->setDelegate(self);
            view()->addSubview(table);
            table->reloadData();
        }
        int numberOfRows(TableView&, int) override { return 3; }
        std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath indexPath) override
        {
            auto cell = std::make_shared<TableViewCell>();
            cell->textLabel()->setText("row " + std::to_string(indexPath.row));
            return cell;
        }
        void didSelectRow(TableView& tableView, IndexPath indexPath) override
        {
            // The text is read before popping, while the cell is still there.
            picked->push_back(tableView.cellForRow(indexPath)->textLabel()->text());
            // Popping drops the navigation's reference to the list, and clearing table drops the
            // list's own. The reload is then called on a table that may have no other owner; the
            // call must return normally.
            navigationController()->popViewController(true);
            table = nullptr;
            tableView.reloadData();
        }
    };

    std::vector<std::string> picked;
    auto root = std::make_shared<ViewController>();
    auto navigation = std::make_shared<NavigationController>(root);
    auto list = std::make_shared<PickerList>();
    list->picked = &picked;
    navigation->pushViewController(list, false);
    // Loading the view runs viewDidLoad, which builds and loads the table.
    list->view();
    // Nobody but the list holds the table: a finger calls it directly.
    TableView* table = list->table.get();
    std::weak_ptr<PickerList> weakList = list;
    std::weak_ptr<TableView> weakTable = list->table;
    // From here on the navigation stack is the list's only owner.
    list.reset();

    EXPECT_TRUE(table->userSelectRow({ 0, 2 }));

    EXPECT_EQ(picked, (std::vector<std::string> { "row 2" }));
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_TRUE(weakList.expired());
    // Both the list and its table are released once the selection has been handled.
    EXPECT_TRUE(weakTable.expired());
}

TEST_F(TableViewTest, ScrollToRowPositions)
{
    std::vector<std::string> many(30, "row");
    Fixture f(Sections { many });
    f.table->reloadData();
    struct Case {
        TableViewScrollPosition position;
        int row;
        double offset;
    };
    // 30 rows of 44 make 1320 of content in a 504 view. Middle centres row 10: 440 + 22 - 252 =
    // 210. Bottom aligns row 20's end, 924, with the view's bottom. Row 29 at Top would need 1276
    // but is capped at 1320 - 504 = 816. Each case starts from the offset the previous one left.
    const Case cases[] = {
        { TableViewScrollPosition::Top, 10, 440 },
        { TableViewScrollPosition::Middle, 10, 440 + 22 - 252 },
        { TableViewScrollPosition::Bottom, 20, 924 - 504 },
        { TableViewScrollPosition::Top, 29, 1320 - 504 }, // not past the end
        { TableViewScrollPosition::Top, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        f.table->scrollToRow({ 0, c.row }, c.position, false);
        EXPECT_EQ(f.table->contentOffset().y, c.offset);
    }
}

TEST_F(TableViewTest, CellStylesLayOutTheirLabels)
{
    auto table = std::make_shared<TableView>(Rect { 0, 0, 320, 504 });
    auto plain = std::make_shared<TableViewCell>(TableViewCellStyle::Default);
    // A Default cell has no detail label.
    EXPECT_EQ(plain->detailTextLabel(), nullptr);

    auto value = std::make_shared<TableViewCell>(TableViewCellStyle::Value1);
    table->addSubview(value);
    value->setFrame({ 0, 0, 320, 45 });
    value->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    value->textLabel()->setText("身份证正面");
    value->detailTextLabel()->setText("上传");
    value->layoutIfNeeded();
    EXPECT_EQ(value->contentView()->superview(), value);
    // A disclosure indicator takes kAccessoryWidth from the right of the content view.
    EXPECT_EQ(value->contentView()->width(), 320 - TableViewCell::kAccessoryWidth);
    // The detail hugs the right edge of the content, left of the chevron.
    EXPECT_EQ(value->detailTextLabel()->maxX(), 320 - TableViewCell::kAccessoryWidth - 15);
    EXPECT_LE(value->textLabel()->maxX(), value->detailTextLabel()->x());

    auto field = std::make_shared<View>(Rect { 0, 0, 150, 30 });
    value->setAccessoryView(field);
    value->setNeedsLayout();
    value->layoutIfNeeded();
    EXPECT_EQ(field->superview(), value);
    // An accessory view sits 15 points in from the right edge and is centred vertically: (45 - 30)
    // / 2 = 7.5.
    EXPECT_EQ(field->frame(), (Rect { 320 - 15 - 150, 7.5, 150, 30 }));

    auto subtitle = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle);
    table->addSubview(subtitle);
    subtitle->setFrame({ 0, 0, 320, 60 });
    subtitle->textLabel()->setText("订单详情");
    subtitle->detailTextLabel()->setText("2016-03-01");
    subtitle->layoutIfNeeded();
    // The detail starts right where the title ends.
    EXPECT_EQ(subtitle->detailTextLabel()->y(), subtitle->textLabel()->maxY());
    // Equal margins above and below the pair mean the title's top plus the detail's bottom equals
    // the row height, 60.
    EXPECT_NEAR(subtitle->textLabel()->y() + subtitle->detailTextLabel()->maxY(), 60, 0.01) << "the pair stands in the middle";

    // A title with no subtitle stands in the middle of the row.
    subtitle->detailTextLabel()->setText("");
    subtitle->setNeedsLayout();
    subtitle->layoutIfNeeded();
    EXPECT_NEAR(subtitle->textLabel()->frame().midY(), 30, 0.01);
}


// Inserting rows must leave the table exactly as a full reload of the new
// data would, whichever way it gets there; rows appended at the ends of
// their sections cost only the new rows, and the rows already shown keep
// their cells.
TEST_F(TableViewTest, InsertedRowsLayOutAsAFullReloadWould)
{
    struct Case {
        const char* name;
        Sections before;
        Sections after;
        std::vector<IndexPath> inserted;
        bool onlyNewRowsAsked;
    };
    // onlyNewRowsAsked is true only for rows appended at the ends of existing sections. Inserts in
    // the middle, mismatched counts, duplicate paths and new sections are checked for layout
    // alone.
    const Case cases[] = {
        { "a page at the end", { { "a", "b" } }, { { "a", "b", "c", "d" } }, { { 0, 2 }, { 0, 3 } }, true },
        { "into an empty section", { {} }, { { "a" } }, { { 0, 0 } }, true },
        { "first of two sections moves the second", { { "a" }, { "x", "y" } }, { { "a", "b" }, { "x", "y" } }, { { 0, 1 } }, true },
        { "both sections", { { "a" }, { "x" } }, { { "a", "b" }, { "x", "y", "z" } }, { { 1, 1 }, { 0, 1 }, { 1, 2 } }, true },
        { "in the middle", { { "a", "c" } }, { { "a", "b", "c" } }, { { 0, 1 } }, false },
        { "counts that do not add up", { { "a" } }, { { "a", "b", "c" } }, { { 0, 1 } }, false },
        { "one row named twice", { { "a" } }, { { "a", "b", "c" } }, { { 0, 1 }, { 0, 1 } }, false },
        { "a new section", { { "a" } }, { { "a" }, { "x" } }, { { 1, 0 } }, false },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.before);
        // A table footer gives the layout something below the last section that must move when
        // rows are added.
        auto tableFooter = std::make_shared<View>(Rect { 0, 0, 100, 25 });
        f.table->setTableFooterView(tableFooter);
        f.rows->headerTitles = { "One", "Two" };
        f.rows->footerHeights[0] = 10;
        // Row (0, 1) is taller than the default, so the position of any row after it depends on
        // that height.
        f.rows->rowHeights[{ 0, 1 }] = 60;
        f.table->reloadData();
        auto before = f.table->visibleCells();
        int asked = f.rows->cellsAsked;

        f.rows->sections = c.after;
        f.table->insertRows(c.inserted);

        // A separate table, fully reloaded from the new data with the same titles and heights,
        // gives the expected layout.
        Fixture expected(c.after);
        expected.table->setTableFooterView(std::make_shared<View>(Rect { 0, 0, 100, 25 }));
        expected.rows->headerTitles = f.rows->headerTitles;
        expected.rows->footerHeights = f.rows->footerHeights;
        expected.rows->rowHeights = f.rows->rowHeights;
        expected.table->reloadData();

        ASSERT_EQ(f.table->numberOfSections(), expected.table->numberOfSections());
        for (int section = 0; section < expected.table->numberOfSections(); ++section) {
            ASSERT_EQ(f.table->numberOfRows(section), expected.table->numberOfRows(section));
            EXPECT_EQ(f.table->rectForHeader(section), expected.table->rectForHeader(section)) << "section " << section;
            EXPECT_EQ(f.table->rectForFooter(section), expected.table->rectForFooter(section)) << "section " << section;
            for (int row = 0; row < expected.table->numberOfRows(section); ++row) {
                IndexPath at { section, row };
                EXPECT_EQ(f.textAt(at), expected.textAt(at)) << at;
                EXPECT_EQ(f.table->rectForRow(at), expected.table->rectForRow(at)) << at;
                auto cell = f.table->cellForRow(at);
                // The cell's frame must match the row rect, not only the table's bookkeeping.
                EXPECT_EQ(cell->frame(), f.table->rectForRow(at)) << at;
                EXPECT_EQ(cell->superview(), f.table) << at;
            }
        }
        EXPECT_EQ(tableFooter->frame().y(), expected.table->tableFooterView()->frame().y());
        EXPECT_EQ(f.table->contentSize(), expected.table->contentSize());
        if (c.onlyNewRowsAsked) {
            // For appends, the number of new cell requests equals the number of inserted paths.
            EXPECT_EQ(f.rows->cellsAsked - asked, static_cast<int>(c.inserted.size()));
            for (auto& cell : before)
                EXPECT_EQ(f.table->indexPathForCell(*cell).has_value(), true) << "a shown row lost its cell";
        }
    }
}

TEST_F(TableViewTest, AppendedRowsReuseThePoolAndAreAnnouncedAlone)
{
    // Records every row the table announces as about to display.
    struct Announced : Rows {
        std::vector<IndexPath> displayed;
        void willDisplayCell(TableView&, TableViewCell&, IndexPath indexPath) override { displayed.push_back(indexPath); }
    };
    auto rows = std::make_shared<Announced>();
    auto table = std::make_shared<TableView>(Rect { 0, 0, 320, 504 });
    table->setDataSource(rows);
    table->setDelegate(rows);
    rows->sections = { { "a", "b", "c" } };
    table->reloadData();
    auto pooled = table->visibleCells();
    rows->sections = { { "a" } };
    table->reloadData(); // two cells go to the pool
    table->selectRow({ 0, 0 }, false);
    // Cleared so only the announcements made by the insert are compared.
    rows->displayed.clear();

    rows->sections = { { "a", "b", "c" } };
    table->insertRows({ { 0, 1 }, { 0, 2 } });

    // Only the two appended rows are announced, in order.
    EXPECT_EQ(rows->displayed, (std::vector<IndexPath> { { 0, 1 }, { 0, 2 } }));
    for (int row = 1; row < 3; ++row) {
        auto cell = table->cellForRow({ 0, row });
        EXPECT_NE(std::find(pooled.begin(), pooled.end(), cell), pooled.end()) << "row " << row << " got a new cell although one was pooled";
    }
    // Appending leaves the rows above as they were, selection included.
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath { 0, 0 }));
    EXPECT_TRUE(table->cellForRow({ 0, 0 })->isSelected());
}

// Long lists: only the rows that show have cells.

Sections manyRows(int count)
{
    // Row texts "row0" to "row<count-1>" in a single section.
    std::vector<std::string> rows;
    for (int row = 0; row < count; ++row)
        rows.push_back("row" + std::to_string(row));
    return { rows };
}

TEST_F(TableViewTest, OnlyTheRowsOnScreenHaveCellsAndScrollingReusesThemBothWays)
{
    Fixture f(manyRows(1000));
    f.table->reloadData();
    // 504 points of 44-point rows: rows 0 to 11 show.
    EXPECT_EQ(f.rows->cellsAsked, 12);
    EXPECT_EQ(f.table->visibleCells().size(), 12u);
    EXPECT_EQ(f.textAt({ 0, 11 }), "row11");
    EXPECT_EQ(f.table->cellForRow({ 0, 12 }), nullptr) << "a row below the edge has no cell";
    EXPECT_EQ(f.table->subviews().size(), 12u);
    // Every row's height counts toward the content size, 1000 * 44, shown or not.
    EXPECT_EQ(f.table->contentSize().height, 44000);

    auto first = f.table->cellForRow({ 0, 0 });
    // At offset 44, row 0 (0 to 44) has fully left the 44 to 548 window and row 12 (528 to 572)
    // has come in.
    f.table->setContentOffset({ 0, 44 });
    EXPECT_EQ(f.table->cellForRow({ 0, 0 }), nullptr);
    EXPECT_EQ(f.table->cellForRow({ 0, 12 }), first) << "the row that came in took the cell of the row that left";
    EXPECT_EQ(f.textAt({ 0, 12 }), "row12");
    auto last = f.table->cellForRow({ 0, 12 });
    f.table->setContentOffset({ 0, 0 });
    EXPECT_EQ(f.table->cellForRow({ 0, 0 }), last) << "and back up";
    EXPECT_EQ(f.textAt({ 0, 0 }), "row0");

    // A jump far down asks only for the rows that show there.
    int before = f.rows->cellsAsked;
    // Worked: offset 30810 shows 30810 to 31314. Row 700 (30800 to 30844) shows in part, row 711
    // (31284 to 31328) shows, and row 712 begins at 31328, below the window.
    f.table->setContentOffset({ 0, 44 * 700 + 10 });
    EXPECT_EQ(f.rows->cellsAsked - before, 12);
    EXPECT_EQ(f.textAt({ 0, 700 }), "row700");
    EXPECT_EQ(f.textAt({ 0, 711 }), "row711");
    EXPECT_EQ(f.table->cellForRow({ 0, 712 }), nullptr);
    // Cells for the rows that left go back to the pool, so the table still has 12 subviews.
    EXPECT_EQ(f.table->subviews().size(), 12u);
}

// A search by text over a long list: where the source tells its rows'
// texts, a row beyond the edges that holds none of the text gets no cell;
// the row whose text it is gets one to be read, and is found and tapped
// as when every row is read in its cell.
TEST_F(TableViewTest, ASearchMakesCellsOnlyForTheRowsWhoseToldTextsMayMatch)
{
    struct Case {
        const char* name;
        bool tells;
        const char* text;
        int row;
        // The cells the search may make, when the source tells texts.
        int cells;
    };
    const Case cases[] = {
        { "a row far below", true, "row950", 950, 1 },
        { "blanks left out as finders do", true, "row 950", 950, 1 },
        // row95 and row950 to row959 hold the text; the one reading it
        // whole is found.
        { "rows holding the text as a part", true, "row95", 95, 11 },
        { "a source that cannot tell", false, "row950", 950, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(manyRows(1000));
        f.rows->tellsTexts = c.tells;
        // The table is put into a key, visible window so the driver can find and tap its rows.
        auto screen = std::make_shared<ViewController>();
        auto window = std::make_shared<Window>(Screen::mainBounds());
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        screen->view()->addSubview(f.table);
        f.table->reloadData();
        // Reset after the initial load so only the search's cell requests are counted.
        f.rows->cellsAsked = 0;

        Driver driver;
        auto found = driver.find(Query::text(c.text));
        ASSERT_TRUE(found.ok()) << found.error;
        // The match is reported by its row, which lies outside the visible rows.
        EXPECT_EQ(found.element.offscreenRow, (IndexPath { 0, c.row }));
        if (c.tells) {
            EXPECT_EQ(f.rows->cellsAsked, c.cells);
        }
        ASSERT_TRUE(driver.tap(Query::text(c.text)).ok());
        ASSERT_FALSE(f.rows->calls.empty());
        // The driver's tap selects the found row through the delegate, and the row then has a
        // cell.
        EXPECT_EQ(f.rows->calls.back(), "select row" + std::to_string(c.row));
        EXPECT_TRUE(f.table->cellForRow({ 0, c.row }));
    }
}

TEST_F(TableViewTest, RowsAreLocatedFromTheirHeightsWithoutCells)
{
    Fixture f(Sections { { "a", "b", "c" }, { "d", "e" } });
    f.rows->headerTitles = { "one", "two" };
    f.rows->rowHeights = { { { 0, 0 }, 10 }, { { 0, 1 }, 0 }, { { 0, 2 }, 30 }, { { 1, 0 }, 40 }, { { 1, 1 }, 50 } };
    f.rows->headerHeights = { { 0, 5 }, { 1, 5 } };
    f.rows->footerHeights = { { 0, 0 }, { 1, 0 } };
    f.table->setFrame({ 0, 0, 320, 20 });
    f.table->reloadData();
    // Section 0 rows: a 5-15, b 15-15, c 15-45; section 1 header 45-50,
    // rows d 50-90, e 90-140.
    struct Case {
        double y;
        std::optional<IndexPath> row;
    };
    // Row b is zero tall, so y 15 already belongs to c. y 90 belongs to e, not d: a row's start is
    // inside it and its end is not. y 4 and 47 fall in headers and y 140 is past the last row, so
    // they give no row.
    for (Case c : { Case { 4, std::nullopt }, Case { 5, IndexPath { 0, 0 } }, Case { 15, IndexPath { 0, 2 } }, Case { 44.5, IndexPath { 0, 2 } },
             Case { 47, std::nullopt }, Case { 89, IndexPath { 1, 0 } }, Case { 90, IndexPath { 1, 1 } }, Case { 140, std::nullopt } }) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(f.table->indexPathForRowAtPoint({ 10, c.y }), c.row);
    }
    EXPECT_EQ(f.table->rectForRow({ 1, 1 }), (Rect { 0, 90, 320, 50 }));
    // a, b and c end at or before 50. d and e start at or after 50, but only e starts at or after
    // 51.
    EXPECT_EQ(f.table->numberOfRowsAbove(50), 3);
    EXPECT_EQ(f.table->numberOfRowsBelow(50), 2);
    EXPECT_EQ(f.table->numberOfRowsBelow(51), 1);
    f.table->setContentOffset({ 0, 60 });
    // The table is 20 tall, so offset 60 shows 60 to 80, which lies wholly inside d's 50 to 90.
    EXPECT_EQ(f.table->indexPathsForVisibleRows(), (std::vector<IndexPath> { { 1, 0 } }));
}

TEST_F(TableViewTest, AReloadKeepsTheScrollPositionAndAShorterListStaysInside)
{
    Fixture f(manyRows(300));
    f.table->reloadData();
    f.table->setContentOffset({ 0, 44 * 100 });
    f.rows->sections[0][100] = "changed";
    f.table->reloadData();
    // A reload keeps the offset of 4400 when the content is still long enough.
    EXPECT_EQ(f.table->contentOffset().y, 44 * 100);
    EXPECT_EQ(f.textAt({ 0, 100 }), "changed");
    EXPECT_EQ(f.table->cellForRow({ 0, 0 }), nullptr);

    f.rows->sections[0].resize(50);
    f.table->reloadData();
    // 50 rows give 2200 of content, so the offset is pulled back to 2200 - 504 = 1696.
    EXPECT_EQ(f.table->contentOffset().y, 44 * 50 - 504) << "the end of the shorter list";
    EXPECT_EQ(f.textAt({ 0, 49 }), "row49");
}

TEST_F(TableViewTest, SelectionAndSwipeFollowTheirRowsNotTheReusedCells)
{
    Fixture f(manyRows(1000));
    f.table->reloadData();
    ASSERT_TRUE(f.table->userSelectRow({ 0, 3 }));
    auto selectedCell = f.table->cellForRow({ 0, 3 });
    f.table->setContentOffset({ 0, 44 * 500 });
    // Row 3's cell has been reused by far rows and must not bring its selected state with it.
    for (auto& cell : f.table->visibleCells())
        EXPECT_FALSE(cell->isSelected()) << cell->textLabel()->text();
    f.table->setContentOffset({ 0, 0 });
    // Selection belongs to the row: whatever cell shows row 3 again is selected.
    EXPECT_TRUE(f.table->cellForRow({ 0, 3 })->isSelected());
    EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath { 0, 3 }));

    // A swipe on a row below the edge brings the row on screen first, and
    // the delete acts on that row.
    f.rows->editingStyle = TableViewCellEditingStyle::Delete;
    // Row 600 is off screen; the swipe scrolls it into view and then shows the button on its cell.
    ASSERT_TRUE(f.table->userSwipeToDelete({ 0, 600 }));
    ASSERT_TRUE(f.table->cellForRow({ 0, 600 }));
    EXPECT_TRUE(f.table->cellForRow({ 0, 600 })->isShowingDeleteConfirmation());
    // Scrolling the row away takes its button with it.
    f.table->setContentOffset({ 0, 0 });
    EXPECT_FALSE(f.table->deleteConfirmationIndexPath());
    ASSERT_TRUE(f.table->userSwipeToDelete({ 0, 600 }));
    // Confirming deletes row 600 itself, not whichever row its old cell now shows, so the row
    // after it moves up to index 600.
    ASSERT_TRUE(f.table->userConfirmDelete());
    EXPECT_EQ(f.rows->calls.back(), "commit row600");
    EXPECT_EQ(f.table->numberOfRows(0), 999);
    EXPECT_EQ(f.textAt({ 0, 600 }), "row601");
    (void)selectedCell;
}

}
