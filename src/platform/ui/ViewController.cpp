/*
 * Loads a screen's view lazily, keeps its appearance callbacks paired, tracks its parent and the
 * screen it presents, and adds top inset to a scroll view under the container's bars. view() runs
 * loadView and then viewDidLoad. beginAppearanceTransition and endAppearanceTransition move
 * appearance_ through Appearing to Appeared, or Disappearing to Disappeared, and forward each step
 * to childrenForAppearance. Presenting and dismissing wrap the view's move into or out of the
 * window in these calls, with presenter and presented going opposite ways. adjustScrollViewInsets
 * remembers which scroll view it inset and by how much, so later calls apply only the difference.
 */
#include "platform/ui/ViewController.h"

#include "platform/runtime/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace platform {

ViewController::ViewController() = default;

ViewController::~ViewController() = default;

std::shared_ptr<View> ViewController::view()
{
    // loadingView_ stops re-entry: a loadView that calls view() gets the current view_, possibly
    // null, instead of recursing.
    if (view_ || loadingView_)
        return view_;
    loadingView_ = true;
    loadView();
    // A loadView override that sets no view still ends with a screen-sized default, so a finished
    // load always has a view.
    if (!view_)
        setView(std::make_shared<View>(Screen::mainBounds()));
    // Cleared before viewDidLoad, so a view() call inside viewDidLoad simply returns view_.
    loadingView_ = false;
    // Keep the view if viewDidLoad drops the last outside reference to us.
    auto keep = view_;
    viewDidLoad();
    return keep;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    // The same pointer, including null to null, changes nothing and keeps the back reference as it
    // is.
    if (view_ == view)
        return;
    // The old view's back reference is cleared only while it still names this controller; a view
    // another controller has taken keeps its link.
    if (view_ && view_->viewController().get() == this)
        view_->setViewController({});
    view_ = std::move(view);
    if (view_)
        view_->setViewController(weak_from_this());
}

void ViewController::loadView()
{
    auto plain = std::make_shared<View>(Screen::mainBounds());
    plain->setBackgroundColor(Color::white());
    setView(std::move(plain));
}

namespace {

// Shifts the top inset by delta and pins a scroll view that was at or before its start to the new
// minimum offset.
void moveTopInset(ScrollView& scrollView, double delta)
{
    auto inset = scrollView.contentInset();
    // Measured before the inset changes, so the test uses the old minimum offset.
    bool atStart = scrollView.contentOffset().y <= scrollView.minimumContentOffset().y;
    inset.top += delta;
    scrollView.setContentInset(inset);
    if (atStart)
        scrollView.setContentOffset({ scrollView.contentOffset().x, scrollView.minimumContentOffset().y });
}

}

void ViewController::adjustScrollViewInsets(double coveredTop)
{
    // target stays null when adjusting is off or no scroll view qualifies; a null target undoes
    // any earlier inset below.
    std::shared_ptr<ScrollView> target;
    if (adjustsScrollViewInsets_ && view_) {
        target = std::dynamic_pointer_cast<ScrollView>(view_);
        if (!target && !view_->subviews().empty()) {
            auto first = std::dynamic_pointer_cast<ScrollView>(view_->subviews().front());
            // Only the first subview counts, and only when it starts above the covered edge: with
            // coveredTop 64, a scroll view at y 0 is adjusted and one at y 64 is not.
            if (first && first->y() < coveredTop)
                target = first;
        }
    }
    auto previous = insetScrollView_.lock();
    // A different earlier scroll view gets back exactly what was added to it, and the count
    // restarts at zero for the new target; an expired one has nothing to undo.
    if (previous && previous != target) {
        moveTopInset(*previous, -insetByBars_);
        insetByBars_ = 0;
    }
    insetScrollView_ = target;
    if (!target) {
        insetByBars_ = 0;
        return;
    }
    // Negative values clamp to 0. With 64 applied and coveredTop now 44, the inset moves by -20
    // and insetByBars_ becomes 44; a second call with 44 does nothing.
    double wanted = std::max(coveredTop, 0.0);
    if (wanted != insetByBars_) {
        moveTopInset(*target, wanted - insetByBars_);
        insetByBars_ = wanted;
    }
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated)
{
    // Holds this alive if a callback drops the last outside owner; the lock is empty when this is
    // not shared-owned.
    auto self = weak_from_this().lock();
    if (isAppearing) {
        // A repeated begin is dropped entirely, and children are not forwarded either.
        if (appearance_ == AppearanceState::Appeared || appearance_ == AppearanceState::Appearing)
            return;
        view();
        appearance_ = AppearanceState::Appearing;
        // Stored for endAppearanceTransition, which takes no flag of its own.
        transitionAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == AppearanceState::Disappeared || appearance_ == AppearanceState::Disappearing)
            return;
        appearance_ = AppearanceState::Disappearing;
        transitionAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // Children begin after this screen's will-callback and end after its did-callback, so the
    // container's callbacks come first in both phases.
    for (auto& child : childrenForAppearance())
        child->beginAppearanceTransition(isAppearing, animated);
}

