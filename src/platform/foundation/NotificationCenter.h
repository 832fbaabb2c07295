#pragma once
// The notification centre: observers register for a name, optionally for one
// sending object, and are called synchronously, in registration order, when a
// matching notification is posted on the main thread. An observer is tied to
// an owner held weakly: once the owner is gone the observer is dropped, so a
// screen that disappears without unregistering is never called.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Notification {
    std::string name;
    const void* object = nullptr;
    std::map<std::string, std::any> userInfo;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // `object` null observes the name from any sender.
    void addObserver(const std::weak_ptr<void>& owner, const std::string& name, const void* object, Handler handler);
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, const std::string& name);

    void post(const std::string& name, const void* object = nullptr, std::map<std::string, std::any> userInfo = {});

    std::size_t observerCount(const std::string& name) const;
    void reset();

private:
    struct Entry {
        std::weak_ptr<void> owner;
        const void* ownerKey;
        std::string name;
        const void* object;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> entries_;
};

}
