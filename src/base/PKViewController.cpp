/*
 * Builds the base screen: on load the view turns grey and, only when an image was given, a back
 * button is made whose tap pops the stack. The overlay getters make their overlays lazily, and
 * every layout pass stretches both to the view's bounds. The two setters store their flag and
 * bring the matching overlay to the front, shown or hidden; setLoadFailure goes through
 * setLoadSuccess and then rewords the overlay for an oversized reply.
 */
#include "base/PKViewController.h"

#include "base/PKRequestTool.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"

using platform::Color;

PKViewController::PKViewController() = default;

PKViewController::PKViewController(std::shared_ptr<platform::Image> backImage)
    : backimage_(std::move(backImage))
{
}

void PKViewController::viewDidLoad()
{
    view()->setBackgroundColor(Color::rgb(230, 230, 230));
    if (backimage_)
        setupBackButton();
}

void PKViewController::setupBackButton()
{
    // A 40-point square; aspect-fit keeps a non-square image undistorted.
    leftView_ = std::make_shared<platform::Button>(platform::Rect { 0, 0, kBackButtonSize, kBackButtonSize });
    leftView_->imageView()->setContentMode(platform::ContentMode::AspectFit);
    leftView_->setImage(backimage_);
    leftView_->addTarget(platform::ControlEvent::TouchUpInside, *this, &PKViewController::BackPopController);
    navigationItem().setLeftBarButtonItem(std::make_shared<platform::BarButtonItem>(leftView_));
}

void PKViewController::BackPopController()
{
    // Outside a navigation stack the tap does nothing.
    if (auto stack = navigationController())
        stack->popViewController(true);
}

void PKViewController::touchesBegan()
{
    view()->endEditing(true);
}

void PKViewController::viewWillLayoutSubviews()
{
    ViewController::viewWillLayoutSubviews();
    auto bounds = view()->bounds();
    // Set on every pass, so the overlays follow any change of the view's bounds.
    loadSuccessView()->setFrame(bounds);
    contentView()->setFrame(bounds);
}

std::shared_ptr<KMLoadView> PKViewController::loadSuccessView()
{
    if (!loadSuccessView_) {
        loadSuccessView_ = std::make_shared<KMLoadView>();
        loadSuccessView_->setHidden(true);
        // Making the overlay sets the flag to true, so it reads false only until the first layout
        // pass or getter call.
        loadSuccess_ = true;
        loadSuccessView_->addTarget(platform::weakAction(*this, &PKViewController::loadAgain));
    }
    return loadSuccessView_;
}

std::shared_ptr<KMInContentView> PKViewController::contentView()
{
    if (!contentView_) {
        contentView_ = std::make_shared<KMInContentView>();
        contentView_->setHidden(true);
        // Same for the no-content flag.
        contentSuccess_ = true;
    }
    return contentView_;
}

namespace {
// Puts an overlay in front of everything in the screen's view, covering it.
void showInFront(const std::shared_ptr<platform::View>& screenView, const std::shared_ptr<platform::View>& overlay, bool hidden)
{
    // An overlay already in the view is only moved to the front; a new one gets the view's bounds
    // before it joins, so it covers the view at once.
    if (overlay->superview() == screenView) {
        screenView->bringSubviewToFront(overlay);
    } else {
        overlay->setFrame(screenView->bounds());
        screenView->addSubview(overlay);
    }
    overlay->setHidden(hidden);
    overlay->layoutIfNeeded();
}
}

void PKViewController::setLoadSuccess(bool loadSuccess)
{
    auto overlay = loadSuccessView();
    // Stored after the getter, whose first call would otherwise overwrite the given value with
    // true.
    loadSuccess_ = loadSuccess;
    // Reset to the network wording on each failure, so a too-large wording from an earlier failure
    // does not stay.
    if (!loadSuccess)
        overlay->setReason(KMLoadView::Reason::Network);
    showInFront(view(), overlay, loadSuccess);
}

void PKViewController::setLoadFailure(const platform::HttpError& error)
{
    setLoadSuccess(false);
    // Every other error kind keeps the network wording.
    if (error.kind != platform::HttpError::Kind::TooLarge)
        return;
    loadSuccessView()->setReason(KMLoadView::Reason::TooLarge);
    PKRequestTool::markTooLargeTold();
}

void PKViewController::setContentSuccess(bool contentSuccess)
{
    auto overlay = contentView();
    // Same order as in setLoadSuccess, for the same reason.
    contentSuccess_ = contentSuccess;
    showInFront(view(), overlay, contentSuccess);
}

void PKViewController::loadAgain() { }
