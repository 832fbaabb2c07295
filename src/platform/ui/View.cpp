/*
 * Implements the view tree that View.h describes. attachSubview is the single path by which every
 * insert call places a view, and it keeps superview_ back pointers, the move notifications and
 * window changes in step. Point conversion goes through the root of the tree with toRoot and
 * fromRoot. The first responder is a process-wide weak slot, so a destroyed view simply stops
 * being it. Animations run their changes synchronously, log duration and delay in a shared list,
 * and schedule the completion on the main run loop.
 */
#include "platform/ui/View.h"

#include "platform/runtime/ProcessState.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewDescription.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

namespace {

// This alpha threshold is shared by hitTest, isVisibleOnScreen and the header's description of
// both.
constexpr double kMinimumHitAlpha = 0.01;

std::weak_ptr<View>& firstResponderSlot()
{
    // The slot is weak, so a destroyed first responder reads as no first responder rather than a
    // dangling one.
    static std::weak_ptr<View> slot;
    return slot;
}

std::vector<AnimationRecord>& animationRecords()
{
    // One log is shared by all views: animate appends to it and clearAnimationLog empties it.
    static Global<std::vector<AnimationRecord>> records("animation log");
    return *records;
}

}

View::View() = default;

// Bounds start at origin (0, 0) with the frame's size.
View::View(Rect frame)
    : frame_(frame)
    , bounds_ { 0, 0, frame.width(), frame.height() }
{
}

View::~View()
{
    // Children held elsewhere can outlive this view; clearing their raw back pointer stops them
    // reaching a destroyed parent.
    for (auto& child : subviews_)
        child->superview_ = nullptr;
}

// Geometry

void View::setFrame(Rect frame)
{
    if (frame == frame_)
        return;
    // Only a change of size marks the view for layout; a pure move does not.
    bool resized = frame.size != frame_.size;
    frame_ = frame;
    bounds_.size = frame.size;
    if (resized)
        setNeedsLayout();
}

void View::setBounds(Rect bounds)
{
    if (bounds == bounds_)
        return;
    bool resized = bounds.size != bounds_.size;
    // The frame keeps its centre when the bounds change size.
    Point c = center();
    bounds_ = bounds;
    // Example: frame (10, 10, 100, 50) has centre (60, 35); setting bounds of size 40 by 20 gives
    // frame (40, 25, 40, 20).
    frame_ = { c.x - bounds.width() / 2, c.y - bounds.height() / 2, bounds.width(), bounds.height() };
    if (resized)
        setNeedsLayout();
}

// Every convenience setter ends in setFrame, so a subclass that overrides setFrame sees each of
// these changes.
void View::setCenter(Point c) { setOrigin({ c.x - width() / 2, c.y - height() / 2 }); }
void View::setX(double x) { setOrigin({ x, y() }); }
void View::setY(double y) { setOrigin({ x(), y }); }
void View::setWidth(double width) { setSize({ width, height() }); }
void View::setHeight(double height) { setSize({ width(), height }); }
void View::setSize(Size size) { setFrame({ origin(), size }); }
void View::setOrigin(Point origin) { setFrame({ origin, size() }); }
void View::setCenterX(double centerX) { setX(centerX - width() / 2); }
void View::setCenterY(double centerY) { setY(centerY - height() / 2); }

void View::setHidden(bool hidden)
{
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    // A hidden text input cannot keep the keyboard.
    if (hidden)
        endEditing(true);
}

void View::setAlpha(double alpha) { alpha_ = std::clamp(alpha, 0.0, 1.0); }

