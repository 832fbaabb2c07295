// The local operator server on a state folder: what users made is found again
// by the next server on that folder, the files are private to their owner,
// and a state that cannot be read is refused by name, not silently replaced.

#include "ServerSupport.h"

#include "server/OperatorServer.h"
#include "server/ScenarioState.h"
#include "server/StateDatabase.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>

#include <fstream>
#include <future>
#include <set>

using namespace servertest;
using server::OperatorServer;

namespace {

class StatePersistence : public ::testing::Test {
protected:
    StatePersistence()
        : folder(std::filesystem::temp_directory_path() / ("sandbox-state-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
    {
    }
    ~StatePersistence() override { std::filesystem::remove_all(folder); }

    std::unique_ptr<OperatorServer> startServer()
    {
        auto server = std::make_unique<OperatorServer>(OperatorServer::defaultScenarioDir(), folder);
        server->start();
        return server;
    }

    static Answer call(OperatorServer& server, const std::string& handler, const platform::Params& form)
    {
        return post(server.baseURL() + handler, form);
    }

    static int modeOf(const std::filesystem::path& path)
    {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return static_cast<int>(info.st_mode & 0777);
    }

    static inline int counter = 0;
    std::filesystem::path folder;
};

TEST_F(StatePersistence, WhatAUserMadeIsThereAfterARestart)
{
    std::string userID, orderNo, icon;
    {
        auto server = startServer();
        auto registered = call(*server, "Register.ashx", { { "UserName", "13900000009" }, { "Password", "secret" } });
        ASSERT_EQ(registered.code(), 1) << registered.body;
        userID = registered.result().at(0).at("UserID");
        ASSERT_EQ(call(*server, "AddCar.ashx",
                      { { "UserID", userID }, { "CarProvince", "沪" }, { "CarNo", "B54321" }, { "QueryProvince", "上海" }, { "carorg", "shanghai" } })
                      .code(),
            1);
        ASSERT_EQ(call(*server, "AddAddress.ashx",
                      { { "UserID", userID }, { "UserName", "王" }, { "Tel", "13900000009" }, { "Location1", "四川省" }, { "Location2", "成都市" },
                          { "Location3", "武侯区" }, { "LocationDetail", "人民南路1号" } })
                      .code(),
            1);
        auto deposit = call(*server, "AddDeposit.ashx", { { "UserID", userID }, { "Fee", "500" } });
        server->trustAlipayNotices(noticePublicKey());
        ASSERT_EQ(server->handToAlipay(deposit.result(), "500.00"), "");
        ASSERT_EQ(call(*server, "AlipayReturnURL.ashx", alipayNotice(deposit.result(), "500.00")).code(), 1);
        auto order = call(*server, "AddValidateCar.ashx",
            { { "UserID", userID }, { "Fee", "200.00" }, { "CarNo", "沪B54321" }, { "CategoryID", "1" }, { "Speed", "1" }, { "ImageCode1", "1" },
                { "ImageCode2", "2" }, { "UserName", "王" }, { "Address", "成都" }, { "Tel", "13900000009" } });
        ASSERT_EQ(order.code(), 1) << order.body;
        orderNo = order.result();
        ASSERT_EQ(call(*server, "PayProcess.ashx", { { "UserID", userID }, { "PayMethod", "3" }, { "OrderNo", orderNo }, { "CategoryID", "3" } }).code(), 1);
        auto avatar = postMultipart(server->baseURL() + "UpdateUserInfo.ashx",
            { { "UserID", userID, "", "" }, { "ImageCode", "20160301101010111", "", "" }, { "img", jpegBytes("face"), "a.jpg", "image/jpeg" } });
        ASSERT_EQ(avatar.code(), 1) << avatar.body;
    }

    auto server = startServer();
    auto login = call(*server, "Login.ashx", { { "UserName", "13900000009" }, { "Password", "secret" } });
    ASSERT_EQ(login.code(), 1) << login.body;
    EXPECT_EQ(login.result().at(0).at("UserID"), userID);
    EXPECT_EQ(login.result().at(0).at("UserWalletMoney"), "300.00");
    EXPECT_EQ(call(*server, "GetCarList.ashx", { { "UserID", userID } }).result().at(0).at("CarNo"), "沪B54321");
    EXPECT_EQ(call(*server, "GetDefaultAddress.ashx", { { "UserID", userID } }).result().at(0).at("AddressLocation1"), "四川省");
    auto orders = call(*server, "GetValidateCarList.ashx", { { "UserID", userID }, { "PageNum", "1" } }).result();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].at("ValidateCarOrderNo"), orderNo);
    EXPECT_EQ(orders[0].at("ValidateCarStatus"), "2");
    EXPECT_EQ(call(*server, "GetWalletList.ashx", { { "UserID", userID }, { "PageNum", "1" } }).result().size(), 2u);
    // The picture is served by the new server, at its own port.
    std::string iconURL = login.result().at(0).at("UserIcon");
    EXPECT_EQ(iconURL.rfind("http://127.0.0.1:" + std::to_string(server->port()) + "/pictures/", 0), 0u) << iconURL;
    EXPECT_EQ(get(iconURL).body, jpegBytes("face"));
    // New records never take the numbers of the old ones.
    auto next = call(*server, "AddDeposit.ashx", { { "UserID", userID }, { "Fee", "100" } });
    EXPECT_NE(next.result(), orderNo);
    EXPECT_NE(call(*server, "Register.ashx", { { "UserName", "13900000010" }, { "Password", "x" } }).result().at(0).at("UserID"), userID);

