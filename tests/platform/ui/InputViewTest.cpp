// An input view of the app's own in place of the keyboard, and edits of
// attributed text with inline pictures.

#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/shell/Driver.h"
#include "platform/ui/Application.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Each case gets a manual clock, a key visible window whose root screen holds a 320x100 text view
// at y 80, and a record of the height of every keyboard that is about to show, in the order they
// show.
class InputViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setCurrent(std::make_shared<ManualClock>());
        window = std::make_shared<Window>(Screen::mainBounds());
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        textView = std::make_shared<TextView>(Rect { 0, 80, 320, 100 });
        screen->view()->addSubview(textView);
        // The observer reads the end frame from the notification's user info, so shownHeights
        // lists each showing's height: standard keys, own keys or a swap between them.
        NotificationCenter::defaultCenter().addObserver(observer, Keyboard::kWillShowNotification, nullptr,
            [this](const Notification& n) { shownHeights.push_back(std::any_cast<Rect>(n.userInfo.at(Keyboard::kFrameEndUserInfoKey)).height()); });
    }

    // Builds a 320x180 panel with one 40x40 button at (20, 20) that runs action on touch up
    // inside; it serves as own keys, and, with its height set to 44, as an accessory bar.
    std::shared_ptr<View> keysWithButton(const std::string& title, std::function<void()> action)
    {
        auto keys = std::make_shared<View>(Rect { 0, 0, 320, 180 });
        auto key = std::make_shared<Button>(Rect { 20, 20, 40, 40 });
        key->setTitle(title);
        key->addTarget(ControlEvent::TouchUpInside, std::move(action));
        keys->addSubview(key);
        return keys;
    }

    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<Window> window;
    std::shared_ptr<TextView> textView;
    // Only an owner token for the notification registrations; its value is never read.
    std::shared_ptr<int> observer = std::make_shared<int>();
    std::vector<double> shownHeights;
    Driver driver;
};

}

TEST_F(InputViewTest, OwnKeysStandInTheWindowWhileTheirInputEdits)
{
    auto keys = keysWithButton("A", [this] { textView->insertText("a"); });
    auto bar = std::make_shared<View>(Rect { 0, 0, 320, 44 });
    textView->setInputView(keys);
    textView->setInputAccessoryView(bar);
    // Before editing starts the keys belong to no window, so the driver cannot find their button.
    EXPECT_FALSE(driver.find(Query::text("A")).ok());

    ASSERT_TRUE(textView->becomeFirstResponder());
    auto host = Keyboard::inputViewHost();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->superview(), window);
    // The host stacks the 44-high bar on the 180-high keys: 224 high in all, bottom-aligned on the
    // 568-high screen, so y = 568 - 224 = 344.
    EXPECT_EQ(host->frame(), (Rect { 0, 568 - 224, 320, 224 }));
    // The bar takes the host's top at y 344 and the keys follow at 344 + 44 = 388, ending at 568.
    EXPECT_EQ(bar->frameInWindow(), (Rect { 0, 344, 320, 44 }));
    EXPECT_EQ(keys->frameInWindow(), (Rect { 0, 388, 320, 180 }));

    // A user taps a key like any other button.
    ASSERT_TRUE(driver.tap(Query::text("A")).ok());
    ASSERT_TRUE(driver.tap(Query::text("A")).ok());
    EXPECT_EQ(textView->text(), "aa");

    // Resigning takes the host down and detaches the keys, so their button can no longer be found.
    textView->resignFirstResponder();
    EXPECT_EQ(Keyboard::inputViewHost(), nullptr);
    EXPECT_EQ(keys->superview(), nullptr);
    EXPECT_FALSE(driver.find(Query::text("A")).ok());
}

TEST_F(InputViewTest, ReloadingInputViewsSwapsKeysWhileEditing)
{
    auto keys = keysWithButton("A", [] { });
    ASSERT_TRUE(textView->becomeFirstResponder());
    // With no own keys set, the standard keys show and nothing is hosted.
    EXPECT_EQ(Keyboard::inputViewHost(), nullptr);

    textView->setInputView(keys);
    textView->reloadInputViews();
    EXPECT_TRUE(driver.find(Query::text("A")).ok());

    textView->setInputView(nullptr);
    textView->reloadInputViews();
    EXPECT_EQ(Keyboard::inputViewHost(), nullptr);
    EXPECT_TRUE(Keyboard::isVisible());
    // Three showings in order: 216 for the standard keys on becoming first responder, 180 for the
    // own keys after the first reload, 216 again once they are removed; the keyboard stays up
    // through both swaps.
    EXPECT_EQ(shownHeights, (std::vector<double> { 216, 180, 216 }));

    // Not editing: nothing to reload.
    textView->resignFirstResponder();
    textView->setInputView(keys);
    textView->reloadInputViews();
    EXPECT_EQ(Keyboard::inputViewHost(), nullptr);
}

