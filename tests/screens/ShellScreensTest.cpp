// The grid base screen, the page container and the tab-bar screen.

#include "support/app/AppTester.h"

#include "base/KMCollectionView.h"
#include "base/KMPageViewController.h"
#include "app/PETabBarVC.h"
#include "base/PKNavigationController.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

struct Tile {
    std::string name;
};

// The label is added to the content view on the first setName only. The superview check keeps a
// reused cell from adding it twice, and the frame is reset on every call to follow the content
// view's bounds.
class TileCell : public CollectionViewCell {
public:
    TileCell()
        : label(std::make_shared<Label>())
    {
    }
    void setName(const std::string& name)
    {
        if (label->superview() != contentView())
            contentView()->addSubview(label);
        label->setFrame(contentView()->bounds());
        label->setText(name);
    }
    std::shared_ptr<Label> label;
};

// Grid of three 100 by 100 tiles. BeginFresh only records its flag, so tests can see which pull or
// call reached the paging hook.
class TileGrid : public KMGridVC<Tile> {
public:
    void viewDidLoad() override
    {
        KMCollectionView::viewDidLoad();
        flawOut()->setItemSize({ 100, 100 });
        collectionView()->registerCellClass<TileCell>("tile");
        for (auto name : { "甲", "乙", "丙" })
            dataArray().emplace_back(std::make_shared<Tile>(Tile { name }));
        collectionView()->reloadData();
    }
    void BeginFresh(int flag) override { flags.push_back(flag); }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, IndexPath indexPath) override
    {
        // The static cast holds because "tile" is registered to TileCell in viewDidLoad. If itemAt
        // finds no item, the cell is returned unnamed.
        auto cell = std::static_pointer_cast<TileCell>(view.dequeueReusableCell("tile", indexPath));
        if (auto tile = itemAt<Tile>(indexPath.item()))
            cell->setName(tile->name);
        return cell;
    }
    std::string typeName() const override { return "TileGrid"; }

    std::vector<int> flags;
};

class Page : public ViewController {
public:
    explicit Page(int number)
        : number(number)
    {
    }
    int number;
};

// Always offers a neighbouring page.
class Pages : public PageViewControllerDataSource {
public:
    std::shared_ptr<ViewController> viewControllerAfter(PageViewController&, ViewController& page) override
    {
        return std::make_shared<Page>(static_cast<Page&>(page).number + 1);
    }
    std::shared_ptr<ViewController> viewControllerBefore(PageViewController&, ViewController& page) override
    {
        return std::make_shared<Page>(static_cast<Page&>(page).number - 1);
    }
};

using ShellScreensTest = AppTester;

// A pull down reaches BeginFresh with 0 and a pull up with 1. ShowFresh starts the same hook from
// code, so the sequence records 0, 1, 0, 1. The last ShowFresh(1) leaves the footer refreshing,
// and the following pull down neither records a flag nor starts the header.
TEST_F(ShellScreensTest, GridShowsOneCellPerItemAndRoutesPullsToThePagingHook)
{
    auto grid = std::make_shared<TileGrid>();
    show(grid);
    EXPECT_EQ(grid->collectionView()->numberOfItems(0), 3);
    for (auto name : { "甲", "乙", "丙" })
        EXPECT_TRUE(isShown(name)) << name;
    EXPECT_EQ(grid->collectionView()->frame(), grid->view()->bounds());

    ASSERT_TRUE(pullDown());
    grid->EndFresh(0);
    ASSERT_TRUE(pullUp());
    grid->EndFresh(1);
    grid->ShowFresh(0);
    grid->EndFresh(0);
    grid->ShowFresh(1);
    EXPECT_EQ(grid->flags, (std::vector<int> { 0, 1, 0, 1 }));
    EXPECT_TRUE(grid->refreshFooter()->isRefreshing());
    ASSERT_TRUE(pullDown());
    EXPECT_EQ(grid->flags.size(), 4u) << "a pull-down while the pull-up runs is refused";
    EXPECT_FALSE(grid->refreshHeader()->isRefreshing());
}

