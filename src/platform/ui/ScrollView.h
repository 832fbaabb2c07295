#pragma once
// A view whose content is larger than itself. The content offset is the
// bounds origin: subviews sit in content coordinates, and moving the offset
// moves what is shown (convertRectToWindow sees the shift through bounds).
//
// The offset may go past the content's edges only while a finger drags with
// bounces on: pulling a list down beyond its top gives a negative offset,
// pulling it up beyond its end an offset larger than the content allows.
// When the finger lifts the view settles at once (there is no deceleration
// in time): back inside the content, or on the nearest page when paging is
// on. Refresh controls read the overshoot through scroll observers and the
// drag-end notification, and may widen contentInset before the view settles,
// which is then where it settles.
//
// Zooming scales the delegate's viewForZooming: its frame becomes its
// unzoomed size times the zoom scale at the content's origin, and the
// content size follows it, as the platform does; hosts re-centre in didZoom.

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void didScroll(ScrollView&) { }
    virtual void willBeginDragging(ScrollView&) { }
    virtual void didEndDragging(ScrollView&, bool willDecelerate) { }
    virtual void didEndDecelerating(ScrollView&) { }
    virtual void didEndScrollingAnimation(ScrollView&) { }
    virtual std::shared_ptr<View> viewForZooming(ScrollView&) { return nullptr; }
    virtual void didZoom(ScrollView&) { }
    virtual void didEndZooming(ScrollView&, std::shared_ptr<View> view, double scale) { }
};

enum class DragEvent { WillBeginDragging, DidEndDragging };

class ScrollView : public View {
public:
    // How long an animated offset change takes before didEndScrollingAnimation.
    static constexpr double kScrollAnimationDuration = 0.3;

    ScrollView();
    explicit ScrollView(Rect frame);

    // What there is to scroll over. A view that sizes its content itself
    // (a text view, from its text) answers here and ignores setContentSize.
    virtual Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // An animated change lands at once too; didEndScrollingAnimation follows
    // kScrollAnimationDuration later on the clock.
    void setContentOffset(Point offset, bool animated = false);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(EdgeInsets inset) { contentInset_ = inset; }

    // The range the view settles in: from (-left, -top) inset to the content's
    // far edge plus the bottom/right inset, never below the start.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // Moves the offset the least so that `rect` (content coordinates) shows.
    void scrollRectToVisible(Rect rect, bool animated);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    // Whether a drag may move the content down and up when it fits in the
    // view (sideways it moves only content wider than the view).
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool always) { alwaysBounceVertical_ = always; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVerticalIndicator_ = shows; }
    // Both indicators at once.
    void setShowsScrollIndicators(bool shows);

    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }
    double zoomScale() const { return zoomScale_; }
    // Clamped to the minimum and maximum; nothing happens without a view
    // for zooming.
    void setZoomScale(double scale, bool animated = false);

    bool isDragging() const { return dragging_; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Observers besides the one delegate (refresh controls, a carousel's
    // owner). They run after the delegate, in the order added. Ids start at 1.
    using ScrollObserver = std::function<void(ScrollView&)>;
    using DragObserver = std::function<void(ScrollView&, DragEvent)>;
    int addScrollObserver(ScrollObserver observer);
    int addDragObserver(DragObserver observer);
    void removeObserver(int id);

    // What a finger does. userDrag moves the content with the finger by
    // `translation` (a finger moving down by 60 pulls the content down: the
    // offset goes 60 up), then lifts. Returns false when scrolling is off.
    bool userDrag(Point translation);
    // Two fingers pinching by `scale` (2 spreads to twice the size).
    // Returns false when there is nothing to zoom.
    bool userPinch(double scale);

    std::string typeName() const override { return "ScrollView"; }

protected:
    // Runs after every change of the offset, before the delegate hears of it
    // (a collection view brings newly visible items in here).
    virtual void contentOffsetDidChange() { }
    // Sets the offset without any rules, telling everyone.
    void applyContentOffset(Point offset);
    Point clampedOffset(Point offset) const;

private:
    struct Observer {
        int id;
        ScrollObserver onScroll;
        DragObserver onDrag;
    };

    bool canMoveHorizontally() const;
    bool canMoveVertically() const;
    Point settledOffset(Point offset) const;
    void notifyScroll();
    void notifyDrag(DragEvent event, bool willDecelerate);
    void scheduleScrollAnimationEnd();
    bool applyZoomScale(double scale);

    Size contentSize_;
    EdgeInsets contentInset_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool showsHorizontalIndicator_ = true;
    bool showsVerticalIndicator_ = true;
    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
    double zoomScale_ = 1;
    bool dragging_ = false;
    // The zoomed view's size at scale 1, taken when it is first zoomed.
    std::weak_ptr<View> zoomedView_;
    Size unzoomedSize_;

    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::vector<Observer> observers_;
    int nextObserverID_ = 1;
    int scrollAnimationGeneration_ = 0;
};

}
