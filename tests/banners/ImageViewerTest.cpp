// The image viewer over a screen that holds a photo: opening over the
// window, the fitted picture, zooming, closing back into the photo's place,
// and pictures that cannot be shown.

#include "support/app/AppTester.h"

#include "base/PKViewController.h"
#include "base/SJAvatarBrowser.h"
#include "platform/foundation/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace platform;

namespace {

// A screen with one photo that opens the viewer when tapped, and does what
// every host of the viewer does as its scroll view's delegate.
class PhotoHostVC : public PKViewController, public ScrollViewDelegate {
public:
    // Places a 100 by 50 photo at (20, 100) and turns on user interaction so the tap recognizer
    // receives touches. The closure captures a weak pointer because the photo owns the recognizer
    // and the controller owns the photo, so a strong capture would form a cycle and the controller
    // would never be freed. shared_from_this needs the controller to be held by a shared_ptr
    // already, which the fixture's make_shared provides.
    void viewDidLoad() override
    {
        PKViewController::viewDidLoad();
        photo = std::make_shared<ImageView>(Rect { 20, 100, 100, 50 });
        photo->setUserInteractionEnabled(true);
        std::weak_ptr<PhotoHostVC> weakSelf = std::static_pointer_cast<PhotoHostVC>(shared_from_this());
        photo->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weakSelf](GestureRecognizer&) {
            if (auto self = weakSelf.lock())
                self->showPhoto();
        }));
        view()->addSubview(photo);
    }

    // Hands the browser the photo to enlarge along with this controller, which is also a
    // ScrollViewDelegate. The browser keeps the viewer and the picture as shared state, which is
    // read back through scrollView() and currentview().
    void showPhoto() { SJAvatarBrowser::showImage(photo, std::static_pointer_cast<PhotoHostVC>(shared_from_this())); }

    // Names the browser's current picture as the view to scale, so pinching resizes the picture
    // and not the whole content.
    std::shared_ptr<View> viewForZooming(ScrollView&) override { return SJAvatarBrowser::currentview(); }
    // After each zoom step, re-centres the picture against this screen's view. The pinch test
    // checks both the wider-than-screen case and the narrower case.
    void didZoom(ScrollView& scrollView) override { SJAvatarBrowser::centerZoomedImage(scrollView, *view()); }

    std::string typeName() const override { return "PhotoHostVC"; }

    std::shared_ptr<ImageView> photo;
};

class ImageViewer : public AppTester {
protected:
    // The host is shown first and the animation log is cleared afterwards, so each test sees only
    // the animations the viewer itself starts.
    void SetUp() override
    {
        AppTester::SetUp();
        host = std::make_shared<PhotoHostVC>();
        show(host);
        View::clearAnimationLog();
    }

    void TearDown() override
    {
        host.reset();
        AppTester::TearDown();
    }

    // The viewer is added straight to the key window, so while it is open it counts as one more
    // subview here.
    std::size_t windowSubviews() const { return Window::keyWindow()->subviews().size(); }

    // A finger on the middle of `view`: the viewer's picture is a bare
    // bitmap that no finder names, so the tap goes where the finger lands.
    void tapOnViewer(const std::shared_ptr<View>& view)
    {
        ScreenElement element;
        element.kind = ElementKind::Image;
        element.view = view;
        element.frame = view->frameInWindow();
        // A failed tap is reported but does not end the test, so the caller's later expectations
        // still run.
        auto result = driver.tap(element);
        EXPECT_TRUE(result.ok()) << result.error;
    }

    std::shared_ptr<PhotoHostVC> host;
};

}

TEST_F(ImageViewer, OpensOverTheWindowWithTheLandscapePictureAcrossTheWidth)
{
    // A 200 by 100 picture on the 320 by 568 screen is fitted to the width: it is 320 wide and 100
    // × 320 / 200 = 160 high, centred at y = (568 − 160) / 2 = 204.
    host->photo->setImage(Image::solid(200, 100, Color::rgb(0, 175, 220)));
    std::size_t before = windowSubviews();

    host->showPhoto();

    auto viewer = SJAvatarBrowser::scrollView();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(windowSubviews(), before + 1);
    // Being the last subview, the viewer lies above everything else in the window.
    EXPECT_EQ(Window::keyWindow()->subviews().back(), viewer);
    EXPECT_EQ(viewer->frame(), (Rect { 0, 0, 320, 568 }));
    EXPECT_EQ(viewer->backgroundColor(), Color::black());
    EXPECT_EQ(viewer->alpha(), 1);
    auto picture = SJAvatarBrowser::currentview();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->tag(), SJAvatarBrowser::kImageTag);
    EXPECT_EQ(picture->superview(), viewer);
    EXPECT_EQ(picture->image(), host->photo->image());
    EXPECT_EQ(picture->frame(), (Rect { 0, (568 - 160) / 2.0, 320, 160 }));
    EXPECT_EQ(View::animationLog(), (std::vector<AnimationRecord> { AnimationRecord { 0.3, 0 } }));
}

