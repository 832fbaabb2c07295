#pragma once
// The pull-up refresh control of a list: it sits just below the content of
// a scroll view (or below the view's bottom edge when the content is
// shorter) and follows the finger like the header:
//   Idle        hidden while nothing pulls it into sight;
//   Pulling     "上拉可以加载更多数据";
//   WillRefresh "松开立即加载更多数据", pulled kHeight or more past the end;
//   Refreshing  "正在帮你加载数据...", the bottom inset widened, until
//               endRefreshing().
// Entering Refreshing, by a pull or by beginRefreshing(), calls the action
// once. There is no end-of-list state: every pull past the end asks again.

#include "platform/ui/Label.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class RefreshFooter : public View {
public:
    static constexpr double kHeight = 54;

    // Attaches a new footer to `scrollView`, replacing any footer it had.
    static std::shared_ptr<RefreshFooter> attach(const std::shared_ptr<ScrollView>& scrollView, std::function<void()> action);
    // The footer attached to `scrollView`, or null.
    static std::shared_ptr<RefreshFooter> of(const ScrollView& scrollView);

    RefreshFooter();
    ~RefreshFooter() override;

    RefreshState state() const { return state_; }
    bool isRefreshing() const { return state_ == RefreshState::Refreshing; }
    void beginRefreshing();
    void endRefreshing();
    void remove();

    void setAction(std::function<void()> action) { action_ = std::move(action); }
    const std::shared_ptr<Label>& stateLabel() const { return stateLabel_; }

    std::string typeName() const override { return "RefreshFooter"; }
    void layoutSubviews() override;

private:
    void attachTo(const std::shared_ptr<ScrollView>& scrollView);
    void scrollViewDidScroll(ScrollView& scrollView);
    void scrollViewDidDrag(ScrollView& scrollView, DragEvent event);
    // How far the content is pulled up past its end (positive) .
    double overshoot(const ScrollView& scrollView) const;
    void placeBelowContent(const ScrollView& scrollView);
    void setState(RefreshState state);

    std::weak_ptr<ScrollView> scrollView_;
    int scrollObserver_ = 0;
    int dragObserver_ = 0;
    std::function<void()> action_;
    RefreshState state_ = RefreshState::Idle;
    double insetAdded_ = 0;
    std::shared_ptr<Label> stateLabel_;
};

}
