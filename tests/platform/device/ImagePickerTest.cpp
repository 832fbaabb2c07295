/*
 * Drives the image picker the way a photo screen would. A fixture puts a delegate screen at the
 * root of a key window, presents a picker from that screen, and then finishes or cancels either
 * through the picker or through ImagePickerController::current(). finishPicking hands the delegate
 * the original image, plus an edited copy only when editing is allowed, and leaves dismissing to
 * the delegate. cancel dismisses by default unless the delegate handles it. Both calls return
 * false while the picker is not presented, and finishing also returns false without a picture.
 */
#include "platform/device/ImagePickerController.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace platform;

namespace {

// A screen that presents pickers and, like the app's photo screens, is their
// delegate: it keeps what was picked and dismisses the picker.
class PhotoScreen : public ViewController, public ImagePickerControllerDelegate {
public:
    // Records the answer before dismissing, so picked can still be read after the picker has gone.
    void didFinishPicking(ImagePickerController& picker, const ImagePickerInfo& info) override
    {
        picked.push_back(info);
        if (dismissesOnFinish)
            picker.dismissViewController(true);
    }

    std::vector<ImagePickerInfo> picked;
    // A test clears this flag to show that finishing alone never closes the picker.
    bool dismissesOnFinish = true;
};

// Handles only finishing: cancelling falls back to the default.
class CancelCountingScreen : public PhotoScreen {
public:
    // Counts without dismissing, so a test can see that a handled cancel leaves the picker
    // presented.
    void didCancel(ImagePickerController& picker) override { ++cancels; }
    int cancels = 0;
};

// Each test gets a manual clock and a key window whose root is the delegate screen;
// topViewController() is that screen until a picker is presented over it.
class ImagePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setCurrent(std::make_shared<ManualClock>());
        window = std::make_shared<Window>(Screen::mainBounds());
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }

    std::shared_ptr<ImagePickerController> presentPicker(ImagePickerSourceType source, bool allowsEditing)
    {
        auto picker = std::make_shared<ImagePickerController>();
        picker->setSourceType(source);
        picker->setAllowsEditing(allowsEditing);
        // The delegate comes from the screen through dynamic_pointer_cast. A screen that is not a
        // delegate would give an empty pointer, but both screens here are delegates.
        picker->setDelegate(std::dynamic_pointer_cast<ImagePickerControllerDelegate>(screen));
        screen->presentViewController(picker, true);
        return picker;
    }

    // static_pointer_cast is sound only while screen holds a PhotoScreen or a subclass of it, as
    // every test here arranges.
    std::shared_ptr<PhotoScreen> photoScreen() { return std::static_pointer_cast<PhotoScreen>(screen); }

    // Held as a plain ViewController so a test can swap in another screen, as the cancel test does
    // with CancelCountingScreen.
    std::shared_ptr<ViewController> screen = std::make_shared<PhotoScreen>();
    std::shared_ptr<Window> window;
    std::shared_ptr<Image> photo = Image::solid(640, 480, Color::rgb(200, 40, 40));
};

TEST_F(ImagePickerTest, SourcesAreAvailableUntilTestsSayOtherwise)
{
    // All three sources start out available.
    for (auto source : { ImagePickerSourceType::PhotoLibrary, ImagePickerSourceType::Camera, ImagePickerSourceType::SavedPhotosAlbum })
        EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(source));

    // Availability is static and shared by every picker, so the test switches the camera back on
    // before it ends.
    ImagePickerController::setSourceAvailable(ImagePickerSourceType::Camera, false);
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));

    ImagePickerController::setSourceAvailable(ImagePickerSourceType::Camera, true);
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
}

