#pragma once
// The navigation stack: a list of screens whose last one is on top. Its
// view holds the navigation bar and, behind it, the top screen's view; only
// the top screen's view is in the tree. The root (first) screen is never
// popped.
//
// Layout, as on the phone: under a translucent bar (the default) the top
// screen's view fills the whole screen, so a screen places its views in
// screen coordinates (y 64 is just below the bar), and the scroll view that
// fills the screen is inset by the bar (ViewController::
// adjustScrollViewInsets): its first row shows below the bar and its last
// can be scrolled into view. Under an opaque bar the view starts below it.
//
// Appearance: while the stack itself is on screen, every move makes the old
// top disappear and the new top appear, in this order: old viewWillDisappear,
// new viewWillAppear, old viewDidDisappear, new viewDidAppear, with the move's
// animated flag. A stack that is not on screen only changes its list; its top
// appears with it. Each move is recorded in moves(), and a screen leaving the
// stack loses its parent, so it is released when nobody else holds it.

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

struct NavigationMove {
    enum Kind { Push, Pop, PopToRoot, PopTo, SetStack };
    Kind kind;
    bool animated;
    // The screen pushed or popped; for PopToRoot, PopTo and SetStack the
    // screen that ends on top.
    std::string screen;
    bool operator==(const NavigationMove&) const = default;
};

class NavigationController : public ViewController {
public:
    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> root);
    ~NavigationController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const;
    // The top screen, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    // Pushing null or a screen already on the stack is refused.
    virtual void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // The popped screen, or null when only the root is left.
    virtual std::shared_ptr<ViewController> popViewController(bool animated);
    // The popped screens, bottom first; empty when nothing moved.
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    // Empty when `controller` is not on the stack or already on top.
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // Replaces the stack; an empty list is refused, nulls and repeats dropped.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);

    std::shared_ptr<NavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // Where the top screen's view goes: the whole screen under a translucent
    // (or hidden) bar, what the bar leaves of it under an opaque one.
    Rect contentFrame() const;
    // How far the bars cover the top of contentFrame(): what the scroll view
    // that fills the top screen is inset by.
    double coveredTop() const;

    const std::vector<NavigationMove>& moves() const { return moves_; }
    void clearMoves() { moves_.clear(); }

    void loadView() override;
    void viewWillLayoutSubviews() override;
    std::string typeName() const override { return "NavigationController"; }

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    // Replaces the stack and runs the appearance calls between the old and
    // the new top.
    void moveTo(std::vector<std::shared_ptr<ViewController>> newStack, NavigationMove move);
    void showTopView(const std::shared_ptr<ViewController>& oldTop);
    // Frames and lays out the top screen's view and insets its scroll view.
    void placeTopView(const std::shared_ptr<ViewController>& top);
    // The constructor cannot hand out weak references to itself yet, so the
    // first screens learn their stack on first use.
    void adoptStack() const;

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    std::vector<NavigationMove> moves_;
};

}
