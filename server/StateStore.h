#pragma once
// Keeps what users made on the local operator server in a folder, so that it
// survives a restart: the database "state.db" (see StateDatabase), readable
// by its owner only, in a folder only its owner may enter. Each request is
// one transaction of it, written ahead to its log, so a killed server loses
// nothing it answered and leaves no half-written state behind.
//
// A folder that an older server kept as "state.json" and "pictures/" is
// taken over once, on the first start: the database then holds it all, and
// the file is renamed "state.json.imported".

#include "server/ScenarioState.h"

#include <filesystem>

namespace server {

class StateStore {
public:
    explicit StateStore(std::filesystem::path folder);

    // Puts the folder's database under `state`: made and seeded (from an
    // older server's state.json when there is one, else from the seed) when
    // new. Throws std::runtime_error naming the file when the database or
    // the older state cannot be read.
    void open(ScenarioState& state);

private:
    void removeLeftovers();
    void importOlderState(ScenarioState& state, const std::filesystem::path& path);

    std::filesystem::path folder_;
};

}