TEST_F(ImagePickerTest, PickedPhotoReachesTheDelegateWithTheEditedCopyOnlyWhenEditing)
{
    struct Case {
        const char* name;
        ImagePickerSourceType source;
        bool allowsEditing;
    };
    const Case cases[] = {
        { "album without editing", ImagePickerSourceType::PhotoLibrary, false },
        { "camera with editing", ImagePickerSourceType::Camera, true },
    };
    // Both cases present their picker from the same screen. picked is cleared first so each case
    // counts only its own answer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        photoScreen()->picked.clear();
        auto picker = presentPicker(c.source, c.allowsEditing);
        // current() is the picker now presented; it is null again once the delegate dismisses it.
        ASSERT_EQ(ImagePickerController::current(), picker);
        EXPECT_EQ(window->topViewController(), picker);

        EXPECT_TRUE(ImagePickerController::current()->finishPicking(photo));

        ASSERT_EQ(photoScreen()->picked.size(), 1u);
        EXPECT_EQ(photoScreen()->picked[0].originalImage, photo);
        // editedImage is the same photo only when editing is allowed; otherwise it is null.
        EXPECT_EQ(photoScreen()->picked[0].editedImage, c.allowsEditing ? photo : nullptr);
        EXPECT_EQ(ImagePickerController::current(), nullptr) << "the delegate dismissed it";
        EXPECT_EQ(window->topViewController(), screen);
    }
}

TEST_F(ImagePickerTest, ThePickerStaysUpUntilItsDelegateDismissesIt)
{
    photoScreen()->dismissesOnFinish = false;
    auto picker = presentPicker(ImagePickerSourceType::PhotoLibrary, false);
    picker->finishPicking(photo);
    // Finishing does not dismiss by itself: with a delegate that keeps it up, current() is still
    // this picker.
    EXPECT_EQ(ImagePickerController::current(), picker);
}

TEST_F(ImagePickerTest, CancelDismissesByDefault)
{
    presentPicker(ImagePickerSourceType::PhotoLibrary, false);

    EXPECT_TRUE(ImagePickerController::current()->cancel());

    EXPECT_TRUE(photoScreen()->picked.empty());
    EXPECT_EQ(ImagePickerController::current(), nullptr);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(ImagePickerTest, CancelGoesToADelegateThatHandlesIt)
{
    // The root screen is replaced by one that handles cancel; presentPicker then takes the new
    // screen as delegate.
    screen = std::make_shared<CancelCountingScreen>();
    window->setRootViewController(screen);
    auto picker = presentPicker(ImagePickerSourceType::Camera, true);

    // A delegate that implements didCancel takes over, so exactly one cancel is counted and the
    // picker stays presented.
    picker->cancel();

    EXPECT_EQ(std::static_pointer_cast<CancelCountingScreen>(screen)->cancels, 1);
    EXPECT_EQ(ImagePickerController::current(), picker) << "dismissing is the delegate's business";
}

TEST_F(ImagePickerTest, PickerWithoutDelegateClosesOnCancel)
{
    // With no delegate, finishing still succeeds and cancelling falls back to dismissing.
    auto picker = std::make_shared<ImagePickerController>();
    screen->presentViewController(picker, true);
    EXPECT_TRUE(picker->finishPicking(photo)) << "nobody to tell, but the answer is taken";
    EXPECT_TRUE(picker->cancel());
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(ImagePickerTest, NoAnswerWhenNotPresentedOrWithoutPicture)
{
    auto picker = std::make_shared<ImagePickerController>();
    picker->setDelegate(std::dynamic_pointer_cast<ImagePickerControllerDelegate>(screen));
    // Before presenting, both calls return false and nothing becomes current, even with a delegate
    // set.
    EXPECT_FALSE(picker->finishPicking(photo));
    EXPECT_FALSE(picker->cancel());
    EXPECT_EQ(ImagePickerController::current(), nullptr);

    screen->presentViewController(picker, true);
    // Presented but given no image, finishPicking returns false and the delegate hears nothing.
    EXPECT_FALSE(picker->finishPicking(nullptr));
    EXPECT_TRUE(photoScreen()->picked.empty());
}

// The delegate is weak and the picker holds nothing of its presenter: once
// dismissed, both go when their owners let go.
TEST_F(ImagePickerTest, DismissedPickerIsReleased)
{
    // Only a weak pointer is kept here, so once the delegate dismisses the picker on finish,
    // nothing is left to keep it alive.
    std::weak_ptr<ImagePickerController> weakPicker = presentPicker(ImagePickerSourceType::PhotoLibrary, false);
    ASSERT_FALSE(weakPicker.expired());
    ImagePickerController::current()->finishPicking(photo);
    EXPECT_TRUE(weakPicker.expired());
}

}