void ViewController::endAppearanceTransition()
{
    auto self = weak_from_this().lock();
    // An end with no begin before it makes no callback and forwards nothing.
    if (appearance_ == AppearanceState::Appearing) {
        appearance_ = AppearanceState::Appeared;
        viewDidAppear(transitionAnimated_);
    } else if (appearance_ == AppearanceState::Disappearing) {
        appearance_ = AppearanceState::Disappeared;
        viewDidDisappear(transitionAnimated_);
    } else {
        return;
    }
    for (auto& child : childrenForAppearance())
        child->endAppearanceTransition();
}

void ViewController::setTitle(std::string title)
{
    title_ = std::move(title);
    navigationItem_.setTitle(title_);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const
{
    // The nearest NavigationController among the ancestors wins; a navigation controller's own
    // result is the one containing it, never itself.
    for (auto ancestor = parent(); ancestor; ancestor = ancestor->parent()) {
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(ancestor))
            return navigation;
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::parent() const
{
    // A pending parent becomes a weak link once the container is owned by a shared_ptr; until then
    // the result is null and the pointer stays pending.
    if (pendingParent_) {
        auto owner = std::const_pointer_cast<ViewController>(pendingParent_->weak_from_this().lock());
        if (!owner)
            return nullptr;
        parent_ = owner;
        pendingParent_ = nullptr;
        return owner;
    }
    return parent_.lock();
}

void ViewController::adoptChild(const std::shared_ptr<ViewController>& child)
{
    // Clearing the pending pointer makes parent() use the weak link only.
    child->pendingParent_ = nullptr;
    child->parent_ = weak_from_this();
}

void ViewController::adoptChildOnceShared(const std::shared_ptr<ViewController>& child) const
{
    // Clearing the weak link makes parent() go through the pending pointer.
    child->parent_.reset();
    child->pendingParent_ = this;
}

void ViewController::releaseChild(const std::shared_ptr<ViewController>& child)
{
    child->pendingParent_ = nullptr;
    child->parent_.reset();
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated, std::function<void()> completion)
{
    // Null or self is ignored silently, and the completion never runs.
    if (!controller || controller.get() == this)
        return;
    // Refused, with a log line and no completion, when this already presents or the controller is
    // presented elsewhere or has a parent.
    if (presented_ || controller->presentingViewController() || controller->parent()) {
        Log::write("Refused to present " + controller->typeName() + " from " + typeName() + ": a screen is shown already or it has a place");
        return;
    }
    auto self = weak_from_this().lock();
    presented_ = controller;
    controller->presenting_ = weak_from_this();

    // With no window at all, the presented view is still loaded but added nowhere.
    auto window = isViewLoaded() ? view_->window() : nullptr;
    if (!window)
        window = Window::keyWindow();
    // Appearance calls happen only while the presenter is Appeared: it begins disappearing before
    // the presented screen begins appearing, which loads that screen's view.
    bool onScreen = isAppeared();
    if (onScreen) {
        beginAppearanceTransition(false, animated);
        controller->beginAppearanceTransition(true, animated);
    }
    auto presentedView = controller->view();
    if (window) {
        presentedView->setFrame(window->bounds());
        window->addSubview(presentedView);
        presentedView->layoutIfNeeded();
    }
    if (onScreen) {
        endAppearanceTransition();
        controller->endAppearanceTransition();
    }
    // Runs synchronously, after the view is in place.
    if (completion)
        completion();
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    // With nothing presented and no presenter, nothing happens and the completion does not run.
    if (presented_) {
        dismissPresented(animated, std::move(completion));
        return;
    }
    if (auto presenter = presentingViewController())
        presenter->dismissPresented(animated, std::move(completion));
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion)
{
    auto self = weak_from_this().lock();
    // The local copy keeps the presented screen alive until this call returns, after presented_ is
    // reset.
    auto target = presented_;
    if (!target)
        return;
    // Screens that the presented screen presents go with it.
    if (target->presented_)
        target->dismissPresented(false, {});
    bool onScreen = target->isAppeared();
    if (onScreen) {
        target->beginAppearanceTransition(false, animated);
        beginAppearanceTransition(true, animated);
    }
    // A view never loaded has nothing to remove; checking first avoids view() loading one.
    if (target->isViewLoaded())
        target->view_->removeFromSuperview();
    if (onScreen) {
        target->endAppearanceTransition();
        endAppearanceTransition();
    }
    // Both links are cleared only after the appearance calls.
    target->presenting_.reset();
    presented_.reset();
    if (completion)
        completion();
}

}
