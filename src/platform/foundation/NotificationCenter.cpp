#include "platform/foundation/NotificationCenter.h"

#include "platform/runtime/ProcessState.h"

#include <algorithm>

namespace platform {

namespace {
bool expired(const auto& entry)
{
    return entry.owner.expired();
}
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    [[maybe_unused]] static const bool registered = ProcessState::add("notification centre", [] { center.reset(); });
    return center;
}

void NotificationCenter::addObserver(const std::weak_ptr<void>& owner, const std::string& name, const void* object, Handler handler)
{
    auto strongOwner = owner.lock();
    // An owner that is already gone could never be called.
    if (!strongOwner || !handler)
        return;
    std::erase_if(entries_, [](const Entry& e) { return expired(e); });
    entries_.push_back(Entry { owner, strongOwner.get(), name, object, std::make_shared<Handler>(std::move(handler)) });
}

void NotificationCenter::removeObserver(const void* owner)
{
    std::erase_if(entries_, [&](const Entry& e) { return e.ownerKey == owner || expired(e); });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name)
{
    std::erase_if(entries_, [&](const Entry& e) { return (e.ownerKey == owner && e.name == name) || expired(e); });
}

// Handlers run from a copy of the matching entries, so they may add, remove
// or post freely. Before each call we check that its entry is still
// registered: an observer removed by an earlier handler of the same post is
// not called. The owner is held for the length of its call, so a handler that
// drops the last other reference to its owner still runs to its end safely.
void NotificationCenter::post(const std::string& name, const void* object, std::map<std::string, std::any> userInfo)
{
    std::erase_if(entries_, [](const Entry& e) { return expired(e); });
    std::vector<Entry> matching;
    for (auto& entry : entries_) {
        if (entry.name == name && (!entry.object || entry.object == object))
            matching.push_back(entry);
    }
    const Notification notification { name, object, std::move(userInfo) };
    for (auto& entry : matching) {
        auto stillRegistered = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.handler == entry.handler; });
        if (!stillRegistered)
            continue;
        auto owner = entry.owner.lock();
        if (!owner)
            continue;
        (*entry.handler)(notification);
    }
}

std::size_t NotificationCenter::observerCount(const std::string& name) const
{
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name && !expired(e); }));
}

void NotificationCenter::reset()
{
    entries_.clear();
}

}
