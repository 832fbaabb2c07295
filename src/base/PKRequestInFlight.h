#pragma once
// A button's request that must not go out twice (saving a form, paying,
// deleting a car): while it is out, another tap on the button does nothing.
// The screen wraps the request's handlers with ending(), which marks the
// request out; whichever handler runs ends it before doing its own work, so
// no way the reply can go leaves the button dead, and the handler may send
// the request again.
//
//     if (saving_.isOut())
//         return;
//     PKRequestTool::requestResultCodeWithURL(handler, params,
//         saving_.ending([screen](const Json& result, int code) { ... }),
//         saving_.ending([screen](const HttpError&) { ... }));

#include <memory>
#include <utility>

class PKRequestInFlight {
public:
    // Whether the request is out.
    bool isOut() const { return *out_; }

    // Marks the request out and returns `handler`, made to end it first.
    template <class Handler>
    auto ending(Handler handler)
    {
        *out_ = true;
        // The flag is shared with the handler, which may outlive the screen.
        return [out = out_, handler = std::move(handler)](auto&&... args) mutable {
            *out = false;
            return handler(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<bool> out_ = std::make_shared<bool>(false);
};
