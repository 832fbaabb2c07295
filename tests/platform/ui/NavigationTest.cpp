// Screens and the navigation stack: lazy views, the order of appearance
// calls for every move, what each move records, releasing screens that leave
// the stack, the bar, and modal presentation.

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

using EventLog = std::vector<std::string>;

// A screen that writes its lifecycle calls into a shared log as
// "A.willAppear:1" (the number is the animated flag).
class RecordingScreen : public ViewController {
public:
    // A screen that appends each lifecycle call to a log shared with the case's other screens, so
    // the order across screens can be checked.
    RecordingScreen(std::string name, std::shared_ptr<EventLog> log)
        : name_(std::move(name))
        , log_(std::move(log))
    {
    }
    void viewDidLoad() override { log_->push_back(name_ + ".didLoad"); }
    void viewWillAppear(bool animated) override { record("willAppear", animated); }
    void viewDidAppear(bool animated) override { record("didAppear", animated); }
    void viewWillDisappear(bool animated) override { record("willDisappear", animated); }
    void viewDidDisappear(bool animated) override { record("didDisappear", animated); }
    // The screen's name stands as its type name.
    std::string typeName() const override { return name_; }

private:
    // Appends an entry such as "B.willAppear:1", where the digit is the animated flag.
    void record(const char* what, bool animated) { log_->push_back(name_ + "." + what + ":" + (animated ? "1" : "0")); }
    std::string name_;
    std::shared_ptr<EventLog> log_;
};

// Screens built here share one log; showStack places a navigation stack in a fresh visible window.
class NavigationTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingScreen> screen(const std::string& name) { return std::make_shared<RecordingScreen>(name, log); }

    // A stack on screen in a visible window, its root appeared; the log is
    // cleared so each test sees only its own moves.
    std::shared_ptr<NavigationController> showStack(std::shared_ptr<ViewController> root)
    {
        auto navigation = std::make_shared<NavigationController>(std::move(root));
        window = std::make_shared<Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // Clearing the log here drops the root's own load and appearance entries, so a case sees
        // only what its moves cause.
        log->clear();
        return navigation;
    }

    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
    std::shared_ptr<Window> window;
};

// Views

TEST_F(NavigationTest, AScreensViewLoadsOnFirstUseAndOnlyOnce)
{
    auto a = screen("A");
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_TRUE(log->empty());
    auto view = a->view();
    EXPECT_TRUE(a->isViewLoaded());
    EXPECT_EQ(a->view(), view);
    EXPECT_EQ(*log, (EventLog { "A.didLoad" }));
    // A plain view is sized to the main screen's bounds and keeps a link back to its screen.
    EXPECT_EQ(view->frame(), Screen::mainBounds());
    EXPECT_EQ(view->viewController(), a);
}

TEST_F(NavigationTest, ACustomLoadViewReplacesThePlainView)
{
    struct Custom : ViewController {
        // A custom loadView supplies a Button as the view; viewDidLoad still runs, and only once,
        // since the second view() call loads nothing.
        void loadView() override { setView(std::make_shared<Button>(Rect { 0, 0, 10, 10 })); }
        int loads = 0;
        void viewDidLoad() override { ++loads; }
    };
    auto custom = std::make_shared<Custom>();
    EXPECT_EQ(custom->view()->typeName(), "Button");
    custom->view();
    EXPECT_EQ(custom->loads, 1);
}

TEST_F(NavigationTest, TheViewLoadsBeforeTheFirstAppearance)
{
    auto a = screen("A");
    showStack(a);
    auto b = screen("B");
    // Asking for the navigation controller does not load the view; B loads only when the push
    // shows it.
    b->navigationController(); // nothing loads the view but showing it
    a->navigationController()->pushViewController(b, true);
    ASSERT_GE(log->size(), 3u);
    // Entry 0 is A's willDisappear; B loads (entry 1) just before its first willAppear (entry 2).
    EXPECT_EQ((*log)[1], "B.didLoad");
    EXPECT_EQ((*log)[2], "B.willAppear:1");
}

// Appearance order

