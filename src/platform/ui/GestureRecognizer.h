#pragma once
// Gesture recognizers attach to a view and call their action when a gesture
// is recognized. Nothing tracks real fingers here: a tester (or the shell)
// drives a recognizer with simulate(state, location), and the recognizer
// asks its delegate, moves to that state and calls its action, exactly as a
// recognized gesture would. The recognizer holds its view weakly; the view
// holds its recognizers.

#include "platform/foundation/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class View;
class GestureRecognizer;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Recognized };

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool shouldReceiveTouch(GestureRecognizer&, Point location) { return true; }
    virtual bool shouldBegin(GestureRecognizer&) { return true; }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    explicit GestureRecognizer(std::function<void(GestureRecognizer&)> action = {});
    virtual ~GestureRecognizer() = default;

    std::function<void(GestureRecognizer&)> action;

    std::shared_ptr<View> view() const { return view_.lock(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    GestureState state() const { return state_; }
    // Where the gesture is, in its view's coordinates.
    Point location() const { return location_; }
    // The same point in another view's coordinates (null: the window's).
    Point locationInView(const View* other) const;

    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }

    // Drives the gesture: returns whether the action ran. Nothing happens
    // when the recognizer is disabled, has no view, or its delegate refuses
    // the touch (or the start: Began, or Recognized for a discrete gesture).
    bool simulate(GestureState state, Point location = {});

    virtual std::string typeName() const { return "GestureRecognizer"; }

protected:
    // Subclasses record gesture values before the action runs.
    virtual void willSendAction() { }

private:
    friend class View;
    void attach(std::weak_ptr<View> view) { view_ = std::move(view); }

    std::weak_ptr<View> view_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    bool enabled_ = true;
    GestureState state_ = GestureState::Possible;
    Point location_;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    // A recognized tap at `location`.
    bool simulateTap(Point location = {}) { return simulate(GestureState::Recognized, location); }
    std::string typeName() const override { return "TapGestureRecognizer"; }
};

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    double minimumPressDuration = 0.5;
    std::string typeName() const override { return "LongPressGestureRecognizer"; }
};

class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    using GestureRecognizer::simulate;
    // The scale relative to the two fingers' starting distance.
    double scale = 1;
    double velocity = 0;
    bool simulate(GestureState state, Point location, double newScale);
    std::string typeName() const override { return "PinchGestureRecognizer"; }
};

}
