// The local operator server's address handlers, called as the server calls
// them: add, list, default, update and delete for the scenario's user.

#include "server/AddressHandlers.h"
#include "server/OperatorServer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace AddressHandlers = server::AddressHandlers;
using server::HandlerRegistry;
using server::HandlerRequest;
using server::OperatorServer;
using server::ScenarioState;

namespace {

class AddressHandlersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test loads the default scenario afresh, so what one test adds or deletes is gone in
        // the next.
        auto directory = std::filesystem::path(OperatorServer::defaultScenarioDir());
        state = ScenarioState::load(directory);
        AddressHandlers::registerHandlers(registry);
    }

    server::Reply call(const std::string& handler, std::map<std::string, std::string> form)
    {
        HandlerRequest request;
        request.handler = handler;
        request.form = std::move(form);
        auto found = registry.find(handler);
        // A handler name that is not registered fails the test and yields an empty Reply instead
        // of a call through an empty lookup.
        EXPECT_TRUE(found) << handler;
        return found ? (*found)(state, request) : server::Reply {};
    }

    // Collects the given key of each of the user's addresses, in the order GetAddressList returns
    // them; the key defaults to AddressID.
    std::vector<std::string> ids(const std::string& userID, const char* key = "AddressID")
    {
        std::vector<std::string> values;
        for (auto& address : call("GetAddressList.ashx", { { "UserID", userID } }).result)
            values.push_back(address.at(key));
        return values;
    }

    ScenarioState state;
    HandlerRegistry registry;
};

// A complete add form for user 1. An empty street or a removed key turns it into the refusals
// below.
std::map<std::string, std::string> newAddress(const char* street)
{
    return { { "UserID", "1" }, { "UserName", "小陈" }, { "Tel", "13800000000" }, { "Location1", "江苏" }, { "Location2", "苏州市" },
        { "Location3", "姑苏区" }, { "LocationDetail", street } };
}

}

TEST_F(AddressHandlersTest, TheSeededUserHasOneDefaultAddress)
{
    EXPECT_EQ(ids("1"), (std::vector<std::string> { "1" }));
    auto defaults = call("GetDefaultAddress.ashx", { { "UserID", "1" } });
    EXPECT_EQ(defaults.code, 1);
    ASSERT_EQ(defaults.result.size(), 1u);
    EXPECT_EQ(defaults.result[0].at("AddressLocation1"), "上海");
    // An unknown user gets code 0 from the list.
    EXPECT_EQ(call("GetAddressList.ashx", { { "UserID", "999" } }).code, 0);
}

TEST_F(AddressHandlersTest, AddDefaultUpdateAndDelete)
{
    auto added = call("AddAddress.ashx", newAddress("人民路5号"));
    EXPECT_EQ(added.code, 1);
    // The new address gets ID 2 and is not the default; the seeded address keeps the mark.
    EXPECT_EQ(ids("1"), (std::vector<std::string> { "1", "2" }));
    EXPECT_EQ(ids("1", "AddressIfDefault"), (std::vector<std::string> { "1", "0" }));

    // Setting address 2 as the default takes the mark from address 1.
    EXPECT_EQ(call("SetDefaultAddress.ashx", { { "UserID", "1" }, { "AddressID", "2" } }).code, 1);
    EXPECT_EQ(ids("1", "AddressIfDefault"), (std::vector<std::string> { "0", "1" }));

    // Without location parts the area stays.
    auto update = call("UpdateAddress.ashx",
        { { "UserID", "1" }, { "AddressID", "2" }, { "UserName", "王五" }, { "Tel", "021" }, { "LocationDetail", "干将路1号" } });
    EXPECT_EQ(update.code, 1);
    EXPECT_EQ(ids("1", "AddressLocation2"), (std::vector<std::string> { "上海市", "苏州市" }));
    EXPECT_EQ(ids("1", "AddressLocationDetail"), (std::vector<std::string> { "漕溪北路88号", "干将路1号" }));

    // Deleting the default hands the mark to the first one left.
    EXPECT_EQ(call("DeleteAddress.ashx", { { "UserID", "1" }, { "AddressID", "2" } }).code, 1);
    EXPECT_EQ(ids("1", "AddressIfDefault"), (std::vector<std::string> { "1" }));
}

TEST_F(AddressHandlersTest, RefusalsNameWhatIsWrong)
{
    struct Case {
        const char* handler;
        std::map<std::string, std::string> form;
        const char* message;
    };
    auto withoutStreet = newAddress("");
    auto withoutArea = newAddress("人民路5号");
    withoutArea.erase("Location1");
    // User 2 is not in the scenario, and address 77 does not exist, so these calls are refused.
    const Case cases[] = {
        { "AddAddress.ashx", withoutStreet, "请填写详细地址" },
        { "AddAddress.ashx", withoutArea, "请选择地区" },
        { "DeleteAddress.ashx", { { "UserID", "1" }, { "AddressID", "77" } }, "地址不存在" },
        { "SetDefaultAddress.ashx", { { "UserID", "2" }, { "AddressID", "1" } }, "用户不存在，请退出后重新登录" },
        { "UpdateAddress.ashx", { { "UserID", "1" }, { "AddressID", "77" }, { "UserName", "a" }, { "Tel", "1" }, { "LocationDetail", "b" } }, "地址不存在" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        auto reply = call(c.handler, c.form);
        EXPECT_EQ(reply.code, 0);
        EXPECT_EQ(reply.result, c.message);
    }
    // No refused call changed user 1's addresses.
    EXPECT_EQ(ids("1"), (std::vector<std::string> { "1" }));
}
