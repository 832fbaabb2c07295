/*
 * Scrolls by moving the bounds origin: applyContentOffset sets it, then calls
 * contentOffsetDidChange, the delegate and the observers, in that order. userDrag plays a whole
 * gesture in one call: it announces the drag, moves the offset, ends the drag, then snaps to
 * settledOffset, which clamps and also pages when paging is on. Zooming resizes the delegate's
 * zoom view from its size at scale 1 and makes the content size match. Animated offset changes
 * land at once, and a generation counter lets only the last of them report its end.
 */
#include "platform/ui/ScrollView.h"

#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace platform {

// A scroll view shows its content only through its own bounds.
ScrollView::ScrollView() { setClipsToBounds(true); }

ScrollView::ScrollView(Rect frame)
    : View(frame)
{
    setClipsToBounds(true);
}

// Only stored: the offset is not re-clamped here, and subclasses that override contentSize()
// ignore it.
void ScrollView::setContentSize(Size size)
{
    contentSize_ = size;
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    // An unchanged offset schedules no animation end either.
    if (offset == contentOffset())
        return;
    applyContentOffset(offset);
    if (animated)
        scheduleScrollAnimationEnd();
}

Point ScrollView::minimumContentOffset() const
{
    // 0 - x, not -x: no inset must give 0, not -0 (offsets get printed).
    return { 0 - contentInset_.left, 0 - contentInset_.top };
}

Point ScrollView::maximumContentOffset() const
{
    Point minimum = minimumContentOffset();
    // Content height 1000, bottom inset 50 and bounds height 500 give 550; content height 300
    // gives -150, so the maximum falls back to the minimum.
    return {
        std::max(minimum.x, contentSize().width + contentInset_.right - bounds().width()),
        std::max(minimum.y, contentSize().height + contentInset_.bottom - bounds().height()),
    };
}

Point ScrollView::clampedOffset(Point offset) const
{
    Point minimum = minimumContentOffset();
    Point maximum = maximumContentOffset();
    return { std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y) };
}

void ScrollView::scrollRectToVisible(Rect rect, bool animated)
{
    Point target = contentOffset();
    Size visible = bounds().size;
    // Bounds width 320 at offset 0 and a rect spanning x 300 to 400 move x to 80.
    if (rect.minX() < target.x)
        target.x = rect.minX();
    else if (rect.maxX() > target.x + visible.width)
        target.x = rect.maxX() - visible.width;
    if (rect.minY() < target.y)
        target.y = rect.minY();
    else if (rect.maxY() > target.y + visible.height)
        target.y = rect.maxY() - visible.height;
    // Clamped so that a rect near an edge cannot push the view past its content.
    setContentOffset(clampedOffset(target), animated);
}

void ScrollView::setShowsScrollIndicators(bool shows)
{
    showsHorizontalIndicator_ = shows;
    showsVerticalIndicator_ = shows;
}

void ScrollView::setZoomScale(double scale, bool)
{
    applyZoomScale(scale);
}

int ScrollView::addScrollObserver(ScrollObserver observer)
{
    // Both kinds of observer draw from one counter, so removeObserver needs only the id.
    int id = nextObserverID_++;
    observers_.push_back({ id, std::move(observer), {} });
    return id;
}

int ScrollView::addDragObserver(DragObserver observer)
{
    int id = nextObserverID_++;
    observers_.push_back({ id, {}, std::move(observer) });
    return id;
}

void ScrollView::removeObserver(int id)
{
    std::erase_if(observers_, [id](const Observer& observer) { return observer.id == id; });
}

bool ScrollView::canMoveHorizontally() const
{
    // This is the span from the minimum to the maximum offset; it is positive only when there is
    // somewhere to move.
    double room = contentSize().width + contentInset_.left + contentInset_.right - bounds().width();
    return room > 0;
}

bool ScrollView::canMoveVertically() const
{
    double room = contentSize().height + contentInset_.top + contentInset_.bottom - bounds().height();
    // A short list may still move vertically with bounces on and alwaysBounceVertical set, so it
    // can be pulled for a refresh.
    return room > 0 || (bounces_ && alwaysBounceVertical_);
}

Point ScrollView::settledOffset(Point offset) const
{
    Point settled = clampedOffset(offset);
    if (!pagingEnabled_)
        return settled;
    Size page = bounds().size;
    // Page height 500 and y 760 round to 1000, which is then clamped again because the last page
    // may be partial.
    if (page.width > 0)
        settled.x = std::round(settled.x / page.width) * page.width;
    if (page.height > 0)
        settled.y = std::round(settled.y / page.height) * page.height;
    return clampedOffset(settled);
}