TEST_F(NavigationTest, PushAndPopRunTheAppearanceCallsInOrder)
{
    auto a = screen("A");
    auto navigation = showStack(a);
    auto b = screen("B");
    navigation->pushViewController(b, true);
    // A push runs: old top's willDisappear, the new top's load and willAppear, then old top's
    // didDisappear and new top's didAppear.
    EXPECT_EQ(*log, (EventLog { "A.willDisappear:1", "B.didLoad", "B.willAppear:1", "A.didDisappear:1", "B.didAppear:1" }));

    log->clear();
    EXPECT_EQ(navigation->popViewController(false), b);
    // Pop follows the same order with the flag 0; A was loaded already, so it has no didLoad.
    EXPECT_EQ(*log, (EventLog { "B.willDisappear:0", "A.willAppear:0", "B.didDisappear:0", "A.didAppear:0" }));
}

TEST_F(NavigationTest, PopToRootAndPopToOnlyTouchTheOldAndNewTop)
{
    auto a = screen("A");
    auto navigation = showStack(a);
    auto b = screen("B");
    auto c = screen("C");
    auto d = screen("D");
    navigation->setViewControllers({ a, b, c, d }, false);
    log->clear();

    // Popping from D to B calls only D and B; C, which is skipped, gets no calls. The popped
    // screens come back bottom to top, C then D.
    auto popped = navigation->popToViewController(b, true);
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>> { c, d }));
    // B was never shown while it sat in the middle, so it loads only now.
    EXPECT_EQ(*log, (EventLog { "D.willDisappear:1", "B.didLoad", "B.willAppear:1", "D.didDisappear:1", "B.didAppear:1" }));

    log->clear();
    popped = navigation->popToRootViewController(false);
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>> { b }));
    EXPECT_EQ(*log, (EventLog { "B.willDisappear:0", "A.willAppear:0", "B.didDisappear:0", "A.didAppear:0" }));
}

TEST_F(NavigationTest, SetViewControllersMovesTheTopOnlyWhenItChanges)
{
    auto a = screen("A");
    auto navigation = showStack(a);
    auto b = screen("B");
    auto c = screen("C");
    navigation->setViewControllers({ b, c }, true);
    // The top changes from A to C, so the move runs as a push would; B, below the top, never
    // loads.
    EXPECT_EQ(*log, (EventLog { "A.willDisappear:1", "C.didLoad", "C.willAppear:1", "A.didDisappear:1", "C.didAppear:1" }));
    EXPECT_FALSE(b->isViewLoaded()); // below the top: never shown

    log->clear();
    // C stays the top, so replacing the screens below it runs no appearance calls at all.
    navigation->setViewControllers({ a, c }, false);
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<ViewController>> { a, c }));
}

TEST_F(NavigationTest, AStackNotOnScreenChangesWithoutAppearanceCalls)
{
    auto a = screen("A");
    auto navigation = std::make_shared<NavigationController>(a);
    auto b = screen("B");
    navigation->pushViewController(b, true);
    // Off screen, a push changes the stack but calls nothing; the log stays empty.
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(navigation->topViewController(), b);

    // Once the stack is shown, its top appears.
    auto window = std::make_shared<Window>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // Once the window shows the stack, only the top, B, loads and appears, and without animation.
    EXPECT_EQ(*log, (EventLog { "B.didLoad", "B.willAppear:0", "B.didAppear:0" }));
}

// Moves and their records

TEST_F(NavigationTest, EveryMoveIsRecordedWithItsAnimatedFlag)
{
    auto a = screen("A");
    auto navigation = showStack(a);
    auto b = screen("B");
    auto c = screen("C");
    navigation->pushViewController(b, true);
    navigation->pushViewController(c, false);
    navigation->popViewController(true);
    navigation->pushViewController(c, true);
    navigation->popToViewController(b, false);
    navigation->popToRootViewController(true);
    navigation->setViewControllers({ a, c }, false);

    // Each move records its kind, its animated flag and one screen's name: the pushed screen, the
    // popped one for Pop, and the new top for PopTo, PopToRoot and SetStack.
    EXPECT_EQ(navigation->moves(), (std::vector<NavigationMove> {
                                       { NavigationMove::Push, true, "B" },
                                       { NavigationMove::Push, false, "C" },
                                       { NavigationMove::Pop, true, "C" },
                                       { NavigationMove::Push, true, "C" },
                                       { NavigationMove::PopTo, false, "B" },
                                       { NavigationMove::PopToRoot, true, "A" },
                                       { NavigationMove::SetStack, false, "C" },
                                   }));
    navigation->clearMoves();
    EXPECT_TRUE(navigation->moves().empty());
}

