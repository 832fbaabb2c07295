#include "platform/ui/RefreshHeader.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
constexpr double kStateLabelHeight = 27;

const char* stateText(RefreshState state)
{
    switch (state) {
    case RefreshState::WillRefresh:
        return "松开立即刷新";
    case RefreshState::Refreshing:
        return "正在帮你刷新...";
    case RefreshState::Idle:
    case RefreshState::Pulling:
        break;
    }
    return "下拉可以刷新";
}

// How far the content is pulled down past its resting top.
double pullDistance(const ScrollView& scrollView)
{
    return -(scrollView.contentOffset().y + scrollView.contentInset().top);
}
}

RefreshHeader::RefreshHeader()
{
    stateLabel_ = std::make_shared<Label>();
    stateLabel_->setFont(Font::boldSystem(14));
    stateLabel_->setTextAlignment(TextAlignment::Center);
    lastUpdatedTimeLabel_ = std::make_shared<Label>();
    lastUpdatedTimeLabel_->setFont(Font::boldSystem(14));
    lastUpdatedTimeLabel_->setTextAlignment(TextAlignment::Center);
    setHidden(true);
    updateTexts();
}

RefreshHeader::~RefreshHeader()
{
    if (auto scrollView = scrollView_.lock()) {
        scrollView->removeObserver(scrollObserver_);
        scrollView->removeObserver(dragObserver_);
    }
}

std::shared_ptr<RefreshHeader> RefreshHeader::attach(const std::shared_ptr<ScrollView>& scrollView, std::function<void()> action)
{
    if (!scrollView)
        return nullptr;
    if (auto old = of(*scrollView))
        old->remove();
    auto header = std::make_shared<RefreshHeader>();
    header->action_ = std::move(action);
    header->attachTo(scrollView);
    return header;
}

std::shared_ptr<RefreshHeader> RefreshHeader::of(const ScrollView& scrollView)
{
    for (auto& subview : scrollView.subviews()) {
        if (auto header = std::dynamic_pointer_cast<RefreshHeader>(subview))
            return header;
    }
    return nullptr;
}

void RefreshHeader::attachTo(const std::shared_ptr<ScrollView>& scrollView)
{
    scrollView_ = scrollView;
    // Labels join here: while the header was being made it had no owner to
    // be their superview.
    addSubview(stateLabel_);
    addSubview(lastUpdatedTimeLabel_);
    setFrame({ 0, -kHeight, scrollView->width(), kHeight });
    scrollView->addSubview(shared_from_this());
    // A short list must still be pullable.
    scrollView->setAlwaysBounceVertical(true);
    std::weak_ptr<RefreshHeader> weakSelf = std::static_pointer_cast<RefreshHeader>(shared_from_this());
    scrollObserver_ = scrollView->addScrollObserver([weakSelf](ScrollView& view) {
        if (auto self = weakSelf.lock())
            self->scrollViewDidScroll(view);
    });
    dragObserver_ = scrollView->addDragObserver([weakSelf](ScrollView& view, DragEvent event) {
        if (auto self = weakSelf.lock())
            self->scrollViewDidDrag(view, event);
    });
}

void RefreshHeader::remove()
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
        inset.top -= insetAdded_;
        scrollView->setContentInset(inset);
        insetAdded_ = 0;
    }
    state_ = RefreshState::Idle;
    scrollView_.reset();
    removeFromSuperview();
}

void RefreshHeader::scrollViewDidScroll(ScrollView& scrollView)
{
    setWidth(scrollView.width());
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

void RefreshHeader::scrollViewDidDrag(ScrollView&, DragEvent event)
{
    if (event != DragEvent::DidEndDragging || isRefreshing())
        return;
    if (state_ == RefreshState::WillRefresh)
        beginRefreshing();
    else
        setState(RefreshState::Idle);
}

void RefreshHeader::beginRefreshing()
{
    auto scrollView = scrollView_.lock();
    if (!scrollView || isRefreshing())
        return;
    auto protect = shared_from_this();
    setState(RefreshState::Refreshing);
    auto inset = scrollView->contentInset();
    inset.top += kHeight;
    insetAdded_ = kHeight;
    scrollView->setContentInset(inset);
    // Started from code: scroll so the header shows. After a pull the scroll
    // view settles there by itself when the finger lifts.
    if (!scrollView->isDragging())
        scrollView->setContentOffset({ scrollView->contentOffset().x, -inset.top });
    if (action_) {
        auto action = action_;
        action();
    }
}

void RefreshHeader::endRefreshing()
{
    if (!isRefreshing())
        return;
    auto protect = shared_from_this();
    setState(RefreshState::Idle);
    auto& defaults = UserDefaults::standard();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.3f", now());
    defaults.setString(lastUpdatedTimeKey_, stamp);
    defaults.synchronize();
    updateTexts();
    auto scrollView = scrollView_.lock();
    if (!scrollView)
        return;
    auto inset = scrollView->contentInset();
    inset.top -= insetAdded_;
    insetAdded_ = 0;
    scrollView->setContentInset(inset);
    if (!scrollView->isDragging()) {
        Point offset = scrollView->contentOffset();
        Point minimum = scrollView->minimumContentOffset();
        Point maximum = scrollView->maximumContentOffset();
        offset.y = std::min(std::max(offset.y, minimum.y), maximum.y);
        scrollView->setContentOffset(offset);
    }
}

void RefreshHeader::setState(RefreshState state)
{
    if (state_ == state)
        return;
    state_ = state;
    setHidden(state == RefreshState::Idle);
    updateTexts();
}

void RefreshHeader::setLastUpdatedTimeKey(std::string key)
{
    lastUpdatedTimeKey_ = std::move(key);
    updateTexts();
}

std::optional<double> RefreshHeader::lastUpdatedTime() const
{
    auto stored = UserDefaults::standard().stringForKey(lastUpdatedTimeKey_);
    if (!stored || stored->empty())
        return std::nullopt;
    char* end = nullptr;
    double time = std::strtod(stored->c_str(), &end);
    if (end == stored->c_str())
        return std::nullopt;
    return time;
}

std::string RefreshHeader::lastUpdatedText(double time, double now)
{
    auto then = Calendar::components(time);
    auto today = Calendar::components(now);
    std::string when;
    if (then.year == today.year && then.month == today.month && then.day == today.day)
        when = "今天 " + DateFormatter("HH:mm").format(time);
    else if (then.year == today.year)
        when = DateFormatter("MM-dd HH:mm").format(time);
    else
        when = DateFormatter("yyyy-MM-dd HH:mm").format(time);
    return "最后更新：" + when;
}

void RefreshHeader::updateTexts()
{
    stateLabel_->setText(stateText(state_));
    auto time = lastUpdatedTime();
    lastUpdatedTimeLabel_->setText(time ? lastUpdatedText(*time, now()) : std::string());
    lastUpdatedTimeLabel_->setHidden(!time);
}

void RefreshHeader::layoutSubviews()
{
    stateLabel_->setFrame({ 0, 0, width(), kStateLabelHeight });
    lastUpdatedTimeLabel_->setFrame({ 0, kStateLabelHeight, width(), height() - kStateLabelHeight });
}

}
