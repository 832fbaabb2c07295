// The base screen and the app's navigation stack, driven as a user would.

#include "support/app/AppTester.h"

#include "base/PKNavigationController.h"
#include "base/PKViewController.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// A root screen with nothing of its own but its name, which is the name the stack records in its
// moves, as the Pop entries for the other screens show.
class HomeScreen : public PKViewController {
public:
    std::string typeName() const override { return "HomeScreen"; }
};

// A pushed screen with the app's back image, a field, and a count of
// reloads asked for by the network-failure overlay.
class DetailScreen : public PKViewController {
public:
    // Handing a back image to the base constructor is what gives this screen its custom left
    // button; the tests find and tap that button by the image name login_09.
    DetailScreen()
        : PKViewController(Image::named("login_09"))
    {
    }
    void viewDidLoad() override
    {
        // The base set-up runs first, and the field is added after it; the typing test finds the
        // field by its placeholder.
        PKViewController::viewDidLoad();
        setTitle("详情");
        field = std::make_shared<TextField>(Rect { 20, 84, 200, 30 });
        field->setPlaceholder("请输入手机号");
        view()->addSubview(field);
    }
    void loadAgain() override
    {
        // The base reload still runs, and each call is counted, so the overlay test can check that
        // one tap of the reload button asks for exactly one reload.
        PKViewController::loadAgain();
        ++reloads;
    }
    std::string typeName() const override { return "DetailScreen"; }

    std::shared_ptr<TextField> field;
    // Starts at zero and goes up only through loadAgain.
    int reloads = 0;
};

// Gives no back image and keeps the base loadAgain, so it shows the standard back item and the
// base reload, which the tests expect to change nothing.
class PlainScreen : public PKViewController {
public:
    std::string typeName() const override { return "PlainScreen"; }
};

class BaseScreenTest : public AppTester {
protected:
    // Shows a new home screen as the only screen of a new stack set as the window's root; home is
    // kept so tests can reach its overlays and view.
    std::shared_ptr<PKNavigationController> showHome()
    {
        home = std::make_shared<HomeScreen>();
        auto stack = std::make_shared<PKNavigationController>(home);
        showRoot(stack);
        return stack;
    }

    std::shared_ptr<HomeScreen> home;
};

// The custom button must be the bar item's own view, 40 by 40, at the bar's left, and must stand
// in for the standard back item.
TEST_F(BaseScreenTest, BackImageGivesA40PointButtonAtTheLeftThatPopsAnimated)
{
    auto stack = showHome();
    auto detail = std::make_shared<DetailScreen>();
    stack->pushViewController(detail, true);

    auto button = detail->leftView();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(detail->navigationItem().leftBarButtonItem()->customView(), button);
    EXPECT_EQ(button->size(), (Size { 40, 40 }));
    EXPECT_LT(button->frameInWindow().x(), 20) << "at the left of the bar";
    EXPECT_EQ(button->imageView()->contentMode(), ContentMode::AspectFit);
    ASSERT_NE(button->imageForState(ControlState::Normal), nullptr);
    EXPECT_EQ(button->imageForState(ControlState::Normal)->name(), "login_09");
    EXPECT_FALSE(stack->navigationBar()->showsBackButton()) << "the custom button replaces the standard back item";

    // Clearing the moves first leaves the tap's pop as the only recorded move, so the expected
    // list can hold exactly one entry.
    stack->clearMoves();
    ASSERT_TRUE(tapImage("login_09"));
    EXPECT_EQ(stack->moves(), (std::vector<NavigationMove> { { NavigationMove::Pop, true, "DetailScreen" } }));
    EXPECT_TRUE(topScreenIs<HomeScreen>());
}

