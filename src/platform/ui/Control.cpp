/*
 * Keeps a control's enabled, selected and highlighted flags, calling stateDidChange only on a real
 * change, and a list of handlers per event. sendActions runs the handlers registered for an event,
 * simulateTap drives touch down and touch up through it, and describe and performTap expose the
 * control to code that reads or taps the screen.
 */
#include "platform/ui/Control.h"

#include "platform/ui/ViewDescription.h"

#include <algorithm>

namespace platform {

Control::Control() = default;

Control::Control(Rect frame)
    : View(frame)
{
}

void Control::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    // A disabled control cannot stay pressed; the highlight stays cleared when it is enabled
    // again.
    if (!enabled)
        highlighted_ = false;
    stateDidChange();
}

void Control::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    stateDidChange();
}

ControlState Control::state() const
{
    if (!enabled_)
        return ControlState::Disabled;
    if (highlighted_)
        return ControlState::Highlighted;
    if (selected_)
        return ControlState::Selected;
    return ControlState::Normal;
}

int Control::addTarget(ControlEvent event, std::function<void()> handler)
{
    // An id is used up even for an empty handler, which is not stored; removing that id then does
    // nothing.
    int id = nextTargetID_++;
    if (handler)
        targets_.push_back({ id, event, std::move(handler) });
    return id;
}

void Control::removeTarget(int id)
{
    std::erase_if(targets_, [id](const Target& target) { return target.id == id; });
}

void Control::removeTargets(ControlEvent event)
{
    std::erase_if(targets_, [event](const Target& target) { return target.event == event; });
}

bool Control::hasTargets(ControlEvent event) const
{
    return std::any_of(targets_.begin(), targets_.end(), [event](const Target& target) { return target.event == event; });
}

void Control::sendActions(ControlEvent event)
{
    if (!enabled_)
        return;
    // The protector: a handler may drop the last outside reference to this
    // control (by popping its screen); it stays alive until we are done.
    auto protector = weak_from_this().lock();
    // Handlers run from a copy, so one that adds or removes targets (even
    // its own) never invalidates the function being run.
    std::vector<Target> toRun;
    for (const Target& target : targets_) {
        if (target.event == event)
            toRun.push_back(target);
    }
    for (const Target& target : toRun) {
        // A target removed by an earlier handler is skipped; one added during the run is not in
        // toRun and waits for the next event.
        bool stillRegistered = std::any_of(targets_.begin(), targets_.end(), [&](const Target& t) { return t.id == target.id; });
        if (stillRegistered)
            target.handler();
    }
}

bool Control::simulateTap()
{
    if (!enabled_)
        return false;
    auto protector = weak_from_this().lock();
    // If a TouchDown handler disables the control, the TouchUpInside below sends nothing, since
    // sendActions checks enabled_.
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
    setHighlighted(false);
    sendActions(ControlEvent::TouchUpInside);
    return true;
}

}

namespace platform {

bool Control::describe(ViewDescription& out, bool&) const
{
    out.kind = ElementKind::Control;
    out.text = visibleText();
    // A control with no visible text is not described.
    if (out.text.empty())
        return false;
    out.texts = { out.text };
    out.line = "[" + out.text + (isEnabled() ? "" : " (disabled)") + "]";
    return true;
}

std::optional<std::string> Control::performTap(Point)
{
    if (!isEnabled())
        return std::string("is disabled");
    if (!takesTouches(*this))
        return std::string("does not take touches");
    simulateTap();
    return std::string();
}

}
