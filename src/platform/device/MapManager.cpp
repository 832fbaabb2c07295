/*
 * Holds the map manager's start answer and background flag in file-level variables that every
 * MapManager shares, and registers with ProcessState a reset that puts both back to their
 * defaults.
 */
#include "platform/device/MapManager.h"

#include "platform/runtime/ProcessState.h"

namespace platform {

namespace {
bool startAnswer = true;
bool inBackground = false;
[[maybe_unused]] const bool mapManagerRegistered = ProcessState::add("map manager", [] { MapManager::reset(); });
}

bool MapManager::start(const std::string& key, std::weak_ptr<MapManagerDelegate> delegate)
{
    key_ = key;
    delegate_ = std::move(delegate);
    // The key and delegate are stored either way, but an empty key fails the start even when the
    // chosen answer is yes.
    return startAnswer && !key.empty();
}

void MapManager::willBackGround() { inBackground = true; }
void MapManager::didForeGround() { inBackground = false; }
bool MapManager::isInBackground() { return inBackground; }
void MapManager::setStartAnswer(bool answer) { startAnswer = answer; }

void MapManager::reset()
{
    startAnswer = true;
    inBackground = false;
}

}
