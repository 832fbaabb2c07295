// Controls and their targets, buttons by state, image views and assets,
// gesture recognizers and bar button items.

#include "platform/foundation/Image.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>
#include "BuildPaths.h"

using namespace platform;

namespace {

// Checks Controls and their event targets, including targets added as an owner plus a member
// function, held weakly through weakAction, and handlers that remove targets or destroy their own
// control, screen or view mid-dispatch. It also covers per-state lookups on Button, ImageView with
// the named-image registry loaded from a JSON table, gesture recognizers and their delegates, and
// BarButtonItem with its global appearance prototype. Tests drive everything through sendActions,
// simulateTap, simulate and performAction and check the boolean each returns. Lifetimes are
// observed through weak pointers: a pointer that has expired at the right moment shows that no
// hidden strong reference or cycle is kept.
class ControlsTest : public ::testing::Test { };

// Targets

TEST_F(ControlsTest, TargetsRunInOrderForTheirEventOnly)
{
    Control control;
    std::vector<std::string> calls;
    // Targets are stored per event in insertion order; sending one event runs only that event's
    // list, first to last.
    control.addTarget(ControlEvent::TouchUpInside, [&] { calls.push_back("first"); });
    control.addTarget(ControlEvent::ValueChanged, [&] { calls.push_back("value"); });
    control.addTarget(ControlEvent::TouchUpInside, [&] { calls.push_back("second"); });

    control.sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(calls, (std::vector<std::string> { "first", "second" }));
    EXPECT_TRUE(control.hasTargets(ControlEvent::ValueChanged));
    EXPECT_FALSE(control.hasTargets(ControlEvent::EditingChanged));
}

TEST_F(ControlsTest, DisabledControlsSendNothing)
{
    auto control = std::make_shared<Control>();
    int calls = 0;
    control->addTarget(ControlEvent::TouchDown, [&] { ++calls; });
    control->addTarget(ControlEvent::TouchUpInside, [&] { ++calls; });
    // Disabling blocks both direct sendActions and a simulated tap, and state() then reports
    // Disabled.
    control->setEnabled(false);
    control->sendActions(ControlEvent::TouchUpInside);
    EXPECT_FALSE(control->simulateTap());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(control->state(), ControlState::Disabled);

    control->setEnabled(true);
    EXPECT_TRUE(control->simulateTap());
    // One tap fires both the TouchDown and the TouchUpInside target, hence 2.
    EXPECT_EQ(calls, 2);
    // The highlight a tap sets while pressed is cleared once it finishes.
    EXPECT_FALSE(control->isHighlighted());
}

TEST_F(ControlsTest, RemovedTargetsStopRunning)
{
    Control control;
    int first = 0, second = 0;
    // addTarget returns an id, so one target can be removed without touching others registered for
    // the same event.
    int id = control.addTarget(ControlEvent::TouchUpInside, [&] { ++first; });
    control.addTarget(ControlEvent::TouchUpInside, [&] { ++second; });
    control.removeTarget(id);
    control.sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // removeTargets clears every target of the event, so the remaining one stops too.
    control.removeTargets(ControlEvent::TouchUpInside);
    control.sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(second, 1);
}

TEST_F(ControlsTest, AHandlerMayRemoveTargetsWhileActionsAreSent)
{
    auto control = std::make_shared<Control>();
    int later = 0;
    std::string captured = "kept alive by the running copy";
    std::string seen;
    // The first handler removes every target, its own included, and then
    // reads its own capture: the function must still be alive.
    control->addTarget(ControlEvent::TouchUpInside, [&, control = control.get(), captured] {
        control->removeTargets(ControlEvent::TouchUpInside);
        seen = captured;
    });
    control->addTarget(ControlEvent::TouchUpInside, [&] { ++later; });
    control->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(seen, captured);
    EXPECT_EQ(later, 0); // removed before its turn
}

// A screen whose only button pops the screen itself: the button, its view
// tree and the screen go away during the tap.
class ClosingScreen : public ViewController {
public:
    // Runs when view() is first asked for. It builds the button whose first target pops this
    // screen and whose second runs afterwards.
    void viewDidLoad() override
    {
        auto button = std::make_shared<Button>(Rect { 0, 0, 100, 44 });
        this->button = button;
        // A weak reference lets the button's handler reach the screen without the screen's view
        // tree owning it through a cycle.
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        button->addTarget(ControlEvent::TouchUpInside, [weakSelf] {
            if (auto self = weakSelf.lock())
                self->navigationController()->popViewController(true);
        });
        // Runs after the screen is gone: it must not touch the screen.
        button->addTarget(ControlEvent::TouchUpInside, [runs = laterRuns] { ++*runs; });
        view()->addSubview(button);
    }
    // Weak so the test can watch the button die without keeping it alive.
    std::weak_ptr<Button> button;
    // Shared so the count outlives the screen and the test can read it afterwards.
    std::shared_ptr<int> laterRuns = std::make_shared<int>(0);
};

TEST_F(ControlsTest, AHandlerThatPopsItsOwnScreenIsSafe)
{
    auto root = std::make_shared<ViewController>();
    auto navigation = std::make_shared<NavigationController>(root);
    std::weak_ptr<ClosingScreen> weakScreen;
    std::weak_ptr<Button> weakButton;
    std::shared_ptr<int> laterRuns;
    {
        auto screen = std::make_shared<ClosingScreen>();
        navigation->pushViewController(screen, false);
        // Calling view() triggers viewDidLoad, which creates the button; at the end of the block
        // the navigation stack is the screen's only owner.
        screen->view();
        weakScreen = screen;
        weakButton = screen->button;
        laterRuns = screen->laterRuns;
    }
    ASSERT_FALSE(weakButton.expired());
    // Only the stack holds the screen; the tap runs with a button pointer
    // that nothing else keeps.
    Button* button = weakButton.lock().get();
    // The pop drops the screen, its view and the button while the button is still sending its
    // actions; the second target must still run, as laterRuns == 1 shows.
    button->simulateTap();
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakButton.expired());
    EXPECT_EQ(*laterRuns, 1);
    EXPECT_EQ(navigation->topViewController(), root);
}

