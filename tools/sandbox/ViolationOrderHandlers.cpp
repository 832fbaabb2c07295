#include "sandbox/ViolationOrderHandlers.h"

#include "sandbox/HandlerChecks.h"
#include "sandbox/Orders.h"

namespace sandbox::ViolationOrderHandlers {

namespace {

using namespace HandlerChecks;

std::string textOf(const Json& violation, const char* key)
{
    auto found = violation.find(key);
    return found != violation.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The whole-yuan part of a fine, as the app adds them up: its leading digits.
std::int64_t wholeYuanOf(const std::string& price)
{
    std::int64_t yuan = 0;
    for (char c : price) {
        if (c < '0' || c > '9' || yuan > 1'000'000'000)
            break;
        yuan = yuan * 10 + (c - '0');
    }
    return yuan;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "2016-02-1809:12:00", as the blank-less Data carries it, back to
// "2016-02-18 09:12:00"; any other text as it is.
std::string spacedTime(const std::string& time)
{
    static const char shape[] = "dddd-dd-dddd:dd:dd";
    if (time.size() != sizeof(shape) - 1)
        return time;
    for (std::size_t i = 0; i < time.size(); ++i) {
        if (shape[i] == 'd' ? !isDigit(time[i]) : time[i] != shape[i])
            return time;
    }
    return time.substr(0, 10) + " " + time.substr(10);
}

// The server's own record of the violation a ticket names, if it knows it.
const Json* knownViolation(const ViolationHandlers::Violations* known, const std::string& plate, const std::string& illegalid)
{
    if (!known || illegalid.empty())
        return nullptr;
    for (const auto& key : { plate, std::string(ViolationHandlers::kAnyOtherPlate) }) {
        auto list = known->find(key);
        if (list == known->end())
            continue;
        for (const auto& violation : list->second) {
            if (violation.is_object() && textOf(violation, "illegalid") == illegalid)
                return &violation;
        }
        return nullptr;
    }
    return nullptr;
}

Json ticketsOf(const Json& sent, const std::string& orderNo, const HandlerRequest& request, ScenarioState& state,
    const ViolationHandlers::Violations* known)
{
    Json tickets = Json::array();
    for (const auto& wire : sent) {
        Json violation = wire;
        violation["time"] = spacedTime(textOf(wire, "time"));
        if (auto* own = knownViolation(known, request.text("lsprefix") + request.text("Isnum"), textOf(wire, "illegalid"))) {
            for (const char* key : { "time", "address", "content" })
                violation[key] = textOf(*own, key);
        }
        tickets.push_back({ { "TrafficTicketID", state.nextNumber("TrafficTicketID") }, { "TrafficTicketOrderNo", orderNo },
            { "TrafficTicketUserID", request.text("UserID") }, { "TrafficTicketlsprefix", request.text("lsprefix") },
            { "TrafficTicketIsnum", request.text("Isnum") }, { "TrafficTicketUsercarid", request.text("Usercarid") },
            { "TrafficTicketNo", textOf(violation, "illegalid") }, { "TrafficTicketTime", textOf(violation, "time") },
            { "TrafficTicketAddress", textOf(violation, "address") }, { "TrafficTicketDetail", textOf(violation, "content") },
            { "TrafficTicketLegalNum", textOf(violation, "legalnum") }, { "TrafficTicketFee", textOf(violation, "price") },
            { "TrafficTicketScore", textOf(violation, "score") }, { "TrafficTicketAddtime", now(state) } });
    }
    return tickets;
}

Reply generateTrafficOrder(ScenarioState& state, const HandlerRequest& request, const ViolationHandlers::Violations* known)
{
    Json* user = userOf(state, request);
    if (!user)
        return unknownUser();
    auto speed = request.text("Speed");
    if (speed != "1" && speed != "2")
        return Reply::refusal("处理类型错误");
    auto violations = Json::parse(request.text("Data"), nullptr, false);
    if (!violations.is_array() || violations.empty())
        return Reply::refusal("请选择违章记录");
    std::int64_t fines = 0;
    for (const auto& violation : violations) {
        if (!violation.is_object())
            return Reply::refusal("违章记录有误");
        fines += wholeYuanOf(textOf(violation, "price"));
    }
    if (request.text("lsprefix").empty() || request.text("Isnum").empty())
        return Reply::refusal("车牌号错误");
    // The fee is the sum of the fines the order names, not what a client
    // would like to pay.
    auto fee = fenOf(request.text("Fee"));
    if (!fee || *fee != fines * 100)
        return Reply::refusal("费用有误");
    auto extra = speed == "1" ? std::optional<std::int64_t>(0) : fenOf(request.text("Extra"));
    if (!extra)
        return Reply::refusal("加急费用有误");
    auto total = discounted(*user, *fee + *extra);
    if (total <= 0)
        return Reply::refusal("费用有误");

    auto orderNo = nextOrderNo(state, "WZ");
    state.records(Orders::trafficOrders().collection)
        .push_back({ { "TrafficTicketOrderID", state.nextNumber("TrafficTicketOrderID") }, { "TrafficTicketUserID", request.text("UserID") },
            { "TrafficTicketCarNo", request.text("lsprefix") + request.text("Isnum") }, { "TrafficTicketOrderNo", orderNo },
            { "TrafficTicketOrderSpeed", speed }, { "TrafficTicketOrderFee", yuanText(*fee) }, { "TrafficTicketOrderExtra", yuanText(*extra) },
            { "TrafficTicketOrderTotal", yuanText(total) }, { "TrafficTicketOrderPayMethod", "" }, { "TrafficTicketOrderStatus", "1" },
            { "TrafficTicketOrderAddtime", now(state) }, { "TrafficTicketList", ticketsOf(violations, orderNo, request, state, known) } });
    return Reply::success(orderNo);
}

Json* carOf(ScenarioState& state, const std::string& userID, const std::string& plate)
{
    for (auto& car : state.cars) {
        if (car.value("CarUserID", "") == userID && car.value("CarNo", "") == plate)
            return &car;
    }
    return nullptr;
}

}

void registerHandlers(HandlerRegistry& registry, std::shared_ptr<const ViolationHandlers::Violations> known)
{
    registry.add("GenerateTrafficOrder.ashx",
        [known](ScenarioState& state, const HandlerRequest& request) { return generateTrafficOrder(state, request, known.get()); });
}

Reply addCarLicencePhoto(ScenarioState& state, const HandlerRequest& request)
{
    if (!userOf(state, request))
        return unknownUser();
    Json* car = carOf(state, request.text("UserID"), request.text("CarNo"));
    if (!car)
        return Reply::refusal("车辆不存在");
    auto photos = photosOf(request);
    if (photos.empty())
        return Reply::refusal("请上传图片");
    auto code = digitsOf(request.text("ImageCode"));
    if (code.empty())
        return Reply::refusal("缺少图片编号");
    (*car)["CarDLicensePicNo"] = code;
    (*car)["CarDLicensePic"] = storePhoto(state, "dlicense-" + digitsOf(car->value("CarID", "")) + "-" + code + ".jpg", *photos.front());
    return Reply::success("上传成功");
}

}
