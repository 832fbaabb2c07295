/*
 * Serves a user's delivery addresses from the Addresses collection of the scenario state: listing,
 * reading the default, adding, editing, deleting and choosing the default. Each handler gets a
 * fresh Addresses view built per request, and first refuses an unknown UserID. An address of
 * another user counts as absent. A user's first address is marked default, and deleting the
 * default passes the mark to the first one left.
 */
#include "server/AddressHandlers.h"

#include "server/HandlerChecks.h"

#include <algorithm>
#include <cstdlib>

namespace server::AddressHandlers {

namespace {

// The users' addresses, kept with the rest of the server's state.
struct Addresses {
    Table table;
    ScenarioState& state;

    explicit Addresses(ScenarioState& state)
        : table(state.records(Collection::Addresses))
        , state(state)
    {
    }

    std::string nextID()
    {
        // Above every address held, the seed's included.
        return state.nextNumber("AddressID", static_cast<long>(table.largestOf("AddressID")));
    }
};

Record addressOf(Addresses& addresses, const std::string& userID, const std::string& addressID)
{
    // Another user's address is "not there" for this user.
    return addresses.table.findOwned(userID, "AddressID", addressID);
}

// Sets AddressIfDefault to "1" on the address with addressID and "0" on each other address of the
// user, saving only those whose flag changes. Example: with 5 marked and 7 not, making 7 the
// default saves 5 as "0" and 7 as "1".
void makeDefault(Addresses& addresses, const std::string& userID, const std::string& addressID)
{
    for (auto& address : addresses.table.ownedBy(userID)) {
        auto flag = (*address)["AddressID"] == addressID ? "1" : "0";
        if ((*address)["AddressIfDefault"] == flag)
            continue;
        (*address)["AddressIfDefault"] = flag;
        addresses.table.save(address);
    }
}

Reply getAddressList(Addresses& addresses, ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    if (!state.userWithID(userID))
        return HandlerChecks::unknownUser();
    Json list = Json::array();
    for (auto& address : addresses.table.ownedBy(userID))
        list.push_back(std::move(*address));
    return Reply::success(list);
}

Reply getDefaultAddress(Addresses& addresses, ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    if (!state.userWithID(userID))
        return HandlerChecks::unknownUser();
    for (auto& address : addresses.table.ownedBy(userID)) {
        // Any flag other than "0" counts as default, and the first such address is returned; with
        // none, the reply is an empty list.
        if ((*address)["AddressIfDefault"] != "0")
            return Reply::success(Json::array({ *address }));
    }
    return Reply::success(Json::array());
}

Reply setDefaultAddress(Addresses& addresses, ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    auto addressID = request.text("AddressID");
    if (!state.userWithID(userID))
        return HandlerChecks::unknownUser();
    // Checked before makeDefault, which would otherwise set "0" on every address of the user for
    // an unknown or foreign ID.
    if (!addressOf(addresses, userID, addressID))
        return Reply::refusal("地址不存在");
    makeDefault(addresses, userID, addressID);
    return Reply::success("设置成功");
}

Reply deleteAddress(Addresses& addresses, ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    auto addressID = request.text("AddressID");
    if (!state.userWithID(userID))
        return HandlerChecks::unknownUser();
    auto address = addressOf(addresses, userID, addressID);
    if (!address)
        return Reply::refusal("地址不存在");
    // Read before the removal, while the record is still at hand.
    bool wasDefault = (*address)["AddressIfDefault"] != "0";
    addresses.table.remove(address);
    if (wasDefault) {
        // The user's first remaining address takes the mark; when none remain, nothing is marked.
        if (auto left = addresses.table.firstOwnedBy(userID))
            makeDefault(addresses, userID, (*left)["AddressID"].get<std::string>());
    }
    return Reply::success("删除成功");
}

// The checks the app makes too; the server does not rely on them.
std::string missingPart(const HandlerRequest& request, bool needsLocation)
{
    // The first missing field names the refusal, in this order; an empty string means none is
    // missing. Location1 is required only when needsLocation is set.
    if (request.text("UserName").empty())
        return "请输入收货人";
    if (request.text("Tel").empty())
        return "请输入手机号";
    if (needsLocation && request.text("Location1").empty())
        return "请选择地区";
    if (request.text("LocationDetail").empty())
        return "请填写详细地址";
    return {};
}

Reply addAddress(Addresses& addresses, ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    if (!state.userWithID(userID))
        return HandlerChecks::unknownUser();
    if (auto missing = missingPart(request, true); !missing.empty())
        return Reply::refusal(missing);
    // Taken before the append, so only a user's first address starts as default.
    bool first = !addresses.table.ownsAny(userID);
    addresses.table.append(Json {
        { "AddressID", addresses.nextID() },
        { "AddressUserID", userID },
        { "AddressUserName", request.text("UserName") },
        { "AddressTel", request.text("Tel") },
        { "AddressLocation1", request.text("Location1") },
        { "AddressLocation2", request.text("Location2") },
        { "AddressLocation3", request.text("Location3") },
        { "AddressLocationDetail", request.text("LocationDetail") },
        { "AddressIfDefault", first ? "1" : "0" },
    });
    return Reply::success("添加成功");
}

Reply updateAddress(Addresses& addresses, ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    if (!state.userWithID(userID))
        return HandlerChecks::unknownUser();
    auto address = addressOf(addresses, userID, request.text("AddressID"));
    if (!address)
        return Reply::refusal("地址不存在");
    // The address is looked up first, so a missing address is refused even when fields are missing
    // too.
    if (auto missing = missingPart(request, false); !missing.empty())
        return Reply::refusal(missing);
    (*address)["AddressUserName"] = request.text("UserName");
    (*address)["AddressTel"] = request.text("Tel");
    (*address)["AddressLocationDetail"] = request.text("LocationDetail");
    // An edit that keeps the area sends no location parts.
    for (const char* key : { "Location1", "Location2", "Location3" }) {
        // A location key the request lacks leaves the stored part as it was.
        if (auto value = request.field(key))
            (*address)[std::string("Address") + key] = *value;
    }
    addresses.table.save(address);
    return Reply::success("修改成功");
}

}

void registerHandlers(HandlerRegistry& registry)
{
    // Turns a handler taking Addresses into the registry's two-argument form, building Addresses
    // from the state on each call.
    auto bind = [](Reply (*handler)(Addresses&, ScenarioState&, const HandlerRequest&)) {
        return [handler](ScenarioState& state, const HandlerRequest& request) {
            Addresses addresses(state);
            return handler(addresses, state, request);
        };
    };
    registry.add("GetAddressList.ashx", bind(getAddressList));
    registry.add("GetDefaultAddress.ashx", bind(getDefaultAddress));
    registry.add("SetDefaultAddress.ashx", bind(setDefaultAddress));
    registry.add("DeleteAddress.ashx", bind(deleteAddress));
    registry.add("AddAddress.ashx", bind(addAddress));
    registry.add("UpdateAddress.ashx", bind(updateAddress));
}

}
