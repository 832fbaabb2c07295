// Starting, stopping and seeding the local operator server.

#include "ServerSupport.h"

#include "platform/foundation/Image.h"
#include "server/OperatorServer.h"
#include "server/ScenarioState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include "BuildPaths.h"

using namespace servertest;
using server::OperatorServer;
using server::ScenarioState;

namespace {

// A default-built server reports port 0 until start() binds a free loopback port, after which
// baseURL() is the loopback address with that port and the "/API/" path. GetPrices.ashx needs no
// form fields, so an empty post must still answer code 1.
TEST(ServerLifecycle, ListensOnAFreeLoopbackPortAndNamesItsBase)
{
    OperatorServer server;
    EXPECT_EQ(server.port(), 0);
    server.start();
    ASSERT_GT(server.port(), 0);
    EXPECT_EQ(server.baseURL(), "http://127.0.0.1:" + std::to_string(server.port()) + "/API/");
    EXPECT_EQ(post(server.baseURL() + "GetPrices.ashx", {}).code(), 1);
}

// The app finds the payment services of a server it is pointed at from the
// server's base address; an address whose query or fragment follows the
// host at once must not carry them into the services' addresses.
TEST(ServerOrigin, AnOriginEndsWhereThePathQueryOrFragmentBegins)
{
    // Each case pairs an address with the origin originOf must cut from it.
    struct Case {
        const char* address;
        const char* origin;
    };
    // The origin stops at the first '/', '?' or '#' after the host, and the host's case is kept as
    // written. An address with no scheme comes back whole, path included, and an empty one stays
    // empty.
    const Case cases[] = {
        { "http://127.0.0.1:8001/API/", "http://127.0.0.1:8001" },
        { "http://127.0.0.1:8001", "http://127.0.0.1:8001" },
        { "http://127.0.0.1:8001?from=app", "http://127.0.0.1:8001" },
        { "https://Example.COM#top", "https://Example.COM" },
        { "127.0.0.1:8001/API/", "127.0.0.1:8001/API/" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(server::originOf(c.address), c.origin) << c.address;

    OperatorServer server;
    server.start();
    EXPECT_EQ(server.origin(), "http://127.0.0.1:" + std::to_string(server.port()));
    // Every service address the server hands out must share its origin, so a client that knows
    // only one of them can derive the others' host.
    for (const auto& address : { server.baseURL(), server.paymentAppsURL(), server.noticeURL(), server.unifiedOrderURL() })
        EXPECT_EQ(server::originOf(address), server.origin()) << address;
}

// Car 101 is deleted before stopping, so a restart showing only car 102 proves that the same
// object keeps its state across stop() and start().
TEST(ServerLifecycle, StopIsIdempotentAndAStoppedServerStartsAgainWithItsState)
{
    OperatorServer server;
    server.start();
    ASSERT_EQ(post(server.baseURL() + "DeleteCar.ashx", { { "UserID", "1" }, { "CarID", "101" } }).code(), 1);
    server.stop();
    // A second stop() on a stopped server must do nothing and must not throw.
    server.stop();
    // Stopping releases the port, and port() reads 0 again as before the first start.
    EXPECT_EQ(server.port(), 0);

    // Restarting the same object, not a new one, is what lets the deletion survive.
    server.start();
    auto cars = post(server.baseURL() + "GetCarList.ashx", { { "UserID", "1" } });
    ASSERT_EQ(cars.result().size(), 1u);
    EXPECT_EQ(cars.result()[0].at("CarID"), "102");
}

TEST(ServerLifecycle, StopRightAfterStartDoesNotHang)
{
    // Five quick start-stop rounds give a shutdown that waits on a listener not yet running
    // several chances to hang.
    for (int i = 0; i < 5; ++i) {
        OperatorServer server;
        server.start();
        server.stop();
    }
}

// The two misuses throw different types: starting a running server is a logic_error, while a port
// already held by another server is a runtime_error.
TEST(ServerLifecycle, StartingTwiceOrOnATakenPortThrows)
{
    OperatorServer first;
    first.start();
    EXPECT_THROW(first.start(), std::logic_error);
    OperatorServer second;
    // start() takes an explicit port here; the failed bind must leave port() at 0 rather than at
    // the port asked for.
    EXPECT_THROW(second.start(first.port()), std::runtime_error);
    EXPECT_EQ(second.port(), 0);
}

// Only the base address outlives the block, so the destructor must have stopped the listener by
// the time the request is sent.
TEST(ServerLifecycle, DestroyingARunningServerStopsIt)
{
    std::string base;
    {
        OperatorServer server;
        server.start();
        base = server.baseURL();
    }
    platform::HttpError error;
    // With a 2-second timeout the request to the destroyed server must return no response at all,
    // not an error page.
    auto response = platform::HttpClient::sendSynchronously(platform::HttpRequest::form(base + "GetPrices.ashx", {}), 2, &error);
    EXPECT_FALSE(response.has_value());
}

// Saves CARAPP_SERVER_SEED_DIR before each test and restores it afterwards, so a test that sets or
// unsets it leaves later tests the environment they started with.
class ScenarioDirEnvironment : public ::testing::Test {
protected:
    void SetUp() override
    {
        // getenv gives null when the variable is unset; saved then stays empty, and TearDown
        // unsets the variable again instead of setting it.
        if (const char* dir = std::getenv("CARAPP_SERVER_SEED_DIR"))
            saved = dir;
    }
    void TearDown() override
    {
        if (saved)
            ::setenv("CARAPP_SERVER_SEED_DIR", saved->c_str(), 1);
        else
            ::unsetenv("CARAPP_SERVER_SEED_DIR");
    }
    // Empty means the variable was unset, which differs from a variable set to an empty string.
    std::optional<std::string> saved;
};

TEST_F(ScenarioDirEnvironment, DefaultsToTheShippedScenarioUnlessTheEnvironmentNamesOne)
{
    ::unsetenv("CARAPP_SERVER_SEED_DIR");
    // The shipped scenario sits under the source tree that BuildPaths.h names at build time.
    EXPECT_EQ(OperatorServer::defaultScenarioDir(), CARAPP_SOURCE_DIR "/resources/server");
    ::setenv("CARAPP_SERVER_SEED_DIR", "", 1);
    // A variable set to the empty string counts as unset, not as the current folder.
    EXPECT_EQ(OperatorServer::defaultScenarioDir(), CARAPP_SOURCE_DIR "/resources/server");

    // The copy's first user gets a nickname the shipped seed lacks, so the answer below can only
    // come from the copy the variable names.
    ScenarioCopy copy;
    auto users = copy.read("users.json");
    users[0]["UserNickName"] = "环境变量";
    copy.write("users.json", users);
    ::setenv("CARAPP_SERVER_SEED_DIR", copy.dir().c_str(), 1);
    EXPECT_EQ(OperatorServer::defaultScenarioDir(), copy.dir().string());
    OperatorServer server;
    server.start();
    auto user = post(server.baseURL() + "GetUserInfo.ashx", { { "UserID", "1" } });
    EXPECT_EQ(user.result()[0].at("UserNickName"), "环境变量");
}

// Each case breaks one seed file of an otherwise sound scenario; the
// constructor must refuse it and name the file.
TEST(ScenarioLoading, BrokenSeedFilesAreRefusedByName)
{
    // file is the seed file the error must name, breakIt damages a fresh copy, and mentions is the
    // phrase that tells which rule failed.
    struct Case {
        const char* name;
        const char* file;
        std::function<void(const ScenarioCopy&)> breakIt;
        const char* mentions;
    };
    // Returns a breaker that sets one key on the first record of a list file, or on the object
    // itself when the file holds a single object.
    auto setField = [](const char* file, const char* key, Json value) {
        return [=](const ScenarioCopy& copy) {
            auto seed = copy.read(file);
            (seed.is_array() ? seed[0] : seed)[key] = value;
            copy.write(file, seed);
        };
    };
    const Case cases[] = {
        { "missing file", "notices.json", [](const ScenarioCopy& c) { c.remove("notices.json"); }, "cannot be read" },
        { "not JSON", "areas.json", [](const ScenarioCopy& c) { c.write("areas.json", std::string("[{\"id\": ")); }, "not valid JSON" },
        { "object instead of list", "cars.json", [](const ScenarioCopy& c) { c.write("cars.json", Json::object()); }, "not a JSON list" },
        { "list instead of record", "prices.json", [](const ScenarioCopy& c) { c.write("prices.json", Json::array()); }, "not a JSON object" },
        { "number value", "prices.json", setField("prices.json", "PriceAppeal", 30), "\"PriceAppeal\" is not a string" },
        { "missing price", "prices.json",
            [](const ScenarioCopy& c) {
                auto prices = c.read("prices.json");
                prices.erase("PriceOrderAdd");
                c.write("prices.json", prices);
            },
            "lacks \"PriceOrderAdd\"" },
        { "empty password", "users.json", setField("users.json", "UserPassword", ""), "lacks \"UserPassword\"" },
        { "level that is not a record", "users.json", setField("users.json", "LevelInfo", Json::array({ "0.9" })), "LevelInfo" },
        { "duplicate car id", "cars.json", setField("cars.json", "CarID", "102"), "repeats \"CarID\" 102" },
        { "car of an unknown user", "cars.json", setField("cars.json", "CarUserID", "7"), "unknown user 7" },
        { "banner id unfit for a file name", "banners.json", setField("banners.json", "BannerID", "../x"), "BannerID" },
        // The areas are checked as their text is read, without records.
        { "areas in an object", "areas.json", [](const ScenarioCopy& c) { c.write("areas.json", Json::object({ { "id", "1" } })); }, "not a JSON list" },
        { "area that is not a record", "areas.json", [](const ScenarioCopy& c) { c.write("areas.json", Json::array({ "沪" })); }, "record 1 is not a JSON object" },
        { "area field that is a number", "areas.json", setField("areas.json", "frameno", 6), "record 1 field \"frameno\" is not a string" },
        { "area field that is a list", "areas.json", setField("areas.json", "city", Json::array({ "上海" })), "\"city\" is not a string" },
        { "area without its car office", "areas.json",
            [](const ScenarioCopy& c) {
                auto areas = c.read("areas.json");
                areas[1].erase("carorg");
                c.write("areas.json", areas);
            },
            "record 2 lacks \"carorg\"" },
        { "area with an empty province", "areas.json", setField("areas.json", "province", ""), "record 1 lacks \"province\"" },
        { "duplicate area id", "areas.json", setField("areas.json", "id", "2"), "record 2 repeats \"id\" 2" },
        { "areas cut short", "areas.json", [](const ScenarioCopy& c) { c.write("areas.json", std::string("[{\"id\": \"1\", \"prov")); }, "not valid JSON" },
        // The areas' own reading: escapes, bytes and what follows the list.
        { "area id repeated through an escape", "areas.json",
            [](const ScenarioCopy& c) {
                auto text = c.read("areas.json").dump();
                auto second = text.find("\"id\":\"2\"");
                c.write("areas.json", text.replace(second, 8, "\"id\":\"\\u0031\""));
            },
            "record 2 repeats \"id\" 1" },
        { "area with an unknown escape", "areas.json", [](const ScenarioCopy& c) { c.write("areas.json", std::string("[{\"id\": \"\\q\"}]")); }, "not valid JSON" },
        { "area with half a character", "areas.json", [](const ScenarioCopy& c) { c.write("areas.json", std::string("[{\"id\": \"\\ud800\"}]")); }, "not valid JSON" },
        { "area with a byte that is no UTF-8", "areas.json", [](const ScenarioCopy& c) { c.write("areas.json", std::string("[{\"id\": \"\xff\"}]")); }, "not valid JSON" },
        { "area with a raw line end", "areas.json", [](const ScenarioCopy& c) { c.write("areas.json", std::string("[{\"id\": \"1\n\"}]")); }, "not valid JSON" },
        { "text after the areas", "areas.json", [](const ScenarioCopy& c) { c.write("areas.json", c.read("areas.json").dump() + " []"); }, "not valid JSON" },
        { "areas with a trailing comma", "areas.json", [](const ScenarioCopy& c) { c.write("areas.json", "[" + c.read("areas.json")[0].dump() + ",]"); },
            "not valid JSON" },
        { "banner without its picture", "banners.json", [](const ScenarioCopy& c) { c.remove("pictures/banner1.png"); }, "pictures/banner1.png" },
        { "banner picture that is not a PNG", "banners.json",
            [](const ScenarioCopy& c) { c.write("pictures/banner2.png", std::string("<html>not a picture</html>")); }, "pictures/banner2.png" },
        { "banner picture past its bound", "banners.json",
            [](const ScenarioCopy& c) {
                // A 1×1 white PNG followed by kMostBannerPictureBytes zero bytes still starts as a
                // PNG yet is longer than the bound by the PNG's own size.
                auto png = platform::Image::solid(1, 1, platform::Color::white())->pngData();
                c.write("pictures/banner3.png", png + std::string(ScenarioState::kMostBannerPictureBytes, '\0'));
            },
            "pictures/banner3.png" },
        { "banner picture that is a folder", "banners.json",
            [](const ScenarioCopy& c) {
                // A folder takes the picture's name, so the path exists but cannot be read as a
                // file.
                c.remove("pictures/banner1.png");
                std::filesystem::create_directory(c.dir() / "pictures/banner1.png");
            },
            "pictures/banner1.png" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own fresh copy, so no break carries over into the next case.
        ScenarioCopy copy;
        c.breakIt(copy);
        try {
            // Building the server is enough to load and check the seed; start() is not needed.
            OperatorServer server(copy.dir().string());
            // Reached only when the broken seed was accepted.
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& e) {
            std::string message = e.what();
            // The message must name both the file and the specific problem, so a maintainer can
            // find the bad record.
            EXPECT_NE(message.find(c.file), std::string::npos) << message;
            EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        }
    }
}

TEST(ScenarioLoading, TwoUsersWithOnePhoneAreRefused)
{
    ScenarioCopy copy;
    auto users = copy.read("users.json");
    // The twin copies the first user whole and changes only UserID, so the two records share one
    // phone number.
    auto twin = users[0];
    twin["UserID"] = "2";
    users.push_back(twin);
    copy.write("users.json", users);
    EXPECT_THROW(OperatorServer(copy.dir().string()), std::runtime_error);
}

TEST(ScenarioLoading, MissingFolderIsRefused)
{
    // A folder path that does not exist must fail at construction.
    EXPECT_THROW(OperatorServer("/nonexistent/sandbox"), std::runtime_error);
}

// A second user shows that cars are kept per user.
TEST(ScenarioLoading, CarsBelongToTheirOwnUser)
{
    ScenarioCopy copy;
    auto users = copy.read("users.json");
    // The second user needs both a new UserID and a new phone, or the seed would be refused as in
    // the test above.
    auto other = users[0];
    other["UserID"] = "2";
    other["UserName"] = "13800000001";
    users.push_back(other);
    copy.write("users.json", users);
    auto cars = copy.read("cars.json");
    // The seed's second car moves to user 2, leaving each user exactly one car.
    cars[1]["CarUserID"] = "2";
    copy.write("cars.json", cars);

    OperatorServer server(copy.dir().string());
    server.start();
    auto list = [&](const char* userID) { return post(server.baseURL() + "GetCarList.ashx", { { "UserID", userID } }).result().size(); };
    EXPECT_EQ(list("1"), 1u);
    EXPECT_EQ(list("2"), 1u);
    // User 1 names user 2's car; the refusal must leave that car in place, which the count checked
    // after it confirms.
    auto refused = post(server.baseURL() + "DeleteCar.ashx", { { "UserID", "1" }, { "CarID", cars[1]["CarID"].get<std::string>() } });
    EXPECT_EQ(refused.code(), 0) << "a user deletes only his own cars";
    EXPECT_EQ(list("2"), 1u);
}

}