// The owner-and-member form

// An owner that counts what reaches it, as a screen's members would.
class Panel : public View {
public:
    std::vector<std::string> calls;
    // Records the address of the Button each member received, so a test can check it got the
    // sender itself.
    std::vector<const Button*> senders;

    void tapped() { calls.push_back("tapped"); }
    void tappedButton(Button& sender)
    {
        calls.push_back("button " + sender.titleForState(ControlState::Normal));
        senders.push_back(&sender);
    }
    void checked(const std::shared_ptr<Button>& sender)
    {
        calls.push_back("shared " + sender->titleForState(ControlState::Normal));
        senders.push_back(sender.get());
    }
    void pressed(GestureRecognizer& recognizer) { calls.push_back(recognizer.view() ? "pressed on view" : "pressed"); }
    void opened(const std::string& what, int count) { calls.push_back("opened " + what + " " + std::to_string(count)); }
    void openedBy(const std::string& what, GestureRecognizer& recognizer) { calls.push_back("opened " + what + (recognizer.view() ? " on view" : "")); }

    // sharedSelf gives a shared_ptr to this same object once it is owned by one; the typed-self
    // test compares it with the owner.
    std::shared_ptr<Panel> strongSelf() { return sharedSelf(this); }
    std::weak_ptr<Panel> weakFromConstructor;
    // During construction no shared_ptr owns the object yet, so weakSelf here gives an expired
    // pointer.
    Panel() { weakFromConstructor = weakSelf(this); }
};

// setTitle with no state sets the Normal title, which the Panel members read back.
std::shared_ptr<Button> titledButton(const std::string& title)
{
    auto button = std::make_shared<Button>();
    button->setTitle(title);
    return button;
}