    // Private to its owner, the write-ahead log too; the folder as well.
    server->stop();
    for (const char* name : { "state.db", "state.db-wal" }) {
        if (std::filesystem::exists(folder / name)) {
            EXPECT_EQ(modeOf(folder / name), 0600) << name;
        }
    }
    EXPECT_EQ(modeOf(folder), 0700);
    // The seed is untouched: a server without the folder knows nothing of it.
    OperatorServer fresh;
    fresh.start();
    EXPECT_EQ(call(fresh, "Login.ashx", { { "UserName", "13900000009" }, { "Password", "secret" } }).code(), 0);
}

// Violation orders are found by their plate. One kept by a server from
// before is found so too once the next server opened the folder: the
// violation it holds is still in one order, whoever orders it.
TEST_F(StatePersistence, AViolationOrderKeptBeforeOrdersWereFoundByPlateStillHoldsItsViolation)
{
    auto order = [](OperatorServer& server, const std::string& userID) {
        return call(server, "GenerateTrafficOrder.ashx", { { "UserID", userID }, { "Speed", "1" }, { "Extra", "0" }, { "lsprefix", "沪" },
                                                             { "Isnum", "A12345" }, { "Usercarid", "101" }, { "Data", R"([{"illegalid":"1"}])" }, { "Fee", "200" } });
    };
    std::string other;
    {
        auto server = startServer();
        ASSERT_EQ(order(*server, "1").code(), 1);
        auto registered = call(*server, "Register.ashx", { { "UserName", "13900000041" }, { "Password", "secret" } });
        ASSERT_EQ(registered.code(), 1) << registered.body;
        other = registered.result().at(0).at("UserID");
    }
    {
        // As an older server left it: no plate to find the order by.
        server::StateDatabase database(folder / "state.db");
        database.execute("UPDATE records SET reference = NULL WHERE collection = 'trafficOrders'");
        database.execute("DELETE FROM meta WHERE key LIKE 'references of %'");
    }
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        auto server = startServer();
        auto again = order(*server, other);
        EXPECT_EQ(again.code(), 0) << again.body;
        EXPECT_EQ(again.result(), "违章记录重复");
    }
}

