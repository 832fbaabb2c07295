#pragma once
// What the pull-down header and the pull-up footer of a list have in common.
// A control is a subview of its scroll view and follows the finger through
// the scroll view's observers:
//   Idle        hidden while nothing pulls it into sight;
//   Pulling     pulled past its edge, but less than kHeight;
//   WillRefresh pulled kHeight or more: letting go refreshes;
//   Refreshing  the inset at its edge widened so it stays shown, until
//               endRefreshing().
// Entering Refreshing, by a pull or by beginRefreshing() from code, calls
// the action once; a control already refreshing ignores further pulls and
// starts. The subclass says where it sits, how far it is pulled and what its
// texts read.
//
// The scroll view owns the control (it is its subview); the control holds
// the scroll view weakly, and its observers capture the control weakly.

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace platform {

enum class RefreshState { Idle, Pulling, WillRefresh, Refreshing };

class RefreshControl : public View {
public:
    static constexpr double kHeight = 54;

    ~RefreshControl() override;

    RefreshState state() const { return state_; }
    bool isRefreshing() const { return state_ == RefreshState::Refreshing; }
    // Shows the refreshing state and calls the action; nothing when already
    // refreshing or detached.
    void beginRefreshing();
    // Back to idle. Nothing when idle.
    void endRefreshing();
    // Detaches from the scroll view (observers, inset, subview).
    void remove();

    void setAction(std::function<void()> action) { action_ = std::move(action); }
    const std::shared_ptr<Label>& stateLabel() const { return stateLabel_; }

protected:
    // Which inset of the scroll view the control widens while refreshing.
    enum class Edge { Top, Bottom };

    explicit RefreshControl(Edge edge);

    // Attaches a new `Control` to `scrollView`, replacing any it had.
    template<typename Control>
    static std::shared_ptr<Control> attachNew(const std::shared_ptr<ScrollView>& scrollView, std::function<void()> action)
    {
        if (!scrollView)
            return nullptr;
        if (auto old = attachedTo<Control>(*scrollView))
            old->remove();
        auto control = std::make_shared<Control>();
        control->setAction(std::move(action));
        static_cast<RefreshControl&>(*control).attachTo(scrollView);
        return control;
    }

    // The `Control` attached to `scrollView`, or null.
    template<typename Control>
    static std::shared_ptr<Control> attachedTo(const ScrollView& scrollView)
    {
        for (auto& subview : scrollView.subviews()) {
            if (auto control = std::dynamic_pointer_cast<Control>(subview))
                return control;
        }
        return nullptr;
    }

    // The state label's text in `state`.
    virtual const char* stateText(RefreshState state) const = 0;
    // How far the content is pulled past the control's edge (positive).
    virtual double pullDistance(const ScrollView& scrollView) const = 0;
    // Sets the frame for where the control sits in `scrollView` now.
    virtual void place(const ScrollView& scrollView) = 0;
    // Shows the texts for the current state.
    virtual void updateTexts();
    // Called once the inset is widened at the start of a refresh.
    virtual void didWidenInset(ScrollView&) { }
    // Called once a refresh is over, back in Idle, before the inset narrows.
    virtual void didEndRefreshing() { }

private:
    void attachTo(const std::shared_ptr<ScrollView>& scrollView);
    void scrollViewDidScroll(ScrollView& scrollView);
    void scrollViewDidDrag(ScrollView& scrollView, DragEvent event);
    void setState(RefreshState state);
    // Widens (or with a negative `delta`, narrows) the inset at the edge.
    void addToInset(ScrollView& scrollView, double delta) const;

    Edge edge_;
    std::weak_ptr<ScrollView> scrollView_;
    int scrollObserver_ = 0;
    int dragObserver_ = 0;
    std::function<void()> action_;
    RefreshState state_ = RefreshState::Idle;
    double insetAdded_ = 0;
    std::shared_ptr<Label> stateLabel_;
};

}