// Without a back image there is no left view or bar item, and the bar's own back item pops the
// screen; the view keeps the base grey of 230 in each channel.
TEST_F(BaseScreenTest, PlainScreenShowsTheStandardBackItem)
{
    auto stack = showHome();
    EXPECT_EQ(home->leftView(), nullptr);
    auto plain = std::make_shared<PlainScreen>();
    stack->pushViewController(plain, true);
    EXPECT_EQ(plain->leftView(), nullptr);
    EXPECT_EQ(plain->navigationItem().leftBarButtonItem(), nullptr);
    EXPECT_TRUE(stack->navigationBar()->showsBackButton());
    EXPECT_EQ(plain->view()->backgroundColor(), Color::rgb(230, 230, 230));
    ASSERT_TRUE(back());
    EXPECT_EQ(stack->moves().back(), (NavigationMove { NavigationMove::Pop, true, "PlainScreen" }));
}

// Typing focuses the field; a tap on empty background must resign it, leaving no first responder
// anywhere in the window.
TEST_F(BaseScreenTest, TouchOnTheEmptyPartClosesTheKeyboard)
{
    auto stack = showHome();
    auto detail = std::make_shared<DetailScreen>();
    stack->pushViewController(detail, false);
    ASSERT_TRUE(type("请输入手机号", "138"));
    ASSERT_TRUE(detail->field->isFirstResponder());
    ASSERT_TRUE(tapBackground());
    EXPECT_FALSE(detail->field->isFirstResponder());
    EXPECT_EQ(View::currentFirstResponder(), nullptr);
}

TEST_F(BaseScreenTest, NetworkOverlayCoversTheViewBelowTheBarAndAsksForAReload)
{
    auto stack = showHome();
    auto detail = std::make_shared<DetailScreen>();
    stack->pushViewController(detail, false);
    EXPECT_FALSE(isShown("重新加载"));

    detail->setLoadSuccess(false);
    auto overlay = detail->loadSuccessView();
    EXPECT_FALSE(detail->loadSuccess());
    EXPECT_EQ(overlay->frame(), detail->view()->bounds());
    // The view runs up under the bar, which stays in front of the overlay.
    EXPECT_EQ(overlay->frameInWindow(), (Rect { 0, 0, 320, 568 }));
    // The overlay is the last subview of the screen's view, while the stack keeps its bar in front
    // of that view.
    EXPECT_EQ(detail->view()->subviews().back(), overlay);
    EXPECT_EQ(stack->view()->subviews().back(), stack->navigationBar());
    EXPECT_TRUE(isShown("重新加载"));
    EXPECT_TRUE(isShown("网络请求失败\n请检查您的网络"));
    // Icon, text and button form one centred block of 135 points.
    EXPECT_EQ(overlay->logoIcon()->frame(), (Rect { 131.5, (568 - 135) / 2.0, 57, 57 }));
    // Both x values centre the part in 320 points: (320 − 57) / 2 = 131.5 and (320 − 82) / 2 =
    // 119. The block of 135 is the 57-point icon, the 50-point text and the 28-point button, so it
    // starts at (568 − 135) / 2 = 216.5 and the button sits 107 points lower, at 323.5.
    EXPECT_EQ(overlay->logoBtn()->frame(), (Rect { 119, (568 - 135) / 2.0 + 107, 82, 28 }));
    EXPECT_EQ(overlay->logoIcon()->imageName(), "other_16");

    // One tap gives one reload, yet the overlay stays up: only setLoadSuccess(true) takes it away.
    ASSERT_TRUE(tap("重新加载"));
    EXPECT_EQ(detail->reloads, 1);
    EXPECT_TRUE(isShown("重新加载")) << "it stays until the screen says the load succeeded";

    detail->setLoadSuccess(true);
    EXPECT_FALSE(isShown("重新加载"));
    EXPECT_EQ(overlay->superview(), detail->view()) << "it stays in the view, hidden";
}

TEST_F(BaseScreenTest, ReloadOnAScreenThatDoesNotOverrideItChangesNothing)
{
    auto stack = showHome();
    auto plain = std::make_shared<PlainScreen>();
    stack->pushViewController(plain, false);
    plain->setLoadSuccess(false);
    // The visible texts before and after the tap must match, which shows that the base reload
    // changes nothing on screen.
    auto before = texts();
    ASSERT_TRUE(tap("重新加载"));
    EXPECT_EQ(texts(), before);
    EXPECT_TRUE(topScreenIs<PlainScreen>());
}

