#pragma once
// A screen. Its view is made on first use: view() runs loadView() (a plain
// view the size of the screen unless a subclass makes another) and then
// viewDidLoad(), once. Containers (the navigation stack, the window, a
// presentation) drive the appearance calls through beginAppearanceTransition
// and endAppearanceTransition, which keep the calls paired: a screen never
// gets viewWillAppear twice without a disappearance in between, and its view
// is loaded before its first viewWillAppear. A container forwards appearance
// to the children that are on screen (the navigation stack only its top).
//
// A container holds its children and a screen the screen it presents
// strongly; parent and presenting screen are weak back references.

#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class NavigationController;
class ScrollView;

enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The view, loaded on first use.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded() { view(); }
    // Replaces the view; viewDidLoad is not called for a view set this way.
    void setView(std::shared_ptr<View> view);

    // Lifecycle, for subclasses. loadView must call setView.
    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool animated) { }
    virtual void viewDidAppear(bool animated) { }
    virtual void viewWillDisappear(bool animated) { }
    virtual void viewDidDisappear(bool animated) { }
    virtual void viewWillLayoutSubviews() { }
    virtual void viewDidLayoutSubviews() { }
    // A tap on the screen's background that no control took.
    virtual void touchesBegan() { }

    // Called by containers. Begin with isAppearing true loads the view and
    // calls viewWillAppear; end then calls viewDidAppear (or the disappear
    // pair). Calls that would not change anything are dropped.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    bool isAppeared() const { return appearance_ == AppearanceState::Appeared; }

    // The title; setting it also sets the navigation item's title.
    const std::string& title() const { return title_; }
    virtual void setTitle(std::string title);
    NavigationItem& navigationItem() { return navigationItem_; }
    const NavigationItem& navigationItem() const { return navigationItem_; }

    // The navigation stack this screen is on (through its parents), or null.
    std::shared_ptr<NavigationController> navigationController() const;

    // The container this screen is in, or null.
    std::shared_ptr<ViewController> parent() const;

    // Modal presentation: the presented screen covers the whole window (its
    // view is added to the presenter's window on top of everything) and the
    // presenter disappears beneath it. A screen presents one screen at a
    // time; presenting while one is shown is refused. dismissViewController
    // on the presenter dismisses its presented screen; on a presented screen
    // that presents nothing, it dismisses itself. Completions run once the
    // move is done (at once: moves are not animated).
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated, std::function<void()> completion = {});
    void dismissViewController(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }

    bool automaticallyAdjustsScrollViewInsets() const { return adjustsScrollViewInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { adjustsScrollViewInsets_ = adjusts; }
    // Called by the container with how far its bars cover the view's top:
    // the scroll view that fills the screen (the view itself, or the view's
    // first subview when that is a scroll view whose top lies under the
    // bars) gets that much more top inset, and one resting at its start
    // stays at its start, so its first row shows below the bars. Repeated
    // calls move the inset by the change only; a screen that does not adjust
    // insets automatically is left alone.
    void adjustScrollViewInsets(double coveredTop);

    // The class name for testers and the shell ("JTHomeVC").
    virtual std::string typeName() const { return "ViewController"; }

protected:
    // The children that appear and disappear with this screen (a plain
    // screen has none).
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const { return {}; }
    // Containers keep their own list of children.
    void adoptChild(const std::shared_ptr<ViewController>& child);
    // For a container's constructor, which cannot hand out weak references
    // to itself yet: the child finds its parent on first use. The container
    // must call releaseChild for such children when it is destroyed.
    void adoptChildOnceShared(const std::shared_ptr<ViewController>& child) const;
    static void releaseChild(const std::shared_ptr<ViewController>& child);

private:
    void dismissPresented(bool animated, std::function<void()> completion);

    std::shared_ptr<View> view_;
    bool loadingView_ = false;
    AppearanceState appearance_ = AppearanceState::Disappeared;
    bool transitionAnimated_ = false;
    std::string title_;
    NavigationItem navigationItem_;
    mutable std::weak_ptr<ViewController> parent_;
    mutable const ViewController* pendingParent_ = nullptr;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    bool adjustsScrollViewInsets_ = true;
    // The scroll view last inset by adjustScrollViewInsets and by how much.
    std::weak_ptr<ScrollView> insetScrollView_;
    double insetByBars_ = 0;
};

}
