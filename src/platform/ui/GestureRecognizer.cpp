/*
 * Drives a recognizer by hand. simulate checks that it is enabled and attached to a view, and lets
 * the delegate refuse only the starting states. It then records the state and location, lets a
 * subclass record its values through willSendAction, and runs a copy of the action. The pinch
 * subclass sets its scale before calling the base and restores the old scale when the base
 * refuses.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

namespace platform {

GestureRecognizer::GestureRecognizer(std::function<void(GestureRecognizer&)> action)
    : action(std::move(action))
{
}

Point GestureRecognizer::locationInView(const View* other) const
{
    auto owner = view();
    if (!owner)
        return location_;
    return owner->convertPoint(location_, other);
}

bool GestureRecognizer::simulate(GestureState state, Point location)
{
    auto owner = view();
    if (!enabled_ || !owner)
        return false;
    auto delegate = delegate_.lock();
    bool starting = state == GestureState::Began || state == GestureState::Recognized;
    // Changed, Ended and Cancelled skip the delegate; only Began and Recognized can be refused.
    if (starting && delegate && (!delegate->shouldReceiveTouch(*this, location) || !delegate->shouldBegin(*this)))
        return false;
    // Keep the recognizer and its view alive while the action runs: it may
    // remove either (a tap that closes an overlay).
    auto self = weak_from_this().lock();
    state_ = state;
    location_ = location;
    willSendAction();
    if (action) {
        // The action runs from a copy, so it stays alive even if it reassigns or clears the member
        // while running.
        auto run = action;
        run(*this);
    }
    return true;
}

bool PinchGestureRecognizer::simulate(GestureState state, Point location, double newScale)
{
    double previous = scale;
    scale = newScale;
    // The new scale is set before the action runs so the action can read it. If the call is
    // refused, the old value is put back: driving a disabled pinch to 2 leaves scale at 1.
    if (!GestureRecognizer::simulate(state, location)) {
        scale = previous;
        return false;
    }
    return true;
}

}