TEST_F(StatePersistence, AStateThatCannotBeReadIsRefusedByName)
{
    std::filesystem::create_directories(folder);
    for (const char* text : { "{not json", R"({"users": {}, "cars": [], "collections": {}, "counters": {}})",
             R"({"users": [], "cars": [], "collections": {"appeals": 3}, "counters": {}})" }) {
        SCOPED_TRACE(text);
        std::ofstream(folder / "state.json") << text;
        try {
            OperatorServer server(OperatorServer::defaultScenarioDir(), folder);
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("state.json"), std::string::npos) << error.what();
        }
    }
    // A database that is none, named too; what it holds is left alone.
    std::filesystem::remove(folder / "state.json");
    std::filesystem::remove(folder / "state.db");
    std::ofstream(folder / "state.db") << std::string(8192, 'x');
    try {
        OperatorServer server(OperatorServer::defaultScenarioDir(), folder);
        ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("state.db"), std::string::npos) << error.what();
    }
    EXPECT_EQ(std::filesystem::file_size(folder / "state.db"), 8192u);
}

// What an older server kept as state.json and pictures/ is taken over once:
// users, their orders and pictures, the counters; the file is set aside and
// a leftover of a save killed half way is removed.
TEST_F(StatePersistence, AnOlderServersStateIsTakenOverOnce)
{
    std::filesystem::create_directories(folder / "pictures");
    const std::string oldOrigin = "http://127.0.0.1:1";
    server::Json older = { { "users",
                                { { { "UserID", "1" }, { "UserName", "13800000000" }, { "UserPassword", "123456" },
                                    { "UserWalletMoney", "12.50" }, { "UserIcon", oldOrigin + "/pictures/avatar-1-7.jpg" } } } },
        { "cars", server::Json::array() },
        { "collections",
            { { "deposits",
                { { { "DepositOrderNo", "CZ100007" }, { "DepositUserID", "1" }, { "DepositFee", "100.00" }, { "DepositStatus", "1" } } } } } },
        { "counters", { { "order-CZ", 100007 } } }, { "origin", oldOrigin } };
    std::ofstream(folder / "state.json") << older.dump();
    std::ofstream(folder / "pictures" / "avatar-1-7.jpg") << jpegBytes("old face");
    std::ofstream(folder / ".state.json.Ab12Cd") << "half a save";

    {
        auto server = startServer();
        auto user = call(*server, "Login.ashx", { { "UserName", "13800000000" }, { "Password", "123456" } });
        ASSERT_EQ(user.code(), 1) << user.body;
        EXPECT_EQ(user.result().at(0).at("UserWalletMoney"), "12.50");
        std::string icon = user.result().at(0).at("UserIcon");
        EXPECT_EQ(icon, server->baseURL().substr(0, server->baseURL().size() - 5) + "/pictures/avatar-1-7.jpg");
        EXPECT_EQ(get(icon).body, jpegBytes("old face"));
        auto deposits = call(*server, "AddDeposit.ashx", { { "UserID", "1" }, { "Fee", "100" } });
        EXPECT_EQ(deposits.result(), "CZ100008");
        // A change made now is what the next start finds.
        ASSERT_EQ(call(*server, "UpdateUserInfo.ashx", { { "UserID", "1" }, { "NickName", "新名字" } }).code(), 1);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "state.json"));
    EXPECT_TRUE(std::filesystem::exists(folder / "state.json.imported"));
    EXPECT_FALSE(std::filesystem::exists(folder / ".state.json.Ab12Cd"));

    // A state.json that turns up again is not taken over a second time.
    std::ofstream(folder / "state.json") << older.dump();
    auto server = startServer();
    auto user = call(*server, "GetUserInfo.ashx", { { "UserID", "1" } });
    EXPECT_EQ(user.result().at(0).at("UserNickName"), "新名字");
}

// A kill loses nothing answered: the next server on the folder finds every
// change, with no leftover beside the database.
TEST_F(StatePersistence, AKilledServerLosesNothingItAnswered)
{
    auto pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child answers some requests in its own server, then is killed
        // without stopping anything.
        OperatorServer child(OperatorServer::defaultScenarioDir(), folder);
        child.start();
        for (int i = 0; i < 20; ++i) {
            auto answer = postRaw(child.port(), "/API/AddDeposit.ashx", "UserID=1&Fee=100", "application/x-www-form-urlencoded");
            if (answer.code() != 1)
                ::_exit(2);
        }
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;

    auto server = startServer();
    auto next = call(*server, "AddDeposit.ashx", { { "UserID", "1" }, { "Fee", "100" } });
    EXPECT_EQ(next.result(), "CZ100021");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        auto name = entry.path().filename().string();
        EXPECT_TRUE(name.rfind("state.db", 0) == 0) << name;
    }
}

