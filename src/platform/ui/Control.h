#pragma once
// A view that sends actions: handlers registered per event run, in the order
// they were added, when the control sends that event. A disabled control
// sends nothing. While its handlers run the control keeps itself alive, so a
// handler that pops or releases the control's own screen is safe; a handler
// removed by an earlier handler of the same event does not run.

#include "platform/ui/View.h"

#include <functional>
#include <vector>

namespace platform {

enum class ControlEvent {
    TouchDown,
    TouchUpInside,
    ValueChanged,
    EditingDidBegin,
    EditingChanged,
    EditingDidEnd,
    EditingDidEndOnExit,
};

enum class ControlState {
    Normal,
    Highlighted,
    Disabled,
    Selected,
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
public:
    Control();
    explicit Control(Rect frame);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    // The state that decides what the control shows: disabled before
    // highlighted before selected before normal.
    ControlState state() const;

    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment) { horizontalAlignment_ = alignment; }
    ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment) { verticalAlignment_ = alignment; }

    // Returns an id for removeTarget.
    int addTarget(ControlEvent event, std::function<void()> handler);
    void removeTarget(int id);
    void removeTargets(ControlEvent event);
    void removeAllTargets();
    bool hasTargets(ControlEvent event) const;

    void sendActions(ControlEvent event);
    // What a finger does: touch down (highlighted), then touch up inside.
    // Returns false, sending nothing, when the control is disabled.
    bool simulateTap();

    std::string typeName() const override { return "Control"; }

protected:
    // Subclasses refresh what they show when the state changes.
    virtual void stateDidChange() { }

private:
    struct Target {
        int id;
        ControlEvent event;
        std::function<void()> handler;
    };

    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::Center;
    std::vector<Target> targets_;
    int nextTargetID_ = 1;
};

}
