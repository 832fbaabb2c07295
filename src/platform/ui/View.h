#pragma once
// The view tree. A view has a frame in its superview's coordinates, bounds in
// its own (the bounds origin shifts what it shows, as a scroll view's content
// offset does), and an ordered list of subviews: the last one is drawn on top
// and is the first to be asked for a touch. Subviews are held strongly, the
// superview weakly, so removing a view from its parent releases it unless
// someone else holds it.
//
// Responder chain: a touch that no control takes goes to touchesBegan() of
// the deepest view under it, which passes it to its superview, and from the
// root view of a screen to that screen (ViewController::touchesBegan). One
// view at a time is the first responder (the text input with the keyboard);
// becomeFirstResponder() asks the current one to resign first.
//
// Views draw themselves onto a Canvas (see Renderer.h). Layout runs when
// someone asks for it: setNeedsLayout()
// marks a view, layoutIfNeeded() runs layoutSubviews() on marked views from
// the top down. A screen's root view lays out when the screen is shown.
//
// Animations apply their changes at once (the end state) and are recorded
// with their duration; their completion runs when the clock has advanced by
// delay + duration (RunLoop::main().advance in tests).

#include "platform/foundation/Geometry.h"
#include "platform/ui/Fitting.h"
#include "platform/ui/ViewDescription.h"
#include "platform/ui/WeakSelf.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Canvas;
class GestureRecognizer;
class ViewController;
class Window;

struct AnimationRecord {
    double duration = 0;
    double delay = 0;
    bool operator==(const AnimationRecord&) const = default;
};

