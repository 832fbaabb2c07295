#pragma once
// Typed references to oneself, and handlers that hold their owner weakly.
//
// Views and screens share ownership of themselves through the base class
// (View, ViewController), so shared_from_this() hands out a pointer to the
// base. Inside a member function `sharedSelf(this)` and `weakSelf(this)`
// give the pointer typed as the class itself, with no cast written at the
// call site and no way to name the wrong class: the type comes from `this`.
//
// `weakAction(owner, &Owner::member)` is a handler for a control, a bar item,
// a gesture recognizer, a notification or a sheet's action that calls the
// member on the owner while the owner lives and does nothing once it is gone. Holding the owner weakly matters:
// such handlers are stored on the owner's own views, and a strong reference
// there would make a cycle that keeps the screen alive for ever.

#include <cassert>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

template<typename T>
std::shared_ptr<T> sharedSelf(T* self)
{
    return std::static_pointer_cast<T>(self->shared_from_this());
}

// Empty while the object is not yet held by a shared_ptr (in its constructor).
template<typename T>
std::weak_ptr<T> weakSelf(T* self)
{
    return std::static_pointer_cast<T>(self->weak_from_this().lock());
}

namespace detail {

// Calls the member with the bound arguments and, when it accepts them, the
// caller's. A class template of its own rather than code in the handler's
// body: a compiler may check the handler's call without the caller's
// arguments as soon as weakAction is instantiated, even where it is not the
// one chosen; here it is compiled only where it is chosen.
template<typename Owner, typename Member, typename... Bound>
struct MemberCall {
    template<typename... Arguments>
    static void call(Owner& target, const Member& member, const Bound&... bound, Arguments&&... arguments)
    {
        if constexpr (std::is_invocable_v<const Member&, Owner&, const Bound&..., Arguments...>)
            std::invoke(member, target, bound..., std::forward<Arguments>(arguments)...);
        else
            std::invoke(member, target, bound...);
    }
};

}

// The handler takes whatever arguments its caller passes (none for a bar
// item, the recognizer for a gesture) and hands them on when the member
// accepts them. Arguments given after the member are bound: the handler
// keeps copies and passes them first, so one member can serve several
// controls (`weakAction(*this, &Home::open, kind)`). The owner must already
// be held by a shared_ptr: a handler wired in the owner's constructor could
// never reach it.
template<typename Owner, typename Member, typename... Bound>
auto weakAction(Owner& owner, Member member, Bound... bound)
{
    auto weak = owner.weak_from_this();
    assert(!weak.expired() && "wire handlers once the owner is held by a shared_ptr, not in its constructor");
    return [weak = std::move(weak), member, ... bound = std::move(bound)](auto&&... arguments) {
        auto strong = weak.lock();
        if (!strong)
            return;
        detail::MemberCall<Owner, Member, Bound...>::call(static_cast<Owner&>(*strong), member, bound...,
            std::forward<decltype(arguments)>(arguments)...);
    };
}

}