TEST_F(NavigationTest, TheRootIsNeverPoppedAndBadMovesAreRefused)
{
    auto a = screen("A");
    auto navigation = showStack(a);
    // With only the root on the stack, every one of these moves is refused: no pop of the root, no
    // pop to the top itself or to a screen not on the stack, no null or repeated push, and no
    // stack that is empty or only null.
    EXPECT_EQ(navigation->popViewController(true), nullptr);
    EXPECT_TRUE(navigation->popToRootViewController(true).empty());
    EXPECT_TRUE(navigation->popToViewController(a, true).empty()); // already on top
    EXPECT_TRUE(navigation->popToViewController(screen("X"), true).empty());
    navigation->pushViewController(nullptr, true);
    navigation->pushViewController(a, true); // already on the stack
    navigation->setViewControllers({}, true);
    navigation->setViewControllers({ nullptr }, true);

    // Each refusal leaves the stack, the move record and the log untouched, and the root stays
    // appeared.
    EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<ViewController>> { a }));
    EXPECT_TRUE(navigation->moves().empty());
    EXPECT_TRUE(log->empty());
    EXPECT_TRUE(a->isAppeared());
}

TEST_F(NavigationTest, SetViewControllersDropsNullsAndRepeats)
{
    auto a = screen("A");
    auto b = screen("B");
    auto navigation = showStack(a);
    // Nulls are dropped and later repeats too, so {a, null, b, a, b} becomes {a, b}, each screen
    // kept at its first place.
    navigation->setViewControllers({ a, nullptr, b, a, b }, false);
    EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<ViewController>> { a, b }));
}

TEST_F(NavigationTest, ScreensLeavingTheStackAreReleased)
{
    // One stack serves every case; each case pushes M and T over the root and must bring it back
    // to the root alone.
    auto navigation = showStack(screen("Root"));
    struct Case {
        const char* name;
        std::function<void(NavigationController&, const std::shared_ptr<ViewController>& middle)> move;
    };
    const Case cases[] = {
        { "pop", [](NavigationController& n, auto&) { n.popViewController(true); n.popViewController(true); } },
        { "pop to root", [](NavigationController& n, auto&) { n.popToRootViewController(false); } },
        { "pop to", [](NavigationController& n, auto&) { n.popToViewController(n.viewControllers().front(), true); } },
        { "set stack", [](NavigationController& n, auto&) { n.setViewControllers({ n.viewControllers().front() }, false); } },
    };
    for (const auto& c : cases) {
        std::weak_ptr<ViewController> weakMiddle, weakTop;
        {
            auto middle = screen("M");
            auto top = screen("T");
            navigation->pushViewController(middle, false);
            navigation->pushViewController(top, false);
            weakMiddle = middle;
            weakTop = top;
            c.move(*navigation, middle);
            // A screen leaving the stack loses its parent and its navigation controller.
            EXPECT_EQ(middle->parent(), nullptr) << c.name;
            EXPECT_EQ(top->navigationController(), nullptr) << c.name;
            // T's view is either never loaded or no longer in any view tree.
            EXPECT_FALSE(top->isViewLoaded() && top->view()->superview()) << c.name;
        }
        // Once the case's own references go out of scope, nothing else holds M or T, so both are
        // freed.
        EXPECT_TRUE(weakMiddle.expired()) << c.name;
        EXPECT_TRUE(weakTop.expired()) << c.name;
        EXPECT_EQ(navigation->viewControllers().size(), 1u) << c.name;
    }
}