TEST_F(BaseScreenTest, OverlaySwitchedOnLastLiesInFront)
{
    auto stack = showHome();
    auto plain = std::make_shared<PlainScreen>();
    stack->pushViewController(plain, false);
    auto load = std::static_pointer_cast<View>(plain->loadSuccessView());
    auto content = std::static_pointer_cast<View>(plain->contentView());

    // What a finger on the reload button's place touches.
    auto touched = [&] {
        // The button's centre is converted into the screen view's coordinates and hit-tested
        // there, so the result is whichever overlay lies in front at that point.
        auto view = plain->view();
        auto button = plain->loadSuccessView()->logoBtn();
        auto point = view->convertPointFrom(button->center(), button->superview().get());
        return view->hitTest(point);
    };
    // The hit counts for an overlay when it is the overlay itself or any view inside it.
    auto within = [](const std::shared_ptr<View>& view, const std::shared_ptr<View>& overlay) {
        return view && (view == overlay || view->isDescendantOf(overlay.get()));
    };
    struct Step {
        const char* name;
        std::function<void()> action;
        std::shared_ptr<View> front;
    };
    // Each step expects the overlay switched on most recently to lie in front; in the last step
    // the failure is switched off, so the no-content overlay is in front again.
    for (auto step : std::vector<Step> {
             { "failure first", [&] { plain->setLoadSuccess(false); }, load },
             { "then no content", [&] { plain->setContentSuccess(false); }, content },
             { "failure again", [&] { plain->setLoadSuccess(false); }, load },
             { "failure gone", [&] { plain->setLoadSuccess(true); }, content },
         }) {
        SCOPED_TRACE(step.name);
        step.action();
        EXPECT_TRUE(within(touched(), step.front));
        EXPECT_FALSE(step.front->isHidden());
    }
    EXPECT_TRUE(load->isHidden());
    EXPECT_TRUE(isShown("尚无内容\n店主太忙还没传资料"));
    EXPECT_FALSE(isShown("重新加载"));
    // Switching an overlay on more than once must not add it to the view a second time.
    int overlays = 0;
    for (auto& subview : plain->view()->subviews())
        overlays += subview == load || subview == content;
    EXPECT_EQ(overlays, 2) << "each overlay joins the view once";
}

// The two overlays as a user sees them: their pictures, the two lines of
// text in their own sizes and greys, and where each part lies.
TEST_F(BaseScreenTest, OverlaysShowTheirTextsInTwoSizesAndCentreTheirBlock)
{
    auto stack = showHome();
    auto load = home->loadSuccessView();
    auto content = home->contentView();
    home->setLoadSuccess(false);
    home->setContentSuccess(false);
    // Layout runs here so the frames read below hold their laid-out values.
    home->view()->layoutIfNeeded();

    struct Case {
        const char* name;
        std::shared_ptr<Label> title;
        std::shared_ptr<ImageView> icon;
        const char* iconName;
        std::vector<TextRun> runs;
        double blockHeight;
    };
    for (auto c : std::vector<Case> {
             { "network failure", load->logoTitle(), load->logoIcon(), "other_16",
                 { { "网络请求失败\n", Font::system(14), Color::rgb(93, 93, 93), nullptr, {} },
                     { "请检查您的网络", Font::system(12), Color::rgb(172, 172, 172), nullptr, {} } },
                 135 },
             { "no content", content->logoTitle(), content->logoIcon(), "other_13",
                 { { "尚无内容\n", Font::system(14), Color::rgb(61, 61, 61), nullptr, {} },
                     { "店主太忙还没传资料", Font::system(12), Color::rgb(176, 176, 176), nullptr, {} } },
                 107 },
         }) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.icon, nullptr);
        EXPECT_EQ(c.icon->imageName(), c.iconName);
        EXPECT_EQ(c.title->attributedText().runs(), c.runs);
        EXPECT_EQ(c.title->textAlignment(), TextAlignment::Center);
        EXPECT_EQ(c.title->numberOfLines(), 0) << "both lines show";
        // The block is centred in the screen's view, all 568 points of it;
        // the text spans the width right under the icon.
        double top = (568 - c.blockHeight) / 2;
        // The icon is centred at x = (320 − 57) / 2 = 131.5. The no-content block has no button,
        // so its height is 57 + 50 = 107 and it starts at (568 − 107) / 2 = 230.5, against 216.5
        // for the failure block.
        EXPECT_EQ(c.icon->frame(), (Rect { 131.5, top, 57, 57 }));
        // The text spans the full 320-point width, right under the 57-point icon.
        EXPECT_EQ(c.title->frame(), (Rect { 0, top + 57, 320, 50 }));
    }

    // Only the failure overlay has a button; this checks its background image, its title and its
    // title font and colour.
    auto button = load->logoBtn();
    ASSERT_NE(button->backgroundImageForState(ControlState::Normal), nullptr);
    EXPECT_EQ(button->backgroundImageForState(ControlState::Normal)->name(), "other_12");
    EXPECT_EQ(button->titleForState(ControlState::Normal), "重新加载");
    EXPECT_EQ(button->titleLabel()->font(), Font::system(12));
    EXPECT_EQ(button->titleColorForState(ControlState::Normal), Color::rgb(122, 122, 122));
    EXPECT_EQ(load->backgroundColor(), Color::white());
    EXPECT_EQ(content->backgroundColor(), Color::white());
}