TEST_F(ControlsTest, OwnerFormCallsTheMemberWithTheSenderItAsksFor)
{
    auto panel = std::make_shared<Panel>();
    auto plain = titledButton("plain");
    auto byReference = titledButton("ref");
    auto byShared = titledButton("ptr");
    // addTarget picks its call by the member's signature: no argument, the sender as Button&, or
    // the sender as shared_ptr<Button>.
    plain->addTarget(ControlEvent::TouchUpInside, *panel, &Panel::tapped);
    byReference->addTarget(ControlEvent::TouchUpInside, *panel, &Panel::tappedButton);
    // Registered for TouchDown, not TouchUpInside; a simulated tap fires it too.
    byShared->addTarget(ControlEvent::TouchDown, *panel, &Panel::checked);
    auto item = std::make_shared<BarButtonItem>("完成", BarButtonItemStyle::Plain, weakAction(*panel, &Panel::tapped));
    // weakAction builds a callable for items and recognizers; pressed receives the recognizer,
    // whose view() is the panel once it is added below.
    auto tap = std::make_shared<TapGestureRecognizer>(weakAction(*panel, &Panel::pressed));
    panel->addGestureRecognizer(tap);

    plain->simulateTap();
    byReference->simulateTap();
    byShared->simulateTap();
    item->performAction();
    tap->simulateTap();

    EXPECT_EQ(panel->calls, (std::vector<std::string> { "tapped", "button ref", "shared ptr", "tapped", "pressed on view" }));
    // The reference and shared forms both pass the sending button itself, not a copy.
    EXPECT_EQ(panel->senders, (std::vector<const Button*> { byReference.get(), byShared.get() }));
}

TEST_F(ControlsTest, OwnerFormHoldsTheOwnerWeaklyAndDoesNothingOnceItIsGone)
{
    auto panel = std::make_shared<Panel>();
    // The buttons sit in the owner, as a screen's do: a strong hold in
    // their handlers would keep the owner alive through the cycle.
    auto plain = titledButton("plain");
    auto byReference = titledButton("ref");
    auto byShared = titledButton("ptr");
    // The panel owns the buttons and the buttons' targets refer back to the panel, so only a weak
    // hold in the targets lets the reset below free it.
    panel->addSubview(plain);
    panel->addSubview(byReference);
    panel->addSubview(byShared);
    plain->addTarget(ControlEvent::TouchUpInside, *panel, &Panel::tapped);
    byReference->addTarget(ControlEvent::TouchUpInside, *panel, &Panel::tappedButton);
    byShared->addTarget(ControlEvent::TouchUpInside, *panel, &Panel::checked);
    BarButtonItem item("完成", BarButtonItemStyle::Plain, weakAction(*panel, &Panel::tapped));
    auto tap = std::make_shared<TapGestureRecognizer>(weakAction(*panel, &Panel::pressed));
    auto other = std::make_shared<View>();
    // The recognizer sits on a different view so it outlives the panel.
    other->addGestureRecognizer(tap);

    std::weak_ptr<Panel> weakPanel = panel;
    panel.reset();
    ASSERT_TRUE(weakPanel.expired());

    // Each tap reaches a handler whose owner is gone; under the sanitizers
    // a call into the freed owner would fail here.
    EXPECT_TRUE(plain->simulateTap());
    EXPECT_TRUE(byReference->simulateTap());
    EXPECT_TRUE(byShared->simulateTap());
    EXPECT_TRUE(item.performAction());
    EXPECT_TRUE(tap->simulateTap());
}

TEST_F(ControlsTest, BoundArgumentsAreCopiedAndPassedBeforeTheCallersOwn)
{
    auto panel = std::make_shared<Panel>();
    std::string kind = "apply";
    auto button = titledButton("go");
    // Bound arguments come first and the sender, if the member takes one, follows: openedBy gets
    // "map" and then the recognizer.
    button->addTarget(ControlEvent::TouchUpInside, weakAction(*panel, &Panel::opened, kind, 2));
    auto tap = std::make_shared<TapGestureRecognizer>(weakAction(*panel, &Panel::openedBy, std::string("map")));
    panel->addGestureRecognizer(tap);
    // The handler keeps its own copy: what the caller bound from may change.
    kind = "changed";

    button->simulateTap();
    tap->simulateTap();
    EXPECT_EQ(panel->calls, (std::vector<std::string> { "opened apply 2", "opened map on view" }));

    std::weak_ptr<Panel> weakPanel = panel;
    panel.reset();
    ASSERT_TRUE(weakPanel.expired());
    // Once the owner is gone the tap is still delivered and the bound call is skipped.
    EXPECT_TRUE(button->simulateTap());
}

