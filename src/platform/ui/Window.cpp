/*
 * Holds a window's root screen, keeps the key window in one process-wide weak slot, and drives the
 * root's appearance once the window is visible. Changing the root dismisses the old root's
 * presentations, then moves the views between appearance begin and end calls. Before
 * makeKeyAndVisible no appearance calls are made; that call gives the root its first appearance.
 * topViewController descends through presentations and navigation stack tops.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace platform {

namespace {

std::weak_ptr<Window>& keyWindowSlot()
{
    // Held weakly, so a destroyed window reads as no key window.
    static std::weak_ptr<Window> slot;
    return slot;
}

}

Window::Window()
    : Window(Screen::mainBounds())
{
}

Window::Window(Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::white());
}

Window::~Window() = default;

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    // Setting the current root again, null included, does nothing.
    if (controller == root_)
        return;
    auto self = weak_from_this().lock();
    auto old = root_;
    // Presentations go first, unanimated, before any appearance call.
    if (old)
        dismissPresentedChain(old);
    if (visible_) {
        if (old)
            old->beginAppearanceTransition(false, false);
        if (controller)
            controller->beginAppearanceTransition(true, false);
    }
    // The old view is removed only while this window is its superview; isViewLoaded keeps view()
    // from loading one.
    if (old && old->isViewLoaded() && old->view()->superview().get() == this)
        old->view()->removeFromSuperview();
    root_ = controller;
    if (controller) {
        auto rootView = controller->view();
        rootView->setFrame(bounds());
        // Index 0 keeps the root below other subviews, such as presented screens.
        insertSubview(rootView, 0);
        rootView->layoutIfNeeded();
    }
    if (visible_) {
        if (old)
            old->endAppearanceTransition();
        if (controller)
            controller->endAppearanceTransition();
    }
}

void Window::makeKeyAndVisible()
{
    // The window must already be owned by a shared_ptr.
    auto self = sharedSelf(this);
    setHidden(false);
    keyWindowSlot() = self;
    Application::shared().addWindow(self);
    // A repeated call still marks the window key and adds it to Application again, but makes no
    // appearance calls.
    if (visible_)
        return;
    visible_ = true;
    if (root_) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
}

bool Window::isKeyWindow() const { return keyWindowSlot().lock().get() == this; }

std::shared_ptr<Window> Window::keyWindow() { return keyWindowSlot().lock(); }

std::shared_ptr<ViewController> Window::topViewController() const
{
    auto current = root_;
    while (current) {
        // A presentation is followed before a navigation top; the walk stops at a screen that is
        // not a navigation controller or whose stack is empty.
        if (auto presented = current->presentedViewController()) {
            current = presented;
            continue;
        }
        auto navigation = std::dynamic_pointer_cast<NavigationController>(current);
        auto top = navigation ? navigation->topViewController() : nullptr;
        if (!top)
            break;
        current = top;
    }
    return current;
}

std::shared_ptr<View> Window::topLevelViewOf(std::shared_ptr<View> view) const
{
    while (view) {
        auto parent = view->superview();
        // Returns the ancestor just below this window, or null for a view outside it.
        if (parent.get() == this)
            return view;
        view = parent;
    }
    return nullptr;
}

std::shared_ptr<View> Window::firstResponder() const
{
    auto responder = View::currentFirstResponder();
    return responder && responder->isDescendantOf(this) ? responder : nullptr;
}

void Window::dismissPresentedChain(const std::shared_ptr<ViewController>& controller)
{
    // A screen presented from the old root (or one of its screens) would
    // otherwise stay on top of the new root with nothing to dismiss it.
    if (controller->presentedViewController())
        controller->dismissViewController(false);
    // Only navigation stacks are searched for deeper presentations; other containers' children are
    // not.
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(controller)) {
        for (auto& screen : navigation->viewControllers())
            dismissPresentedChain(screen);
    }
}

}
