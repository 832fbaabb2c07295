/*
 * A footer refresh control that sits just below the content, or at the scroll view's bottom edge
 * when the content is shorter. It widens the bottom inset while refreshing and measures the pull
 * past the largest offset.
 */
#include "platform/ui/RefreshFooter.h"

#include <algorithm>

namespace platform {

RefreshFooter::RefreshFooter()
    : RefreshControl(Edge::Bottom)
{
    // Sets the Idle text now, since setState updates texts only on a change.
    updateTexts();
}

std::shared_ptr<RefreshFooter> RefreshFooter::attach(const std::shared_ptr<ScrollView>& scrollView, std::function<void()> action)
{
    return attachNew<RefreshFooter>(scrollView, std::move(action));
}

std::shared_ptr<RefreshFooter> RefreshFooter::of(const ScrollView& scrollView)
{
    return attachedTo<RefreshFooter>(scrollView);
}

const char* RefreshFooter::stateText(RefreshState state) const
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

double RefreshFooter::pullDistance(const ScrollView& scrollView) const
{
    // With a maximum y of 400 and an offset y of 460 the pull is 60, at least kHeight, so letting
    // go loads more.
    return scrollView.contentOffset().y - scrollView.maximumContentOffset().y;
}

void RefreshFooter::place(const ScrollView& scrollView)
{
    // A short list puts the footer at the bottom edge of the view, not inside the visible content.
    double top = std::max(scrollView.contentSize().height, scrollView.height());
    setFrame({ 0, top, scrollView.width(), kHeight });
}

void RefreshFooter::layoutSubviews()
{
    stateLabel()->setFrame(bounds());
}

}
