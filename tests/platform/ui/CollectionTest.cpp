// Collection views: flow layout positions, cells only for the items that
// show, a paging carousel, and selection.

#include "ManualClockFixture.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Exercises CollectionView with a flow layout through Grid, which wires a view, its layout and an
// Items object that serves as both data source and delegate. Items records each cell request and
// each selection, and can override the size of single items. A test adjusts the layout through
// grid.layout, then calls reloadData or layoutIfNeeded, and only then reads frames, content size,
// visible cells or the selection. Cells are NumberCells whose label shows the item number, so a
// test can tell which item a reused cell now shows.
class CollectionViewTest : public ManualClockFixture { };

class NumberCell : public CollectionViewCell {
public:
    NumberCell()
    {
        label->setText("");
        // The label goes into the content view, not the cell itself, so the cell's own subviews
        // stay as the base class sets them up.
        contentView()->addSubview(label);
    }
    // Each cell builds one label and keeps it, so a reused cell keeps the same label and
    // cellForItem only overwrites its text; the carousel test reads "150" from the cell that first
    // showed item 0.
    std::shared_ptr<Label> label = std::make_shared<Label>();
};

class Items : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    // Holds one entry per section with that section's item count; the default is a single empty
    // section.
    std::vector<int> counts { 0 };
    // Every cellForItem call is appended in order, so a test can prove that only the items on
    // screen were asked for (one request for a 300-item carousel).
    std::vector<IndexPath> asked;
    std::vector<IndexPath> selected;
    // Per-item overrides; an index path not in the map falls back to the base delegate, which the
    // tests expect to give the layout's item size.
    std::map<IndexPath, Size> sizes;

    int numberOfSections(CollectionView&) override { return static_cast<int>(counts.size()); }
    int numberOfItems(CollectionView&, int section) override { return counts[section]; }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, IndexPath indexPath) override
    {
        asked.push_back(indexPath);
        // If the dequeued cell is not a NumberCell the cast gives null and null is returned
        // unlabelled; the unregistered-identifier test expects the view to show an item anyway.
        auto cell = std::dynamic_pointer_cast<NumberCell>(view.dequeueReusableCell("cell", indexPath));
        if (cell)
            cell->label->setText(std::to_string(indexPath.item()));
        return cell;
    }
    Size sizeForItem(CollectionView& view, CollectionViewFlowLayout& layout, IndexPath indexPath) override
    {
        auto found = sizes.find(indexPath);
        return found == sizes.end() ? CollectionViewDelegate::sizeForItem(view, layout, indexPath) : found->second;
    }
    void didSelectItem(CollectionView&, IndexPath indexPath) override { selected.push_back(indexPath); }
};

// The layout is made first and shared with the view, so setters called on grid.layout after
// construction reach the view. NumberCell is registered under the same identifier Items dequeues.
// No reload happens here; each test chooses when to load.
struct Grid {
    std::shared_ptr<CollectionViewFlowLayout> layout = std::make_shared<CollectionViewFlowLayout>();
    std::shared_ptr<CollectionView> view;
    std::shared_ptr<Items> items = std::make_shared<Items>();

    Grid(Rect frame, std::vector<int> counts)
    {
        view = std::make_shared<CollectionView>(frame, layout);
        view->registerCellClass<NumberCell>("cell");
        items->counts = std::move(counts);
        view->setDataSource(items);
        view->setDelegate(items);
    }
};