TEST_F(ImageViewer, APortraitPictureReachesBeyondTheTopAndBottom)
{
    // Fitting 100 by 400 to width 320 gives a height of 400 × 320 / 100 = 1280, so y = (568 −
    // 1280) / 2 = −356 and the picture runs past both edges.
    host->photo->setImage(Image::solid(100, 400, Color::white()));

    host->showPhoto();

    auto picture = SJAvatarBrowser::currentview();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->frame(), (Rect { 0, (568 - 1280) / 2.0, 320, 1280 }));
    EXPECT_LT(picture->y(), 0);
    EXPECT_GT(picture->maxY(), 568);
}

TEST_F(ImageViewer, APhotoOnNoScreenGrowsOutOfTheTopLeftAndShrinksBackThere)
{
    // The holder is never added to a window, so the photo has no place on screen to grow from or
    // shrink back to.
    auto detached = std::make_shared<ImageView>(Rect { 40, 60, 100, 50 });
    auto holder = std::make_shared<View>(Rect { 10, 10, 300, 300 });
    holder->addSubview(detached);
    detached->setImage(Image::solid(200, 100, Color::white()));

    SJAvatarBrowser::showImage(detached, host);
    auto picture = SJAvatarBrowser::currentview();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->frame(), (Rect { 0, (568 - 160) / 2.0, 320, 160 }));

    tapOnViewer(picture);
    // Closing sets the picture's frame to the empty rect at once. The viewer stays until the 0.3 s
    // animation ends.
    EXPECT_EQ(picture->frame(), (Rect {}));
    advance(0.3);
    EXPECT_EQ(SJAvatarBrowser::scrollView(), nullptr);
}

TEST_F(ImageViewer, ATapOnThePhotoOpensTheViewerAsAUserWould)
{
    host->photo->setImage(Image::named("nopicture_01"));

    // This goes through the driver by image name, so the photo's own tap recognizer opens the
    // viewer.
    tapImage("nopicture_01");

    EXPECT_NE(SJAvatarBrowser::scrollView(), nullptr);
}

TEST_F(ImageViewer, PinchingZoomsBetweenHalfAndTwiceAndKeepsThePictureCentred)
{
    host->photo->setImage(Image::solid(200, 100, Color::white()));
    host->showPhoto();
    auto viewer = SJAvatarBrowser::scrollView();
    ASSERT_NE(viewer, nullptr);
    auto picture = SJAvatarBrowser::currentview();

    // A pinch of 5 is clamped to the maximum scale of 2, which makes the picture 320 × 2 = 640
    // wide.
    EXPECT_TRUE(viewer->userPinch(5));
    EXPECT_DOUBLE_EQ(viewer->zoomScale(), 2.0);
    EXPECT_DOUBLE_EQ(picture->width(), 640);
    // Wider than the screen: centred on the content.
    EXPECT_DOUBLE_EQ(picture->centerX(), viewer->contentSize().width / 2);
    EXPECT_DOUBLE_EQ(picture->centerY(), viewer->centerY());

    // A pinch of 0.01 is clamped to the minimum scale of 0.5, which makes the picture 320 × 0.5 =
    // 160 wide.
    EXPECT_TRUE(viewer->userPinch(0.01));
    EXPECT_DOUBLE_EQ(viewer->zoomScale(), 0.5);
    EXPECT_DOUBLE_EQ(picture->width(), 160);
    // Narrower: centred on the viewer.
    EXPECT_DOUBLE_EQ(picture->centerX(), viewer->centerX());
    EXPECT_DOUBLE_EQ(picture->centerY(), viewer->centerY());
}

