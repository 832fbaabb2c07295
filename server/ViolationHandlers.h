#pragma once
// The traffic-violation query. Unlike every other handler it answers in its
// own envelope, {"status", "msg", "result": {"list": [...]}}, with status 0
// for a query that found its answer (an empty list when a car has none).
// The violations are seeded per plate from a JSON file (an object from the
// whole plate, "沪A12345", to its list of violations) and kept in the
// state, where violation orders find the fines they bill;
// the list under "*" is every other plate's, so that a car a user has just
// added has violations to handle too.

#include "server/HandlerRegistry.h"
#include "server/ScenarioState.h"

#include <filesystem>

namespace server::ViolationHandlers {

constexpr const char* kAnyOtherPlate = "*";

// getTraffic.ashx: lsprefix, lsnum, lstype, carorg, and engineno and frameno
// as the area needs them. A plate without its two parts, or a query without
// an area, gets status 1 and a message; any other plate the violations of
// the seed (those under "*", or "[]", for a plate it does not list).
void registerHandlers(HandlerRegistry& registry);
// Reads the seed into the state's violations; a missing file is no
// violations, a malformed one throws std::runtime_error naming it.
void load(ScenarioState& state, const std::filesystem::path& seed);
// The violations of that whole plate, in the order the query lists them.
Json violationsOf(const ScenarioState& state, const std::string& plate);

}
