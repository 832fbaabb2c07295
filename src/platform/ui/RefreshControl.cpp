/*
 * Drives the state machine shared by the header and footer from the scroll view's callbacks.
 * Scroll events re-place the control and, while the user drags, choose the state from the
 * subclass's pullDistance. The end of a drag turns WillRefresh into a refresh, and any other state
 * falls back to Idle. beginRefreshing widens the inset at the control's edge by kHeight and
 * records it in insetAdded_. endRefreshing and remove take that amount back off.
 */
#include "platform/ui/RefreshControl.h"

#include <algorithm>

namespace platform {

RefreshControl::RefreshControl(Edge edge)
    : edge_(edge)
{
    stateLabel_ = std::make_shared<Label>();
    stateLabel_->setFont(Font::boldSystem(14));
    stateLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(stateLabel_);
    // Starts hidden to match Idle, since setState changes visibility only when the state changes.
    setHidden(true);
}

RefreshControl::~RefreshControl()
{
    if (auto scrollView = scrollView_.lock()) {
        scrollView->removeObserver(scrollObserver_);
        scrollView->removeObserver(dragObserver_);
    }
}

void RefreshControl::attachTo(const std::shared_ptr<ScrollView>& scrollView)
{
    scrollView_ = scrollView;
    // Placed before being added, so its first frame is already right.
    place(*scrollView);
    scrollView->addSubview(shared_from_this());
    // A short list must still be pullable.
    scrollView->setAlwaysBounceVertical(true);
    scrollObserver_ = scrollView->addScrollObserver(weakAction(*this, &RefreshControl::scrollViewDidScroll));
    dragObserver_ = scrollView->addDragObserver(weakAction(*this, &RefreshControl::scrollViewDidDrag));
}

void RefreshControl::remove()
{
    auto scrollView = scrollView_.lock();
    if (!scrollView)
        return;
    // Keeps the control alive through removeFromSuperview, which may drop the scroll view's
    // reference to it.
    auto protect = shared_from_this();
    scrollView->removeObserver(scrollObserver_);
    scrollView->removeObserver(dragObserver_);
    scrollObserver_ = dragObserver_ = 0;
    // Only the inset this control added is taken back, so other inset changes stay.
    if (insetAdded_ != 0) {
        addToInset(*scrollView, -insetAdded_);
        insetAdded_ = 0;
    }
    state_ = RefreshState::Idle;
    scrollView_.reset();
    removeFromSuperview();
}

void RefreshControl::scrollViewDidScroll(ScrollView& scrollView)
{
    place(scrollView);
    // Only a finger moves the state; while refreshing or decelerating the control is just
    // re-placed. With kHeight 54, a pull of 30 is Pulling, 54 or more WillRefresh, 0 or less Idle.
    if (isRefreshing() || !scrollView.isDragging())
        return;
    double pull = pullDistance(scrollView);
    if (pull >= kHeight)
        setState(RefreshState::WillRefresh);
    else if (pull > 0)
        setState(RefreshState::Pulling);
    else
        setState(RefreshState::Idle);
}

void RefreshControl::scrollViewDidDrag(ScrollView& scrollView, DragEvent event)
{
    if (event == DragEvent::WillBeginDragging) {
        // The content may have grown or shrunk since the last scroll.
        place(scrollView);
        return;
    }
    // Any event other than WillBeginDragging is taken as letting go.
    if (isRefreshing())
        return;
    if (state_ == RefreshState::WillRefresh)
        beginRefreshing();
    else
        setState(RefreshState::Idle);
}

void RefreshControl::beginRefreshing()
{
    auto scrollView = scrollView_.lock();
    if (!scrollView || isRefreshing())
        return;
    // The action may end the refresh or detach the control, so a strong reference is held.
    auto protect = shared_from_this();
    place(*scrollView);
    setState(RefreshState::Refreshing);
    addToInset(*scrollView, kHeight);
    insetAdded_ = kHeight;
    didWidenInset(*scrollView);
    if (action_) {
        // Called through a copy, so the action may replace itself with setAction while running.
        auto action = action_;
        action();
    }
}

void RefreshControl::endRefreshing()
{
    if (!isRefreshing())
        return;
    auto protect = shared_from_this();
    // Idle and didEndRefreshing come before the inset narrows.
    setState(RefreshState::Idle);
    didEndRefreshing();
    auto scrollView = scrollView_.lock();
    if (!scrollView)
        return;
    addToInset(*scrollView, -insetAdded_);
    insetAdded_ = 0;
    // With no finger down, the offset is pulled back into the narrowed range so the content does
    // not rest in the removed inset.
    if (!scrollView->isDragging()) {
        Point offset = scrollView->contentOffset();
        offset.y = std::min(std::max(offset.y, scrollView->minimumContentOffset().y), scrollView->maximumContentOffset().y);
        scrollView->setContentOffset(offset);
    }
    place(*scrollView);
}

void RefreshControl::addToInset(ScrollView& scrollView, double delta) const
{
    auto inset = scrollView.contentInset();
    (edge_ == Edge::Top ? inset.top : inset.bottom) += delta;
    scrollView.setContentInset(inset);
}

void RefreshControl::setState(RefreshState state)
{
    if (state_ == state)
        return;
    state_ = state;
    setHidden(state == RefreshState::Idle);
    updateTexts();
}

void RefreshControl::updateTexts()
{
    stateLabel_->setText(stateText(state_));
}

}