// Pushing and popping twice makes the grid appear three times in all. It still holds exactly one
// header and one footer, and a single pull records a single call.
TEST_F(ShellScreensTest, GridAddsItsRefreshControlsOnceAcrossAppearances)
{
    auto grid = std::make_shared<TileGrid>();
    auto stack = show(grid);
    EXPECT_TRUE(grid->flag());
    stack->pushViewController(std::make_shared<ViewController>(), false);
    stack->popViewController(false);
    stack->pushViewController(std::make_shared<ViewController>(), false);
    stack->popViewController(false);
    int headers = 0;
    int footers = 0;
    for (auto& subview : grid->collectionView()->subviews()) {
        headers += std::dynamic_pointer_cast<RefreshHeader>(subview) != nullptr;
        footers += std::dynamic_pointer_cast<RefreshFooter>(subview) != nullptr;
    }
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(footers, 1);
    ASSERT_TRUE(pullDown());
    EXPECT_EQ(grid->flags, (std::vector<int> { 0 })) << "one pull, one call";
}

// Loading the view without showing it leaves flag() false and no header, and ShowFresh then
// reaches no hook.
TEST_F(ShellScreensTest, GridBeforeItsFirstAppearanceHasNoRefreshControls)
{
    auto grid = std::make_shared<TileGrid>();
    grid->loadViewIfNeeded();
    EXPECT_FALSE(grid->flag());
    EXPECT_EQ(grid->refreshHeader(), nullptr);
    grid->ShowFresh(0);
    EXPECT_TRUE(grid->flags.empty());
}

// A plain container turns forward to page 6 and back to 5. The locked one refuses both swipes and
// stays on 5, yet still accepts pages set from code.
TEST_F(ShellScreensTest, SwipesNeverTurnTheLockedPages)
{
    auto pages = std::make_shared<Pages>();
    struct Case {
        const char* name;
        std::shared_ptr<PageViewController> container;
        bool turns;
    };
    for (auto c : std::vector<Case> {
             { "plain container turns", std::make_shared<PageViewController>(), true },
             { "locked container stays", std::make_shared<KMPageViewController>(), false },
         }) {
        SCOPED_TRACE(c.name);
        c.container->setDataSource(pages);
        c.container->setViewControllers({ std::make_shared<Page>(5) }, PageDirection::Forward, false);
        show(c.container);
        EXPECT_EQ(c.container->userSwipe(PageDirection::Forward), c.turns);
        EXPECT_EQ(c.container->userSwipe(PageDirection::Reverse), c.turns);
        auto shown = std::static_pointer_cast<Page>(c.container->viewControllers().front());
        EXPECT_EQ(shown->number, 5) << "forward and back again, or not at all";
        if (!c.turns) {
            c.container->setViewControllers({ std::make_shared<Page>(9) }, PageDirection::Forward, false);
            EXPECT_EQ(std::static_pointer_cast<Page>(c.container->viewControllers().front())->number, 9)
                << "the owner still sets pages";
        }
    }
}

// Tabs start empty after loading. Adding a screen wraps it in a PKNavigationController, sets the
// same title on the screen and its tab item, takes both images by name, and selects that first
// tab.
TEST_F(ShellScreensTest, TabBarStartsEmptyAndWrapsEachTabInTheAppsStack)
{
    auto tabs = std::make_shared<PETabBarVC>();
    tabs->loadViewIfNeeded();
    EXPECT_TRUE(tabs->viewControllers().empty());

    auto screen = std::make_shared<ViewController>();
    tabs->setupChildViewController(screen, "首页", "home_06", "user_02");
    ASSERT_EQ(tabs->viewControllers().size(), 1u);
    auto stack = std::dynamic_pointer_cast<PKNavigationController>(tabs->viewControllers().front());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->topViewController(), screen);
    EXPECT_EQ(screen->title(), "首页");
    EXPECT_EQ(tabs->tabBarItems().front().title, "首页");
    EXPECT_EQ(tabs->tabBarItems().front().image->name(), "home_06");
    EXPECT_EQ(tabs->tabBarItems().front().selectedImage->name(), "user_02");
    EXPECT_EQ(tabs->selectedViewController(), stack);
}

}
