// The drop-down chooser as its openers use it: a small screen shows a new
// menu of texts in its own view (closing the one before), and hears which
// row was tapped. Taps go where a finger would: on a row's text, on the
// dimmed layer outside the list, or inside the list where no row is.

#include "support/app/AppTester.h"

#include "base/PKChooserView.h"
#include "base/PKViewController.h"

#include "platform/foundation/Image.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Tests PKChooserView through a host screen that opens menus the way its openers do and records
// every choice callback. The fixture taps by row text or by window point, and hit-tests first so
// it can tell which view took the touch. It then advances the clock, because closing fades the
// dimmed layer to alpha 0 at once but takes it out of the tree only after 0.5 seconds. The host's
// menu pointer and choices vector are shared state: showTexts replaces the menu, chooserList
// appends to choices, and the assertions read both.
class ChooserHostVC : public PKViewController, public PKChooserViewDelegate {
public:
    struct Choice {
        // One record per callback. layerStillInTree notes whether the dimmed layer still had a
        // superview when the host heard of the choice.
        PKChooserView* chooser = nullptr;
        int index = -1;
        std::string text;
        bool layerStillInTree = false;
    };

    ChooserHostVC()
        : PKViewController(Image::named("login_09"))
    {
    }

    void viewDidLoad() override
    {
        PKViewController::viewDidLoad();
        setTitle("地点");
    }

    // What every opener does when it has a new list.
    void showTexts(std::vector<std::string> texts)
    {
        // The open menu is dismissed first, so only the newest one takes taps.
        if (menu)
            menu->dismissChooserList();
        // The texts are kept before being moved into the chooser, so chooserList can turn an index
        // back into its text.
        texts_ = texts;
        double width = Screen::mainBounds().width();
        // On a 320-point screen this gives x 80 and width 160, the frame
        // LayerCoversTheHostAndFadesIn expects and the span kOutsideTheList avoids.
        menu = std::make_shared<PKChooserView>(Rect { width / 4, 64, width / 2, 150 }, std::move(texts));
        // shared_from_this needs the host to be owned by a shared_ptr, as openHost and the
        // navigation test both arrange.
        menu->setChooserListDelegate(std::static_pointer_cast<ChooserHostVC>(shared_from_this()));
        menu->showInView(view());
    }

    void chooserList(PKChooserView& chooser, int index) override
    {
        auto layer = chooser.containerButton();
        // at() throws on an index outside the shown texts, so a wrong index fails the test loudly
        // instead of reading past the vector.
        choices.push_back({ &chooser, index, texts_.at(index), layer && layer->superview() != nullptr });
        // Some openers close the menu again themselves.
        if (dismissesOnChoice)
            chooser.dismissChooserList();
    }

    std::string typeName() const override { return "ChooserHostVC"; }

    std::shared_ptr<PKChooserView> menu;
    std::vector<Choice> choices;
    bool dismissesOnChoice = false;

private:
    std::vector<std::string> texts_;
};

class ChooserTest : public AppTester {
protected:
    std::shared_ptr<ChooserHostVC> openHost()
    {
        auto host = std::make_shared<ChooserHostVC>();
        show(host);
        return host;
    }

    // A finger at a point of the window, as any tap lands: the view there
    // takes the touch, or passes it to what holds it. Returns the view the
    // finger landed on.
    std::shared_ptr<View> tapAt(Point point, Where where = Where::current())
    {
        // The hit test runs before the tap, so it reports the view under the finger before the tap
        // can change the tree.
        auto hit = window()->hitTest(point);
        EXPECT_TRUE(tapAtPoint(point, where));
        return hit;
    }

    static bool isOpen(const PKChooserView& menu)
    {
        auto layer = menu.containerButton();
        // Open means in the tree and fully visible. A closing menu keeps its layer in the tree for
        // 0.5 s at alpha 0, so isInTree alone would still be true.
        return layer && layer->superview() && layer->alpha() == 1;
    }

    static bool isInTree(const PKChooserView& menu)
    {
        auto layer = menu.containerButton();
        return layer && layer->superview();
    }

    // Outside the list (which spans x 80 to 240), well inside the screen.
    static constexpr Point kOutsideTheList { 20, 400 };
};

const std::vector<std::string> kPlaces { "人民广场", "外滩", "陆家嘴" };

struct RowCase {
    const char* name;
    std::string tapped;
    int index;
    bool openerAlsoDismisses;
};

class ChooserRows : public ChooserTest, public ::testing::WithParamInterface<RowCase> { };