TEST_F(ControlsTest, TypedSelfIsTheObjectItselfOnceShared)
{
    auto panel = std::make_shared<Panel>();
    EXPECT_EQ(panel->strongSelf(), panel);
    // In its constructor nothing holds the object yet.
    EXPECT_TRUE(panel->weakFromConstructor.expired());
}

// Buttons

TEST_F(ControlsTest, ButtonLooksUpEachStateAndFallsBackToNormal)
{
    // These are distinct solid images so each lookup result can be told apart by pointer.
    auto normalImage = Image::solid(2, 2, Color::black());
    auto selectedImage = Image::solid(4, 4, Color::white());
    auto normalBackground = Image::solid(1, 1, Color::black());
    Button button;
    button.setTitle("获取验证码");
    button.setTitle("已选", ControlState::Selected);
    button.setTitleColor(Color::black());
    button.setTitleColor(Color::rgb(128, 128, 128), ControlState::Disabled);
    button.setImage(normalImage);
    button.setImage(selectedImage, ControlState::Selected);
    button.setBackgroundImage(normalBackground);

    struct Case {
        ControlState state;
        std::string title;
        Color color;
        std::shared_ptr<Image> image;
    };
    // States with nothing set fall back to the Normal value: Highlighted gets all Normal values,
    // Selected gets Normal's color and Disabled gets Normal's title and image. The background, set
    // only for Normal, comes back for every state.
    const Case cases[] = {
        { ControlState::Normal, "获取验证码", Color::black(), normalImage },
        { ControlState::Highlighted, "获取验证码", Color::black(), normalImage },
        { ControlState::Selected, "已选", Color::black(), selectedImage },
        { ControlState::Disabled, "获取验证码", Color::rgb(128, 128, 128), normalImage },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        EXPECT_EQ(button.titleForState(c.state), c.title);
        EXPECT_EQ(button.titleColorForState(c.state), c.color);
        EXPECT_EQ(button.imageForState(c.state), c.image);
        EXPECT_EQ(button.backgroundImageForState(c.state), normalBackground);
    }

    Button bare;
    EXPECT_EQ(bare.titleForState(ControlState::Selected), "");
    // With nothing set at all, the title is empty and the image null rather than failing.
    EXPECT_EQ(bare.imageForState(ControlState::Highlighted), nullptr);
}

TEST_F(ControlsTest, ButtonShowsWhatItsCurrentStateSelects)
{
    Button button;
    button.setTitle("登录");
    button.setTitle("登录中", ControlState::Disabled);
    EXPECT_EQ(button.currentTitle(), "登录");
    EXPECT_EQ(button.titleLabel()->text(), "登录");
    // Changing enabled or selected updates the title label at once; with no Selected title set,
    // the selected button shows the Normal title again.
    button.setEnabled(false);
    EXPECT_EQ(button.currentTitle(), "登录中");
    EXPECT_EQ(button.titleLabel()->text(), "登录中");
    EXPECT_EQ(button.visibleText(), "登录中");
    button.setEnabled(true);
    button.setSelected(true);
    EXPECT_EQ(button.titleLabel()->text(), "登录");
    // The title label is the button's own part, not a subview a finder sees.
    EXPECT_TRUE(button.subviews().empty());
}

TEST_F(ControlsTest, ButtonFitsImageTitleAndInsets)
{
    Button button;
    button.titleLabel()->setFont(Font::system(10));
    button.setTitle("车牌"); // 20 wide, a line of 10-point text high
    button.setImage(Image::solid(40, 40, Color::black(), 2)); // 20 x 20 points
    button.setContentEdgeInsets({ 1, 2, 3, 4 });
    Size size = button.sizeThatFits({});
    // Width is left inset + image + title + right inset; height is top inset + the taller of image
    // and text + bottom inset, and the 20-point image is the taller here. The tolerance allows for
    // fractional text measurement.
    EXPECT_NEAR(size.width, 2 + 20 + 20 + 4, 0.05);
    EXPECT_NEAR(size.height, 1 + 20 + 3, 0.05);
}

