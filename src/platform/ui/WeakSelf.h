#pragma once
// Typed references to oneself, and handlers that hold their owner weakly.
//
// Views and screens share ownership of themselves through the base class
// (View, ViewController), so shared_from_this() hands out a pointer to the
// base. Inside a member function `sharedSelf(this)` and `weakSelf(this)`
// give the pointer typed as the class itself, with no cast written at the
// call site and no way to name the wrong class: the type comes from `this`.
//
// `weakAction(owner, &Owner::member)` is a handler for a control, a bar item
// or a gesture recognizer that calls the member on the owner while the owner
// lives and does nothing once it is gone. Holding the owner weakly matters:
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

// Hands the caller's arguments on when the member accepts them. A function
// template of its own, so that the call without them is only compiled where
// it is chosen.
template<typename Owner, typename Member, typename... Arguments>
void callMember(Owner& target, Member member, Arguments&&... arguments)
{
    if constexpr (std::is_invocable_v<Member, Owner&, Arguments...>)
        std::invoke(member, target, std::forward<Arguments>(arguments)...);
    else
        std::invoke(member, target);
}

}

// The handler takes whatever arguments its caller passes (none for a bar
// item, the recognizer for a gesture) and hands them on when the member
// accepts them. The owner must already be held by a shared_ptr: a handler
// wired in the owner's constructor could never reach it.
template<typename Owner, typename Member>
auto weakAction(Owner& owner, Member member)
{
    auto weak = owner.weak_from_this();
    assert(!weak.expired() && "wire handlers once the owner is held by a shared_ptr, not in its constructor");
    return [weak = std::move(weak), member](auto&&... arguments) {
        auto strong = weak.lock();
        if (!strong)
            return;
        detail::callMember(static_cast<Owner&>(*strong), member, std::forward<decltype(arguments)>(arguments)...);
    };
}

}
