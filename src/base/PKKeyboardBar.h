#pragma once
// The bar above a number pad, which has no return key of its own: "取消" at
// the left and "完成" at the right, each calling a member function of the
// screen that owns the field. The screen is held weakly, as every stored
// handler on its own views is.

#include "platform/foundation/Geometry.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

class PKKeyboardBar {
public:
    static constexpr double kHeight = 30;

    static std::shared_ptr<platform::View> make(platform::Color titleColor, std::function<void()> cancel, std::function<void()> done);

    template<typename Owner>
    static std::shared_ptr<platform::View> make(Owner& owner, platform::Color titleColor, void (Owner::*cancel)(), void (Owner::*done)())
    {
        std::weak_ptr<Owner> weak = std::static_pointer_cast<Owner>(owner.shared_from_this());
        auto call = [weak](void (Owner::*action)()) {
            return [weak, action] {
                if (auto screen = weak.lock())
                    ((*screen).*action)();
            };
        };
        return make(titleColor, call(cancel), call(done));
    }
};