std::shared_ptr<View> View::viewWithTag(int tag)
{
    // The default tag is 0, so viewWithTag(0) usually returns the view it is called on. Children
    // are searched depth first, in subview order.
    if (tag_ == tag)
        return weak_from_this().lock();
    for (auto& subview : subviews_) {
        if (auto found = subview->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

// Hierarchy

void View::addSubview(std::shared_ptr<View> view)
{
    if (view)
        attachSubview(std::move(view), subviews_.size());
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index)
{
    if (view)
        attachSubview(std::move(view), index);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling)
{
    if (!view)
        return;
    // A sibling that is not a subview makes this an append at the front-most position.
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // Once `view` leaves this view (if it is a subview already) the sibling
    // may move down by one; attachSubview accounts for that.
    attachSubview(std::move(view), it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling)
{
    if (!view)
        return;
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // Above means the index after the sibling; a missing sibling again appends.
    attachSubview(std::move(view), it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

void View::attachSubview(std::shared_ptr<View> view, std::size_t index)
{
    // Adding this view to itself, or adding one of its ancestors, would make a cycle, so the call
    // does nothing.
    if (view.get() == this || isDescendantOf(view.get()))
        return;
    // The window is read before the move so the code can tell afterwards whether the move changed
    // windows.
    auto oldWindow = view->window();
    if (View* old = view->superview_) {
        auto& siblings = old->subviews_;
        auto it = std::find(siblings.begin(), siblings.end(), view);
        // Example: with subviews [A, B, C], moving A to index 2 erases A first, giving [B, C]. The
        // index drops to 1, so A lands before C as asked: [B, A, C].
        if (old == this && static_cast<std::size_t>(it - siblings.begin()) < index)
            --index;
        siblings.erase(it);
    }
    index = std::min(index, subviews_.size());
    view->superview_ = this;
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    // didMoveToSuperview goes to the moved view only, while the window notification covers its
    // whole subtree and is sent only when the window really changed.
    view->didMoveToSuperview();
    if (view->window() != oldWindow)
        view->notifyMovedToWindow();
}

void View::removeFromSuperview()
{
    View* parent = superview_;
    if (!parent)
        return;
    // Keep this view alive while it is taken out: the superview may hold the
    // last reference.
    auto self = shared_from_this();
    bool hadWindow = window() != nullptr;
    // A first responder anywhere in the removed subtree loses the keyboard, even one that would
    // refuse to resign.
    endEditing(true);
    auto& siblings = parent->subviews_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    superview_ = nullptr;
    didMoveToSuperview();
    // A view that had a window has none once detached, so the subtree is told.
    if (hadWindow)
        notifyMovedToWindow();
}

void View::removeAllSubviews()
{
    // This works on a copy because each removeFromSuperview erases from subviews_.
    auto children = subviews_;
    for (auto& child : children)
        child->removeFromSuperview();
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view)
{
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end())
        return;
    // The view is copied before erase because the argument may refer to the erased element itself.
    auto keep = *it;
    subviews_.erase(it);
    subviews_.push_back(std::move(keep));
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view)
{
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end())
        return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), std::move(keep));
}

void View::notifyMovedToWindow()
{
    // The parent is notified before its children.
    didMoveToWindow();
    for (auto& child : subviews_)
        child->notifyMovedToWindow();
}

const View* View::root() const
{
    const View* view = this;
    while (view->superview_)
        view = view->superview_;
    return view;
}

std::shared_ptr<Window> View::window() const
{
    const View* top = root();
    // There is a window only when the root of the tree is a Window. The const cast undoes the
    // constness that root() imposes.
    auto* window = dynamic_cast<const Window*>(top);
    if (!window)
        return nullptr;
    return std::const_pointer_cast<Window>(std::static_pointer_cast<const Window>(window->weak_from_this().lock()));
}

bool View::isDescendantOf(const View* ancestor) const
{
    if (!ancestor)
        return false;
    for (const View* view = this; view;) {
        if (view == ancestor)
            return true;
        view = view->superview_;
    }
    return false;
}

std::vector<std::shared_ptr<View>> View::allDescendants() const
{
    std::vector<std::shared_ptr<View>> result;
    for (auto& child : subviews_) {
        result.push_back(child);
        // Results come out in pre-order: a child, then all its descendants, then the next child.
        auto below = child->allDescendants();
        result.insert(result.end(), below.begin(), below.end());
    }
    return result;
}

// Layout

void View::layoutIfNeeded()
{
    if (needsLayout_) {
        // The flag is cleared before layoutSubviews runs, so a layoutSubviews that marks its own
        // view again waits for the next call instead of looping.
        needsLayout_ = false;
        auto controller = viewController();
        if (controller)
            controller->viewWillLayoutSubviews();
        layoutSubviews();
        if (controller)
            controller->viewDidLayoutSubviews();
    }
    // A subview's layout may remove subviews: walk a copy.
    auto children = subviews_;
    // Children are visited even when this view was not marked, so a marked view deep in the tree
    // still lays out.
    for (auto& child : children)
        child->layoutIfNeeded();
}

Size View::sizeThatFits(Size) const { return size(); }

// The default sizeThatFits ignores its argument and returns the current size, so sizeToFit alone
// changes nothing.
void View::sizeToFit() { setSize(sizeThatFits(size())); }

// Coordinates

Point View::toRoot(Point point) const
{
    for (const View* view = this; view;) {
        // Example: a view at frame x 20 inside a scroll view at frame x 0 with bounds x 100. Point
        // x 5 becomes 25, then 25 + 0 - 100 = -75 in the scroll view's superview.
        point.x += view->frame_.x() - view->bounds_.x();
        point.y += view->frame_.y() - view->bounds_.y();
        view = view->superview_;
    }
    return point;
}

Point View::fromRoot(Point point) const
{
    // Undo each level from the root down to this view.
    std::vector<const View*> chain;
    for (const View* view = this; view;) {
        chain.push_back(view);
        view = view->superview_;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // The same offsets toRoot added are subtracted here, so fromRoot(toRoot(p)) gives p back.
        point.x -= (*it)->frame_.x() - (*it)->bounds_.x();
        point.y -= (*it)->frame_.y() - (*it)->bounds_.y();
    }
    return point;
}

Point View::convertPoint(Point point, const View* to) const
{
    Point inRoot = toRoot(point);
    // A null target means root coordinates, which are window coordinates when the root is a
    // Window.
    return to ? to->fromRoot(inRoot) : inRoot;
}

Point View::convertPointFrom(Point point, const View* from) const
{
    Point inRoot = from ? from->toRoot(point) : point;
    return fromRoot(inRoot);
}

// Only the origin is converted; nothing here scales, so the size carries over unchanged.
Rect View::convertRect(Rect rect, const View* to) const { return { convertPoint(rect.origin, to), rect.size }; }

Rect View::convertRectFrom(Rect rect, const View* from) const { return { convertPointFrom(rect.origin, from), rect.size }; }

// Touches

bool View::pointInside(Point point) const { return bounds_.contains(point); }

std::shared_ptr<View> View::hitTest(Point point)
{
    // A refused view refuses its whole subtree, so a subview lying outside its parent's bounds
    // cannot be hit even when it is drawn.
    if (hidden_ || alpha_ < kMinimumHitAlpha || !userInteractionEnabled_ || !pointInside(point))
        return nullptr;
    // Children are asked from the last, front-most one backwards.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const View& child = **it;
        // Example: point (50, 30) with child frame origin (10, 10) and bounds origin (0, 0)
        // becomes (40, 20) in the child.
        Point inChild { point.x - child.frame_.x() + child.bounds_.x(), point.y - child.frame_.y() + child.bounds_.y() };
        if (auto hit = (*it)->hitTest(inChild))
            return hit;
    }
    // When no child takes the point, this view takes it.
    return weak_from_this().lock();
}

bool View::isVisibleOnScreen() const
{
    const View* view = this;
    while (true) {
        if (view->hidden_ || view->alpha_ < kMinimumHitAlpha)
            return false;
        if (!view->superview_)
            return dynamic_cast<const Window*>(view) != nullptr;
        view = view->superview_;
    }
}

// Gestures

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer)
{
    if (!recognizer)
        return;
    // A recognizer attached to another view is detached from it first; adding one that is already
    // here does nothing.
    if (auto old = recognizer->view(); old && old.get() != this)
        old->removeGestureRecognizer(recognizer);
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) != gestureRecognizers_.end())
        return;
    recognizer->attach(weak_from_this());
    gestureRecognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (it == gestureRecognizers_.end())
        return;
    (*it)->attach({});
    gestureRecognizers_.erase(it);
}

