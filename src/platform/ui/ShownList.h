#pragma once
// The overlays of one kind that have been shown, newest last, held weakly.
// Several can be up at once (an alert over a sheet); the one a user sees,
// and that the tester and the shell answer, is the newest that is still
// up. An overlay that goes away simply expires from the list.

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

template<typename T>
class ShownList {
public:
    // Makes `item` the newest, moving it if it was already listed.
    void add(const std::shared_ptr<T>& item)
    {
        std::erase_if(items_, [&](const std::weak_ptr<T>& listed) { return listed.expired() || listed.lock() == item; });
        items_.push_back(item);
    }

    // The newest item for which `isUp` holds, or null.
    template<typename IsUp>
    std::shared_ptr<T> latest(IsUp isUp)
    {
        std::erase_if(items_, [](const std::weak_ptr<T>& listed) { return listed.expired(); });
        for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
            auto item = it->lock();
            if (item && isUp(*item))
                return item;
        }
        return nullptr;
    }

private:
    std::vector<std::weak_ptr<T>> items_;
};

}
