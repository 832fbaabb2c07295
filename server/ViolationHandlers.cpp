/*
 * Answers the violation query from violations seeded per plate into the state, and lets other
 * handlers look them up. load runs before any query: it resets the state's violations to an empty
 * object, then copies each plate's list from the seed. violationsOf falls back to the list under
 * the catch-all plate, and getTraffic wraps what it finds in its own status/msg/result envelope.
 */
#include "server/ViolationHandlers.h"

#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

namespace server::ViolationHandlers {

namespace {

Json answer(int status, const std::string& message, Json result)
{
    return { { "status", status }, { "msg", message }, { "result", std::move(result) } };
}

Reply getTraffic(const ScenarioState& state, const HandlerRequest& request)
{
    auto prefix = request.text("lsprefix");
    auto number = request.text("lsnum");
    if (prefix.empty() || number.empty())
        return Reply::withOwnEnvelope(answer(1, "车牌号不完整", ""));
    if (request.text("carorg").empty())
        return Reply::withOwnEnvelope(answer(1, "查询地区有误", ""));
    Json list = violationsOf(state, prefix + number);
    // Status 0 for an empty list and a non-empty one alike; only the message differs.
    return Reply::withOwnEnvelope(answer(0, list.empty() ? "没有违章记录" : "查询成功", Json { { "list", list } }));
}

}

void load(ScenarioState& state, const std::filesystem::path& seed)
{
    state.violations = Json::object();
    std::ifstream file(seed);
    if (!file)
        return;
    // With exceptions off, malformed JSON parses to a discarded value, which is not an object, so
    // it reaches the throw below.
    auto byPlate = Json::parse(file, nullptr, false);
    if (!byPlate.is_object())
        throw std::runtime_error(seed.string() + ": not an object from plates to violations");
    for (auto& [plate, list] : byPlate.items()) {
        if (!list.is_array())
            throw std::runtime_error(seed.string() + ": the violations of " + plate + " are not a list");
        state.violations[plate] = list;
    }
}

Json violationsOf(const ScenarioState& state, const std::string& plate)
{
    auto found = state.violations.find(plate);
    if (found == state.violations.end())
        found = state.violations.find(kAnyOtherPlate);
    // An entry that is not an array counts as a missing one, so callers always get an array.
    return found != state.violations.end() && found->is_array() ? *found : Json::array();
}

void registerHandlers(HandlerRegistry& registry)
{
    registry.add("getTraffic.ashx", [](ScenarioState& state, const HandlerRequest& request) { return getTraffic(state, request); });
}

}