TEST_F(NavigationTest, APoppedScreenSomeoneHoldsStaysAlive)
{
    auto navigation = showStack(screen("A"));
    auto b = screen("B");
    navigation->pushViewController(b, true);
    // The pop hands back B; with this reference held, B lives on and is no longer appeared.
    auto popped = navigation->popViewController(true);
    EXPECT_EQ(popped, b);
    EXPECT_FALSE(b->isAppeared());
    // It can be pushed again.
    navigation->pushViewController(b, false);
    EXPECT_EQ(navigation->topViewController(), b);
    EXPECT_TRUE(b->isAppeared());
}

// Layout and the bar

TEST_F(NavigationTest, TheTopScreensViewFillsTheScreenUnderATranslucentBarAndStartsBelowAnOpaqueOne)
{
    auto a = screen("A");
    auto navigation = showStack(a);
    auto b = screen("B");
    navigation->pushViewController(b, true);
    // Under the translucent bar the top view fills the whole 320x568 screen.
    EXPECT_EQ(b->view()->frame(), (Rect { 0, 0, 320, 568 }));
    EXPECT_EQ(b->view()->superview(), navigation->view());
    // Only the top's view is in the tree; A's is taken out while B is on top.
    EXPECT_EQ(a->view()->superview(), nullptr); // only the top is in the tree
    // The bar is the last subview, so it draws over the screen's view.
    EXPECT_EQ(navigation->view()->subviews().back(), navigation->navigationBar());

    navigation->setNavigationBarHidden(true, false);
    EXPECT_EQ(b->view()->frame(), (Rect { 0, 0, 320, 568 }));
    EXPECT_TRUE(navigation->navigationBar()->isHidden());
    navigation->setNavigationBarHidden(false, false);
    navigation->navigationBar()->setTranslucent(false);
    navigation->popViewController(false);
    // Under an opaque bar the view starts below the 20-point status bar and the 44-point bar: y
    // 64, height 568 - 64 = 504.
    EXPECT_EQ(a->view()->frame(), (Rect { 0, 64, 320, 504 }));
    EXPECT_EQ(window->convertRect(a->view()->frame(), nullptr), (Rect { 0, 64, 320, 504 }));
}

// A screen whose view holds `first` as its first subview and a label after it.
class ScrollingScreen : public ViewController {
public:
    explicit ScrollingScreen(std::shared_ptr<View> first)
        : first_(std::move(first))
    {
    }
    // first_ is added first, as it is the first subview that is looked at for bar insets.
    void viewDidLoad() override
    {
        view()->addSubview(first_);
        view()->addSubview(std::make_shared<View>(Rect { 0, 0, 10, 10 }));
    }

private:
    std::shared_ptr<View> first_;
};

TEST_F(NavigationTest, TheScrollViewUnderTheBarIsInsetByItSoItsFirstRowShowsBelowItAndItsLastCanBeReached)
{
    auto navigation = showStack(screen("A"));
    auto list = std::make_shared<ScrollView>(Rect { 0, 0, 320, 568 });
    list->setContentSize({ 320, 1000 });
    navigation->pushViewController(std::make_shared<ScrollingScreen>(list), false);

    // The bars add 64 (20 + 44) to the top inset, and the offset moves to -64, so the content
    // starts just below the bar.
    EXPECT_EQ(list->contentInset().top, 64);
    EXPECT_EQ(list->contentOffset().y, -64);
    // The content's top shows just below the bar.
    EXPECT_EQ(list->convertRectToWindow({ 0, 0, 320, 1 }).y(), 64);
    // Its end reaches the screen's bottom edge.
    list->setContentOffset(list->maximumContentOffset());
    EXPECT_EQ(list->convertRectToWindow({ 0, 999, 320, 1 }).maxY(), 568);

    // Hiding the bar leaves the status bar's inset; the offset keeps its row.
    list->setContentOffset({ 0, 100 });
    // With the bar hidden only the status bar's 20 remains; the offset keeps the 100 it was given
    // and is not shifted by the change.
    navigation->setNavigationBarHidden(true, false);
    EXPECT_EQ(list->contentInset().top, 20);
    EXPECT_EQ(list->contentOffset().y, 100);
    navigation->setNavigationBarHidden(false, false);
    EXPECT_EQ(list->contentInset().top, 64);
}

