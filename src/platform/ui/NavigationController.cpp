/*
 * Keeps the list of screens, the bar and the top screen's view in step. Each change to the list
 * (push, pop, pop-to, set) builds a new list and hands it to moveTo. moveTo swaps the list,
 * records the move, runs the appearance calls while on screen and swaps the top view. Only then
 * does it release the screens that left, and it refreshes the bar last. adoptStack makes the
 * listed screens children and gives the bar a weak link back, so the public readers call it first.
 * The top view is framed by contentFrame() and its scroll view is inset by coveredTop().
 */
#include "platform/ui/NavigationController.h"

#include "platform/runtime/Log.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace platform {

NavigationController::NavigationController()
    : bar_(std::make_shared<NavigationBar>())
{
}

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
    : NavigationController()
{
    // A null root leaves the stack empty, so topViewController() is null until setViewControllers
    // or a push adds a screen.
    if (root) {
        adoptChildOnceShared(root);
        stack_.push_back(std::move(root));
    }
}

NavigationController::~NavigationController()
{
    // Screens still on the stack may outlive it (someone else holds them).
    for (auto& controller : stack_)
        releaseChild(controller);
}

void NavigationController::adoptStack() const
{
    auto* self = const_cast<NavigationController*>(this);
    // Returns early while no shared_ptr owns this controller, since shared_from_this would fail;
    // adoption is then retried on the next call.
    if (self->weak_from_this().expired())
        return;
    for (auto& controller : stack_) {
        // Only screens not already parented here are adopted, so repeated calls are cheap and
        // leave existing children alone.
        if (controller->parent().get() != this)
            self->adoptChild(controller);
    }
    if (bar_->controller_.expired())
        bar_->setNavigationController(std::static_pointer_cast<NavigationController>(self->shared_from_this()));
}

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    adoptStack();
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const
{
    auto top = topViewController();
    if (!top)
        return nullptr;
    // Follows the whole presentation chain: if the top presents A and A presents B, the result is
    // B.
    while (auto presented = top->presentedViewController())
        top = presented;
    return top;
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar()
{
    adoptStack();
    return bar_;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const
{
    auto top = topViewController();
    if (!top)
        return {};
    return { top };
}

Rect NavigationController::contentFrame() const
{
    // Uses the screen's bounds until the view is loaded, so asking for the frame does not load the
    // view.
    Rect bounds = isViewLoaded() ? const_cast<NavigationController*>(this)->view()->bounds() : Screen::mainBounds();
    if (barHidden_ || bar_->isTranslucent())
        return { 0, 0, bounds.width(), bounds.height() };
    // Under an opaque bar on a 320x568 view this gives {0, 64, 320, 504}.
    return { 0, NavigationBar::kContentTop, bounds.width(), bounds.height() - NavigationBar::kContentTop };
}

double NavigationController::coveredTop() const
{
    // The status bar lies over the screen's top even without the bar.
    if (barHidden_)
        return NavigationBar::kStatusBarHeight;
    // Zero under an opaque bar, because contentFrame() already starts below it.
    return bar_->isTranslucent() ? NavigationBar::kContentTop : 0;
}

void NavigationController::placeTopView(const std::shared_ptr<ViewController>& top)
{
    auto topView = top->view();
    topView->setFrame(contentFrame());
    // Layout runs before the insets are set, so the scroll view is already sized when it is inset.
    topView->layoutIfNeeded();
    top->adjustScrollViewInsets(coveredTop());
}

void NavigationController::loadView()
{
    auto container = std::make_shared<View>(Screen::mainBounds());
    container->setBackgroundColor(Color::white());
    setView(container);
    adoptStack();
    // The bar is sized before it is added, and the bar's items are read only after showTopView has
    // put the top view below the bar.
    bar_->setWidth(container->width());
    bar_->setHidden(barHidden_);
    container->addSubview(bar_);
    showTopView(nullptr);
    bar_->refresh();
}

void NavigationController::viewWillLayoutSubviews()
{
    bar_->setWidth(view()->width());
    // Only a top view that showTopView placed in this container is reframed; a view shown
    // elsewhere is left alone.
    if (auto top = topViewController(); top && top->isViewLoaded() && top->view()->superview() == view()) {
        top->view()->setFrame(contentFrame());
        top->adjustScrollViewInsets(coveredTop());
    }
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    // The flag is kept even before the view loads, and loadView applies it to the bar.
    barHidden_ = hidden;
    bar_->setHidden(hidden);
    if (!isViewLoaded())
        return;
    if (auto top = topViewController(); top && top->isViewLoaded() && top->view()->superview() == view())
        placeTopView(top);
}

void NavigationController::showTopView(const std::shared_ptr<ViewController>& oldTop)
{
    if (!isViewLoaded())
        return;
    auto container = view();
    if (oldTop && oldTop->isViewLoaded() && oldTop->view()->superview() == container)
        oldTop->view()->removeFromSuperview();
    auto top = topViewController();
    if (!top)
        return;
    // Below the bar, so the bar's items stay on top.
    container->insertSubview(top->view(), 0);
    placeTopView(top);
}

void NavigationController::moveTo(std::vector<std::shared_ptr<ViewController>> newStack, NavigationMove move)
{
    // Holds a strong reference for the whole move, so callbacks that drop the last outside owner
    // cannot destroy this controller midway.
    auto self = weak_from_this().lock();
    adoptStack();
    auto oldTop = stack_.empty() ? nullptr : stack_.back();
    // newStack is never empty here: pops keep the root and setViewControllers refuses an empty
    // list.
    auto newTop = newStack.back();
    std::vector<std::shared_ptr<ViewController>> leaving;
    // Leavers are worked out before the list is replaced. Screens in both lists stay children.
    for (auto& controller : stack_) {
        if (std::find(newStack.begin(), newStack.end(), controller) == newStack.end())
            leaving.push_back(controller);
    }
    stack_ = std::move(newStack);
    // Newcomers are adopted before their appearance calls, so they can already find their
    // navigation controller.
    adoptStack();
    moves_.push_back(std::move(move));

    // When the top is unchanged, for example when only the screens below it are reshuffled, there
    // are no appearance calls and no view swap. The move is still recorded and the bar refreshed.
    if (oldTop != newTop) {
        bool onScreen = isAppeared();
        if (onScreen) {
            if (oldTop)
                oldTop->beginAppearanceTransition(false, moves_.back().animated);
            newTop->beginAppearanceTransition(true, moves_.back().animated);
        }
        showTopView(oldTop);
        if (onScreen) {
            if (oldTop)
                oldTop->endAppearanceTransition();
            newTop->endAppearanceTransition();
        }
    }
    // Screens leave the stack only now: their disappearance calls above may
    // still ask for their navigation controller.
    for (auto& controller : leaving) {
        // A leaver that another parent has taken in the meantime is not released from it.
        if (controller->parent().get() == this)
            releaseChild(controller);
    }
    bar_->refresh();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated)
{
    // Any screen that already has a parent is refused, and so is this controller itself.
    if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end() || controller->parent()
        || controller.get() == this) {
        Log::write("Refused to push a screen that is null or already has a place");
        return;
    }
    auto newStack = stack_;
    newStack.push_back(controller);
    moveTo(std::move(newStack), { NavigationMove::Push, animated, controller->typeName() });
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    // The root is never popped, so a stack of one returns null and records nothing.
    if (stack_.size() <= 1)
        return nullptr;
    auto popped = stack_.back();
    auto newStack = stack_;
    newStack.pop_back();
    moveTo(std::move(newStack), { NavigationMove::Pop, animated, popped->typeName() });
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated)
{
    if (stack_.size() <= 1)
        return {};
    // For [A, B, C] this returns [B, C] and leaves [A]; the move names A, the screen left on top.
    std::vector<std::shared_ptr<ViewController>> popped(stack_.begin() + 1, stack_.end());
    moveTo({ stack_.front() }, { NavigationMove::PopToRoot, animated, stack_.front()->typeName() });
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(const std::shared_ptr<ViewController>& controller, bool animated)
{
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    // For [A, B, C], popping to B returns [C] and leaves [A, B]. Popping to C, which is already on
    // top, returns an empty list and records nothing.
    if (!controller || it == stack_.end() || it + 1 == stack_.end())
        return {};
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    std::vector<std::shared_ptr<ViewController>> newStack(stack_.begin(), it + 1);
    moveTo(std::move(newStack), { NavigationMove::PopTo, animated, controller->typeName() });
    return popped;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated)
{
    std::vector<std::shared_ptr<ViewController>> newStack;
    for (auto& controller : controllers) {
        // Drops nulls, this controller and later repeats, keeping the order, so [A, null, B, A]
        // becomes [A, B].
        if (!controller || controller.get() == this || std::find(newStack.begin(), newStack.end(), controller) != newStack.end())
            continue;
        // Screens owned by another parent are skipped, while screens already owned here stay.
        if (auto owner = controller->parent(); owner && owner.get() != this)
            continue;
        newStack.push_back(controller);
    }
    if (newStack.empty()) {
        Log::write("Refused to empty the navigation stack");
        return;
    }
    // The name is taken before newStack is moved into moveTo.
    std::string top = newStack.back()->typeName();
    moveTo(std::move(newStack), { NavigationMove::SetStack, animated, top });
}

}
