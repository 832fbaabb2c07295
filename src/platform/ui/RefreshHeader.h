#pragma once
// The pull-down refresh control of a list. It sits above the content of a
// scroll view (a subview at y = -kHeight):
//   Idle        hidden while nothing pulls it into sight;
//   Pulling     "下拉可以刷新", pulled down but not far enough;
//   WillRefresh "松开立即刷新", pulled kHeight or more: letting go refreshes;
//   Refreshing  "正在帮你刷新...", the top inset widened so it stays shown,
//               until endRefreshing().
// Under the state text, "最后更新：..." gives the time the last refresh
// ended: "今天 HH:mm" today, "MM-dd HH:mm" this year, else
// "yyyy-MM-dd HH:mm", on the app's clock. The time is kept in the user
// defaults, so it survives a restart.

#include "platform/ui/Label.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class RefreshHeader : public RefreshControl {
public:
    // Where the time of the last refresh is kept: one key for the app.
    static constexpr const char* kLastUpdatedTimeKey = "RefreshHeaderLastUpdatedTime";

    // Attaches a new header to `scrollView`, replacing any header it had.
    static std::shared_ptr<RefreshHeader> attach(const std::shared_ptr<ScrollView>& scrollView, std::function<void()> action);
    // The header attached to `scrollView`, or null.
    static std::shared_ptr<RefreshHeader> of(const ScrollView& scrollView);

    RefreshHeader();

    const std::shared_ptr<Label>& lastUpdatedTimeLabel() const { return lastUpdatedTimeLabel_; }

    std::optional<double> lastUpdatedTime() const;
    // "最后更新：今天 09:05" and the like for `time`, seen at `now`.
    static std::string lastUpdatedText(double time, double now);

    std::string typeName() const override { return "RefreshHeader"; }
    void layoutSubviews() override;

private:
    const char* stateText(RefreshState state) const override;
    double pullDistance(const ScrollView& scrollView) const override;
    void place(const ScrollView& scrollView) override;
    void updateTexts() override;
    void didWidenInset(ScrollView& scrollView) override;
    // Records the time of this refresh.
    void didEndRefreshing() override;

    std::shared_ptr<Label> lastUpdatedTimeLabel_;
};

}
