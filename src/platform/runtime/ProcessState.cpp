#include "platform/runtime/ProcessState.h"

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

struct Entry {
    std::size_t id;
    std::string name;
    ProcessState::Reset reset;
};

struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;
    std::size_t nextId = 1;
};

// Never destroyed: a static made before it may still be removed from it at
// the program's exit.
Registry& registry()
{
    static auto* made = new Registry;
    return *made;
}

}

bool ProcessState::add(std::string name, Reset reset)
{
    addOwned(std::move(name), std::move(reset));
    return true;
}

std::size_t ProcessState::addOwned(std::string name, Reset reset)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto id = r.nextId++;
    r.entries.push_back({ id, std::move(name), std::move(reset) });
    return id;
}

void ProcessState::remove(std::size_t id)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.entries, [id](const Entry& entry) { return entry.id == id; });
}

void ProcessState::resetAll()
{
    // A reset may make a piece it had not needed before (which registers),
    // so it runs on a copy of the list, without the lock.
    std::vector<Entry> entries;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        entries = r.entries;
    }
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        it->reset();
}

std::vector<std::string> ProcessState::names()
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    for (auto& entry : r.entries)
        names.push_back(entry.name);
    return names;
}

}
