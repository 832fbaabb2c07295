// What else on this machine may do to the local operator server: a page of
// another site that makes the browser post to it gets nothing, and a handful
// of clients that send their requests a byte at a time neither stop it nor
// hold it past a deadline. Loopback only, a few seconds at most.

#include "ServerSupport.h"

#include "server/GuardedHttpServer.h"
#include "server/OperatorServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

using namespace servertest;
using server::OperatorServer;

namespace {

constexpr const char* kForeignCard = "6222020200000000006";

TEST(ForeignPages, ARequestAnotherSiteSentIsRefusedAndChangesNothing)
{
    OperatorServer server;
    server.start();
    auto port = std::to_string(server.port());
    auto own = "http://127.0.0.1:" + port;
    struct Case {
        const char* name;
        std::map<std::string, std::string> headers;
        bool answered;
    };
    const Case cases[] = {
        { "another site's page", { { "Origin", "http://evil.example" } }, false },
        { "a page without an origin", { { "Origin", "null" } }, false },
        { "another port of this machine", { { "Origin", "http://127.0.0.1:1" } }, false },
        { "a link on another site", { { "Referer", "http://evil.example/withdraw.html" } }, false },
        { "an own origin with another site's referer", { { "Origin", own }, { "Referer", "http://evil.example/" } }, false },
        { "the app, which names no page", {}, true },
        { "this server's own page", { { "Origin", own }, { "Referer", own + "/pages/banner1.html" } }, true },
        { "its other name", { { "Origin", "http://localhost:" + port } }, true },
        { "its name in capitals", { { "Origin", "HTTP://LOCALHOST:" + port }, { "Referer", "HTTP://127.0.0.1:" + port + "/pages/" } }, true },
    };
    const std::string bind = "UserID=1&BankName=%E4%B8%AD%E5%9B%BD%E9%93%B6%E8%A1%8C&CardNo=" + std::string(kForeignCard) + "&RealName=x";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A form post, as a page would send it.
        auto answer = postRaw(server.port(), "/API/BindBankAccount.ashx", bind, "application/x-www-form-urlencoded", c.headers);
        EXPECT_EQ(answer.status, c.answered ? 200 : 403);
        EXPECT_EQ(answer.code(), c.answered ? 1 : 0) << answer.body;
        if (c.answered)
            continue;
        EXPECT_EQ(answer.result(), "不接受其他网站发来的请求");
        auto withdrawal = postRaw(server.port(), "/API/WithDrawApply.ashx", bind + "&Money=400", "application/x-www-form-urlencoded", c.headers);
        EXPECT_EQ(withdrawal.status, 403);
    }
    // Only the app's own requests bound the card; no money left.
    auto user = post(server.baseURL() + "GetUserInfo.ashx", { { "UserID", "1" } });
    EXPECT_EQ(user.result().at(0).at("UserWalletMoney"), "268.50");
}