TEST_F(ImageViewer, ATapAnywhereClosesItBackIntoThePhotosPlace)
{
    host->photo->setImage(Image::solid(200, 100, Color::white()));
    // Taken before opening: the picture closes into this rect, which is the photo's frame in
    // window coordinates.
    Rect photoInWindow = host->photo->frameInWindow();
    std::size_t before = windowSubviews();
    host->showPhoto();
    auto viewer = SJAvatarBrowser::scrollView();
    auto picture = SJAvatarBrowser::currentview();
    ASSERT_NE(viewer, nullptr);
    // Cleared so that the log holds only the closing animation.
    View::clearAnimationLog();

    tapOnViewer(picture);

    EXPECT_EQ(View::animationLog(), (std::vector<AnimationRecord> { AnimationRecord { 0.3, 0 } }));
    EXPECT_EQ(picture->frame(), photoInWindow);
    EXPECT_EQ(viewer->alpha(), 0);
    // It leaves the window when the animation ends.
    EXPECT_EQ(viewer->superview(), Window::keyWindow());
    advance(0.3);
    EXPECT_EQ(viewer->superview(), nullptr);
    EXPECT_EQ(windowSubviews(), before);
    EXPECT_EQ(SJAvatarBrowser::scrollView(), nullptr);
    EXPECT_TRUE(topScreenIs<PhotoHostVC>());
}

// A script closes it as a user does, without naming the picture (whose
// name comes from the server): `back` is a tap anywhere on it.
TEST_F(ImageViewer, BackClosesItAsATapAnywhereDoes)
{
    host->photo->setImage(Image::solid(200, 100, Color::white()));
    host->showPhoto();
    // Lets the opening animation finish, so that `back` closes a viewer at rest.
    advance(0.3);
    ASSERT_NE(SJAvatarBrowser::scrollView(), nullptr);

    EXPECT_TRUE(back());
    advance(0.3);
    EXPECT_EQ(SJAvatarBrowser::scrollView(), nullptr);
    EXPECT_TRUE(topScreenIs<PhotoHostVC>());
}

TEST_F(ImageViewer, ASecondViewerReplacesTheStateAndTheFirstClosesIntoItsPlace)
{
    host->photo->setImage(Image::solid(200, 100, Color::white()));
    host->showPhoto();
    auto first = SJAvatarBrowser::scrollView();
    auto second = std::make_shared<ImageView>(Rect { 200, 300, 40, 40 });
    second->setImage(Image::solid(10, 10, Color::white()));
    host->view()->addSubview(second);

    // Opening again replaces the browser's shared viewer and picture. currentview now returns the
    // second picture, while the first viewer stays in the window underneath.
    SJAvatarBrowser::showImage(second, host);
    auto secondPicture = SJAvatarBrowser::currentview();
    ASSERT_NE(first, nullptr);
    auto firstPicture = first->viewWithTag(SJAvatarBrowser::kImageTag);
    EXPECT_NE(secondPicture, firstPicture);

    // The second viewer covers the first, so its tap is driven directly.
    auto firstTap = std::dynamic_pointer_cast<TapGestureRecognizer>(first->gestureRecognizers().at(0));
    ASSERT_NE(firstTap, nullptr);
    // (160, 284) is the middle of the 320 by 568 screen. The first viewer closes its own picture,
    // but into the second photo's place, because the shared state now refers to the second photo.
    firstTap->simulateTap({ 160, 284 });
    EXPECT_EQ(firstPicture->frame(), second->frameInWindow());
    advance(0.3);
    EXPECT_EQ(first->superview(), nullptr);
    // Removing the first viewer leaves the shared state alone, and it still holds the second
    // viewer.
    EXPECT_NE(SJAvatarBrowser::scrollView(), nullptr);
}

TEST_F(ImageViewer, APictureThatCannotBeFittedOpensNothing)
{
    struct Case {
        const char* name;
        std::shared_ptr<Image> image;
    };
    // None of these images has both sides above zero, and one has no image at all.
    const Case cases[] = {
        { "no picture", nullptr },
        { "zero width", Image::fromBitmap(0, 10, {}) },
        { "zero height", Image::fromBitmap(10, 0, {}) },
        { "zero size", Image::fromBitmap(0, 0, {}) },
    };
    // Counted once, because every case must leave the window exactly as it was before the loop.
    std::size_t before = windowSubviews();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->photo->setImage(c.image);
        host->showPhoto();
        EXPECT_EQ(windowSubviews(), before);
        EXPECT_EQ(SJAvatarBrowser::scrollView(), nullptr);
        // The log was cleared in SetUp and no case starts an animation, so it stays empty through
        // the whole loop.
        EXPECT_TRUE(View::animationLog().empty());
    }
    // A null photo must be ignored too.
    SJAvatarBrowser::showImage(nullptr, host);
    EXPECT_EQ(windowSubviews(), before);
}