// Responder chain

bool View::becomeFirstResponder()
{
    if (!canBecomeFirstResponder())
        return false;
    auto current = currentFirstResponder();
    // A view that is already first responder gets true without its hook being called again.
    if (current.get() == this)
        return true;
    // If the current first responder refuses to resign, this view does not take over.
    if (current && !current->resignFirstResponder())
        return false;
    // The slot is updated before the hook, so isFirstResponder() is already true inside
    // didBecomeFirstResponder.
    firstResponderSlot() = weak_from_this();
    didBecomeFirstResponder();
    return true;
}

bool View::resignFirstResponder()
{
    // Resigning when not first responder succeeds without doing anything.
    if (!isFirstResponder())
        return true;
    if (!canResignFirstResponder())
        return false;
    firstResponderSlot().reset();
    didResignFirstResponder();
    return true;
}

bool View::isFirstResponder() const
{
    auto current = firstResponderSlot().lock();
    return current.get() == this;
}

bool View::endEditing(bool force)
{
    auto current = currentFirstResponder();
    // This succeeds when there is no first responder or it lies outside this subtree.
    if (!current || !current->isDescendantOf(this))
        return true;
    if (current->resignFirstResponder())
        return true;
    if (!force)
        return false;
    // Forced: take the keyboard away even from a view that would keep it.
    firstResponderSlot().reset();
    // The hook is still called, so the view can react to losing the keyboard.
    current->didResignFirstResponder();
    return true;
}

