#include "base/SJAvatarBrowser.h"

#include "platform/runtime/ProcessState.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

// The last viewer opened. Held weakly: a closed viewer leaves the window and
// nothing of it stays alive here.
struct ViewerState {
    std::weak_ptr<ScrollView> scrollView;
    std::weak_ptr<ImageView> currentview;
    Rect oldframe;
};

ViewerState& state()
{
    static Global<ViewerState> viewer("picture viewer");
    return *viewer;
}

}

void SJAvatarBrowser::showImage(const std::shared_ptr<ImageView>& avatarImageView, std::weak_ptr<ScrollViewDelegate> addtarget, std::function<void()>)
{
    if (!avatarImageView)
        return;
    auto image = avatarImageView->image();
    auto window = Window::keyWindow();
    // The fitted height divides by the picture's width: a picture without a
    // size has no sensible place on the screen.
    if (!image || !window || !(image->size().width > 0) || !(image->size().height > 0))
        return;

    Rect screen = Screen::mainBounds();
    auto backgroundView = std::make_shared<ScrollView>(Rect { 0, 0, screen.width(), screen.height() });
    backgroundView->setDelegate(std::move(addtarget));
    // A photo on no screen has no place in the window to grow out of; it
    // grows from a point at the top left instead.
    Rect oldframe = avatarImageView->window() ? avatarImageView->convertRect(avatarImageView->bounds(), nullptr) : Rect {};
    backgroundView->setBackgroundColor(Color::black());
    backgroundView->setAlpha(0);

    auto imageView = std::make_shared<ImageView>(oldframe);
    imageView->setImage(image);
    imageView->setTag(kImageTag);
    backgroundView->addSubview(imageView);
    window->addSubview(backgroundView);

    auto tap = std::make_shared<TapGestureRecognizer>([](GestureRecognizer& recognizer) { hideImage(recognizer); });
    backgroundView->addGestureRecognizer(tap);
    backgroundView->setMaximumZoomScale(kMaximumZoomScale);
    backgroundView->setMinimumZoomScale(kMinimumZoomScale);

    state() = { backgroundView, imageView, oldframe };

    Size picture = image->size();
    double fittedHeight = picture.height * screen.width() / picture.width;
    View::animate(kAnimationDuration, [imageView, backgroundView, screen, fittedHeight] {
        imageView->setFrame({ 0, (screen.height() - fittedHeight) / 2, screen.width(), fittedHeight });
        backgroundView->setAlpha(1);
    });
}

void SJAvatarBrowser::hideImage(GestureRecognizer& tap)
{
    auto backgroundView = tap.view();
    if (!backgroundView)
        return;
    auto imageView = backgroundView->viewWithTag(kImageTag);
    Rect oldframe = state().oldframe;
    View::animate(
        kAnimationDuration,
        [imageView, backgroundView, oldframe] {
            if (imageView)
                imageView->setFrame(oldframe);
            backgroundView->setAlpha(0);
        },
        [backgroundView](bool) { backgroundView->removeFromSuperview(); });
}

std::shared_ptr<ImageView> SJAvatarBrowser::currentview()
{
    return state().currentview.lock();
}

std::shared_ptr<ScrollView> SJAvatarBrowser::scrollView()
{
    auto viewer = state().scrollView.lock();
    return viewer && viewer->window() ? viewer : nullptr;
}

void SJAvatarBrowser::centerZoomedImage(ScrollView& scrollView, const View& hostView)
{
    auto picture = currentview();
    if (!picture)
        return;
    double x = scrollView.contentSize().width > hostView.width() ? scrollView.contentSize().width * 0.5 : scrollView.centerX();
    picture->setCenter({ x, scrollView.centerY() });
}
