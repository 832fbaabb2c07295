/*
 * Turns the violations a user chose into a traffic order. generateTrafficOrder finds each chosen
 * violation again in the server's list for the plate and refuses unknown or repeated ones. It
 * checks Fee against the summed whole yuan and Extra against the surcharge. It then appends an
 * unpaid order, status "1" with no pay method, carrying one ticket per violation, to the
 * traffic-order collection. addCarLicencePhoto stores a licence photo against one of the user's
 * cars.
 */
#include "sandbox/ViolationOrderHandlers.h"

#include "sandbox/HandlerChecks.h"
#include "sandbox/Orders.h"
#include "sandbox/ViolationHandlers.h"

#include <algorithm>
#include <vector>

namespace sandbox::ViolationOrderHandlers {

namespace {

using namespace HandlerChecks;

// The whole-yuan part of a fine, as the app adds them up: its leading digits.
std::int64_t wholeYuanOf(const std::string& price)
{
    // "200.50" gives 200 and "abc" gives 0. Stopping once above 1e9 keeps yuan * 10 + 9 far inside
    // int64.
    std::int64_t yuan = 0;
    for (char c : price) {
        if (c < '0' || c > '9' || yuan > 1'000'000'000)
            break;
        yuan = yuan * 10 + (c - '0');
    }
    return yuan;
}

// The server's own record of a violation an order names: the one its
// query listed with that "illegalid", or else the one it listed in that
// 1-based row (the app numbers the rows it shows).
const Json* recordOf(const Json& list, const std::string& id)
{
    // A match by illegalid wins, so an ID made only of digits is never read as a row number.
    for (const auto& violation : list) {
        if (textOf(violation, "illegalid") == id)
            return &violation;
    }
    // At most six digits, so stoul can neither throw nor overflow here.
    if (id.empty() || id.size() > 6 || id.find_first_not_of("0123456789") != std::string::npos)
        return nullptr;
    auto row = std::stoul(id);
    // Row "2" is list[1]; "0" or a row past the end names nothing.
    return row >= 1 && row <= list.size() ? &list[row - 1] : nullptr;
}

Json ticketsOf(const std::vector<const Json*>& violations, const std::string& orderNo, const HandlerRequest& request, ScenarioState& state)
{
    Json tickets = Json::array();
    for (const Json* violation : violations) {
        // Each ticket takes its own TrafficTicketID from the counter. The violation's details come
        // from the server's record, while the user and plate fields come from the request.
        tickets.push_back({ { "TrafficTicketID", state.nextNumber("TrafficTicketID") }, { "TrafficTicketOrderNo", orderNo },
            { "TrafficTicketUserID", request.text("UserID") }, { "TrafficTicketlsprefix", request.text("lsprefix") },
            { "TrafficTicketIsnum", request.text("Isnum") }, { "TrafficTicketUsercarid", request.text("Usercarid") },
            { "TrafficTicketNo", textOf(*violation, "illegalid") }, { "TrafficTicketTime", textOf(*violation, "time") },
            { "TrafficTicketAddress", textOf(*violation, "address") }, { "TrafficTicketDetail", textOf(*violation, "content") },
            { "TrafficTicketLegalNum", textOf(*violation, "legalnum") }, { "TrafficTicketFee", textOf(*violation, "price") },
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
    // Data is parsed without exceptions; invalid JSON is discarded, not an array, and refused.
    auto chosen = Json::parse(request.text("Data"), nullptr, false);
    if (!chosen.is_array() || chosen.empty())
        return Reply::refusal("请选择违章记录");
    // The fines are the server's own, found by the violations the order
    // names; what the client lists beside them is not believed.
    const Json list = ViolationHandlers::violationsOf(state, request.text("lsprefix") + request.text("Isnum"));
    // Pointers into the local list, valid until the function returns.
    std::vector<const Json*> violations;
    std::int64_t wholeYuan = 0;
    std::int64_t fines = 0;
    for (const auto& entry : chosen) {
        if (!entry.is_object())
            return Reply::refusal("违章记录有误");
        const Json* violation = recordOf(list, textOf(entry, "illegalid"));
        if (!violation)
            return Reply::refusal("违章记录不存在");
        // Duplicates are found by record, so naming one violation by ID and again by row is
        // refused too.
        if (std::find(violations.begin(), violations.end(), violation) != violations.end())
            return Reply::refusal("违章记录重复");
        violations.push_back(violation);
        auto price = textOf(*violation, "price");
        wholeYuan += wholeYuanOf(price);
        // Fines are summed in fen; a price fenOf cannot read counts as its whole yuan times 100.
        fines += fenOf(price).value_or(wholeYuanOf(price) * 100);
    }
    // Fee carries the whole yuan of each fine, added up; the bill is the
    // exact fines (and the surcharge) with the member discount.
    auto fee = fenOf(request.text("Fee"));
    // Prices "200.50" and "100" give wholeYuan 300, so Fee must be worth 30000 fen, while fines
    // are 30050.
    if (!fee || *fee != wholeYuan * 100)
        return Reply::refusal("费用有误");
    // Speed "1" has no surcharge. Any other valid speed uses PriceOrderAdd, and a missing price is
    // refused.
    auto surcharge = speed == "1" ? std::optional<std::int64_t>(0) : priceOf(state, "PriceOrderAdd");
    auto extra = fenOf(request.text("Extra"));
    if (!surcharge || !extra || *extra != *surcharge)
        return Reply::refusal("加急费用有误");
    // The member discount applies to fines plus surcharge; a total of zero or less is refused.
    auto total = discounted(*user, fines + *surcharge);
    if (total <= 0)
        return Reply::refusal("费用有误");

    auto orderNo = nextOrderNo(state, "WZ");
    // The order keeps fee, surcharge and total as yuan text, and the tickets are built after the
    // order number so that they can carry it.
    state.records(Orders::trafficOrders().collection)
        .append({ { "TrafficTicketOrderID", state.nextNumber("TrafficTicketOrderID") }, { "TrafficTicketUserID", request.text("UserID") },
            { "TrafficTicketCarNo", request.text("lsprefix") + request.text("Isnum") }, { "TrafficTicketOrderNo", orderNo },
            { "TrafficTicketOrderSpeed", speed }, { "TrafficTicketOrderFee", yuanText(fines) }, { "TrafficTicketOrderExtra", yuanText(*surcharge) },
            { "TrafficTicketOrderTotal", yuanText(total) }, { "TrafficTicketOrderPayMethod", "" }, { "TrafficTicketOrderStatus", "1" },
            { "TrafficTicketOrderAddtime", now(state) }, { "TrafficTicketList", ticketsOf(violations, orderNo, request, state) } });
    return Reply::success(orderNo);
}

Record carOf(ScenarioState& state, const std::string& userID, const std::string& plate)
{
    // The car must belong to that user and have that plate in CarNo.
    return state.cars().findOwned(userID, "CarNo", plate);
}

}

void registerHandlers(HandlerRegistry& registry)
{
    // Only the order handler is registered here.
    registry.add("GenerateTrafficOrder.ashx", generateTrafficOrder);
}

// Keeps the first photo only. The car record gets both the image code and the address of a file
// named from the car ID's digits and that code. The car is then saved back through state.cars().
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
