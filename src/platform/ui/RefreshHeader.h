#pragma once
// The pull-down refresh control of a list. It sits above the content of a
// scroll view (a subview at y = -kHeight) and follows the finger through the
// scroll view's observers:
//   Idle        hidden while nothing pulls it into sight;
//   Pulling     "下拉可以刷新", pulled down but not far enough;
//   WillRefresh "松开立即刷新", pulled kHeight or more: letting go refreshes;
//   Refreshing  "正在帮你刷新...", the top inset widened so it stays shown,
//               until endRefreshing().
// Entering Refreshing, by a pull or by beginRefreshing() from code, calls
// the action once; a control already refreshing ignores further pulls and
// starts. Under the state text, "最后更新：..." gives the time the last
// refresh ended: "今天 HH:mm" today, "MM-dd HH:mm" this year, else
// "yyyy-MM-dd HH:mm", on the app's clock. The time is kept in the user
// defaults, so it survives a restart.
//
// The scroll view owns the control (it is its subview); the control holds
// the scroll view weakly, and its observers capture the control weakly.

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class RefreshState { Idle, Pulling, WillRefresh, Refreshing };

class RefreshHeader : public View {
public:
    static constexpr double kHeight = 54;
    static constexpr const char* kDefaultLastUpdatedTimeKey = "RefreshHeaderLastUpdatedTime";

    // Attaches a new header to `scrollView`, replacing any header it had.
    static std::shared_ptr<RefreshHeader> attach(const std::shared_ptr<ScrollView>& scrollView, std::function<void()> action);
    // The header attached to `scrollView`, or null.
    static std::shared_ptr<RefreshHeader> of(const ScrollView& scrollView);

    RefreshHeader();
    ~RefreshHeader() override;

    RefreshState state() const { return state_; }
    bool isRefreshing() const { return state_ == RefreshState::Refreshing; }
    // Shows the refreshing state and calls the action; nothing when already
    // refreshing or detached.
    void beginRefreshing();
    // Back to idle; records the time of this refresh. Nothing when idle.
    void endRefreshing();
    // Detaches from the scroll view (observers, inset, subview).
    void remove();

    void setAction(std::function<void()> action) { action_ = std::move(action); }
    const std::shared_ptr<Label>& stateLabel() const { return stateLabel_; }
    const std::shared_ptr<Label>& lastUpdatedTimeLabel() const { return lastUpdatedTimeLabel_; }

    // Where the time of the last refresh is kept (one key for the app unless
    // a list wants its own).
    const std::string& lastUpdatedTimeKey() const { return lastUpdatedTimeKey_; }
    void setLastUpdatedTimeKey(std::string key);
    std::optional<double> lastUpdatedTime() const;
    // "最后更新：今天 09:05" and the like for `time`, seen at `now`.
    static std::string lastUpdatedText(double time, double now);

    std::string typeName() const override { return "RefreshHeader"; }
    void layoutSubviews() override;

private:
    void attachTo(const std::shared_ptr<ScrollView>& scrollView);
    void scrollViewDidScroll(ScrollView& scrollView);
    void scrollViewDidDrag(ScrollView& scrollView, DragEvent event);
    void setState(RefreshState state);
    void updateTexts();

    std::weak_ptr<ScrollView> scrollView_;
    int scrollObserver_ = 0;
    int dragObserver_ = 0;
    std::function<void()> action_;
    RefreshState state_ = RefreshState::Idle;
    double insetAdded_ = 0;
    std::shared_ptr<Label> stateLabel_;
    std::shared_ptr<Label> lastUpdatedTimeLabel_;
    std::string lastUpdatedTimeKey_ = kDefaultLastUpdatedTimeKey;
};

}
