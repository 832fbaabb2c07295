#pragma once
// Keeps what users made on the local operator server in a folder, so that it
// survives a restart: "state.json" (ScenarioState::saved()) and the pictures
// users uploaded under "pictures/". Every file is written through a temporary
// file and a rename, readable by its owner only (0600), so a crash leaves the
// last complete state, never half of one.

#include "sandbox/ScenarioState.h"

#include <filesystem>
#include <string>

namespace sandbox {

class StateStore {
public:
    explicit StateStore(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }

    // Puts the saved state, when there is one, over `state` (the seed).
    // Throws std::runtime_error naming the file when it cannot be read or
    // is not a saved state.
    void load(ScenarioState& state);
    // Writes what changed since the last load or save. Throws
    // std::runtime_error when the folder cannot be written.
    void save(const ScenarioState& state);

private:
    std::filesystem::path folder_;
    std::string lastWritten_;
};

}
