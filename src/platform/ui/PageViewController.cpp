/*
 * Keeps one child page controller in the container's view and swaps it. Both setViewControllers
 * and a recognized swipe go through show. When the container is on screen, show wraps the swap in
 * appearance transitions. It gives up the old child, adopts the new one and lays the new page's
 * view over the container's bounds. userSwipe stores the direction, simulates the recognizer and
 * returns turned_, which swipeRecognized sets only after the data source gave a neighbour.
 */
#include "platform/ui/PageViewController.h"

namespace platform {

void PageViewController::loadView()
{
    ViewController::loadView();
    // The recognizer sits on the root view and routes to swipeRecognized, so userSwipe's simulated
    // swipe ends up there.
    swipeRecognizer_ = std::make_shared<GestureRecognizer>(weakAction(*this, &PageViewController::swipeRecognized));
    view()->addGestureRecognizer(swipeRecognizer_);
}

void PageViewController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, PageDirection,
    bool, std::function<void(bool)> completion)
{
    // Direction and animation are ignored, and only the first controller is shown; completion runs
    // with true even when that page was already showing.
    if (controllers.empty() || !controllers.front())
        return;
    show(controllers.front());
    if (completion)
        completion(true);
}

std::vector<std::shared_ptr<ViewController>> PageViewController::viewControllers() const
{
    if (page_)
        return { page_ };
    return {};
}

void PageViewController::show(std::shared_ptr<ViewController> page)
{
    // Showing the page already shown does nothing, so no appearance calls are repeated.
    if (page == page_)
        return;
    // Holds a strong reference for the rest of the swap, so the controller outlives any callback
    // run during it.
    auto self = weak_from_this().lock();
    auto old = page_;
    // Read once before the swap: begin goes to both children before the views move, end after.
    bool onScreen = isAppeared();
    if (onScreen) {
        if (old)
            old->beginAppearanceTransition(false, false);
        page->beginAppearanceTransition(true, false);
    }
    if (old) {
        // The old view is taken out only when it really sits in this container's view; the
        // isViewLoaded checks keep either view from being loaded just for this.
        if (old->isViewLoaded() && isViewLoaded() && old->view()->superview() == view())
            old->view()->removeFromSuperview();
        releaseChild(old);
    }
    page_ = page;
    adoptChild(page_);
    // Frames and inserts the new page's view now if the container's view is loaded; otherwise
    // layout does it later.
    viewWillLayoutSubviews();
    if (onScreen) {
        if (old)
            old->endAppearanceTransition();
        page->endAppearanceTransition();
    }
}

void PageViewController::viewWillLayoutSubviews()
{
    if (!page_ || !isViewLoaded())
        return;
    auto container = view();
    auto pageView = page_->view();
    pageView->setFrame(container->bounds());
    // Index 0 puts the page under any other subviews of the container.
    if (pageView->superview() != container)
        container->insertSubview(pageView, 0);
    pageView->layoutIfNeeded();
}

bool PageViewController::userSwipe(PageDirection direction)
{
    auto self = weak_from_this().lock();
    // Touches view() so loadView has made swipeRecognizer_ before it is simulated.
    view();
    pendingDirection_ = direction;
    // Reset so a refused or unanswered swipe reports false; swipeRecognized sets it during
    // simulate.
    turned_ = false;
    swipeRecognizer_->simulate(GestureState::Recognized, view()->center());
    return turned_;
}

void PageViewController::swipeRecognized()
{
    auto source = dataSource_.lock();
    if (!source || !page_)
        return;
    auto next = pendingDirection_ == PageDirection::Forward ? source->viewControllerAfter(*this, *page_)
                                                            : source->viewControllerBefore(*this, *page_);
    // A null neighbour leaves the page and turned_ unchanged.
    if (!next)
        return;
    show(next);
    turned_ = true;
}

std::vector<std::shared_ptr<ViewController>> PageViewController::childrenForAppearance() const
{
    return viewControllers();
}

}