// What a page's picture, link or script makes a browser send to a handler:
// a GET or a HEAD with the form in the query, carrying neither Origin nor
// Referer, or any other method a script may use. None of them runs a
// handler; the same requests posted by the app still work.
TEST(ForeignPages, AHandlerRunsOnAPostAloneAndNothingElseChangesAnything)
{
    OperatorServer server;
    server.start();
    auto local = [&server](const std::string& handler, const std::map<std::string, std::string>& form) {
        return Json::parse(server.answer(handler, form));
    };
    auto inspection = local("AddValidateCar.ashx",
        { { "UserID", "1" }, { "Fee", "180.00" }, { "CarNo", "沪A12345" }, { "CategoryID", "1" }, { "Speed", "1" },
            { "ImageCode1", "20160301101010123" }, { "ImageCode2", "20160301101010456" }, { "UserName", "陈" }, { "Address", "上海" },
            { "Tel", "13800000000" } });
    ASSERT_EQ(inspection.value("Code", 0), 1) << inspection.dump();
    const std::string orderNo = inspection.at("Result");
    const std::string card = "UserID=1&BankName=%E4%B8%AD%E5%9B%BD%E9%93%B6%E8%A1%8C&CardNo=" + std::string(kForeignCard) + "&RealName=x";
    struct Change {
        const char* handler;
        std::string query;
    };
    const Change changes[] = {
        { "BindBankAccount.ashx", card },
        { "WithDrawApply.ashx", card + "&Money=268.50" },
        { "AddDeposit.ashx", "UserID=1&Fee=300" },
        { "PayProcess.ashx", "UserID=1&PayMethod=3&CategoryID=3&OrderNo=" + orderNo },
        { "CancelOrder.ashx", "UserID=1&CategoryID=3&OrderNo=" + orderNo },
        { "DeleteCar.ashx", "UserID=1&CarID=101" },
        { "updatepassword.ashx", "Mobile=13800000000&Password=taken" },
    };
    httplib::Client client("127.0.0.1", server.port());
    for (const auto& change : changes) {
        auto path = std::string("/API/") + change.handler + "?" + change.query;
        struct Sent {
            const char* method;
            httplib::Result result;
        };
        Sent sent[] = {
            { "GET", client.Get(path.c_str()) },
            { "HEAD", client.Head(path.c_str()) },
            { "PUT", client.Put(path.c_str(), change.query, "application/x-www-form-urlencoded") },
            { "DELETE", client.Delete(path.c_str()) },
            { "PATCH", client.Patch(path.c_str(), change.query, "application/x-www-form-urlencoded") },
            { "OPTIONS", client.Options(path.c_str()) },
        };
        for (auto& [method, result] : sent) {
            SCOPED_TRACE(std::string(method) + " " + change.handler);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, 405);
            EXPECT_EQ(result->get_header_value("Allow"), "POST");
            if (std::string(method) != "HEAD") {
                EXPECT_EQ(Json::parse(result->body).at("Result"), "接口只接受POST请求");
            }
        }
    }
    // Nothing changed: no card, the whole balance, no new top-up, the
    // inspection unpaid, the car there, the password as it was.
    EXPECT_EQ(local("GetBankAccount.ashx", { { "UserID", "1" } }).at("Result"), Json::array());
    EXPECT_EQ(local("GetUserInfo.ashx", { { "UserID", "1" } }).at("Result").at(0).at("UserWalletMoney"), "268.50");
    auto inspections = local("GetValidateCarList.ashx", { { "UserID", "1" }, { "PageNum", "1" } }).at("Result");
    ASSERT_FALSE(inspections.empty());
    EXPECT_EQ(inspections.at(0).at("ValidateCarOrderNo"), orderNo);
    EXPECT_EQ(inspections.at(0).at("ValidateCarStatus"), "1");
    EXPECT_EQ(local("Login.ashx", { { "UserName", "13800000000" }, { "Password", "123456" } }).value("Code", 0), 1);
    EXPECT_EQ(local("DeleteCar.ashx", { { "UserID", "1" }, { "CarID", "101" } }).value("Code", 0), 1) << "the car was still there";
    // The app's own posts of the same requests are answered.
    auto deposit = post(server.baseURL() + "AddDeposit.ashx", { { "UserID", "1" }, { "Fee", "300" } });
    EXPECT_EQ(deposit.code(), 1) << deposit.body;
    auto paid = post(server.baseURL() + "PayProcess.ashx", { { "UserID", "1" }, { "PayMethod", "3" }, { "CategoryID", "3" }, { "OrderNo", orderNo } });
    EXPECT_EQ(paid.code(), 1) << paid.body;
    // Pictures and pages are still fetched.
    auto banner = local("GetBanners.ashx", {}).at("Result").at(0);
    for (const char* key : { "BannerPic", "BannerURL" }) {
        auto address = banner.at(key).get<std::string>();
        auto fetched = client.Get(address.substr(server.origin().size()).c_str());
        ASSERT_TRUE(fetched) << address;
        EXPECT_EQ(fetched->status, 200) << address;
    }
}

// A browser that names the request cross-site is refused even without
// Origin and Referer.
TEST(ForeignPages, ACrossSiteFetchIsRefusedWhateverElseItCarries)
{
    OperatorServer server;
    server.start();
    for (const char* site : { "cross-site", "Cross-Site" }) {
        auto answer = postRaw(server.port(), "/API/AddDeposit.ashx", "UserID=1&Fee=300", "application/x-www-form-urlencoded",
            { { "Sec-Fetch-Site", site } });
        EXPECT_EQ(answer.status, 403) << site;
        EXPECT_EQ(answer.result(), "不接受其他网站发来的请求");
    }
    for (const char* site : { "same-origin", "none" }) {
        auto answer = postRaw(server.port(), "/API/GetPrices.ashx", "", "application/x-www-form-urlencoded", { { "Sec-Fetch-Site", site } });
        EXPECT_EQ(answer.status, 200) << site;
    }
}

// A client on a raw socket that sends `atOnce`, then `head` and a body one
// byte every `interval`, until the server closes the connection or `giveUp`
// passes. Answers how long the server took to cut it.
std::chrono::milliseconds trickle(int port, const std::string& atOnce, const std::string& head, std::chrono::milliseconds interval,
    std::chrono::milliseconds giveUp)
{
    using Clock = std::chrono::steady_clock;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start); };
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return elapsed();
    }
    if (!atOnce.empty() && ::send(fd, atOnce.data(), atOnce.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(atOnce.size())) {
        ::close(fd);
        return elapsed();
    }
    std::size_t sent = 0;
    while (elapsed() < giveUp) {
        // One byte of the head at a time, then the body's.
        char byte = sent < head.size() ? head[sent] : 'x';
        if (::send(fd, &byte, 1, MSG_NOSIGNAL) != 1)
            break;
        ++sent;
        pollfd watched { fd, POLLIN, 0 };
        if (::poll(&watched, 1, static_cast<int>(interval.count())) > 0) {
            char reply[512];
            if (::recv(fd, reply, sizeof reply, MSG_DONTWAIT) <= 0 || (watched.revents & (POLLHUP | POLLERR)))
                break;
            // An answer came (a refusal); the close follows.
        }
    }
    auto cut = elapsed();
    ::close(fd);
    return cut;
}