bool ScrollView::userDrag(Point translation)
{
    if (!scrollEnabled_)
        return false;
    // A delegate may release this view's screen while it hears of the drag.
    auto protect = weak_from_this().lock();
    dragging_ = true;
    notifyDrag(DragEvent::WillBeginDragging, false);

    Point target = contentOffset();
    if (canMoveHorizontally())
        target.x -= translation.x;
    if (canMoveVertically())
        target.y -= translation.y;
    // With bounces on, the offset may overshoot, which is how refresh controls see a pull.
    if (!bounces_)
        target = clampedOffset(target);
    applyContentOffset(target);

    dragging_ = false;
    // Pulled 60 past the top, the offset is -60 while settling gives 0, so this is true.
    bool willDecelerate = settledOffset(contentOffset()) != contentOffset();
    notifyDrag(DragEvent::DidEndDragging, willDecelerate);

    // Listeners of the drag's end may have changed the insets (a refresh
    // control that starts refreshing keeps its area open): settle after them.
    Point settled = settledOffset(contentOffset());
    bool moves = settled != contentOffset();
    applyContentOffset(settled);
    // didEndDecelerating is reported only when the view settles somewhere else or said it would.
    if (moves || willDecelerate) {
        if (auto delegate = delegate_.lock())
            delegate->didEndDecelerating(*this);
    }
    return true;
}

bool ScrollView::userPinch(double scale)
{
    auto delegate = delegate_.lock();
    // Written as !(scale > 0) so that NaN is rejected too.
    if (!delegate || !(scale > 0))
        return false;
    auto protect = weak_from_this().lock();
    auto view = delegate->viewForZooming(*this);
    if (!view)
        return false;
    // didEndZooming receives the scale after clamping, not the product.
    applyZoomScale(zoomScale_ * scale);
    delegate->didEndZooming(*this, view, zoomScale_);
    return true;
}

bool ScrollView::applyZoomScale(double scale)
{
    auto delegate = delegate_.lock();
    if (!delegate)
        return false;
    auto view = delegate->viewForZooming(*this);
    if (!view)
        return false;
    // A minimum of zero or less would make the view vanish and lose its size.
    double minimum = std::max(minimumZoomScale_, 0.01);
    // Taking the larger of minimum and maximum keeps std::clamp's range valid when the maximum is
    // set below the minimum.
    double clamped = std::clamp(scale, minimum, std::max(minimum, maximumZoomScale_));
    if (zoomedView_.lock() != view) {
        zoomedView_ = view;
        // A view 600 wide at scale 2 is recorded as 300 wide at scale 1.
        unzoomedSize_ = { view->width() / zoomScale_, view->height() / zoomScale_ };
    }
    if (clamped == zoomScale_)
        return true;
    zoomScale_ = clamped;
    Size size { unzoomedSize_.width * clamped, unzoomedSize_.height * clamped };
    view->setFrame({ { 0, 0 }, size });
    contentSize_ = size;
    delegate->didZoom(*this);
    // Shrinking the content can leave the offset beyond the new maximum.
    applyContentOffset(clampedOffset(contentOffset()));
    return true;
}

void ScrollView::applyContentOffset(Point offset)
{
    if (offset == contentOffset())
        return;
    Rect shown = bounds();
    // Only the origin changes; the bounds keep their size.
    shown.origin = offset;
    setBounds(shown);
    contentOffsetDidChange();
    notifyScroll();
}

void ScrollView::notifyScroll()
{
    if (auto delegate = delegate_.lock())
        delegate->didScroll(*this);
    // A copy: an observer may remove itself or add others while it runs.
    auto observers = observers_;
    for (auto& observer : observers) {
        if (observer.onScroll)
            observer.onScroll(*this);
    }
}

void ScrollView::notifyDrag(DragEvent event, bool willDecelerate)
{
    if (auto delegate = delegate_.lock()) {
        if (event == DragEvent::WillBeginDragging)
            delegate->willBeginDragging(*this);
        else
            delegate->didEndDragging(*this, willDecelerate);
    }
    auto observers = observers_;
    for (auto& observer : observers) {
        if (observer.onDrag)
            observer.onDrag(*this, event);
    }
}

void ScrollView::scheduleScrollAnimationEnd()
{
    // Only the last of several quick animated moves reports its end.
    int generation = ++scrollAnimationGeneration_;
    std::weak_ptr<View> weakSelf = weak_from_this();
    RunLoop::main().after(kScrollAnimationDuration, [weakSelf, generation] {
        // If the view is gone before the timer fires, nothing is reported.
        auto self = std::static_pointer_cast<ScrollView>(weakSelf.lock());
        if (!self || self->scrollAnimationGeneration_ != generation)
            return;
        if (auto delegate = self->delegate_.lock())
            delegate->didEndScrollingAnimation(*self);
    });
}

}