TEST_F(CollectionViewTest, FlowLayoutPlacesItemsInLines)
{
    struct Case {
        const char* name;
        double itemSide;
        double spacing;
        double inset;
        int count;
        std::vector<double> xs; // of the items in order
        std::vector<double> ys;
        double contentHeight;
    };
    // The last two cases share one width calculation: four 70-point items plus three 10-point gaps
    // take 310 of 320, and a fifth would need 390. Two lines give 70 + 10 + 70 = 150 of content
    // height. A lone item on the last line starts at the leading edge, x = 0.
    const Case cases[] = {
        // Three columns that fit exactly: (320 - 20) / 3 = 100.
        { "exact fit", 100, 5, 5, 5, { 5, 110, 215, 5, 110 }, { 5, 5, 5, 110, 110 }, 215 },
        // Four 70-point items fit a 320 line; the spare 40 is shared by the
        // three gaps, and the last line keeps the same columns.
        { "justified", 70, 10, 0, 6, { 0, 250.0 / 3 + 0, 500.0 / 3, 250, 0, 250.0 / 3 }, { 0, 0, 0, 0, 80, 80 }, 150 },
        { "single item line", 70, 10, 0, 5, { 0, 250.0 / 3, 500.0 / 3, 250, 0 }, { 0, 0, 0, 0, 80 }, 150 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid grid({ 0, 0, 320, 568 }, { c.count });
        grid.layout->setItemSize({ c.itemSide, c.itemSide });
        grid.layout->setMinimumInteritemSpacing(c.spacing);
        grid.layout->setMinimumLineSpacing(c.spacing);
        grid.layout->setSectionInset({ c.inset, c.inset, c.inset, c.inset });
        grid.view->reloadData();
        for (int item = 0; item < c.count; ++item) {
            Rect frame = grid.view->frameForItem({ 0, item });
            // x uses a tolerance because steps of 250/3 are not exact in binary floating point; y
            // values are whole numbers and are compared exactly.
            EXPECT_NEAR(frame.x(), c.xs[item], 1e-9) << "item " << item;
            EXPECT_EQ(frame.y(), c.ys[item]) << "item " << item;
            EXPECT_EQ(frame.size, (Size { c.itemSide, c.itemSide }));
        }
        EXPECT_EQ(grid.view->contentSize().height, c.contentHeight);
    }
}

TEST_F(CollectionViewTest, SectionsFollowOneAnotherAndDelegateSizesCentreInTheLine)
{
    // One line that does not fill its width keeps the minimum spacing.
    Grid grid({ 0, 0, 320, 568 }, { 2, 1 });
    grid.layout->setItemSize({ 100, 40 });
    grid.layout->setMinimumLineSpacing(0);
    grid.layout->setSectionInset({ 10, 0, 10, 0 });
    grid.items->sizes[{ 0, 1 }] = { 100, 60 };
    // Worked layout: line one is as tall as its tallest item (60) and starts at the top inset 10,
    // so the 40-high item is centred at 10 + (60 - 40) / 2 = 20. Section 1 starts at 10 + 60 + 10
    // bottom inset + 10 top inset = 90, and the content ends at 90 + 40 + 10 = 140.
    grid.view->reloadData();

    EXPECT_EQ(grid.view->frameForItem({ 0, 0 }), (Rect { 0, 20, 100, 40 }));
    EXPECT_EQ(grid.view->frameForItem({ 0, 1 }), (Rect { 110, 10, 100, 60 }));
    EXPECT_EQ(grid.view->frameForItem({ 1, 0 }), (Rect { 0, 90, 100, 40 }));
    EXPECT_EQ(grid.view->contentSize().height, 140);
    // An index path past the end gives an empty rect, not a guessed position.
    EXPECT_EQ(grid.view->frameForItem({ 1, 1 }), Rect {});
    EXPECT_EQ(grid.view->indexPathForItemAtPoint({ 150, 65 }), (IndexPath { 0, 1 }));
    // The point (250, 30) lies to the right of item {0, 1}, which ends at 210, so no item is hit.
    EXPECT_FALSE(grid.view->indexPathForItemAtPoint({ 250, 30 }));
}

// The home banner: a horizontal, paging carousel of full-width items.
TEST_F(CollectionViewTest, PagingCarouselShowsOnlyTheCurrentPage)
{
    Grid grid({ 0, 0, 320, 160 }, { 300 });
    grid.layout->setScrollDirection(CollectionViewScrollDirection::Horizontal);
    grid.layout->setItemSize({ 320, 160 });
    grid.layout->setMinimumLineSpacing(0);
    grid.view->setPagingEnabled(true);
    grid.view->reloadData();

    // 300 full-width pages of 320 give a content width of 96000.
    EXPECT_EQ(grid.view->contentSize(), (Size { 300 * 320, 160 }));
    EXPECT_EQ(grid.items->asked, (std::vector<IndexPath> { { 0, 0 } }));
    auto firstCell = grid.view->cellForItem({ 0, 0 });
    ASSERT_TRUE(firstCell);

    grid.view->scrollToItem({ 0, 150 }, CollectionViewScrollPosition::None, false);
    EXPECT_EQ(grid.view->contentOffset(), (Point { 150 * 320, 0 }));
    EXPECT_EQ(grid.view->indexPathsForVisibleItems(), (std::vector<IndexPath> { { 0, 150 } }));
    // Jumping 150 pages moves the only cell off screen; it is dequeued again for item 150, and
    // item 0 no longer has a cell.
    EXPECT_EQ(grid.view->cellForItem({ 0, 150 }), firstCell) << "the cell that left is reused";
    EXPECT_EQ(grid.view->cellForItem({ 0, 0 }), nullptr);
    EXPECT_EQ(std::static_pointer_cast<NumberCell>(firstCell)->label->text(), "150");
    EXPECT_EQ(firstCell->frame(), (Rect { 150 * 320, 0, 320, 160 }));

    grid.view->scrollToItem({ 0, 151 }, CollectionViewScrollPosition::None, true);
    EXPECT_EQ(grid.view->contentOffset().x, 151 * 320);

    // A swipe of more than half a page turns one page.
    grid.view->userDrag({ -200, 0 });
    // The drag of 200 exceeds half the 320-point page, so the offset snaps from 151 * 320 to 152 *
    // 320 rather than stopping at 200 points.
    EXPECT_EQ(grid.view->contentOffset(), (Point { 152 * 320, 0 }));
    EXPECT_EQ(grid.view->visibleCells().size(), 1u);
    EXPECT_EQ(grid.view->visibleCells()[0]->superview(), grid.view);

    // The last item can be shown but never passed.
    grid.view->scrollToItem({ 0, 299 }, CollectionViewScrollPosition::Left, false);
    // The largest offset is content width minus page width, 96000 - 320 = 95680 = 299 * 320, so a
    // further drag cannot move past it.
    EXPECT_EQ(grid.view->contentOffset().x, 299 * 320);
    grid.view->userDrag({ -200, 0 });
    EXPECT_EQ(grid.view->contentOffset().x, 299 * 320);
}

TEST_F(CollectionViewTest, ChangingTheLayoutLaysOutAgain)
{
    Grid grid({ 0, 0, 320, 160 }, { 3 });
    grid.layout->setScrollDirection(CollectionViewScrollDirection::Horizontal);
    grid.layout->setItemSize({ 320, 160 });
    grid.layout->setMinimumLineSpacing(0);
    grid.view->reloadData();

    // The carousel grows: its frame and then its item size change.
    grid.view->setFrame({ 0, 0, 375, 180 });
    grid.layout->setItemSize({ 375, 180 });
    // Both setFrame and setItemSize must make the next query lay out again: item 2 sits at 2 * 375
    // = 750, and three items give 1125.
    EXPECT_EQ(grid.view->frameForItem({ 0, 2 }), (Rect { 750, 0, 375, 180 }));
    EXPECT_EQ(grid.view->contentSize(), (Size { 1125, 180 }));
    // Cells already on screen take the new geometry too, not only newly asked frames.
    EXPECT_EQ(grid.view->cellForItem({ 0, 0 })->frame(), (Rect { 0, 0, 375, 180 }));
}

TEST_F(CollectionViewTest, ReloadReadsTheCountsAgainAndClearsSelection)
{
    Grid grid({ 0, 0, 320, 568 }, { 3 });
    grid.view->reloadData();
    EXPECT_TRUE(grid.view->userSelectItem({ 0, 2 }));
    EXPECT_EQ(grid.items->selected, (std::vector<IndexPath> { { 0, 2 } }));
    EXPECT_TRUE(grid.view->cellForItem({ 0, 2 })->isSelected());
    // Selection is refused for an item past the count and for a section that does not exist, and
    // no didSelectItem call is recorded.
    EXPECT_FALSE(grid.view->userSelectItem({ 0, 3 }));
    EXPECT_FALSE(grid.view->userSelectItem({ 1, 0 }));

    grid.items->counts = { 0 };
    grid.view->reloadData();
    EXPECT_EQ(grid.view->numberOfItems(0), 0);
    EXPECT_TRUE(grid.view->visibleCells().empty());
    // Reloading drops the selection, since the selected item may no longer exist.
    EXPECT_FALSE(grid.view->indexPathForSelectedItem());
    EXPECT_FALSE(grid.view->userSelectItem({ 0, 0 }));
    // Scrolling to an item that no longer exists does nothing.
    grid.view->scrollToItem({ 0, 2 }, CollectionViewScrollPosition::Top, false);
    EXPECT_EQ(grid.view->contentOffset(), (Point { 0, 0 }));
}

TEST_F(CollectionViewTest, AnUnregisteredIdentifierGivesAnEmptyItem)
{
    LogCapture log;
    auto items = std::make_shared<Items>();
    items->counts = { 1 };
    // No layout, no registered cell class and no delegate: the view must still load and show the
    // one item.
    auto view = std::make_shared<CollectionView>(Rect { 0, 0, 320, 568 }, nullptr);
    view->setDataSource(items);
    view->reloadData();
    EXPECT_TRUE(view->cellForItem({ 0, 0 }));
    EXPECT_TRUE(log.contains("no cell registered under \"cell\""));
}

TEST_F(CollectionViewTest, ACollectionThatNobodyReloadedLoadsOnItsFirstLayout)
{
    Grid grid({ 0, 0, 320, 568 }, { 2 });
    // Building the view does not query the data source; loading waits for the first layout.
    EXPECT_TRUE(grid.items->asked.empty());
    grid.view->layoutIfNeeded();
    // Both items fit in the 568-point height, so both get cells on that first layout.
    EXPECT_EQ(grid.view->visibleCells().size(), 2u);
}

}