TEST(SlowConnections, SixteenTricklingClientsAreCutAtTheDeadlineAndTheAppIsAnsweredMeanwhile)
{
    constexpr auto kDeadline = std::chrono::milliseconds(1500);
    OperatorServer server;
    server.setRequestDeadline(kDeadline);
    server.start();
    // A head that trickles in is as slow as a body that does.
    const std::string headFirst = "POST /API/Register.ashx HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                  "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 100000\r\n\r\n";
    std::vector<std::future<std::chrono::milliseconds>> clients;
    for (int i = 0; i < 16; ++i) {
        // Half trickle the head of their request, half send the head at once
        // and trickle its body.
        auto atOnce = i % 2 ? headFirst : std::string();
        auto trickled = i % 2 ? std::string() : headFirst;
        clients.push_back(std::async(std::launch::async, [&server, atOnce, trickled] {
            return trickle(server.port(), atOnce, trickled, std::chrono::milliseconds(300), std::chrono::seconds(6));
        }));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 5; ++i) {
        auto started = std::chrono::steady_clock::now();
        auto answer = post(server.baseURL() + "GetPrices.ashx", {}, 2);
        EXPECT_EQ(answer.code(), 1) << answer.body;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "request " << i;
    }
    for (auto& client : clients) {
        auto cut = client.get();
        EXPECT_GE(cut, kDeadline - std::chrono::milliseconds(100));
        EXPECT_LT(cut, kDeadline + std::chrono::seconds(2)) << "cut at the deadline, not left to trickle";
    }
    EXPECT_EQ(post(server.baseURL() + "GetPrices.ashx", {}).code(), 1);
}

// A few hundred connections of this machine that send a byte every three
// seconds, for as long as the server lets them, hold no worker the app's
// request needs: each is answered within about a second. Loopback only,
// bounded to a few seconds.
TEST(SlowConnections, FourHundredTricklingClientsLeaveTheAppAnsweredWithinASecond)
{
    constexpr int kClients = 400;
    constexpr auto kInterval = std::chrono::seconds(3);
    OperatorServer server;
    server.start();
    std::vector<int> sockets;
    for (int i = 0; i < kClients; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        sockets.push_back(fd);
    }
    const std::string head = "POST /API/Register.ashx HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n";
    std::atomic<bool> done { false };
    std::thread trickler([&] {
        std::size_t sent = 0;
        while (!done) {
            char byte = head[sent % head.size()];
            for (int fd : sockets)
                ::send(fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            ++sent;
            for (auto waited = std::chrono::milliseconds(0); !done && waited < kInterval; waited += std::chrono::milliseconds(50))
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    // The trickling connections are all in before the app asks.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int i = 0; i < 6; ++i) {
        auto started = std::chrono::steady_clock::now();
        auto answer = post(server.baseURL() + "GetPrices.ashx", {}, 5);
        auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(answer.code(), 1) << answer.body;
        EXPECT_LT(took, std::chrono::milliseconds(1200)) << "request " << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    done = true;
    trickler.join();
    for (int fd : sockets)
        ::close(fd);
}

// Connections that waited for a worker have used up their time in the
// queue: with a single worker held by a trickling client until the
// deadline, a request queued behind it is cut at its own deadline, counted
// from its accept, not a deadline later.
TEST(SlowConnections, TheDeadlineCountsFromTheAccept)
{
    constexpr auto kDeadline = std::chrono::milliseconds(1000);
    server::GuardedHttpServer http;
    http.setDeadline(kDeadline);
    http.setMostWorkers(1);
    http.Post(".*", [](const httplib::Request&, httplib::Response& response) { response.set_content("ok", "text/plain"); });
    int port = http.bind_to_any_port("127.0.0.1");
    std::thread listening([&] { http.listen_after_bind(); });
    while (!http.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string head = "POST /x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n\r\n";
    auto holder = std::async(std::launch::async, [&] {
        return trickle(port, "", head, std::chrono::milliseconds(200), std::chrono::seconds(5));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Queued behind the holder, then trickling: cut about when the holder
    // is, as its time ran out in the queue.
    auto queued = trickle(port, "", head, std::chrono::milliseconds(200), std::chrono::seconds(5));
    EXPECT_LT(queued, kDeadline + std::chrono::milliseconds(500)) << "a deadline counted from the pick-up would cut it at ~1.7 s";
    holder.get();
    http.stop();
    listening.join();
}

}
