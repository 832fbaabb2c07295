#pragma once
// A view that sends actions: handlers registered per event run, in the order
// they were added, when the control sends that event. A disabled control
// sends nothing. While its handlers run the control keeps itself alive, so a
// handler that pops or releases the control's own screen is safe; a handler
// removed by an earlier handler of the same event does not run.
//
// Screens wire their controls with the owner-and-member form:
//     button->addTarget(ControlEvent::TouchUpInside, *this, &JTTestCarVC::gotoPay);
// The owner is held weakly (a tap after it is gone does nothing). A member
// that takes the control itself (`void clickedImage(Button&)` or
// `void btnCheck(std::shared_ptr<Button>)`) receives the sender.

#include "platform/ui/View.h"
#include "platform/ui/WeakSelf.h"

#include <cassert>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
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

// A value set per state (a title, a colour, an image): the one set for
// `state`, else the one for Normal, else none.
template<typename Value>
const Value* valueForState(const std::map<ControlState, Value>& table, ControlState state)
{
    if (auto it = table.find(state); it != table.end())
        return &it->second;
    if (auto it = table.find(ControlState::Normal); it != table.end())
        return &it->second;
    return nullptr;
}

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };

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

    // Returns an id for removeTarget.
    int addTarget(ControlEvent event, std::function<void()> handler);
    template<typename Owner, typename Member>
    int addTarget(ControlEvent event, Owner& owner, Member member);
    void removeTarget(int id);
    void removeTargets(ControlEvent event);
    bool hasTargets(ControlEvent event) const;

    void sendActions(ControlEvent event);
    // What a finger does: touch down (highlighted), then touch up inside.
    // Returns false, sending nothing, when the control is disabled.
    bool simulateTap();

    std::string typeName() const override { return "Control"; }
    bool describe(ViewDescription& out, bool& readChildren) const override;
    std::optional<std::string> performTap(Point where) override;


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
    std::vector<Target> targets_;
    int nextTargetID_ = 1;
};

namespace detail {

template<typename Member>
struct SenderParameter {
    using type = void;
};
template<typename Class, typename Result, typename Parameter>
struct SenderParameter<Result (Class::*)(Parameter)> {
    using type = Parameter;
};
template<typename Class, typename Result, typename Parameter>
struct SenderParameter<Result (Class::*)(Parameter) const> {
    using type = Parameter;
};

template<typename T>
struct SharedElement {
    using type = void;
};
template<typename T>
struct SharedElement<std::shared_ptr<T>> {
    using type = T;
};

}

template<typename Owner, typename Member>
int Control::addTarget(ControlEvent event, Owner& owner, Member member)
{
    if constexpr (std::is_invocable_v<Member, Owner&>) {
        return addTarget(event, std::function<void()>(weakAction(owner, member)));
    } else {
        // The handler lives in this control and runs only from its own
        // sendActions, so `this` is alive whenever the handler is.
        using Parameter = std::remove_cvref_t<typename detail::SenderParameter<Member>::type>;
        using Shared = typename detail::SharedElement<Parameter>::type;
        auto action = weakAction(owner, member);
        if constexpr (!std::is_void_v<Shared>) {
            static_assert(std::is_base_of_v<Control, Shared>, "the member's parameter must be the control");
            assert(dynamic_cast<Shared*>(this) && "the control is not of the member's parameter type");
            return addTarget(event, [this, action] { action(std::static_pointer_cast<Shared>(weak_from_this().lock())); });
        } else {
            static_assert(std::is_base_of_v<Control, Parameter>, "the member takes nothing or the control");
            assert(dynamic_cast<Parameter*>(this) && "the control is not of the member's parameter type");
            return addTarget(event, [this, action] { action(static_cast<Parameter&>(*this)); });
        }
    }
}

}