// Two apps on one data folder: each request waits for the other's to end,
// so both servers' users are kept, each with an ID of its own.
TEST_F(StatePersistence, TwoServersOnOneFolderTakeTurnsAndLoseNothing)
{
    auto first = startServer();
    auto second = startServer();
    auto registerOn = [](OperatorServer& server, int from) {
        std::vector<std::string> ids;
        for (int i = 0; i < 10; ++i) {
            auto answer = call(server, "Register.ashx", { { "UserName", "139000001" + std::to_string(from + i) }, { "Password", "pw" } });
            ids.push_back(answer.code() == 1 ? answer.result().at(0).at("UserID").get<std::string>() : answer.body);
        }
        return ids;
    };
    auto fromSecond = std::async(std::launch::async, registerOn, std::ref(*second), 50);
    auto ids = registerOn(*first, 10);
    auto others = fromSecond.get();
    ids.insert(ids.end(), others.begin(), others.end());
    std::set<std::string> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), 20u) << ::testing::PrintToString(ids);
    EXPECT_EQ(call(*first, "Login.ashx", { { "UserName", "13900000150" }, { "Password", "pw" } }).code(), 1);
    EXPECT_EQ(call(*second, "Login.ashx", { { "UserName", "13900000110" }, { "Password", "pw" } }).code(), 1);
}

// Saved states on disk name their collections: each keeps its own name, and a
// name this server does not know (a newer server's) is kept unread.
TEST(SavedCollections, KeepTheirNamesOnDiskAndUnknownOnesSurvive)
{
    using server::Collection;
    const std::pair<Collection, const char*> names[] = { { Collection::TrafficOrders, "trafficOrders" },
        { Collection::TempLicenseOrders, "tempLicenseOrders" }, { Collection::ValidateCarOrders, "validateCarOrders" },
        { Collection::Appeals, "appeals" }, { Collection::Deposits, "deposits" }, { Collection::WalletRecords, "walletRecords" },
        { Collection::Addresses, "addresses" }, { Collection::BankAccounts, "bankAccounts" }, { Collection::DriveLicenses, "driveLicenses" },
        { Collection::IdCards, "idCards" }, { Collection::VehicleLicences, "vehicleLicences" }, { Collection::Insurances, "insurances" },
        { Collection::WechatPrepays, "wechatPrepays" }, { Collection::AlipayOrders, "alipayOrders" },
        { Collection::PaymentNotices, "paymentNotices" } };
    server::Json onDisk = { { "users", server::Json::array() }, { "cars", server::Json::array() },
        { "collections", { { "laterThings", { { { "ID", "x" } } } } } }, { "counters", server::Json::object() } };
    for (auto& [collection, name] : names)
        onDisk["collections"][name] = { { { "from", name } } };

    server::ScenarioState state;
    state.importSaved(onDisk);
    for (auto& [collection, name] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(state.records(collection).list(), server::Json({ { { "from", name } } }));
        EXPECT_EQ(state.records(name).list(), server::Json({ { { "from", name } } }));
    }
    EXPECT_EQ(state.records("laterThings").list(), onDisk["collections"]["laterThings"]);
}

TEST_F(StatePersistence, AnAccountTheServerDoesNotKnowIsToldToSignInAgain)
{
    auto server = startServer();
    // An account stored on the device before the state was cleared.
    for (const char* handler : { "GetUserInfo.ashx", "GetCarList.ashx", "GetWalletList.ashx", "GetValidateCarList.ashx" }) {
        auto answer = call(*server, handler, { { "UserID", "77" }, { "PageNum", "1" } });
        EXPECT_EQ(answer.code(), 0) << handler;
        EXPECT_EQ(answer.result(), "用户不存在，请退出后重新登录") << handler;
    }
}

}
