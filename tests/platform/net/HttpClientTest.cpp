/*
 * Drives the HTTP client against the fake server and against small raw-socket servers on loopback,
 * each on its own thread to produce one wire behaviour: an endless streamed body, an immediate
 * hang-up, a kept connection dropped in mid-request, or a redirect head. Asynchronous requests go
 * through the fixture's send, which returns a shared Outcome whose completion and failure counts,
 * response, error and thread are read after settle. Synchronous requests go through
 * sendSynchronously with an optional HttpError to fill. The checks cover form and multipart
 * encoding, statuses, headers, time-outs, refused connections, redirects, other schemes, size
 * limits, the watcher and the client's reliance on main RunLoop waits and their Replies mode.
 */
#include "NetTestSupport.h"
#include "support/server/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <functional>
#include <random>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// Uses the steady clock, so changes to the wall clock cannot skew a timing check.
double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A loopback port that nothing listens on: bound, read back, released.
int unusedPort()
{
    int port = 0;
    ::close(loopback::bindAnyPort(port));
    return port;
}

// The same seed gives the same bytes, so a failed comparison can be repeated; each byte is the low
// 8 bits of one engine draw.
std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 engine(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(engine() & 0xFF);
    return bytes;
}

// Plain fixture: the fake server, url(), send() and settle() all come from NetTest.
class HttpClientTest : public NetTest { };

