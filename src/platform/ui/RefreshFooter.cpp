#include "platform/ui/RefreshFooter.h"

#include <algorithm>

namespace platform {

namespace {
const char* stateText(RefreshState state)
{
    switch (state) {
    case RefreshState::WillRefresh:
        return "松开立即加载更多数据";
    case RefreshState::Refreshing:
        return "正在帮你加载数据...";
    case RefreshState::Idle:
    case RefreshState::Pulling:
        break;
    }
    return "上拉可以加载更多数据";
}
}

RefreshFooter::RefreshFooter()
{
    stateLabel_ = std::make_shared<Label>();
    stateLabel_->setFont(Font::boldSystem(14));
    stateLabel_->setTextAlignment(TextAlignment::Center);
    stateLabel_->setText(stateText(state_));
    setHidden(true);
}

RefreshFooter::~RefreshFooter()
{
    if (auto scrollView = scrollView_.lock()) {
        scrollView->removeObserver(scrollObserver_);
        scrollView->removeObserver(dragObserver_);
    }
}

std::shared_ptr<RefreshFooter> RefreshFooter::attach(const std::shared_ptr<ScrollView>& scrollView, std::function<void()> action)
{
    if (!scrollView)
        return nullptr;
    if (auto old = of(*scrollView))
        old->remove();
    auto footer = std::make_shared<RefreshFooter>();
    footer->action_ = std::move(action);
    footer->attachTo(scrollView);
    return footer;
}

std::shared_ptr<RefreshFooter> RefreshFooter::of(const ScrollView& scrollView)
{
    for (auto& subview : scrollView.subviews()) {
        if (auto footer = std::dynamic_pointer_cast<RefreshFooter>(subview))
            return footer;
    }
    return nullptr;
}

void RefreshFooter::attachTo(const std::shared_ptr<ScrollView>& scrollView)
{
    scrollView_ = scrollView;
    // The label joins here: while the footer was being made it had no owner
    // to be its superview.
    addSubview(stateLabel_);
    placeBelowContent(*scrollView);
    scrollView->addSubview(shared_from_this());
    scrollView->setAlwaysBounceVertical(true);
    std::weak_ptr<RefreshFooter> weakSelf = std::static_pointer_cast<RefreshFooter>(shared_from_this());
    scrollObserver_ = scrollView->addScrollObserver([weakSelf](ScrollView& view) {
        if (auto self = weakSelf.lock())
            self->scrollViewDidScroll(view);
    });
    dragObserver_ = scrollView->addDragObserver([weakSelf](ScrollView& view, DragEvent event) {
        if (auto self = weakSelf.lock())
            self->scrollViewDidDrag(view, event);
    });
}

void RefreshFooter::remove()
{
    auto scrollView = scrollView_.lock();
    if (!scrollView)
        return;
    auto protect = shared_from_this();
    scrollView->removeObserver(scrollObserver_);
    scrollView->removeObserver(dragObserver_);
    scrollObserver_ = dragObserver_ = 0;
    if (insetAdded_ != 0) {
        auto inset = scrollView->contentInset();
        inset.bottom -= insetAdded_;
        scrollView->setContentInset(inset);
        insetAdded_ = 0;
    }
    state_ = RefreshState::Idle;
    scrollView_.reset();
    removeFromSuperview();
}

double RefreshFooter::overshoot(const ScrollView& scrollView) const
{
    return scrollView.contentOffset().y - scrollView.maximumContentOffset().y;
}

void RefreshFooter::placeBelowContent(const ScrollView& scrollView)
{
    double top = std::max(scrollView.contentSize().height, scrollView.height());
    setFrame({ 0, top, scrollView.width(), kHeight });
}

void RefreshFooter::scrollViewDidScroll(ScrollView& scrollView)
{
    placeBelowContent(scrollView);
    if (isRefreshing() || !scrollView.isDragging())
        return;
    double pull = overshoot(scrollView);
    if (pull >= kHeight)
        setState(RefreshState::WillRefresh);
    else if (pull > 0)
        setState(RefreshState::Pulling);
    else
        setState(RefreshState::Idle);
}

void RefreshFooter::scrollViewDidDrag(ScrollView& scrollView, DragEvent event)
{
    if (event == DragEvent::WillBeginDragging) {
        placeBelowContent(scrollView);
        return;
    }
    if (isRefreshing())
        return;
    if (state_ == RefreshState::WillRefresh)
        beginRefreshing();
    else
        setState(RefreshState::Idle);
}

void RefreshFooter::beginRefreshing()
{
    auto scrollView = scrollView_.lock();
    if (!scrollView || isRefreshing())
        return;
    auto protect = shared_from_this();
    placeBelowContent(*scrollView);
    setState(RefreshState::Refreshing);
    auto inset = scrollView->contentInset();
    inset.bottom += kHeight;
    insetAdded_ = kHeight;
    scrollView->setContentInset(inset);
    if (action_) {
        auto action = action_;
        action();
    }
}

void RefreshFooter::endRefreshing()
{
    if (!isRefreshing())
        return;
    auto protect = shared_from_this();
    setState(RefreshState::Idle);
    auto scrollView = scrollView_.lock();
    if (!scrollView)
        return;
    auto inset = scrollView->contentInset();
    inset.bottom -= insetAdded_;
    insetAdded_ = 0;
    scrollView->setContentInset(inset);
    if (!scrollView->isDragging()) {
        Point offset = scrollView->contentOffset();
        offset.y = std::min(std::max(offset.y, scrollView->minimumContentOffset().y), scrollView->maximumContentOffset().y);
        scrollView->setContentOffset(offset);
    }
    placeBelowContent(*scrollView);
}

void RefreshFooter::setState(RefreshState state)
{
    if (state_ == state)
        return;
    state_ = state;
    setHidden(state == RefreshState::Idle);
    stateLabel_->setText(stateText(state));
}

void RefreshFooter::layoutSubviews()
{
    stateLabel_->setFrame(bounds());
}

}
