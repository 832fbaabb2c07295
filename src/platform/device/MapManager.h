#pragma once
// The first map service's manager: started once at launch with an access key,
// and told when the app leaves for the background and comes back so that its
// map views can pause. There is no real map service on this machine; the
// manager answers a start with the answer a test or the shell has chosen and
// records what it was told.

#include <memory>
#include <string>

namespace platform {

class MapManagerDelegate {
public:
    virtual ~MapManagerDelegate() = default;
};

class MapManager {
public:
    // Answers the configured start answer (yes unless told otherwise).
    bool start(const std::string& key, std::weak_ptr<MapManagerDelegate> delegate);
    const std::string& startedKey() const { return key_; }

    // What the app tells every map view of the service.
    static void willBackGround();
    static void didForeGround();
    static bool isInBackground();

    static void setStartAnswer(bool answer);
    static void reset();

private:
    std::string key_;
    std::weak_ptr<MapManagerDelegate> delegate_;
};

}