// Image views and assets

TEST_F(ControlsTest, ImageViewReportsItsAssetName)
{
    Image::registerAsset("controls_test_asset", { 30, 20 });
    // A name with "@2x" resolves to the registered asset, the view takes its frame size from the
    // image, and imageName reports the base name without the suffix.
    ImageView sized(Image::named("controls_test_asset@2x"));
    EXPECT_EQ(sized.frame(), (Rect { 0, 0, 30, 20 }));
    EXPECT_EQ(sized.imageName(), "controls_test_asset");
    // Image views do not take touches by default.
    EXPECT_FALSE(sized.isUserInteractionEnabled());

    ImageView bitmap(Image::solid(1, 1, Color::black()));
    // Images not created from a named asset, and no image at all, report no name.
    EXPECT_EQ(bitmap.imageName(), "");
    ImageView empty;
    EXPECT_EQ(empty.imageName(), "");

    auto highlighted = Image::solid(3, 3, Color::white());
    sized.setHighlightedImage(highlighted);
    // displayedImage returns the normal image until highlighted is set, and the highlighted one
    // after.
    EXPECT_EQ(sized.displayedImage(), sized.image());
    sized.setHighlighted(true);
    EXPECT_EQ(sized.displayedImage(), highlighted);
}

TEST_F(ControlsTest, TheBundledAssetTableNamesTheScreensPictures)
{
    // The table sits in the source tree at the path given by the build-path macro; loading it
    // registers every listed name.
    ASSERT_TRUE(Image::loadAssetTable(CARAPP_SOURCE_DIR "/resources/assets.json"));
    struct Case {
        const char* name;
        Size size;
        const char* caption;
    };
    // A picture that stands for words (the back arrow, a home tile) carries
    // them, so that a screen read as text says what it means.
    const Case cases[] = {
        { "login_09", { 12, 20 }, "返回" },
        { "login_09@2x", { 12, 20 }, "返回" },
        { "home_08", { 40, 40 }, "违章处理" },
        { "home_09", { 40, 40 }, "违停解答" },
        { "other_12", { 82, 28 }, "" },
        { "other_13", { 57, 57 }, "" },
        { "other_16", { 57, 57 }, "" },
        { "nopicture_01", { 148, 72 }, "" },
        { "home_title", { 85, 27 }, "" },
        { "login_01@2x", { 20, 20 }, "" },
        { "example554x686@2x.jpg", { 277, 343 }, "" },
    };
    for (const auto& c : cases) {
        auto image = Image::named(c.name);
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->size(), c.size) << c.name;
        EXPECT_EQ(Image::captionOf(c.name), c.caption) << c.name;
    }
    // Names are matched as written: "login_9" does not find "login_09".
    EXPECT_EQ(Image::named("login_9"), nullptr);
}

TEST_F(ControlsTest, AssetTableLoadingSkipsBadEntriesAndRejectsBadFiles)
{
    // The folder name includes the process id so parallel test processes do not share files.
    auto folder = std::filesystem::temp_directory_path() / ("ui-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto write = [&](const char* name, const char* text) {
        auto path = folder / name;
        std::ofstream(path) << text;
        return path.string();
    };
    // Entries map a name to [width, height] or [width, height, caption]. A malformed entry is
    // skipped on its own and the load still succeeds, as long as the file is a JSON object.
    EXPECT_TRUE(Image::loadAssetTable(write("good.json",
        R"({"ct_good": [10, 4], "ct_text": "big", "ct_short": [1], "ct_zero": [0, 5], "ct_word": ["a", 2],)"
        R"( "ct_said": [8, 8, "返回"], "ct_number_caption": [8, 8, 3], "ct_long": [8, 8, "a", "b"]})")));
    EXPECT_EQ(Image::named("ct_good")->size(), (Size { 10, 4 }));
    EXPECT_EQ(Image::captionOf("ct_good"), "");
    EXPECT_EQ(Image::named("ct_said")->size(), (Size { 8, 8 }));
    EXPECT_EQ(Image::captionOf("ct_said"), "返回");
    // Rejected entries are: a non-array, one number, a zero dimension, a non-number size, a
    // non-string caption, and more than three elements.
    for (const char* bad : { "ct_text", "ct_short", "ct_zero", "ct_word", "ct_number_caption", "ct_long" })
        EXPECT_EQ(Image::named(bad), nullptr) << bad;

    // The whole file is refused if it is not an object, does not parse, or does not exist.
    EXPECT_FALSE(Image::loadAssetTable(write("list.json", "[1, 2]")));
    EXPECT_FALSE(Image::loadAssetTable(write("broken.json", "{\"x\": [")));
    EXPECT_FALSE(Image::loadAssetTable((folder / "missing.json").string()));
    std::filesystem::remove_all(folder);
}