TEST_F(NavigationTest, OnlyAFirstScrollViewUnderTheBarIsInsetAndAScreenMayOptOut)
{
    struct Case {
        const char* what;
        std::shared_ptr<View> first;
        bool adjusts;
        double inset;
    };
    // A scroll view that starts at y 64 is clear of the bar and gets 0; one starting at y 10 gets
    // the full 64, not 54; a screen that opts out gets 0; with a plain view first there is no
    // scroll view to check.
    const Case cases[] = {
        { "a scroll view placed below the bar", std::make_shared<ScrollView>(Rect { 0, 64, 320, 200 }), true, 0 },
        { "a short scroll view under the bar", std::make_shared<ScrollView>(Rect { 0, 10, 320, 294 }), true, 64 },
        { "a screen that does not adjust", std::make_shared<ScrollView>(Rect { 0, 0, 320, 568 }), false, 0 },
        { "a plain view first", std::make_shared<View>(Rect { 0, 0, 320, 568 }), true, 0 },
    };
    for (const auto& c : cases) {
        // Every case builds its own stack in a new window.
        auto navigation = showStack(screen("A"));
        auto top = std::make_shared<ScrollingScreen>(c.first);
        top->setAutomaticallyAdjustsScrollViewInsets(c.adjusts);
        navigation->pushViewController(top, false);
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(c.first)) {
            EXPECT_EQ(scroll->contentInset().top, c.inset) << c.what;
        }
    }
}

TEST_F(NavigationTest, ARefreshingListKeepsItsOwnInsetOnTopOfTheBars)
{
    auto navigation = showStack(screen("A"));
    auto list = std::make_shared<ScrollView>(Rect { 0, 0, 320, 568 });
    list->setContentInset({ 54, 0, 0, 0 });
    list->setContentOffset({ 0, -54 });
    navigation->pushViewController(std::make_shared<ScrollingScreen>(list), false);
    // The bars' 64 adds to the list's own 54: 54 + 64 = 118, and the offset follows to -118.
    EXPECT_EQ(list->contentInset().top, 118);
    EXPECT_EQ(list->contentOffset().y, -118);
    // Laid out again: nothing is added twice.
    navigation->view()->setNeedsLayout();
    navigation->view()->layoutIfNeeded();
    EXPECT_EQ(list->contentInset().top, 118);
}

// Items with views of their own and plain items side by side: each stands
// after its neighbour, whatever its kind, and a finger on a plain item's
// place runs that item.
TEST_F(NavigationTest, BarItemsStandBesideOneAnotherAndATapRunsThePlainItemThere)
{
    auto root = screen("A");
    int leftTaps = 0, rightTaps = 0;
    auto leftView = std::make_shared<Button>(Rect { 0, 0, 30, 30 });
    auto leftItem = std::make_shared<BarButtonItem>("编辑", BarButtonItemStyle::Plain, [&] { ++leftTaps; });
    leftItem->setWidth(40);
    auto rightView = std::make_shared<Button>(Rect { 0, 0, 44, 30 });
    auto rightItem = std::make_shared<BarButtonItem>("保存", BarButtonItemStyle::Plain, [&] { ++rightTaps; });
    rightItem->setWidth(50);
    root->navigationItem().setLeftBarButtonItems({ std::make_shared<BarButtonItem>(leftView), leftItem });
    root->navigationItem().setRightBarButtonItems({ std::make_shared<BarButtonItem>(rightView), rightItem });
    auto navigation = showStack(root);
    auto bar = navigation->navigationBar();

    // The left custom view sits at the 8-point margin, centred in the 44-high bar: y = (44 - 30) /
    // 2 = 7.
    EXPECT_EQ(leftView->frame(), (Rect { 8, 7, 30, 30 }));
    // The plain left item stands after it: x = 8 + 30 + 8 = 46, taking its set width, 40, and the
    // bar's full height.
    EXPECT_EQ(bar->frameOfItem(*leftItem), (Rect { 46, 0, 40, 44 }));
    // On the right the custom view ends at the margin: x = 320 - 8 - 44 = 268.
    EXPECT_EQ(rightView->frame(), (Rect { 268, 7, 44, 30 }));
    // The plain right item stands before it: x = 268 - 8 - 50 = 210.
    EXPECT_EQ(bar->frameOfItem(*rightItem), (Rect { 210, 0, 50, 44 }));

    auto tapMiddleOf = [&](const BarButtonItem& item) {
        Rect where = bar->convertRect(bar->frameOfItem(item), nullptr);
        return bar->performTap({ where.midX(), where.midY() });
    };
    // performTap returns an empty string where a plain item ran, and nullopt where no item lies
    // under the finger.
    EXPECT_EQ(tapMiddleOf(*leftItem), std::string());
    EXPECT_EQ(tapMiddleOf(*rightItem), std::string());
    EXPECT_EQ(leftTaps, 1);
    EXPECT_EQ(rightTaps, 1);
    // The bar's empty middle runs nothing.
    EXPECT_EQ(bar->performTap(bar->convertPoint({ 160, 22 }, nullptr)), std::nullopt);
    EXPECT_EQ(leftTaps + rightTaps, 2);
}