// Before any switch both flags are true, both overlays are sized to the view's bounds, and the
// failure overlay is hidden and not yet in the view.
TEST_F(BaseScreenTest, FirstLayoutMakesBothOverlaysHidden)
{
    auto stack = showHome();
    EXPECT_TRUE(home->loadSuccess());
    EXPECT_TRUE(home->contentSuccess());
    EXPECT_TRUE(home->loadSuccessView()->isHidden());
    EXPECT_EQ(home->loadSuccessView()->frame(), home->view()->bounds());
    EXPECT_EQ(home->contentView()->frame(), home->view()->bounds());
    EXPECT_EQ(home->loadSuccessView()->superview(), nullptr) << "not in the view before the first switch";
}

// Pushing, popping with the standard back item and popping with the custom button all leave the
// bar shown, even once only the home screen remains.
TEST_F(BaseScreenTest, PushAndPopNeverHideTheBar)
{
    auto stack = showHome();
    EXPECT_FALSE(stack->isNavigationBarHidden());
    stack->pushViewController(std::make_shared<DetailScreen>(), true);
    EXPECT_FALSE(stack->isNavigationBarHidden());
    stack->pushViewController(std::make_shared<PlainScreen>(), true);
    ASSERT_TRUE(back());
    EXPECT_FALSE(stack->isNavigationBarHidden());
    ASSERT_TRUE(tapImage("login_09"));
    EXPECT_TRUE(topScreenIs<HomeScreen>());
    EXPECT_FALSE(stack->isNavigationBarHidden()) << "also with only the home screen left";
    // The bar shows over the home screen's view, which runs up under it.
    EXPECT_FALSE(stack->navigationBar()->isHidden());
    // The home view fills the whole 320 by 568 window and runs up under the bar.
    EXPECT_EQ(home->view()->frameInWindow(), (Rect { 0, 0, 320, 568 }));
}

TEST_F(BaseScreenTest, StackSetsTheAppWideBarLook)
{
    auto stack = showHome();
    auto bar = stack->navigationBar();
    EXPECT_EQ(bar->barTintColor(), Color::white());
    EXPECT_EQ(bar->titleColor(), Color::rgb(28, 28, 28));
    EXPECT_EQ(bar->titleFont(), Font::system(17));
    EXPECT_EQ(stack->view()->backgroundColor(), Color::rgb(244, 241, 235));
    // A bar item made after the stack exists is checked in both states for the app-wide font and
    // colour.
    BarButtonItem item("完成", BarButtonItemStyle::Plain);
    for (auto state : { ControlState::Normal, ControlState::Highlighted }) {
        auto attributes = item.titleTextAttributes(state);
        EXPECT_EQ(attributes.font, Font::system(14));
        EXPECT_EQ(attributes.color, Color::rgb(0, 175, 220));
    }
}

}
