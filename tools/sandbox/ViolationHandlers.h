#pragma once
// The traffic-violation query. Unlike every other handler it answers in its
// own envelope, {"status", "msg", "result": {"list": [...]}}, with status 0
// for a query that found its answer (an empty list when a car has none).
// The violations are seeded per plate from a JSON file (an object from the
// whole plate, "沪A12345", to its list of violations) and kept in memory;
// the list under "*" is every other plate's, so that a car a user has just
// added has violations to handle too.

#include "sandbox/HandlerRegistry.h"
#include "sandbox/ScenarioState.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace sandbox::ViolationHandlers {

constexpr const char* kAnyOtherPlate = "*";

// getTraffic.ashx: lsprefix, lsnum, lstype, carorg, and engineno and frameno
// as the area needs them. A plate without its two parts, or a query without
// an area, gets status 1 and a message; any other plate the violations of
// the seed (those under "*", or "[]", for a plate it does not list).
// Returns the seeded violations by plate, which the violation orders read
// their tickets from.
using Violations = std::map<std::string, Json>;
std::shared_ptr<const Violations> registerHandlers(HandlerRegistry& registry, const std::filesystem::path& seed);

}