// Gestures

class RefusingDelegate : public GestureRecognizerDelegate {
public:
    // Both default to allowing, so each test refuses one step at a time.
    bool receive = true;
    bool begin = true;
    bool shouldReceiveTouch(GestureRecognizer&, Point) override { return receive; }
    bool shouldBegin(GestureRecognizer&) override { return begin; }
};

TEST_F(ControlsTest, GestureRunsItsActionWithStateAndLocation)
{
    auto view = std::make_shared<View>(Rect { 10, 20, 100, 100 });
    std::vector<std::pair<GestureState, Point>> seen;
    auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& g) { seen.emplace_back(g.state(), g.location()); });
    // A recognizer not attached to a view refuses the tap and runs no action.
    EXPECT_FALSE(tap->simulateTap({ 1, 1 })); // no view yet
    view->addGestureRecognizer(tap);
    EXPECT_EQ(tap->view(), view);
    EXPECT_TRUE(tap->simulateTap({ 5, 6 }));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, GestureState::Recognized);
    EXPECT_EQ(seen[0].second, (Point { 5, 6 }));
    // location() is in the view's own coordinates; with a null view the view's origin (10, 20) is
    // added, giving (15, 26).
    EXPECT_EQ(tap->locationInView(nullptr), (Point { 15, 26 }));

    tap->setEnabled(false);
    EXPECT_FALSE(tap->simulateTap());
    EXPECT_EQ(seen.size(), 1u);

    view->removeGestureRecognizer(tap);
    EXPECT_EQ(tap->view(), nullptr);
    EXPECT_TRUE(view->gestureRecognizers().empty());
}

TEST_F(ControlsTest, GestureDelegateCanRefuseTheStart)
{
    auto view = std::make_shared<View>();
    int actions = 0;
    auto press = std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer&) { ++actions; });
    auto delegate = std::make_shared<RefusingDelegate>();
    press->setDelegate(delegate);
    view->addGestureRecognizer(press);

    delegate->begin = false;
    // Refusing the start and refusing the touch both stop Began; only the third attempt, with both
    // allowed, runs the action.
    EXPECT_FALSE(press->simulate(GestureState::Began));
    delegate->begin = true;
    delegate->receive = false;
    EXPECT_FALSE(press->simulate(GestureState::Began));
    delegate->receive = true;
    EXPECT_TRUE(press->simulate(GestureState::Began));
    EXPECT_TRUE(press->simulate(GestureState::Ended));
    // Began and Ended each run the action once.
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(press->state(), GestureState::Ended);
}

TEST_F(ControlsTest, PinchCarriesItsScale)
{
    auto view = std::make_shared<View>();
    std::vector<double> scales;
    auto pinch = std::make_shared<PinchGestureRecognizer>([&](GestureRecognizer& g) { scales.push_back(static_cast<PinchGestureRecognizer&>(g).scale); });
    view->addGestureRecognizer(pinch);
    pinch->simulate(GestureState::Began, {}, 1.0);
    pinch->simulate(GestureState::Changed, {}, 2.5);
    EXPECT_EQ(scales, (std::vector { 1.0, 2.5 }));
    pinch->setEnabled(false);
    pinch->simulate(GestureState::Changed, {}, 4);
    // A disabled pinch ignores simulate, so scale keeps its last accepted value.
    EXPECT_EQ(pinch->scale, 2.5);
}