// A server that answers one request with the given head and then streams
// bytes for as long as the client reads them, or until `bodyBytes` are sent,
// counting what left it. It shows how much of a reply the client took in.
class StreamingServer {
public:
    // Binds a port the kernel picks and starts serving at once, so url() is usable as soon as the
    // constructor returns. The backlog of 1 fits the single connection that serve takes.
    StreamingServer(std::string head, std::size_t bodyBytes)
    {
        listener_ = loopback::bindAnyPort(port_);
        ::listen(listener_, 1);
        thread_ = std::thread([this, head = std::move(head), bodyBytes] { serve(head, bodyBytes); });
    }
    // Shutting the listener down makes an accept that is still waiting return an error, so serve
    // ends and join cannot hang. The socket is closed only after join, while the thread no longer
    // uses it.
    ~StreamingServer()
    {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/big"; }
    // The test thread reads this while serve may still be adding to it, which is why sent_ is
    // atomic.
    std::size_t bodyBytesSent() const { return sent_; }

private:
    void serve(const std::string& head, std::size_t bodyBytes)
    {
        // A negative result means the destructor shut the listener before any client connected.
        int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0)
            return;
        // A single read takes the request off the socket without parsing it; the reply never
        // depends on it.
        char request[4096];
        (void)::recv(connection, request, sizeof request, 0);
        (void)::send(connection, head.data(), head.size(), MSG_NOSIGNAL);
        // Sends in 64 KiB writes, and the last write is cut to whatever remains of bodyBytes.
        std::string chunk(64 * 1024, 'x');
        while (sent_ < bodyBytes) {
            auto written = ::send(connection, chunk.data(), std::min(chunk.size(), bodyBytes - sent_), MSG_NOSIGNAL);
            // Zero or an error means the client stopped reading or hung up; sent_ then shows how
            // far the body got.
            if (written <= 0)
                break;
            sent_ += static_cast<std::size_t>(written);
        }
        ::close(connection);
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<std::size_t> sent_ { 0 };
    std::thread thread_;
};

TEST_F(HttpClientTest, FormFieldsArriveDecodedAsSent)
{
    // Each value tests one part of encoding: multi-byte text, inner spaces, the separators & = +
    // that must be escaped, spaces at both ends, an empty value, text that already looks escaped,
    // and a key that holds separators itself.
    Params params {
        { "NickName", "张三 李四" },
        { "Address", "北京市朝阳区 1号" },
        { "Query", "a&b=c" },
        { "Sum", "1+1 = 2" },
        { "Padded", "  both ends  " },
        { "Empty", "" },
        { "Key & = +", "value" },
        { "Symbols", "%20%zz/?#~'\"" },
    };
    auto outcome = send(HttpRequest::form(url("ChangeUserInfo.ashx"), params));
    settle();

    ASSERT_EQ(outcome->completions, 1);
    auto received = server.last("ChangeUserInfo.ashx");
    ASSERT_TRUE(received);
    EXPECT_EQ(received->method, "POST");
    EXPECT_EQ(received->contentType, "application/x-www-form-urlencoded; charset=utf-8");
    // The params are compared as a map because the server records form fields keyed by name.
    EXPECT_EQ(received->form, (std::map<std::string, std::string>(params.begin(), params.end())));
}

TEST_F(HttpClientTest, NoParamsPostsAnEmptyBody)
{
    auto outcome = send(HttpRequest::form(url("GetPrices.ashx"), {}));
    settle();

    ASSERT_EQ(outcome->completions, 1);
    auto received = server.last("GetPrices.ashx");
    ASSERT_TRUE(received);
    EXPECT_EQ(received->method, "POST");
    EXPECT_EQ(received->body, "");
    EXPECT_TRUE(received->form.empty());
}

TEST_F(HttpClientTest, MultipartKeepsPartOrderNamesAndExactBytes)
{
    // The explicit length of 22 keeps the embedded NUL bytes, which the plain C-string constructor
    // would stop at; the bytes also hold CRLF and dashes.
    std::string jpegLike("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\r\n--\r\n\x00\xFF\xD9", 22);
    // Three text parts, then three file parts that share one name: a short binary one, an empty
    // one and one of 200,000 bytes.
    std::vector<MultipartPart> parts {
        { "UserID", "42", "", "" },
        { "Remark", "备注 & \"quoted\"\r\nsecond line", "", "" },
        { "ImageCode", "20160301090507123", "", "" },
        { "img", jpegLike, "1img.png", "image/jpeg" },
        { "img", "", "2img.png", "image/jpeg" },
        { "img", randomBytes(200'000, 7), "3img.png", "application/octet-stream" },
    };
    auto outcome = send(HttpRequest::multipart(url("UploadImage.ashx"), parts));
    settle();

    ASSERT_EQ(outcome->completions, 1);
    auto received = server.last("UploadImage.ashx");
    ASSERT_TRUE(received);
    // rfind from position 0 acts as a starts-with check; the boundary itself is left to the client
    // and not compared.
    EXPECT_EQ(received->contentType.rfind("multipart/form-data; boundary=", 0), 0u) << received->contentType;
    ASSERT_EQ(received->parts.size(), parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE("part " + std::to_string(i));
        EXPECT_EQ(received->parts[i].name, parts[i].name);
        EXPECT_EQ(received->parts[i].fileName, parts[i].fileName);
        EXPECT_EQ(received->parts[i].contentType, parts[i].contentType);
        // Uses == inside EXPECT_TRUE so that a mismatch does not print the binary bodies.
        EXPECT_TRUE(received->parts[i].bytes == parts[i].data) << "bytes differ";
    }
    EXPECT_EQ(received->field("UserID"), "42");
    EXPECT_EQ(received->field("Remark"), parts[1].data);
    // A part with a file name is not treated as a field, even though it has a name.
    EXPECT_FALSE(received->hasField("img"));
}

TEST_F(HttpClientTest, MultipartWithTextPartsOnly)
{
    auto outcome = send(HttpRequest::multipart(url("UploadImage.ashx"), { { "UserID", "42", "", "" } }));
    settle();

    ASSERT_EQ(outcome->completions, 1);
    auto received = server.last("UploadImage.ashx");
    ASSERT_TRUE(received);
    ASSERT_EQ(received->parts.size(), 1u);
    EXPECT_EQ(received->field("UserID"), "42");
    // With no part carrying a file name, there are no file parts.
    EXPECT_TRUE(received->fileParts().empty());
}

TEST_F(HttpClientTest, EveryHttpStatusReachesTheCompletion)
{
    struct Case {
        int status;
        std::string body;
    };
    // A 500 with a success-looking body and a 404 with plain text both reach the completion, so no
    // status by itself turns a response into a failure.
    for (auto& c : std::vector<Case> { { 200, R"({"Code":1,"Result":"ok"})" }, { 404, "not here" },
             { 500, R"({"Code":1,"Result":"ok"})" } }) {
        SCOPED_TRACE(c.status);
        server.reply("Status.ashx", Reply::withStatus(c.status, c.body));
        auto outcome = send(HttpRequest::form(url("Status.ashx"), {}));
        settle();
        EXPECT_EQ(outcome->completions, 1);
        EXPECT_EQ(outcome->failures, 0);
        EXPECT_EQ(outcome->response.status, c.status);
        EXPECT_EQ(outcome->response.body, c.body);
    }
}

// A redirect goes nowhere: whatever its kind, the request fails with it,
// and neither the request nor its body reaches the place it names (another
// port here), for a form, a GET and the synchronous request alike.
TEST_F(HttpClientTest, ARedirectIsAFailureAndNothingGoesWhereItPoints)
{
    struct Case {
        int status;
        const char* method;
        bool synchronous;
    };
    // Five redirect statuses through the asynchronous path; 301 is paired with GET, and 307 is
    // also tried through the synchronous call.
    const Case cases[] = { { 307, "POST", false }, { 308, "POST", false }, { 302, "POST", false }, { 301, "GET", false },
        { 303, "POST", false }, { 307, "POST", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.method + (c.synchronous ? " synchronous" : ""));
        // Empties the fake server's record, so the final check sees only this case's requests.
        server.clear();
        // The redirect comes from a StreamingServer with an empty body on its own port; its
        // Location names the fake server's Login.ashx, which must never be requested.
        StreamingServer redirecting("HTTP/1.1 " + std::to_string(c.status) + " Moved\r\nLocation: " + url("Login.ashx")
                + "\r\nContent-Type: text/html\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
            0);
        auto request = HttpRequest::form(redirecting.url(), { { "UserName", "13800000000" }, { "Password", "123456" } });
        request.method = c.method;
        HttpError error;
        if (c.synchronous) {
            EXPECT_FALSE(HttpClient::sendSynchronously(request, 5, &error));
        } else {
            auto outcome = send(request);
            settle();
            EXPECT_EQ(outcome->completions, 0);
            ASSERT_EQ(outcome->failures, 1);
            error = outcome->error;
        }
        EXPECT_EQ(error.kind, HttpError::Kind::Redirected);
        EXPECT_EQ(error.status, c.status);
        // The user-facing text carries the redirect's status number.
        EXPECT_EQ(error.localizedDescription(), "请求失败（" + std::to_string(c.status) + "）。");
        // Whatever could still come late would come now.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The streamed front().body is evaluated only when the check fails, and it shows the
        // request that went through.
        EXPECT_TRUE(server.requests().empty()) << server.requests().front().body;
    }
}

TEST_F(HttpClientTest, ContentTypeIsKeptWithItsParameters)
{
    // A mixed-case media type followed by a parameter.
    server.reply("GetUserInfo.ashx", Reply::raw(R"({"Code":1})", "Text/HTML; charset=UTF-8"));
    auto outcome = send(HttpRequest::form(url("GetUserInfo.ashx"), {}));
    settle();

    ASSERT_EQ(outcome->completions, 1);
    EXPECT_EQ(outcome->response.contentType, "Text/HTML; charset=UTF-8");
    // mediaType drops the parameters and lowercases what is left, while contentType keeps the
    // header exactly as sent.
    EXPECT_EQ(outcome->response.mediaType(), "text/html");
    EXPECT_EQ(outcome->response.body, R"({"Code":1})");
}

TEST_F(HttpClientTest, FurtherHeadersArriveBesideTheContentType)
{
    HttpRequest request;
    request.url = url("unifiedorder");
    request.body = "<xml/>";
    request.contentType = "text/xml; charset=utf-8";
    request.headers = { { "charset", "UTF-8" }, { "SOAPAction", "https://pay.example/pay/unifiedorder" } };
    send(request);
    settle();

    auto sent = server.last("unifiedorder");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->contentType, "text/xml; charset=utf-8");
    EXPECT_EQ(sent->header("charset"), "UTF-8");
    // The header was sent as SOAPAction and is found as soapaction, so lookup ignores case.
    EXPECT_EQ(sent->header("soapaction"), "https://pay.example/pay/unifiedorder");
    EXPECT_EQ(sent->body, "<xml/>");
}

TEST_F(HttpClientTest, SlowServerTimesOutWithoutCompletion)
{
    // Both ways of shortening the time-out: the client's default and the
    // request's own (which wins over a long default).
    struct Case {
        const char* name;
        double defaultTimeout;
        double requestTimeout;
    };
    // In the first case a request time-out of 0 leaves the 0.3 second default in force; in the
    // second, the request's 0.3 seconds overrides a 60 second default.
    for (auto& c : std::vector<Case> { { "default", 0.3, 0 }, { "request", 60, 0.3 } }) {
        SCOPED_TRACE(c.name);
        HttpClient::setDefaultTimeout(c.defaultTimeout);
        // The 10 second delay is past both time-outs, and the 5 second bound below tells a
        // time-out apart from waiting out the reply.
        server.reply("Slow.ashx", Reply::envelope(1, "late").delayed(10));
        auto request = HttpRequest::form(url("Slow.ashx"), {});
        request.timeoutSeconds = c.requestTimeout;

        auto start = std::chrono::steady_clock::now();
        auto outcome = send(request);
        settle();

        EXPECT_LT(secondsSince(start), 5);
        EXPECT_EQ(outcome->completions, 0);
        ASSERT_EQ(outcome->failures, 1);
        EXPECT_EQ(outcome->error.kind, HttpError::Kind::TimedOut);
        EXPECT_FALSE(outcome->error.description.empty());
    }
}

TEST_F(HttpClientTest, RefusedConnectionIsATransportFailure)
{
    auto outcome = send(HttpRequest::form("http://127.0.0.1:" + std::to_string(unusedPort()) + "/API/Login.ashx", {}));
    settle();

    EXPECT_EQ(outcome->completions, 0);
    ASSERT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->error.kind, HttpError::Kind::Transport);
    EXPECT_FALSE(outcome->error.description.empty());
}

// The watcher sees each request's outcome (a response of any status, or the
// failure) just before the request's own completion or failure runs.
TEST_F(HttpClientTest, TheWatcherSeesEveryOutcomeBeforeTheRequestsOwn)
{
    server.reply("Status.ashx", Reply::withStatus(404, "not here"));
    std::vector<std::string> seen;
    // Exactly one of response and error is non-null on each call, as the inequality of the two
    // null tests asserts.
    HttpClient::setWatcher([&seen](const HttpRequest& request, const HttpResponse* response, const HttpError* error) {
        ASSERT_TRUE((response != nullptr) != (error != nullptr));
        seen.push_back(request.url + (response ? " " + std::to_string(response->status) : " failed"));
    });
    auto refused = "http://127.0.0.1:" + std::to_string(unusedPort()) + "/API/Login.ashx";
    std::vector<std::string> ran;
    // The completion records how many outcomes the watcher had seen: 1 shows that the watcher ran
    // first, and a 404 counts as a response.
    HttpClient::send(HttpRequest::form(url("Status.ashx"), {}), [&](const HttpResponse&) { ran.push_back("completion after " + std::to_string(seen.size())); },
        [&](const HttpError&) { ran.push_back("failure"); });
    settle();
    // "failure after 2" shows that the watcher had already seen the refused connection when the
    // failure ran.
    HttpClient::send(HttpRequest::form(refused, {}), [&](const HttpResponse&) { ran.push_back("completion"); },
        [&](const HttpError&) { ran.push_back("failure after " + std::to_string(seen.size())); });
    settle();
    EXPECT_EQ(seen, (std::vector<std::string> { url("Status.ashx") + " 404", refused + " failed" }));
    EXPECT_EQ(ran, (std::vector<std::string> { "completion after 1", "failure after 2" }));

    // Stopped, it sees nothing more.
    HttpClient::setWatcher({});
    // With the watcher cleared, this outcome is not added and seen stays at 2.
    send(HttpRequest::form(url("Status.ashx"), {}));
    settle();
    EXPECT_EQ(seen.size(), 2u);
}

// A URL of another scheme (a server address set by hand, say) reads
// nothing: a local file the app can read stays unread, whether the request
// is a form or a GET, asynchronous or not.
TEST_F(HttpClientTest, OnlyHttpAndHttpsAreSpokenTo)
{
    // The process id in the name keeps parallel test runs from sharing the file.
    auto file = std::filesystem::temp_directory_path() / ("carapp-http-scheme-" + std::to_string(::getpid()));
    {
        std::ofstream out(file);
        out << "{\"Code\":1}";
    }
    std::string url = "file://" + file.string();
    HttpRequest get;
    get.url = url;
    get.method = "GET";
    // A GET and a form POST are each tried both asynchronously and synchronously.
    for (const auto& request : { get, HttpRequest::form(url, { { "UserName", "13800000000" } }) }) {
        SCOPED_TRACE(request.method);
        auto outcome = send(request);
        settle();
        EXPECT_EQ(outcome->completions, 0);
        ASSERT_EQ(outcome->failures, 1);
        EXPECT_EQ(outcome->error.kind, HttpError::Kind::Transport);
        HttpError error;
        // The synchronous path refuses the scheme too, with the same Transport kind.
        EXPECT_FALSE(HttpClient::sendSynchronously(request, 5, &error));
        EXPECT_EQ(error.kind, HttpError::Kind::Transport);
    }
    std::filesystem::remove(file);
}

// A server that takes the connection and closes it without a word: the
// exchange breaks off in the middle.
class HangUpServer {
public:
    // Backlog of 4; the thread takes one client, reads once and closes without a reply.
    HangUpServer()
    {
        fd_ = loopback::bindAnyPort(port_);
        ::listen(fd_, 4);
        thread_ = std::thread([this] {
            int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0)
                return;
            char buffer[4096];
            (void)::recv(client, buffer, sizeof buffer, 0);
            ::close(client);
        });
    }
    // Shutting the listener down wakes an accept that is still waiting, so join returns even when
    // no client ever connected.
    ~HangUpServer()
    {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// A server that keeps its connection: it answers the first request on it,
// takes the whole second one (it may act on it) and closes the connection
// without a word. Every request it reads, on any connection, is counted;
// later connections are answered.
class KeptThenDroppedServer {
public:
    // The accept loop runs until accept fails, which the destructor's shutdown brings about.
    KeptThenDroppedServer()
    {
        fd_ = loopback::bindAnyPort(port_);
        ::listen(fd_, 4);
        thread_ = std::thread([this] {
            // Only the first connection (index 0) drops its second request; every later one
            // answers everything.
            int connections = 0;
            for (int client; (client = ::accept(fd_, nullptr, nullptr)) >= 0; ++connections) {
                std::string pending;
                // pending carries bytes past the end of one request over to the next on the same
                // connection.
                for (int onThisConnection = 0;; ++onThisConnection) {
                    if (!readRequest(client, pending))
                        break;
                    ++requests;
                    // The first connection's second request is read in full and counted, then
                    // closed without a reply.
                    if (connections == 0 && onThisConnection == 1)
                        break;
                    // Content-Length 2 with no Connection: close lets the client keep the
                    // connection for its next request.
                    std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 2\r\n\r\nok";
                    (void)::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
                }
                ::close(client);
            }
        });
    }
    ~KeptThenDroppedServer()
    {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/API/WithDrawApply.ashx"; }
    // The server thread increments this while the test reads it.
    std::atomic<int> requests { 0 };

private:
    // One whole request (head and Content-Length body) off `pending` and
    // the socket; false when the connection ends first.
    static bool readRequest(int client, std::string& pending)
    {
        for (;;) {
            // Reads in 4096-byte steps until pending holds a whole head plus body. For example, a
            // head ending at offset 100 with Content-Length: 9 is complete at 113 bytes, and those
            // 113 are erased.
            auto headEnd = pending.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                std::size_t length = 0;
                // The header is matched only inside the head and only in this exact spelling;
                // without it the body is taken as empty.
                auto field = pending.find("Content-Length: ");
                if (field != std::string::npos && field < headEnd)
                    length = std::stoul(pending.substr(field + 16));
                if (pending.size() >= headEnd + 4 + length) {
                    pending.erase(0, headEnd + 4 + length);
                    return true;
                }
            }
            char buffer[4096];
            auto count = ::recv(client, buffer, sizeof buffer, 0);
            // Zero means the peer closed and a negative value means an error, which includes the
            // destructor's shutdown.
            if (count <= 0)
                return false;
            pending.append(buffer, static_cast<std::size_t>(count));
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// A request whose connection breaks after its body went out is a failure:
// it is never sent again on a fresh connection, since the server may have
// acted on it (a withdrawal made twice).
TEST_F(HttpClientTest, ABodyIsNeverSentTwice)
{
    KeptThenDroppedServer keeping;
    // The first request is answered, and the client may keep the connection.
    auto first = send(HttpRequest::form(keeping.url(), { { "Money", "100" } }));
    settle();
    ASSERT_EQ(first->completions, 1);

    // This request goes out on the kept connection; the server reads and counts it, then hangs up.
    auto second = send(HttpRequest::form(keeping.url(), { { "Money", "400" } }));
    settle();
    EXPECT_EQ(second->completions, 0);
    ASSERT_EQ(second->failures, 1);
    EXPECT_EQ(second->error.kind, HttpError::Kind::Transport);
    // Two requests in total: had the client resent the body on a fresh connection, the count would
    // be 3.
    EXPECT_EQ(keeping.requests, 2);

    // A request that sends no body may be tried again on a fresh connection.
    HttpRequest get;
    get.url = keeping.url();
    get.method = "GET";
    // The GET goes to a new connection, which the server answers, so it completes.
    auto third = send(get);
    settle();
    EXPECT_EQ(third->completions, 1);
    // The client's kept connection closes, and the server's last read ends.
    HttpClient::shutdown();
}

// What a user reads of a failed transfer is the phone's Chinese wording,
// never the transfer library's English text (which stays for the log).
TEST_F(HttpClientTest, FailuresReadInThePhonesWords)
{
    struct Case {
        const char* name;
        std::function<HttpRequest()> request;
        const char* text;
    };
    // The hang-up server and the delayed Slow.ashx reply serve the second and third cases.
    HangUpServer hangUp;
    server.reply("Slow.ashx", Reply::envelope(1, "late").delayed(10));
    // Each case builds its request only when called, so unusedPort runs at that moment.
    const Case cases[] = {
        { "nothing listens", [] { return HttpRequest::form("http://127.0.0.1:" + std::to_string(unusedPort()) + "/API/X.ashx", {}); },
            "未能连接到服务器。" },
        { "the server hangs up", [&] { return HttpRequest::form("http://127.0.0.1:" + std::to_string(hangUp.port()) + "/API/X.ashx", {}); },
            "网络连接已中断。" },
        { "no answer in time",
            [this] {
                auto request = HttpRequest::form(url("Slow.ashx"), {});
                request.timeoutSeconds = 0.2;
                return request;
            },
            "请求超时。" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = send(c.request());
        settle();
        ASSERT_EQ(outcome->failures, 1);
        EXPECT_EQ(outcome->error.localizedDescription(), c.text);
        // description keeps the library's own text, which differs from the localized one.
        EXPECT_NE(outcome->error.description, c.text);
    }
    // Statuses and bodies the caller refuses read alike.
    EXPECT_EQ((HttpError { HttpError::Kind::BadStatus, 503, "" }).localizedDescription(), "请求失败（503）。");
    // BadStatus puts its status into the text and BadBody does not; both are built directly, with
    // no transfer.
    EXPECT_EQ((HttpError { HttpError::Kind::BadBody, 200, "" }).localizedDescription(), "无法解析响应。");
}

// The client has no thread of its own: a transfer moves only while the main
// thread waits in the loop, and its outcome runs there only when a run lets
// replies in.
TEST_F(HttpClientTest, TransfersMoveWhileTheLoopWaitsAndOutcomesRunOnlyWhenLetIn)
{
    auto outcome = send(HttpRequest::form(url("GetUserInfo.ashx"), {}));
    auto failed = send(HttpRequest::form("http://127.0.0.1:" + std::to_string(unusedPort()) + "/API/X.ashx", {}));
    // Right after send, both count as external work on the main loop.
    EXPECT_EQ(RunLoop::main().externalWorkInFlight(), 2);

    // A main thread that sleeps stops them.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // After 50 ms of sleeping outside the loop, the server has still seen nothing.
    EXPECT_EQ(server.count("GetUserInfo.ashx"), 0u);
    EXPECT_EQ(RunLoop::main().externalWorkInFlight(), 2);

    // Waiting in the loop with replies held ends both, and holds what they
    // answered, through a run that holds replies too.
    auto start = std::chrono::steady_clock::now();
    // Waits in 5 ms steps with replies held, up to 10 seconds: the transfers move, but their
    // outcomes are kept back.
    while (RunLoop::main().externalWorkInFlight() > 0 && secondsSince(start) < 10)
        RunLoop::main().wait(0.005, RunLoop::Replies::Hold);
    ASSERT_EQ(RunLoop::main().externalWorkInFlight(), 0);
    EXPECT_EQ(server.count("GetUserInfo.ashx"), 1u);
    // A run that also holds replies still does not run the held outcomes.
    RunLoop::main().runPending(RunLoop::Replies::Hold);
    EXPECT_EQ(outcome->completions, 0);
    EXPECT_EQ(failed->failures, 0);

    // settle lets the replies in, and both outcomes then run once on this thread.
    settle();
    EXPECT_EQ(outcome->completions, 1);
    EXPECT_EQ(failed->failures, 1);
    EXPECT_EQ(outcome->thread, std::this_thread::get_id());
    EXPECT_EQ(failed->thread, std::this_thread::get_id());
}

// While a transfer is in flight the loop blocks in the client's poll, which
// no post reaches by itself: whatever another thread hands the loop (a task,
// the end of the cache's work, quit) must wake it at once, not at the
// transfer's time-out.
TEST_F(HttpClientTest, WorkFromAnotherThreadWakesTheLoopBlockedInATransfer)
{
    // A 30 second delay with a 2 second request time-out keeps the transfer blocked in the
    // client's poll through all three cases.
    server.reply("Slow.ashx", Reply::envelope(1, "late").delayed(30));
    auto request = HttpRequest::form(url("Slow.ashx"), {});
    request.timeoutSeconds = 2;
    auto slow = send(request);
    // Makes sure the transfer is already in flight before any case starts.
    ASSERT_TRUE(server.waitForRequests("Slow.ashx", 1));

    struct Case {
        const char* name;
        std::function<void()> fromOtherThread;
        std::function<void()> waitOnMainThread;
    };
    bool ran = false;
    // wait(1.5) must return true, woken by the handoff, before its limit and before the 2 second
    // time-out; runPending then runs the task.
    auto waitAndRun = [] {
        EXPECT_TRUE(RunLoop::main().wait(1.5));
        RunLoop::main().runPending();
    };
    const Case cases[] = {
        { "a task", [&] { RunLoop::main().post([&] { ran = true; }); }, waitAndRun },
        { "background work ending",
            [&] {
                // Work is begun and its ending posted from the other thread; posting the ending
                // must wake the loop.
                RunLoop::main().beginExternalWork(RunLoop::Work::Background);
                RunLoop::main().postEndingExternalWork([&] { ran = true; }, RunLoop::Work::Background);
            },
            waitAndRun },
        { "a task and quit",
            [&] {
                RunLoop::main().post([&] { ran = true; });
                RunLoop::main().quit();
            },
            [] { RunLoop::main().run(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ran = false;
        auto start = std::chrono::steady_clock::now();
        // The other thread waits 30 ms so that the main thread is already blocked when the work
        // arrives.
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            c.fromOtherThread();
        });
        c.waitOnMainThread();
        other.join();
        EXPECT_TRUE(ran);
        // Under one second shows that the loop woke on the handoff, not at the 1.5 second wait
        // limit or at the 2 second time-out.
        EXPECT_LT(secondsSince(start), 1.0);
        // The slow transfer must still be pending, not failed.
        EXPECT_EQ(slow->failures, 0);
    }
    // settle then runs on until the 2 second time-out ends the slow transfer.
    settle();
    EXPECT_EQ(slow->error.kind, HttpError::Kind::TimedOut);
}

TEST_F(HttpClientTest, ManyRequestsInFlightEachCompleteOnceWithTheirOwnReply)
{
    // Delays go from 0.8 seconds for request 0 down to 0.02 seconds for request 39. In sequence
    // they would total 0.02 × 820 = 16.4 seconds.
    constexpr int count = 40;
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (int i = 0; i < count; ++i) {
        auto handler = "H" + std::to_string(i) + ".ashx";
        // Replies come back in reverse order of sending.
        server.reply(handler, Reply::raw("reply " + std::to_string(i)).delayed(0.02 * (count - i)));
        outcomes.push_back(send(HttpRequest::form(url(handler), { { "Index", std::to_string(i) } })));
    }
    auto start = std::chrono::steady_clock::now();
    settle();

    // Served side by side, not one after another (which takes 16 s).
    EXPECT_LT(secondsSince(start), 8);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outcomes[i]->completions, 1);
        EXPECT_EQ(outcomes[i]->failures, 0);
        // Each request gets its own body even though the replies come back in reverse order.
        EXPECT_EQ(outcomes[i]->response.body, "reply " + std::to_string(i));
        auto received = server.last("H" + std::to_string(i) + ".ashx");
        ASSERT_TRUE(received);
        EXPECT_EQ(received->field("Index"), std::to_string(i));
    }
    EXPECT_EQ(server.requests().size(), std::size_t(count));
}

TEST_F(HttpClientTest, LargeBodiesArriveIntactBothWays)
{
    // 5 MiB in each direction with different seeds, so bodies swapped between directions would not
    // match.
    auto upload = randomBytes(5 * 1024 * 1024, 1);
    auto download = randomBytes(5 * 1024 * 1024, 2);
    server.reply("Big.ashx", Reply::raw(download, "application/octet-stream"));
    HttpRequest request;
    request.url = url("Big.ashx");
    request.body = upload;
    request.contentType = "application/octet-stream";

    auto outcome = send(request);
    settle();

    ASSERT_EQ(outcome->completions, 1);
    // Uses == inside EXPECT_TRUE so a mismatch prints only the size, not 5 MiB of bytes.
    EXPECT_TRUE(outcome->response.body == download) << "reply of " << outcome->response.body.size() << " bytes differs";
    auto received = server.last("Big.ashx");
    ASSERT_TRUE(received);
    EXPECT_TRUE(received->body == upload) << "request of " << received->body.size() << " bytes differs";
}

TEST_F(HttpClientTest, BodyPastTheLimitIsStoppedWhileItArrives)
{
    // A 1 MiB limit against a body offer of 1 GiB.
    constexpr std::size_t kLimit = 1024 * 1024;
    constexpr std::size_t kHuge = std::size_t(1) << 30;
    struct Case {
        const char* name;
        std::string head;
        // Body bytes the server may get out before the client hangs up:
        // socket buffers take a few megabytes whatever the client does.
        std::size_t mostSent;
    };
    // A body can run long in two ways: an oversized Content-Length announced up front, or no
    // length at all, read until the connection closes.
    std::vector<Case> cases = {
        { "announced length", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(kHuge) + "\r\n\r\n", 64 * 1024 * 1024 },
        { "no length, read to the end", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n", 64 * 1024 * 1024 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        StreamingServer streaming(c.head, kHuge);
        HttpRequest request;
        request.url = streaming.url();
        request.method = "GET";
        request.maxResponseBytes = kLimit;
        // The 30 second time-out cannot end the request within the 10 second bound, so the failure
        // has to be TooLarge.
        request.timeoutSeconds = 30;

        auto start = std::chrono::steady_clock::now();
        auto outcome = send(request);
        settle();

        EXPECT_LT(secondsSince(start), 10);
        EXPECT_EQ(outcome->completions, 0);
        ASSERT_EQ(outcome->failures, 1);
        EXPECT_EQ(outcome->error.kind, HttpError::Kind::TooLarge);
        // Staying under 64 MiB shows the client stopped reading early instead of taking in the
        // whole gigabyte.
        EXPECT_LT(streaming.bodyBytesSent(), c.mostSent);
    }
}

TEST_F(HttpClientTest, BodyAtTheLimitArrivesWhole)
{
    auto body = randomBytes(64 * 1024, 3);
    server.reply("Exact.ashx", Reply::raw(body, "application/octet-stream"));
    auto request = HttpRequest::form(url("Exact.ashx"), {});
    // A limit equal to the body size lets the body through whole; one byte less fails, so the
    // limit counts as allowed.
    request.maxResponseBytes = body.size();

    auto outcome = send(request);
    settle();

    ASSERT_EQ(outcome->completions, 1);
    EXPECT_TRUE(outcome->response.body == body);

    request.maxResponseBytes = body.size() - 1;
    auto over = send(request);
    settle();
    ASSERT_EQ(over->failures, 1);
    EXPECT_EQ(over->error.kind, HttpError::Kind::TooLarge);
}

TEST_F(HttpClientTest, GetFetchesServedFiles)
{
    std::string picture("\xFF\xD8\x00\x01\xFF\xD9", 6);
    // serveFile serves fixed bytes at a path, apart from the handler scripting.
    server.serveFile("/pictures/car.jpg", picture, "image/jpeg");
    HttpRequest found;
    found.url = server.urlFor("/pictures/car.jpg");
    found.method = "GET";
    HttpRequest missing = found;
    missing.url = server.urlFor("/pictures/none.jpg");

    auto foundOutcome = send(found);
    auto missingOutcome = send(missing);
    settle();

    ASSERT_EQ(foundOutcome->completions, 1);
    EXPECT_EQ(foundOutcome->response.status, 200);
    EXPECT_EQ(foundOutcome->response.mediaType(), "image/jpeg");
    EXPECT_EQ(foundOutcome->response.body, picture);
    ASSERT_EQ(missingOutcome->completions, 1);
    EXPECT_EQ(missingOutcome->response.status, 404);
    // last finds the request by its final path segment, here car.jpg.
    EXPECT_EQ(server.last("car.jpg")->method, "GET");
}

TEST_F(HttpClientTest, SynchronousRequestNeedsNoRunningLoop)
{
    server.reply("GetServicePhone.ashx", Reply::envelope(1, "400-800-0000"));
    HttpError error;
    // No settle and no loop wait: the synchronous call blocks this thread until it ends.
    auto response = HttpClient::sendSynchronously(HttpRequest::form(url("GetServicePhone.ashx"), { { "City", "北京" } }), 5, &error);

    ASSERT_TRUE(response) << error.description;
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(nlohmann::json::parse(response->body)["Result"], "400-800-0000");
    EXPECT_EQ(server.last("GetServicePhone.ashx")->field("City"), "北京");
    // Nothing was handed to the main loop.
    EXPECT_EQ(RunLoop::main().externalWorkInFlight(), 0);
    // runPending returns false when nothing was pending.
    EXPECT_FALSE(RunLoop::main().runPending());
}

TEST_F(HttpClientTest, SynchronousRequestHonoursItsOwnTimeOut)
{
    server.reply("Slow.ashx", Reply::envelope(1, "late").delayed(10));
    HttpError error;
    auto start = std::chrono::steady_clock::now();
    // The 0.3 argument is this call's time-out.
    auto response = HttpClient::sendSynchronously(HttpRequest::form(url("Slow.ashx"), {}), 0.3, &error);

    EXPECT_FALSE(response);
    EXPECT_EQ(error.kind, HttpError::Kind::TimedOut);
    EXPECT_LT(secondsSince(start), 5);
}

TEST_F(HttpClientTest, SynchronousRefusedConnectionFillsTheError)
{
    HttpError error;
    auto response = HttpClient::sendSynchronously(
        HttpRequest::form("http://127.0.0.1:" + std::to_string(unusedPort()) + "/API/X.ashx", {}), 5, &error);
    EXPECT_FALSE(response);
    EXPECT_EQ(error.kind, HttpError::Kind::Transport);
    // Without an error to fill it still just returns null.
    EXPECT_FALSE(HttpClient::sendSynchronously(
        HttpRequest::form("http://127.0.0.1:" + std::to_string(unusedPort()) + "/API/X.ashx", {}), 5));
}

TEST_F(HttpClientTest, ShutdownFinishesTransfersInFlightAndTheClientRestarts)
{
    // The 0.3 second delay keeps the transfer in flight when shutdown is called.
    server.reply("Slow.ashx", Reply::envelope(1, "done").delayed(0.3));
    auto first = send(HttpRequest::form(url("Slow.ashx"), {}));
    // shutdown returns with the transfer finished and no work left in flight, but its completion
    // is only posted, not yet run.
    HttpClient::shutdown();

    // The outcome was posted before the worker stopped; only the loop runs it.
    EXPECT_EQ(RunLoop::main().externalWorkInFlight(), 0);
    EXPECT_EQ(first->completions, 0);
    settle();
    EXPECT_EQ(first->completions, 1);
    EXPECT_EQ(first->response.status, 200);

    // shutdown may be called again, and the next send starts the client anew.
    HttpClient::shutdown();
    auto second = send(HttpRequest::form(url("Slow.ashx"), {}));
    settle();
    EXPECT_EQ(second->completions, 1);
    HttpClient::shutdown();
    HttpClient::shutdown();
}

TEST_F(HttpClientTest, CallbacksMayBeAbsent)
{
    // Null callbacks, for a success and for a refused connection alike; settle must still finish
    // both without calling anything.
    HttpClient::send(HttpRequest::form(url("A.ashx"), {}), nullptr, nullptr);
    HttpClient::send(HttpRequest::form("http://127.0.0.1:" + std::to_string(unusedPort()) + "/API/B.ashx", {}), nullptr, nullptr);
    settle();
    EXPECT_EQ(server.count("A.ashx"), 1u);
}

}
