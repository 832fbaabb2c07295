#include "server/ViolationOrderHandlers.h"

#include "server/HandlerChecks.h"
#include "server/Orders.h"
#include "server/ViolationHandlers.h"

#include "platform/foundation/Money.h"
#include "platform/foundation/Record.h"

#include <algorithm>
#include <vector>

namespace server::ViolationOrderHandlers {

namespace {

using namespace HandlerChecks;

// A fine as the app reads and shows it: the text of its price (a JSON
// number reads as its digits) and the decimal that text begins with.
std::string priceTextOf(const Json& violation)
{
    auto found = violation.find("price");
    return found == violation.end() ? std::string() : platform::textFromJson(*found).str();
}

platform::Money fineOf(const Json& violation)
{
    return platform::Money::parseLeading(priceTextOf(violation));
}

// The server's record of the violation the user ticked: "illegalid" is the
// 1-based row of the car's list as this server sent it, and only that (the
// violations' own ids are the authority's and may look like row numbers).
const Json* recordOf(const Json& list, const std::string& row)
{
    if (row.empty() || row.size() > 6 || row.find_first_not_of("0123456789") != std::string::npos)
        return nullptr;
    auto index = std::stoul(row);
    return index >= 1 && index <= list.size() ? &list[index - 1] : nullptr;
}

// What tells one violation of a car from another on a ticket: the fields
// the ticket copies from the violation.
bool isTicketOf(const Json& ticket, const Json& violation)
{
    return textOf(ticket, "TrafficTicketNo") == textOf(violation, "illegalid") && textOf(ticket, "TrafficTicketTime") == textOf(violation, "time")
        && textOf(ticket, "TrafficTicketAddress") == textOf(violation, "address")
        && textOf(ticket, "TrafficTicketDetail") == textOf(violation, "content");
}

// Whether an order that is not cancelled (unpaid or paid) already holds that
// violation of the car, whoever made it: a violation belongs to its plate,
// not to the account that orders it, and its fine is paid once.
bool isOrderedAlready(ScenarioState& state, const std::string& plate, const Json& violation)
{
    const auto& kind = Orders::trafficOrders();
    for (const auto& order : state.records(kind.collection).findAll("TrafficTicketCarNo", plate)) {
        if (textOf(*order, kind.statusKey) == Orders::kCancelled)
            continue;
        const Json& tickets = order->value("TrafficTicketList", Json::array());
        for (const auto& ticket : tickets) {
            if (ticket.is_object() && isTicketOf(ticket, violation))
                return true;
        }
    }
    return false;
}

Json ticketsOf(const std::vector<const Json*>& violations, const std::string& orderNo, const HandlerRequest& request, ScenarioState& state)
{
    Json tickets = Json::array();
    for (const Json* violation : violations) {
        tickets.push_back({ { "TrafficTicketID", state.nextNumber("TrafficTicketID") }, { "TrafficTicketOrderNo", orderNo },
            { "TrafficTicketUserID", request.text("UserID") }, { "TrafficTicketlsprefix", request.text("lsprefix") },
            { "TrafficTicketIsnum", request.text("Isnum") }, { "TrafficTicketUsercarid", request.text("Usercarid") },
            { "TrafficTicketNo", textOf(*violation, "illegalid") }, { "TrafficTicketTime", textOf(*violation, "time") },
            { "TrafficTicketAddress", textOf(*violation, "address") }, { "TrafficTicketDetail", textOf(*violation, "content") },
            { "TrafficTicketLegalNum", textOf(*violation, "legalnum") }, { "TrafficTicketFee", priceTextOf(*violation) },
            { "TrafficTicketScore", textOf(*violation, "score") }, { "TrafficTicketAddtime", now(state) } });
    }
    return tickets;
}

Reply generateTrafficOrder(ScenarioState& state, const HandlerRequest& request)
{
    auto user = userOf(state, request);
    if (!user)
        return unknownUser();
    auto speed = request.text("Speed");
    if (speed != "1" && speed != "2")
        return Reply::refusal("处理类型错误");
    if (request.text("lsprefix").empty() || request.text("Isnum").empty())
        return Reply::refusal("车牌号错误");
    auto chosen = Json::parse(request.text("Data"), nullptr, false);
    if (!chosen.is_array() || chosen.empty())
        return Reply::refusal("请选择违章记录");
    // The fines are the server's own, found by the rows the order names;
    // what the client lists beside them is not believed.
    const auto plate = request.text("lsprefix") + request.text("Isnum");
    const Json list = ViolationHandlers::violationsOf(state, plate);
    std::vector<const Json*> violations;
    platform::Money wholeYuan;
    platform::Money fines;
    for (const auto& entry : chosen) {
        if (!entry.is_object())
            return Reply::refusal("违章记录有误");
        const Json* violation = recordOf(list, textOf(entry, "illegalid"));
        if (!violation)
            return Reply::refusal("违章记录不存在");
        if (std::find(violations.begin(), violations.end(), violation) != violations.end()
            || isOrderedAlready(state, plate, *violation))
            return Reply::refusal("违章记录重复");
        violations.push_back(violation);
        // Read as the order screen reads it, to the fen.
        auto fine = fineOf(*violation);
        wholeYuan += platform::Money::fromYuan(fine.wholeYuan());
        fines += fine;
    }
    // Fee carries the whole yuan of each fine, added up; the bill is the
    // exact fines (and the surcharge) with the member discount.
    auto fee = fenOf(request.text("Fee"));
    if (!fee || *fee != wholeYuan.fen() || fines.fen() > kMostFen)
        return Reply::refusal("费用有误");
    auto surcharge = speed == "1" ? std::optional<std::int64_t>(0) : priceOf(state, "PriceOrderAdd");
    auto extra = fenOf(request.text("Extra"));
    if (!surcharge || !extra || *extra != *surcharge)
        return Reply::refusal("加急费用有误");
    auto discountedTotal = discounted(*user, fines.fen() + *surcharge);
    if (!discountedTotal)
        return Reply::refusal(kUnreadableDiscount);
    auto total = *discountedTotal;
    if (total <= 0 || total > kMostFen)
        return Reply::refusal("费用有误");

    auto orderNo = nextOrderNo(state, "WZ");
    state.records(Orders::trafficOrders().collection)
        .append({ { "TrafficTicketOrderID", state.nextNumber("TrafficTicketOrderID") }, { "TrafficTicketUserID", request.text("UserID") },
            { "TrafficTicketCarNo", plate }, { "TrafficTicketOrderNo", orderNo },
            { "TrafficTicketOrderSpeed", speed }, { "TrafficTicketOrderFee", yuanText(fines.fen()) }, { "TrafficTicketOrderExtra", yuanText(*surcharge) },
            { "TrafficTicketOrderTotal", yuanText(total) }, { "TrafficTicketOrderPayMethod", "" }, { "TrafficTicketOrderStatus", "1" },
            { "TrafficTicketOrderAddtime", now(state) }, { "TrafficTicketList", ticketsOf(violations, orderNo, request, state) } });
    return Reply::success(orderNo);
}

Record carOf(ScenarioState& state, const std::string& userID, const std::string& plate)
{
    return state.cars().findOwned(userID, "CarNo", plate);
}

}

void registerHandlers(HandlerRegistry& registry)
{
    registry.add("GenerateTrafficOrder.ashx", generateTrafficOrder);
}

Reply addCarLicencePhoto(ScenarioState& state, const HandlerRequest& request)
{
    if (!userOf(state, request))
        return unknownUser();
    auto car = carOf(state, request.text("UserID"), request.text("CarNo"));
    if (!car)
        return Reply::refusal("车辆不存在");
    auto photos = photosOf(request);
    if (photos.empty())
        return Reply::refusal("请上传图片");
    auto code = request.text("ImageCode");
    if (!isImageCode(code))
        return Reply::refusal("缺少图片编号");
    (*car)["CarDLicensePicNo"] = code;
    (*car)["CarDLicensePic"] = storePhoto(state, "dlicense-" + digitsOf(car->value("CarID", "")) + "-" + code + ".jpg", *photos.front());
    state.cars().save(car);
    return Reply::success("上传成功");
}

}
