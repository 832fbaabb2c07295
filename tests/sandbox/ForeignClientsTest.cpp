// What else on this machine may do to the local operator server: a page of
// another site that makes the browser post to it gets nothing, and a handful
// of clients that send their requests a byte at a time neither stop it nor
// hold it past a deadline. Loopback only, a few seconds at most.

#include "SandboxSupport.h"

#include "sandbox/OperatorServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

using namespace sandboxtest;
using sandbox::OperatorServer;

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

}
