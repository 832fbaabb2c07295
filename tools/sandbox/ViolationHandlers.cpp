/*
 * Answers getTraffic.ashx from violations read once at registration from a seed JSON file. The map
 * is shared read-only by the handler's lambda and the caller. seededViolations turns the file into
 * a map from whole plate to its list. getTraffic looks up the plate, falls back to the "*" entry,
 * and answers in its own status, msg and result envelope.
 */
#include "sandbox/ViolationHandlers.h"

#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

namespace sandbox::ViolationHandlers {

namespace {

Json answer(int status, const std::string& message, Json result)
{
    return { { "status", status }, { "msg", message }, { "result", std::move(result) } };
}

Reply getTraffic(const Violations& violations, const HandlerRequest& request)
{
    auto prefix = request.text("lsprefix");
    auto number = request.text("lsnum");
    if (prefix.empty() || number.empty())
        return Reply::withOwnEnvelope(answer(1, "车牌号不完整", ""));
    if (request.text("carorg").empty())
        return Reply::withOwnEnvelope(answer(1, "查询地区有误", ""));
    auto found = violations.find(prefix + number);
    // A plate the seed does not list gets the "*" list, or an empty one when there is none.
    if (found == violations.end())
        found = violations.find(kAnyOtherPlate);
    Json list = found != violations.end() ? found->second : Json::array();
    // Status is 0 either way; only the message tells an empty list from a found one.
    return Reply::withOwnEnvelope(answer(0, list.empty() ? "没有违章记录" : "查询成功", Json { { "list", list } }));
}

std::shared_ptr<Violations> seededViolations(const std::filesystem::path& seed)
{
    auto violations = std::make_shared<Violations>();
    std::ifstream file(seed);
    // A seed file that cannot be opened gives an empty map, so every plate has no violations.
    if (!file)
        return violations;
    // Invalid JSON parses to a discarded value, which is not an object and so throws below.
    auto byPlate = Json::parse(file, nullptr, false);
    if (!byPlate.is_object())
        throw std::runtime_error(seed.string() + ": not an object from plates to violations");
    for (auto& [plate, list] : byPlate.items()) {
        if (!list.is_array())
            throw std::runtime_error(seed.string() + ": the violations of " + plate + " are not a list");
        (*violations)[plate] = list;
    }
    return violations;
}

}

std::shared_ptr<const Violations> registerHandlers(HandlerRegistry& registry, const std::filesystem::path& seed)
{
    std::shared_ptr<const Violations> violations = seededViolations(seed);
    registry.add("getTraffic.ashx",
        [violations](ScenarioState&, const HandlerRequest& request) { return getTraffic(*violations, request); });
    return violations;
}

}
