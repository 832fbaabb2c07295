#pragma once
// A real HTTP server on 127.0.0.1 (an ephemeral port) that stands in for the
// operator's server in tests. It answers POSTs to "/API/<handler>" (and to
// the payment apps' stand-ins, "/payment-apps/<route>", under the route:
// "alipay/pay", "answer") with replies scripted per handler, serves scripted
// files to GETs of any path, and records every request it receives with its
// form fields and multipart parts decoded, so a test can check what the app
// sent.
//
// It answers one request per connection, unless made to keep connections
// (the request benchmark's, whose client keeps its connection as the app's
// does). The server runs on its own threads from construction to
// destruction; every member function is thread-safe. A reply with a delay waits in real time,
// but stops waiting as soon as the server is being destroyed, so a test whose
// client gave up early does not hang in teardown.

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class FakeServer {
public:
    struct Reply {
        int status = 200;
        std::string contentType = "text/html";
        std::string body;
        // Real time to wait before answering.
        double delaySeconds = 0;

        // {"Code":code,"Result":result}; give the code as "1" for a string.
        static Reply envelope(const nlohmann::json& code, const nlohmann::json& result);
        // Any JSON body (an envelope without "Code", a bare list, ...).
        static Reply json(const nlohmann::json& body);
        static Reply raw(std::string body, std::string contentType = "text/html");
        static Reply withStatus(int status, std::string body = "");
        // The same reply, answered `seconds` later.
        Reply delayed(double seconds) const;
    };

    struct Part {
        std::string name;
        std::string fileName;
        std::string contentType;
        std::string bytes;
    };

    struct ReceivedRequest {
        std::string handler; // the path's last component: "GetUserInfo.ashx"
        std::string path;
        std::string method;
        std::string contentType;
        std::string body; // raw; empty for multipart bodies, see `parts`
        // Decoded form fields, also filled from the text parts of a multipart body.
        std::map<std::string, std::string> form;
        // Multipart bodies only: every part, in the order sent.
        std::vector<Part> parts;
        // Every request header, name as sent.
        std::vector<std::pair<std::string, std::string>> headers;
        // The client's port: requests over one connection share it.
        int remotePort = 0;

        bool hasField(const std::string& key) const { return form.count(key) != 0; }
        // The field's value, "" when absent.
        std::string field(const std::string& key) const;
        // The first header of that name (any case), "" when absent.
        std::string header(const std::string& name) const;
        // The parts that carry a file name.
        std::vector<Part> fileParts() const;
    };

    enum class Connections {
        // Closed after each reply: an idle connection would hold a worker,
        // and stopping the server would wait for it to time out.
        OnePerRequest,
        // Kept open for the client's next request, as a production server
        // keeps them; stopping waits for a client that left one open.
        Kept,
    };

    explicit FakeServer(Connections connections = Connections::OnePerRequest);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT/API/"
    std::string baseURL() const;
    // "http://127.0.0.1:PORT" followed by `path` ("/pictures/a.jpg").
    std::string urlFor(const std::string& path) const;

    // Scripts the replies of one handler: a single reply for every request,
    // or a sequence served in order whose last reply repeats. Unscripted
    // handlers answer {"Code":0,"Result":"unknown handler"}.
    void reply(const std::string& handler, Reply reply);
    void replySequence(const std::string& handler, std::vector<Reply> replies);
    // Scripts a list that the server pages: a request for page "PageNum"
    // (from 1) gets pages[PageNum - 1]; one past the last page, or without
    // a page number, gets the last page (an empty list, say).
    void replyPages(const std::string& handler, std::vector<Reply> pages);
    // Bytes answered to a GET of `path`; other GETs get 404.
    void serveFile(const std::string& path, std::string bytes, std::string contentType);

    // What arrived, in order of arrival.
    std::vector<ReceivedRequest> requests() const;
    std::vector<ReceivedRequest> requestsFor(const std::string& handler) const;
    std::size_t count(const std::string& handler) const;
    std::optional<ReceivedRequest> last(const std::string& handler) const;
    // Forgets the recorded requests (scripted replies stay).
    void clear();

    // Waits in real time until `handler` has received at least `count`
    // requests; false when `timeoutSeconds` passed first.
    bool waitForRequests(const std::string& handler, std::size_t count, double timeoutSeconds = 5) const;

private:
    struct Script {
        std::vector<Reply> replies;
        std::size_t next = 0;
        bool byPage = false;
    };
    struct File {
        std::string bytes;
        std::string contentType;
    };
    struct Impl;

    void record(ReceivedRequest request);
    Reply nextReply(const std::string& handler, const std::string& pageNumber);
    std::optional<File> file(const std::string& path) const;
    // Sleeps up to `seconds`; false when the server began stopping meanwhile.
    bool wait(double seconds) const;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, Script> scripts_;
    std::map<std::string, File> files_;
    std::vector<ReceivedRequest> received_;
    bool stopping_ = false;

    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};