TEST_F(NavigationTest, EveryScreenOnTheStackKnowsItsNavigationController)
{
    auto a = screen("A");
    auto navigation = std::make_shared<NavigationController>(a);
    // A screen knows its navigation controller even while the stack is off screen; the controller
    // itself has none.
    EXPECT_EQ(a->navigationController(), navigation);
    auto b = screen("B");
    navigation->pushViewController(b, false);
    EXPECT_EQ(b->navigationController(), navigation);
    EXPECT_EQ(b->parent(), navigation);
    EXPECT_EQ(navigation->navigationController(), nullptr);
}

TEST_F(NavigationTest, TheBarShowsTheTopItemAndABackButtonNamedByTheScreenBelow)
{
    auto a = screen("A");
    a->setTitle("首页");
    auto navigation = showStack(a);
    auto bar = navigation->navigationBar();
    // On the root the bar shows its title and no back button, and a back tap is refused.
    EXPECT_EQ(bar->title(), "首页");
    EXPECT_FALSE(bar->showsBackButton());
    EXPECT_FALSE(bar->tapBackButton());

    auto b = screen("B");
    b->setTitle("我的订单");
    navigation->pushViewController(b, true);
    EXPECT_EQ(bar->title(), "我的订单");
    EXPECT_TRUE(bar->showsBackButton());
    // The back button is named by the screen below, here A's title.
    EXPECT_EQ(bar->backButtonTitle(), "首页");

    a->navigationItem().setBackBarButtonItem(std::make_shared<BarButtonItem>("", BarButtonItemStyle::Plain));
    // A back item set on the screen below names the button, even with an empty title.
    EXPECT_EQ(bar->backButtonTitle(), "");
    a->navigationItem().setBackBarButtonItem(nullptr);
    a->setTitle("");
    // With no back item and an empty title, the default title is used.
    EXPECT_EQ(bar->backButtonTitle(), NavigationBar::kDefaultBackTitle);

    // A left item replaces the back button unless it supplements it.
    b->navigationItem().setLeftBarButtonItem(std::make_shared<BarButtonItem>("取消", BarButtonItemStyle::Plain));
    EXPECT_FALSE(bar->showsBackButton());
    b->navigationItem().setLeftItemsSupplementBackButton(true);
    EXPECT_TRUE(bar->showsBackButton());
    b->navigationItem().setHidesBackButton(true);
    EXPECT_FALSE(bar->showsBackButton());
    b->navigationItem().setHidesBackButton(false);

    // A back tap pops the top with animation and records it as any pop.
    EXPECT_TRUE(bar->tapBackButton());
    EXPECT_EQ(navigation->topViewController(), a);
    EXPECT_EQ(navigation->moves().back(), (NavigationMove { NavigationMove::Pop, true, "B" }));
}