TEST_P(ChooserRows, TapOnARowTellsTheOpenerOnceAndCloses)
{
    const RowCase& c = GetParam();
    auto host = openHost();
    // OpenerClosesAgain makes the host dismiss a menu that has already begun closing. The same
    // single callback and removal are still expected.
    host->dismissesOnChoice = c.openerAlsoDismisses;
    host->showTexts(kPlaces);
    auto menu = host->menu;
    ASSERT_TRUE(isShown(c.tapped));

    ASSERT_TRUE(tap(c.tapped));
    ASSERT_EQ(host->choices.size(), 1u);
    EXPECT_EQ(host->choices[0].chooser, menu.get());
    EXPECT_EQ(host->choices[0].index, c.index);
    EXPECT_EQ(host->choices[0].text, c.tapped);
    EXPECT_TRUE(host->choices[0].layerStillInTree) << "the opener hears of the choice while the fade-out runs";
    EXPECT_EQ(menu->tableView()->indexPathForSelectedRow(), (IndexPath { 0, c.index })) << "the row stays selected";

    // Faded out at once (nothing more takes taps), gone from the tree after 0.5 s.
    auto layer = menu->containerButton();
    EXPECT_EQ(layer->alpha(), 0);
    EXPECT_FALSE(isShown(c.tapped));
    // The 0.49 and 0.01 steps pin the removal to exactly 0.5 seconds after the tap.
    advance(0.49);
    EXPECT_TRUE(isInTree(*menu));
    advance(0.01);
    EXPECT_FALSE(isInTree(*menu));
    EXPECT_EQ(layer->superview(), nullptr);
    EXPECT_EQ(host->choices.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Taps, ChooserRows,
    ::testing::Values(
        RowCase { "FirstRow", "人民广场", 0, false },
        RowCase { "LastRow", "陆家嘴", 2, false },
        RowCase { "OpenerClosesAgain", "外滩", 1, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChooserTest, DimmedLayerTapClosesWithoutAChoice)
{
    auto host = openHost();
    host->showTexts(kPlaces);
    auto menu = host->menu;
    ASSERT_TRUE(isOpen(*menu));

    // The point misses the list, so the dimmed layer (the container button) takes the touch and
    // closes the menu with no callback.
    EXPECT_EQ(tapAt(kOutsideTheList), menu->containerButton());
    EXPECT_TRUE(host->choices.empty());
    EXPECT_FALSE(isShown("外滩"));
    advance(0.5);
    EXPECT_FALSE(isInTree(*menu));
    EXPECT_TRUE(host->choices.empty());
}

// Inside the white list a finger meets the list, which keeps a tap where
// it shows no row: the dimmed layer behind it does not close the menu.
TEST_F(ChooserTest, ATapInTheListWhereNoRowIsKeepsItOpenUntilTheDimmedLayerIsTapped)
{
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        // How far down the list (150 high) the finger lands.
        double y;
    };
    const Case cases[] = {
        { "an empty list", {}, 75 },
        { "below the last row", kPlaces, 3 * PKChooserView::kRowHeight + 20 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = openHost();
        host->showTexts(c.texts);
        auto menu = host->menu;
        EXPECT_EQ(menu->tableView()->backgroundColor(), Color::white());

        Rect list = menu->frameInWindow();
        auto hit = tapAt({ list.midX(), list.minY() + c.y });
        ASSERT_TRUE(hit);
        // The view hit must be inside the menu, not the layer, since a hit on the layer would
        // close it.
        EXPECT_TRUE(hit->isDescendantOf(menu.get()));
        advance(1);
        EXPECT_TRUE(isOpen(*menu));
        EXPECT_TRUE(host->choices.empty());

        tapAt(kOutsideTheList);
        advance(0.5);
        EXPECT_FALSE(isInTree(*menu));
        EXPECT_TRUE(host->choices.empty());
        // Each case opens a fresh host, so the previous one is cleared away before the next
        // iteration.
        startOver();
    }
}

TEST_F(ChooserTest, LongListScrollsInsideItsFrame)
{
    std::vector<std::string> texts;
    for (int i = 1; i <= 10; ++i)
        texts.push_back("地点" + std::to_string(i));
    auto host = openHost();
    host->showTexts(texts);
    auto table = host->menu->tableView();

    EXPECT_EQ(table->frame(), (Rect { 0, 0, 160, 150 }));
    // Ten rows of 38 points each make 380, far taller than the 150-point frame, so the list
    // scrolls.
    EXPECT_EQ(table->contentSize().height, 380);
    EXPECT_TRUE(table->isScrollEnabled());
    // "地点9" is the ninth text, hence index 8.
    ASSERT_TRUE(tap("地点9"));
    ASSERT_EQ(host->choices.size(), 1u);
    EXPECT_EQ(host->choices[0].index, 8);
}

TEST_F(ChooserTest, NewMenuReplacesTheOpenOne)
{
    auto host = openHost();
    // Both menus show "外滩", so tapping that text checks that only the second, visible menu
    // answers.
    host->showTexts({ "外滩", "外滩源" });
    auto first = host->menu;
    host->showTexts({ "外滩", "外白渡桥" });
    auto second = host->menu;

    // The first fades out as the second fades in; only the second takes taps.
    EXPECT_EQ(first->containerButton()->alpha(), 0);
    EXPECT_TRUE(isOpen(*second));
    EXPECT_FALSE(isShown("外滩源"));
    Rect list = second->frameInWindow();
    EXPECT_TRUE(window()->hitTest({ list.midX(), list.minY() + 5 })->isDescendantOf(second.get()));

    ASSERT_TRUE(tap("外滩"));
    ASSERT_EQ(host->choices.size(), 1u);
    EXPECT_EQ(host->choices[0].chooser, second.get());
    advance(0.5);
    EXPECT_FALSE(isInTree(*first));
    EXPECT_FALSE(isInTree(*second));
}

TEST_F(ChooserTest, RapidReplacementsLeaveOnlyTheLatestMenu)
{
    auto host = openHost();
    std::vector<std::weak_ptr<PKChooserView>> menus;
    for (const char* text : { "人", "人民", "人民广" }) {
        host->showTexts({ text });
        menus.push_back(host->menu);
    }
    // After the fade, nothing holds the two replaced menus any more, so their weak pointers
    // expire.
    advance(0.5);
    // Closed menus left the tree; the host keeps only the latest.
    EXPECT_TRUE(menus[0].expired());
    EXPECT_TRUE(menus[1].expired());
    ASSERT_FALSE(menus[2].expired());
    EXPECT_TRUE(isOpen(*host->menu));
    EXPECT_TRUE(isShown("人民广"));
    EXPECT_FALSE(isShown("人民"));
}

TEST_F(ChooserTest, LayerCoversTheHostAndFadesIn)
{
    auto host = openHost();
    View::clearAnimationLog();
    host->showTexts(kPlaces);
    auto menu = host->menu;
    auto layer = menu->containerButton();

    ASSERT_EQ(layer->superview(), host->view());
    EXPECT_EQ(layer->frame(), host->view()->bounds());
    // The layer covers the host's whole view in black at 10 percent opacity.
    EXPECT_EQ(layer->backgroundColor(), (Color { 0, 0, 0, 0.1 }));
    EXPECT_EQ(layer->alpha(), 1);
    EXPECT_EQ(menu->superview(), layer);
    EXPECT_EQ(menu->frame(), (Rect { 80, 64, 160, 150 }));
    EXPECT_EQ(menu->tableView()->superview(), menu);
    EXPECT_EQ(menu->viewWithTag(PKChooserView::kTableTag), menu->tableView());
    ASSERT_FALSE(View::animationLog().empty());
    // Showing and dismissing each log one animation record, {0.5, 0}.
    EXPECT_EQ(View::animationLog().back(), (AnimationRecord { 0.5, 0 }));

    View::clearAnimationLog();
    menu->dismissChooserList();
    ASSERT_EQ(View::animationLog().size(), 1u);
    EXPECT_EQ(View::animationLog().back(), (AnimationRecord { 0.5, 0 }));
}

TEST_F(ChooserTest, RowsShowGreyBoldTextOverAOnePointLine)
{
    auto host = openHost();
    host->showTexts(kPlaces);
    auto table = host->menu->tableView();
    EXPECT_EQ(table->separatorStyle(), TableViewCellSeparatorStyle::None);
    EXPECT_EQ(table->separatorInset(), (EdgeInsets {}));

    auto cell = table->cellForRow({ 0, 1 });
    ASSERT_TRUE(cell);
    // Row 1 starts at 38 because each row is 38 points high.
    EXPECT_EQ(table->rectForRow({ 0, 1 }), (Rect { 0, 38, 160, 38 }));
    std::shared_ptr<Label> label;
    std::shared_ptr<View> line;
    for (auto& child : cell->subviews()) {
        if (auto asLabel = std::dynamic_pointer_cast<Label>(child))
            label = asLabel;
        else if (child != cell->contentView())
            line = child;
    }
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "外滩");
    EXPECT_EQ(label->frame(), (Rect { 10, 9, 145, 20 }));
    EXPECT_EQ(label->font(), Font::boldSystem(14));
    EXPECT_EQ(label->textColor(), (Color { 0.5, 0.5, 0.5, 1 }));
    ASSERT_TRUE(line);
    // The one-point line fills the row's last point, y 37, across the full 160 width.
    EXPECT_EQ(line->frame(), (Rect { 0, 37, 160, 1 }));

    // addSeparatorImageToCell adds a further line as an image in the content view, with the same
    // frame as the built-in one.
    host->menu->addSeparatorImageToCell(*cell);
    auto image = std::dynamic_pointer_cast<ImageView>(cell->contentView()->subviews().back());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->frame(), (Rect { 0, 37, 160, 1 }));
    EXPECT_EQ(image->imageName(), "DefaultLine");
}

TEST_F(ChooserTest, RowsWithPicturesMakeRoomForThem)
{
    auto host = openHost();
    // Only one picture name is given for three rows. Every row still gets an image view and the
    // narrower label, but rows after the first get an empty image name.
    auto menu = std::make_shared<PKChooserView>(Rect { 80, 64, 160, 150 }, kPlaces, std::vector<std::string> { "home_search" });
    menu->showInView(host->view());
    for (int row = 0; row < 3; ++row) {
        auto cell = menu->tableView()->cellForRow({ 0, row });
        ASSERT_TRUE(cell);
        std::shared_ptr<ImageView> picture;
        std::shared_ptr<Label> label;
        for (auto& child : cell->subviews()) {
            if (auto asImage = std::dynamic_pointer_cast<ImageView>(child))
                picture = asImage;
            if (auto asLabel = std::dynamic_pointer_cast<Label>(child))
                label = asLabel;
        }
        ASSERT_TRUE(picture && label) << "row " << row;
        EXPECT_EQ(picture->frame(), (Rect { 5, 10, 15, 18 }));
        // The picture takes x 5 to 20, so the label moves from 10 to 25 and narrows from 145 to
        // 130.
        EXPECT_EQ(label->frame(), (Rect { 25, 9, 130, 20 }));
        EXPECT_EQ(picture->imageName(), row == 0 ? "home_search" : "") << "row " << row;
    }
}

TEST_F(ChooserTest, LeavingTheScreenWithAMenuOpenFreesBoth)
{
    auto root = std::make_shared<ChooserHostVC>();
    auto navigation = show(root);
    auto host = std::make_shared<ChooserHostVC>();
    navigation->pushViewController(host, false);
    host->showTexts(kPlaces);
    std::weak_ptr<ChooserHostVC> weakHost = host;
    std::weak_ptr<PKChooserView> weakMenu = host->menu;
    // After the reset, the navigation stack is the host's only owner, and popping it must free the
    // host and its open menu.
    host.reset();

    ASSERT_TRUE(back());
    advance(1);
    EXPECT_TRUE(weakHost.expired());
    EXPECT_TRUE(weakMenu.expired()) << "the menu and its layer must not hold each other";
}

TEST_F(ChooserTest, MenuShownAgainBeforeItsFadeEndsStays)
{
    auto host = openHost();
    host->showTexts(kPlaces);
    auto menu = host->menu;
    // Hiding starts the fade-out. Showing again before the 0.5 s end must cancel the pending
    // removal, so the menu stays open and answers taps.
    menu->hide();
    menu->showInView(host->view());
    advance(0.5);
    EXPECT_TRUE(isOpen(*menu));
    ASSERT_TRUE(tap("外滩"));
    EXPECT_EQ(host->choices.size(), 1u);
}

TEST_F(ChooserTest, TurningTheDeviceShiftsTheList)
{
    struct Turn {
        PKInterfaceOrientation orientation;
        double tableX;
    };
    for (auto turn : { Turn { PKInterfaceOrientation::Portrait, 0 }, Turn { PKInterfaceOrientation::LandscapeLeft, -50 },
             Turn { PKInterfaceOrientation::LandscapeRight, 50 } }) {
        auto host = openHost();
        host->showTexts(kPlaces);
        host->menu->layoutUIForInterfaceOrientation(turn.orientation);
        EXPECT_EQ(host->menu->tableView()->x(), turn.tableX);
    }
}

}
