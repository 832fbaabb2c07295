#include "platform/device/MapManager.h"

namespace platform {

namespace {
bool startAnswer = true;
bool inBackground = false;
}

bool MapManager::start(const std::string& key, std::weak_ptr<MapManagerDelegate> delegate)
{
    key_ = key;
    delegate_ = std::move(delegate);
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