TEST_F(NavigationTest, CustomItemViewsAreBarSubviewsWhileTheirScreenIsOnTop)
{
    auto a = screen("A");
    auto navigation = showStack(a);
    auto bar = navigation->navigationBar();
    auto right = std::make_shared<Button>(Rect { 0, 0, 40, 40 });
    right->setTitle("编辑");
    auto titleView = std::make_shared<View>(Rect { 0, 0, 85, 27 });

    // Set after the screen is on top: the bar follows the item.
    a->navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>(right));
    a->navigationItem().setTitleView(titleView);
    EXPECT_EQ(right->superview(), bar);
    EXPECT_EQ(titleView->superview(), bar);
    // The right custom view ends at the 8-point margin, x = 320 - 8 - 40 = 272, and is centred: y
    // = (44 - 40) / 2 = 2; the title view is centred across the width, x = 117.5.
    EXPECT_EQ(right->frame(), (Rect { 272, 2, 40, 40 }));
    EXPECT_EQ(titleView->frame().x(), (320 - 85) / 2.0);
    // The button is in the window's tree, so a hit test on it finds it.
    EXPECT_EQ(window->hitTest(right->convertPoint({ 5, 5 }, nullptr)), right);

    navigation->pushViewController(screen("B"), false);
    // While another screen is on top, A's item views leave the bar; they return when A is back on
    // top.
    EXPECT_EQ(right->superview(), nullptr);
    EXPECT_EQ(titleView->superview(), nullptr);
    navigation->popViewController(false);
    EXPECT_EQ(right->superview(), bar);
}

TEST_F(NavigationTest, NewBarsCopyTheAppearancePrototype)
{
    NavigationBar::appearance().setBarTintColor(Color::rgb(30, 144, 255));
    NavigationBar::appearance().setTitleColor(Color::white());
    auto navigation = std::make_shared<NavigationController>(screen("A"));
    // A bar takes the appearance prototype's values when it is made.
    EXPECT_EQ(navigation->navigationBar()->barTintColor(), Color::rgb(30, 144, 255));
    EXPECT_EQ(navigation->navigationBar()->titleColor(), Color::white());
    // Resetting restores the prototype, so bars made after it have the white tint again and no
    // other case inherits the blue.
    NavigationBar::resetAppearance();
    EXPECT_EQ(std::make_shared<NavigationController>(screen("B"))->navigationBar()->barTintColor(), Color::white());
}

// Presentation

TEST_F(NavigationTest, PresentingCoversTheTopScreenAndDismissingUncoversIt)
{
    auto a = screen("A");
    auto navigation = showStack(a);
    auto modal = screen("M");
    bool presented = false;
    // The completion has already run when the call returns, with no clock advanced.
    navigation->presentViewController(modal, true, [&] { presented = true; });
    EXPECT_TRUE(presented);
    // Presenting runs the same call order as a push: A disappears, M loads and appears.
    EXPECT_EQ(*log, (EventLog { "A.willDisappear:1", "M.didLoad", "M.willAppear:1", "A.didDisappear:1", "M.didAppear:1" }));
    // The presented view goes into the window itself, above all else, and becomes the window's top
    // screen.
    EXPECT_EQ(modal->view()->superview(), window);
    EXPECT_EQ(window->subviews().back(), modal->view());
    EXPECT_EQ(modal->presentingViewController(), navigation);
    EXPECT_EQ(window->topViewController(), modal);

    // A second presentation from the same screen is refused.
    navigation->presentViewController(screen("X"), false);
    EXPECT_EQ(navigation->presentedViewController(), modal);

    log->clear();
    std::weak_ptr<ViewController> weakModal = modal;
    // Dropping the case's reference leaves the presentation as M's only holder, so once M
    // dismisses itself it is freed and A is the top again.
    modal.reset();
    weakModal.lock()->dismissViewController(false); // the presented screen dismisses itself
    EXPECT_EQ(*log, (EventLog { "M.willDisappear:0", "A.willAppear:0", "M.didDisappear:0", "A.didAppear:0" }));
    EXPECT_TRUE(weakModal.expired());
    EXPECT_EQ(window->topViewController(), a);
}

}