std::shared_ptr<View> View::currentFirstResponder() { return firstResponderSlot().lock(); }

void View::touchesBegan()
{
    // A screen's root view hands the touch to its screen and stops.
    if (auto controller = viewController()) {
        controller->touchesBegan();
        return;
    }
    if (auto parent = superview())
        parent->touchesBegan();
}

std::shared_ptr<ViewController> View::enclosingViewController() const
{
    for (const View* view = this; view;) {
        if (auto controller = view->viewController())
            return controller;
        view = view->superview_;
    }
    return nullptr;
}

// Animation

void View::animate(double duration, std::function<void()> changes, std::function<void(bool)> completion, double delay)
{
    // The record is logged and the changes applied at once. The completion always receives true,
    // after delay + duration.
    animationRecords().push_back({ duration, delay });
    if (changes)
        changes();
    if (completion)
        RunLoop::main().after(delay + duration, [completion = std::move(completion)] { completion(true); });
}

const std::vector<AnimationRecord>& View::animationLog() { return animationRecords(); }

void View::clearAnimationLog() { animationRecords().clear(); }

}

namespace platform {

bool View::describe(ViewDescription&, bool&) const
{
    // A plain view shows nothing of its own, so it leaves `out` and `readChildren` untouched.
    return false;
}

std::optional<std::string> View::performTap(Point where)
{
    // nullopt lets the tap go on to the view that holds this one.
    if (!isUserInteractionEnabled() || !takesTouches(*this))
        return std::nullopt;
    // The first enabled tap recognizer, in the order added, gets the tap with `where` converted
    // from window coordinates into this view's own. Other recognizers are skipped.
    for (auto& recognizer : gestureRecognizers()) {
        if (auto tap = std::dynamic_pointer_cast<TapGestureRecognizer>(recognizer); tap && tap->isEnabled()) {
            tap->simulateTap(convertPointFrom(where, nullptr));
            return std::string();
        }
    }
    return std::nullopt;
}

}
