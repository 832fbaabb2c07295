#pragma once
// The pull-up refresh control of a list: it sits just below the content of
// a scroll view (or below the view's bottom edge when the content is
// shorter) and follows the finger like the header:
//   Idle        hidden while nothing pulls it into sight;
//   Pulling     "上拉可以加载更多数据";
//   WillRefresh "松开立即加载更多数据", pulled kHeight or more past the end;
//   Refreshing  "正在帮你加载数据...", the bottom inset widened, until
//               endRefreshing().
// There is no end-of-list state: every pull past the end asks again.

#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class RefreshFooter : public RefreshControl {
public:
    // Attaches a new footer to `scrollView`, replacing any footer it had.
    static std::shared_ptr<RefreshFooter> attach(const std::shared_ptr<ScrollView>& scrollView, std::function<void()> action);
    // The footer attached to `scrollView`, or null.
    static std::shared_ptr<RefreshFooter> of(const ScrollView& scrollView);

    RefreshFooter();

    std::string typeName() const override { return "RefreshFooter"; }
    void layoutSubviews() override;

private:
    const char* stateText(RefreshState state) const override;
    // How far the content is pulled up past its end.
    double pullDistance(const ScrollView& scrollView) const override;
    // Below the content, which may have grown since the last look.
    void place(const ScrollView& scrollView) override;
};

}