TEST_F(ControlsTest, AGestureThatRemovesItsViewIsSafe)
{
    auto parent = std::make_shared<View>();
    std::weak_ptr<View> weakOverlay;
    {
        auto overlay = std::make_shared<View>();
        parent->addSubview(overlay);
        // The lambda holds the overlay weakly; a strong capture would form a cycle through the
        // overlay's recognizer list.
        auto tap = std::make_shared<TapGestureRecognizer>([weak = std::weak_ptr<View>(overlay)](GestureRecognizer&) {
            if (auto v = weak.lock())
                v->removeFromSuperview();
        });
        overlay->addGestureRecognizer(tap);
        weakOverlay = overlay;
    }
    // After the block only the parent owns the overlay; this local strong pointer keeps the
    // recognizer alive when the overlay goes.
    auto tap = std::static_pointer_cast<TapGestureRecognizer>(weakOverlay.lock()->gestureRecognizers()[0]);
    EXPECT_TRUE(tap->simulateTap());
    EXPECT_TRUE(weakOverlay.expired());
    // Removing the overlay frees it during its own gesture; the recognizer survives and its view
    // becomes null.
    EXPECT_EQ(tap->view(), nullptr);
}

// Bar button items

TEST_F(ControlsTest, BarButtonItemRunsItsActionUnlessDisabledOrASpace)
{
    int taps = 0;
    BarButtonItem item("完成", BarButtonItemStyle::Done, [&] { ++taps; });
    EXPECT_TRUE(item.performAction());
    item.setEnabled(false);
    EXPECT_FALSE(item.performAction());
    EXPECT_EQ(taps, 1);
    // Space items have no action, so performAction reports false.
    EXPECT_FALSE(BarButtonItem::flexibleSpace()->performAction());
    auto fixed = BarButtonItem::fixedSpace(12);
    EXPECT_EQ(fixed->kind(), BarButtonItem::Kind::FixedSpace);
    EXPECT_EQ(fixed->width(), 12);

    auto button = std::make_shared<Button>();
    button->setTitle("编辑");
    button->addTarget(ControlEvent::TouchUpInside, [&] { ++taps; });
    // An item with a custom button shows the button's title and runs the button's targets;
    // disabling the button disables the item.
    BarButtonItem custom(button);
    EXPECT_EQ(custom.visibleText(), "编辑");
    EXPECT_TRUE(custom.performAction());
    EXPECT_EQ(taps, 2);
    button->setEnabled(false);
    EXPECT_FALSE(custom.performAction());
}

TEST_F(ControlsTest, NewItemsCopyTheAppearancePrototypeUntilItIsReset)
{
    auto back = Image::solid(24, 40, Color::black(), 2);
    // appearance() is one shared prototype that each new item copies when it is built.
    BarButtonItem::appearance().setBackButtonBackgroundImage(back);
    BarButtonItem::appearance().setBackButtonTitlePositionAdjustment({ -400, 0 });
    BarButtonItem::appearance().setTitleTextAttributes({ Font::system(15), Color::white() });

    BarButtonItem item("返回", BarButtonItemStyle::Plain);
    EXPECT_EQ(item.backButtonBackgroundImage(), back);
    // A back image set without a state is returned for Highlighted too, and attributes set without
    // a state are returned for Disabled.
    EXPECT_EQ(item.backButtonBackgroundImage(ControlState::Highlighted), back);
    EXPECT_EQ(item.backButtonTitlePositionAdjustment(), (Point { -400, 0 }));
    EXPECT_EQ(item.titleTextAttributes(ControlState::Disabled).color, Color::white());

    // Resetting restores defaults for items built afterwards, so later tests do not inherit these
    // settings.
    BarButtonItem::resetAppearance();
    BarButtonItem later("返回", BarButtonItemStyle::Plain);
    EXPECT_EQ(later.backButtonBackgroundImage(), nullptr);
    EXPECT_EQ(later.titleTextAttributes(), TextAttributes {});
    EXPECT_EQ(item.backButtonBackgroundImage(), back); // items made before keep theirs
}

}
