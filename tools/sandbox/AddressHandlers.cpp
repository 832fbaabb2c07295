/*
 * Serves the six address handlers over the address records kept in the scenario state. Each
 * request builds a fresh Addresses view that refers to those records and to the state, so nothing
 * is cached between requests. Every handler first checks that UserID names a known user. Records
 * are then matched on both AddressID and AddressUserID, so a user only reads or changes their own
 * addresses. makeDefault gives one address the flag "1" and the user's others "0", and a new
 * address gets "1" only when it is the user's first.
 */
#include "sandbox/AddressHandlers.h"

#include "sandbox/HandlerChecks.h"

#include <algorithm>
#include <cstdlib>

namespace sandbox::AddressHandlers {

namespace {

// The users' addresses, kept with the rest of the server's state.
struct Addresses {
    // Refers to the state's own address array, so every edit made through it changes the state
    // that the server writes after the handler returns.
    Json& list;
    ScenarioState& state;

    explicit Addresses(ScenarioState& state)
        : list(state.records(Collection::Addresses))
        , state(state)
    {
    }

    std::string nextID()
    {
        // Scans for the largest numeric AddressID and hands it to the state's counter. An id that
        // does not start with digits counts as 0 under atol; for example, ids "3", "12" and "x"
        // give 12.
        long largest = 0;
        for (auto& address : list)
            largest = std::max(largest, std::atol(address.value("AddressID", "0").c_str()));
        return state.nextNumber("AddressID", largest);
    }
};

// Returns a pointer into the list for the matching record, or null when the id is absent or
// belongs to another user.
Json* addressOf(Addresses& addresses, const std::string& userID, const std::string& addressID)
{
    for (auto& address : addresses.list) {
        // Another user's address is "not there" for this user.
        if (address["AddressID"] == addressID && address["AddressUserID"] == userID)
            return &address;
    }
    return nullptr;
}

// Writes the flag on every address of the user and leaves other users' records alone. If addressID
// matches none of them, all of them become "0", which is why callers check that the address exists
// first.
void makeDefault(Addresses& addresses, const std::string& userID, const std::string& addressID)
{
    for (auto& address : addresses.list) {
        if (address["AddressUserID"] == userID)
            address["AddressIfDefault"] = address["AddressID"] == addressID ? "1" : "0";
    }
}

bool hasAddresses(const Addresses& addresses, const std::string& userID)
{
    for (auto& address : addresses.list) {
        if (address["AddressUserID"] == userID)
            return true;
    }
    return false;
}

Reply getAddressList(Addresses& addresses, ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    // An unknown user is refused, while a known user with no addresses gets an empty array.
    if (!state.userWithID(userID))
        return HandlerChecks::unknownUser();
    Json list = Json::array();
    for (auto& address : addresses.list) {
        if (address["AddressUserID"] == userID)
            list.push_back(address);
    }
    return Reply::success(list);
}

Reply getDefaultAddress(Addresses& addresses, ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    if (!state.userWithID(userID))
        return HandlerChecks::unknownUser();
    for (auto& address : addresses.list) {
        // The first of the user's addresses, in list order, whose flag is anything but "0" is the
        // default; when there is none the reply is an empty array rather than a refusal.
        if (address["AddressUserID"] == userID && address["AddressIfDefault"] != "0")
            return Reply::success(Json::array({ address }));
    }
    return Reply::success(Json::array());
}

Reply setDefaultAddress(Addresses& addresses, ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    auto addressID = request.text("AddressID");
    if (!state.userWithID(userID))
        return HandlerChecks::unknownUser();
    // The address is checked first, because makeDefault on an unknown id would clear the user's
    // current default.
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
    auto& list = addresses.list;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)["AddressID"] != addressID || (*it)["AddressUserID"] != userID)
            continue;
        // The flag is read before the erase, because the record is gone afterwards.
        bool wasDefault = (*it)["AddressIfDefault"] != "0";
        list.erase(it);
        // When the default is deleted, the first remaining address of the same user in list order
        // takes over. For example, with A1 (default), A2 and A3, deleting A1 makes A2 the default.
        // A user left with no addresses has no default.
        if (wasDefault) {
            for (auto& address : list) {
                if (address["AddressUserID"] == userID) {
                    makeDefault(addresses, userID, address["AddressID"].get<std::string>());
                    break;
                }
            }
        }
        // Returns straight after the erase, so the loop never advances the erased iterator.
        return Reply::success("删除成功");
    }
    return Reply::refusal("地址不存在");
}

// The checks the app makes too; the server does not rely on them.
std::string missingPart(const HandlerRequest& request, bool needsLocation)
{
    // Checks in a fixed order (name, phone, area, detail) and reports only the first missing one;
    // an empty result means all are present.
    if (request.text("UserName").empty())
        return "请输入收货人";
    if (request.text("Tel").empty())
        return "请输入手机号";
    // Location1 is required only when adding, because an edit may keep the area.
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
    // Computed before the push, so the user's first address becomes the default.
    bool first = !hasAddresses(addresses, userID);
    // nextID runs while the record is being built, before it is appended, so its scan does not see
    // the new record.
    addresses.list.push_back(Json {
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
    // Existence is checked before the fields, so an unknown id is refused as not found even when
    // fields are also missing.
    Json* address = addressOf(addresses, userID, request.text("AddressID"));
    if (!address)
        return Reply::refusal("地址不存在");
    if (auto missing = missingPart(request, false); !missing.empty())
        return Reply::refusal(missing);
    (*address)["AddressUserName"] = request.text("UserName");
    (*address)["AddressTel"] = request.text("Tel");
    (*address)["AddressLocationDetail"] = request.text("LocationDetail");
    // An edit that keeps the area sends no location parts.
    for (const char* key : { "Location1", "Location2", "Location3" }) {
        // Only the location parts present in the request replace stored ones; for example,
        // Location2 sent alone changes just AddressLocation2.
        if (auto value = request.field(key))
            (*address)[std::string("Address") + key] = *value;
    }
    return Reply::success("修改成功");
}

}

void registerHandlers(HandlerRegistry& registry)
{
    // Adapts each handler to the registry's two-argument signature by building the Addresses view
    // per call.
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