// Inserted text replaces the selection; the emoji takes one position, so the caret lands at 6 + 1
// = 7, and only one change is counted for the whole case.
TEST_F(InputViewTest, InsertedTextReplacesTheSelectionAndTellsOfTheChange)
{
    int changes = 0;
    NotificationCenter::defaultCenter().addObserver(observer, TextView::kTextDidChangeNotification, textView.get(),
        [&](const Notification&) { ++changes; });
    textView->setText("hello world");
    textView->setSelectedRange({ 6, 5 });
    textView->insertText("\U0001F60A");
    EXPECT_EQ(textView->text(), "hello \U0001F60A");
    EXPECT_EQ(textView->selectedRange(), (TextRange { 7, 0 }));
    EXPECT_EQ(changes, 1);
}

TEST_F(InputViewTest, ReplacingCharactersKeepsAttachmentsWhole)
{
    auto picture = std::make_shared<TextAttachment>();
    picture->image = Image::solid(4, 4, Color::black());
    picture->bounds = { 0, -4, 14, 14 };
    auto withPicture = [&] {
        AttributedString text("ab", Font::system(14));
        text.appendAttachment(picture);
        text.appendText("cd", Font::system(14));
        return text;
    };
    // Renders the runs as "(text)" or "[P]", so adjacent text that merged into one run shows as a
    // single group.
    auto shape = [](const AttributedString& text) {
        std::string out;
        for (auto& run : text.runs())
            out += run.isAttachment() ? "[P]" : "(" + run.text + ")";
        return out;
    };
    struct Case {
        std::size_t location, length;
        const char* insert;
        const char* expected;
    };
    const Case cases[] = {
        { 0, 0, "x", "(xab)[P](cd)" },
        { 1, 0, "x", "(axb)[P](cd)" },
        { 2, 0, "x", "(abx)[P](cd)" },
        { 3, 0, "x", "(ab)[P](xcd)" },
        { 2, 1, "", "(abcd)" },
        { 1, 3, "-", "(a-d)" },
        { 5, 0, "!", "(ab)[P](cd!)" },
        { 9, 4, "!", "(ab)[P](cd!)" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.expected);
        auto text = withPicture();
        // The attachment takes one position: 2 letters + 1 picture + 2 letters = 5.
        EXPECT_EQ(text.length(), 5u);
        // Location 2 inserts before the picture, into the "ab" run; location 3 inserts after it,
        // into "cd"; deleting position 2 removes the picture and joins both runs; a location past
        // the end, such as 9 with length 4, only appends.
        text.replaceCharacters(c.location, c.length, AttributedString(c.insert, Font::system(14)));
        EXPECT_EQ(shape(text), c.expected);
    }
    auto text = withPicture();
    // Inserting an attachment at 1 splits "ab" into two runs around the new picture.
    text.replaceCharacters(1, 0, AttributedString::withAttachment(picture));
    EXPECT_EQ(shape(text), "(a)[P](b)[P](cd)");
    EXPECT_EQ(text.runs()[1].attachmentObject, picture);
    // The attachment's size is the width and height of its bounds, 14x14; the -4 offset does not
    // enter it.
    EXPECT_EQ(text.runs()[1].attachmentSize, (Size { 14, 14 }));
}

// With the standard keys, which are not drawn, the accessory bar alone
// stands where the keyboard's top is; what lies under the keys is hidden by
// them all the same, neither read nor tapped.
TEST_F(InputViewTest, AnAccessoryBarOverStandardKeysCoversOnlyItself)
{
    int taps = 0;
    auto bar = keysWithButton("完成", [&] { ++taps; });
    bar->setHeight(44);
    textView->setInputAccessoryView(bar);
    auto below = std::make_shared<Button>(Rect { 20, 500, 100, 40 });
    below->setTitle("提交");
    screen->view()->addSubview(below);

    ASSERT_TRUE(textView->becomeFirstResponder());
    auto host = Keyboard::inputViewHost();
    ASSERT_TRUE(host);
    // Standard keys are not drawn, so the host holds only the bar: 44 high at y = 568 - 216 - 44 =
    // 308, just above where the 216-high keys begin.
    EXPECT_EQ(host->frame(), (Rect { 0, 568 - 216 - 44, 320, 44 }));
    ASSERT_TRUE(driver.tap(Query::text("完成")).ok());
    EXPECT_EQ(taps, 1);
    // The button at y 500 to 540 lies under the keys (y 352 to 568); the driver reports it as not
    // shown, and the error must begin with that message.
    auto under = driver.tap(Query::text("提交"));
    EXPECT_EQ(under.error.rfind("no view shows \"提交\"", 0), 0u) << under.error;
}