class View : public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(Rect frame);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry. setFrame keeps the bounds origin and takes the new size.
    Rect frame() const { return frame_; }
    virtual void setFrame(Rect frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(Rect bounds);
    Point center() const { return { frame_.midX(), frame_.midY() }; }
    void setCenter(Point center);

    double x() const { return frame_.x(); }
    double y() const { return frame_.y(); }
    double width() const { return frame_.width(); }
    double height() const { return frame_.height(); }
    Size size() const { return frame_.size; }
    Point origin() const { return frame_.origin; }
    double centerX() const { return frame_.midX(); }
    double centerY() const { return frame_.midY(); }
    double maxX() const { return frame_.maxX(); }
    double maxY() const { return frame_.maxY(); }
    void setX(double x);
    void setY(double y);
    void setWidth(double width);
    void setHeight(double height);
    void setSize(Size size);
    void setOrigin(Point origin);
    void setCenterX(double centerX);
    void setCenterY(double centerY);

    // Appearance.
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color color) { backgroundColor_ = color; }
    Color tintColor() const { return tintColor_; }
    void setTintColor(Color color) { tintColor_ = color; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; }
    Color borderColor() const { return borderColor_; }
    void setBorderColor(Color color) { borderColor_ = color; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view if it has the tag, else the first descendant that has it
    // (depth first, back to front).
    std::shared_ptr<View> viewWithTag(int tag);

    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }

    // Hierarchy.
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adding a view that has another superview moves it; adding a view to
    // itself or to one of its own descendants is refused.
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void removeAllSubviews();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    std::shared_ptr<View> superview() const { return superview_ ? superview_->weak_from_this().lock() : nullptr; }
    // The nearest view above this one that is a T (a cell's table), or null.
    template<typename T>
    std::shared_ptr<T> enclosing() const
    {
        for (auto holder = superview(); holder; holder = holder->superview()) {
            if (auto found = std::dynamic_pointer_cast<T>(holder))
                return found;
        }
        return nullptr;
    }
    // The window at the top of this view's tree, or null when it has none.
    std::shared_ptr<Window> window() const;
    // True for the view itself too.
    bool isDescendantOf(const View* ancestor) const;
    // Every descendant, depth first, back to front (not including this view).
    std::vector<std::shared_ptr<View>> allDescendants() const;

    // Hooks for subclasses when the tree around them changes.
    virtual void didMoveToSuperview() { }
    virtual void didMoveToWindow() { }

    // Layout.
    void setNeedsLayout() { needsLayout_ = true; }
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    virtual void layoutSubviews() { }
    // What the view would like to be within `size`; by default its own size.
    virtual Size sizeThatFits(Size size) const;
    virtual void sizeToFit();

    // Coordinates. "Window coordinates" are those of the top of the tree
    // (the window when there is one).
    Point convertPoint(Point point, const View* to) const;
    Point convertPointFrom(Point point, const View* from) const;
    Rect convertRect(Rect rect, const View* to) const;
    Rect convertRectFrom(Rect rect, const View* from) const;
    Rect convertRectToWindow(Rect rect) const { return convertRect(rect, nullptr); }
    Point convertPointToWindow(Point point) const { return convertPoint(point, nullptr); }
    // This view's frame in window coordinates.
    Rect frameInWindow() const { return convertRect(bounds_, nullptr); }

    // Touches. hitTest takes a point in this view's own coordinates and
    // returns the deepest, front-most view under it that can take touches:
    // hidden views, nearly transparent ones (alpha < 0.01) and views with
    // user interaction off are skipped with all their subviews, and so are
    // points outside a view's bounds.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;
    // Whether a user could see this view: it and every ancestor are shown and
    // not transparent, and the tree hangs in a window.
    bool isVisibleOnScreen() const;

    // Gestures.
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

    // Responder chain.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // Resigns the first responder if it is this view or one of its
    // descendants; `force` resigns it even if it would rather stay.
    bool endEditing(bool force);
    // The process's first responder, or null.
    static std::shared_ptr<View> currentFirstResponder();
    // A touch that no control took: passed up to the superview and from a
    // screen's root view to the screen.
    virtual void touchesBegan();
    // The screen whose root view this is, or null.
    std::shared_ptr<ViewController> viewController() const { return viewController_.lock(); }
    void setViewController(std::weak_ptr<ViewController> controller) { viewController_ = std::move(controller); }
    // The nearest screen up the tree (this view's own, or an ancestor's).
    std::shared_ptr<ViewController> enclosingViewController() const;

    // Animation.
    static void animate(double duration, std::function<void()> changes, std::function<void(bool)> completion = {}, double delay = 0);
    static const std::vector<AnimationRecord>& animationLog();
    static void clearAnimationLog();

    // Drawing. The renderer has already filled the background (colour,
    // corner radius), clipped when the view clips and moved the origin to the
    // view's top left corner; draw() adds what this kind of view shows
    // itself, before its subviews are drawn over it (they are shifted by the
    // bounds origin, as a scroll view's content is). It must not change
    // anything: drawing is read-only.
    virtual void draw(Canvas& canvas) const { }

    // Names for finders and the shell.
    virtual std::string typeName() const { return "View"; }
    // The text a user reads on this view itself (a label's text, a button's
    // title); "" for views without one.
    virtual std::string visibleText() const { return {}; }

    // How the view reads to a user: fills `out` and returns true when it
    // shows something of its own (a plain view shows nothing); sets
    // `readChildren` false when what it shows includes its subviews'.
    virtual bool describe(ViewDescription& out, bool& readChildren) const;
    // What a view laid over the whole window says it is when it is a dialog
    // (an alert, a sheet, the photo picker); none for every other view.
    virtual std::optional<DialogDescription> describeDialog() const { return std::nullopt; }
    // A finger's tap at `where` (window coordinates) on the view: nullopt
    // when the view takes no touch itself, so that the tap goes on to the
    // view that holds it; "" when it acted; else why it refused, said of
    // the view ("is disabled"). A plain view acts only through a tap
    // recognizer.
    virtual std::optional<std::string> performTap(Point where);

protected:
    // Called after this view became or stopped being the first responder.
    virtual void didBecomeFirstResponder() { }
    virtual void didResignFirstResponder() { }

private:
    void attachSubview(std::shared_ptr<View> view, std::size_t index);
    void notifyMovedToWindow();
    Point toRoot(Point point) const;
    Point fromRoot(Point point) const;
    const View* root() const;

    Rect frame_;
    Rect bounds_;
    bool hidden_ = false;
    double alpha_ = 1;
    Color backgroundColor_ = Color::clear();
    Color tintColor_ = Color::rgb(0, 122, 255);
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    bool clipsToBounds_ = false;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    bool opaque_ = true;
    int tag_ = 0;
    bool userInteractionEnabled_ = true;
    bool needsLayout_ = true;

    std::vector<std::shared_ptr<View>> subviews_;
    // A plain back pointer: the superview owns this view and clears the
    // pointer when it goes or lets go, and unlike a weak_ptr it is already
    // valid for subviews added in the superview's constructor.
    View* superview_ = nullptr;
    std::weak_ptr<ViewController> viewController_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
};

}
