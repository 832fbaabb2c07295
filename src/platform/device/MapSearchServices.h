#pragma once
// The second map service's shared settings: its API key, given at launch and
// again before its map screen. Its map view and place search build on this.

#include <string>

namespace platform {

class MapSearchServices {
public:
    static MapSearchServices& shared();

    void setApiKey(const std::string& key) { apiKey_ = key; }
    const std::string& apiKey() const { return apiKey_; }
    void reset() { apiKey_.clear(); }

private:
    std::string apiKey_;
};

}
