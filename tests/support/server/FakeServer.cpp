#include "server/FakeServer.h"

#include "platform/foundation/URL.h"
#include "platform/runtime/RunLoop.h"

#include <httplib.h>

#include <sys/socket.h>

#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <thread>

namespace {

std::string lastComponent(const std::string& path)
{
    auto slash = path.rfind('/');
    // "/API/login" gives "login"; a path without a slash is returned whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix just compares unequal.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The payment apps' stand-ins sit beside the API, under a prefix of their
// own; their routes have two parts ("alipay/pay").
constexpr const char* kPaymentAppsPrefix = "/payment-apps/";

std::string handlerOf(const std::string& path)
{
    // "/payment-apps/alipay/pay" gives "alipay/pay", while "/API/a/b" gives "b".
    if (startsWith(path, kPaymentAppsPrefix))
        return path.substr(std::char_traits<char>::length(kPaymentAppsPrefix));
    return lastComponent(path);
}

}

// httplib listens with a backlog of 5: a burst of connections beyond that
// has its SYNs dropped and retried a second later, which turns many requests
// at once into multi-second stalls. Listening again with the system's maximum
// widens the queue of the socket already bound.
class WideBacklogServer : public httplib::Server {
public:
    // svr_sock_ is httplib's socket, already bound by bind_to_any_port; this must come before
    // listen_after_bind.
    void widenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

struct FakeServer::Impl {
    WideBacklogServer server;
    std::thread thread;
    // Set by the listening thread once listen_after_bind returns, even on failure, so the
    // destructor's wait for a running server can end.
    std::atomic<bool> listenReturned { false };
};

FakeServer::Reply FakeServer::Reply::envelope(const nlohmann::json& code, const nlohmann::json& result)
{
    // Makes the body {"Code": code, "Result": result}; nextReply's fallback uses this with code 0.
    return json({ { "Code", code }, { "Result", result } });
}

FakeServer::Reply FakeServer::Reply::json(const nlohmann::json& body)
{
    Reply reply;
    // Status and content type keep Reply's defaults.
    reply.body = body.dump();
    return reply;
}

FakeServer::Reply FakeServer::Reply::raw(std::string body, std::string contentType)
{
    Reply reply;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

FakeServer::Reply FakeServer::Reply::withStatus(int status, std::string body)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

FakeServer::Reply FakeServer::Reply::delayed(double seconds) const
{
    // Returns a copy, so one base reply can serve both delayed and at once.
    Reply reply = *this;
    reply.delaySeconds = seconds;
    return reply;
}

std::string FakeServer::ReceivedRequest::field(const std::string& key) const
{
    auto it = form.find(key);
    // A missing field reads as "", the same as an empty one.
    return it == form.end() ? std::string() : it->second;
}

std::string FakeServer::ReceivedRequest::header(const std::string& name) const
{
    // Header names are compared without case; the first match in arrival order wins.
    auto lower = [](std::string text) {
        for (auto& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    for (const auto& [key, value] : headers)
        if (lower(key) == lower(name))
            return value;
    return {};
}

std::vector<FakeServer::Part> FakeServer::ReceivedRequest::fileParts() const
{
    std::vector<Part> files;
    for (auto& part : parts) {
        if (!part.fileName.empty())
            files.push_back(part);
    }
    return files;
}

FakeServer::FakeServer(Connections connections)
    : impl_(std::make_unique<Impl>())
{
    auto& server = impl_->server;
    // Enough workers that delayed replies never hold up the others.
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    if (connections == Connections::OnePerRequest) {
        // Each connection closes after one request, so every request comes from a new connection
        // and remote port.
        server.set_keep_alive_max_count(1);
    } else {
        server.set_keep_alive_max_count(std::numeric_limits<std::size_t>::max());
        // A reply goes out in two writes (head, then body): on a kept
        // connection Nagle's algorithm would hold the body until the client
        // acknowledged the head, which it delays (40 ms on Linux).
        server.set_tcp_nodelay(true);
    }

    server.Post(R"(/(API|payment-apps)/.*)", [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        ReceivedRequest received;
        received.handler = handlerOf(req.path);
        received.path = req.path;
        received.method = req.method;
        received.contentType = req.get_header_value("Content-Type");
        for (const auto& [name, value] : req.headers)
            received.headers.emplace_back(name, value);
        received.remotePort = req.remote_port;
        if (req.is_multipart_form_data()) {
            // The first callback opens a part for each part header; the second appends each chunk
            // of content to the part opened last.
            reader(
                [&](const httplib::MultipartFormData& header) {
                    received.parts.push_back({ header.name, header.filename, header.content_type, {} });
                    return true;
                },
                [&](const char* data, std::size_t size) {
                    received.parts.back().bytes.append(data, size);
                    return true;
                });
            for (auto& part : received.parts) {
                // Only parts with neither a file name nor a content type become form fields; a
                // repeated name keeps its last value.
                if (part.fileName.empty() && part.contentType.empty())
                    received.form[part.name] = part.bytes;
            }
        } else {
            reader([&](const char* data, std::size_t size) {
                received.body.append(data, size);
                return true;
            });
            // startsWith lets a charset suffix on the content type through.
            if (startsWith(received.contentType, "application/x-www-form-urlencoded"))
                received.form = platform::URL::formFields(received.body);
        }
        // Copied before record() moves the request away.
        auto handler = received.handler;
        auto page = received.field("PageNum");
        // Recorded before the reply is chosen, so a test counting requests sees this one even
        // while its reply is still delayed.
        record(std::move(received));

        auto reply = nextReply(handler, page);
        // wait() returns false once the destructor sets stopping_, so a delayed reply ends at once
        // with 503 rather than holding up shutdown.
        if (reply.delaySeconds > 0 && !wait(reply.delaySeconds)) {
            res.status = 503;
            return;
        }
        res.status = reply.status;
        res.set_content(reply.body, reply.contentType.c_str());
    });

    // Every GET is recorded and answered from files_, with 404 for a path never registered.
    server.Get(R"(.*)", [this](const httplib::Request& req, httplib::Response& res) {
        ReceivedRequest received;
        received.handler = handlerOf(req.path);
        received.path = req.path;
        received.method = req.method;
        record(std::move(received));
        auto served = file(req.path);
        if (!served) {
            res.status = 404;
            return;
        }
        res.status = 200;
        res.set_content(served->bytes, served->contentType.c_str());
    });

    // A port of 0 or less means the bind failed; the throw comes before any thread is started.
    port_ = server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("FakeServer: cannot bind a port on 127.0.0.1");
    server.widenBacklog();
    // The constructor returns without waiting; connections made before listening starts wait in
    // the widened backlog.
    impl_->thread = std::thread([this] {
        impl_->server.listen_after_bind();
        impl_->listenReturned = true;
    });
}

FakeServer::~FakeServer()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so wait()'s predicate cannot miss it; notify_all then wakes every
        // delayed handler.
        stopping_ = true;
    }
    changed_.notify_all();
    // stop() does nothing until the server runs: let the listening thread get
    // there (or give up) first.
    while (!impl_->server.is_running() && !impl_->listenReturned)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    impl_->server.stop();
    // stop() makes listen_after_bind return, so the join ends.
    impl_->thread.join();
}

std::string FakeServer::baseURL() const
{
    return urlFor("/API/");
}

std::string FakeServer::urlFor(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void FakeServer::reply(const std::string& handler, Reply reply)
{
    // A single reply is a one-reply sequence, given again for every request.
    replySequence(handler, { std::move(reply) });
}

void FakeServer::replySequence(const std::string& handler, std::vector<Reply> replies)
{
    std::lock_guard lock(mutex_);
    // Replaces any earlier script for the handler and starts again at its first reply.
    scripts_[handler] = Script { std::move(replies), 0 };
}

void FakeServer::replyPages(const std::string& handler, std::vector<Reply> pages)
{
    std::lock_guard lock(mutex_);
    // The third field switches to choosing the reply by the request's PageNum.
    scripts_[handler] = Script { std::move(pages), 0, true };
}

void FakeServer::serveFile(const std::string& path, std::string bytes, std::string contentType)
{
    std::lock_guard lock(mutex_);
    files_[path] = File { std::move(bytes), std::move(contentType) };
}

std::vector<FakeServer::ReceivedRequest> FakeServer::requests() const
{
    std::lock_guard lock(mutex_);
    // A copy taken under the lock, so the caller can go through it while handlers keep appending.
    return received_;
}

std::vector<FakeServer::ReceivedRequest> FakeServer::requestsFor(const std::string& handler) const
{
    std::lock_guard lock(mutex_);
    std::vector<ReceivedRequest> matching;
    for (auto& request : received_) {
        if (request.handler == handler)
            matching.push_back(request);
    }
    return matching;
}

std::size_t FakeServer::count(const std::string& handler) const
{
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (auto& request : received_)
        n += request.handler == handler;
    return n;
}

std::optional<FakeServer::ReceivedRequest> FakeServer::last(const std::string& handler) const
{
    std::lock_guard lock(mutex_);
    // Newest first, so the latest request for the handler is returned.
    for (auto it = received_.rbegin(); it != received_.rend(); ++it) {
        if (it->handler == handler)
            return *it;
    }
    return std::nullopt;
}

void FakeServer::clear()
{
    std::lock_guard lock(mutex_);
    // Only the recorded requests go; scripts and files stay.
    received_.clear();
}

// The app's transfers move only while the main loop's thread waits in the
// loop, so this waits there, in short steps (the loop is not woken by what
// reaches the server), and runs none of the app's tasks meanwhile.
bool FakeServer::waitForRequests(const std::string& handler, std::size_t n, double timeoutSeconds) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        // With n of 0 this returns true at once.
        if (count(handler) >= n)
            return true;
        double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        platform::RunLoop::main().wait(std::min(left, 0.002), platform::RunLoop::Replies::Hold);
    }
}

void FakeServer::record(ReceivedRequest request)
{
    {
        std::lock_guard lock(mutex_);
        received_.push_back(std::move(request));
    }
    changed_.notify_all();
}

FakeServer::Reply FakeServer::nextReply(const std::string& handler, const std::string& pageNumber)
{
    std::lock_guard lock(mutex_);
    auto it = scripts_.find(handler);
    if (it == scripts_.end() || it->second.replies.empty())
        return Reply::envelope(0, "unknown handler");
    auto& script = it->second;
    if (script.byPage) {
        std::size_t page = 0;
        auto [end, error] = std::from_chars(pageNumber.data(), pageNumber.data() + pageNumber.size(), page);
        bool isPage = error == std::errc() && end == pageNumber.data() + pageNumber.size() && page >= 1;
        // With three pages, PageNum "2" gives index 1 and "5" gives the last page; a missing, zero
        // or non-numeric PageNum also gives the last page.
        return script.replies[isPage ? std::min(page - 1, script.replies.size() - 1) : script.replies.size() - 1];
    }
    // With replies A and B, the requests get A, B, B, B…: the last reply repeats once the script
    // runs out.
    auto index = std::min(script.next, script.replies.size() - 1);
    ++script.next;
    return script.replies[index];
}

std::optional<FakeServer::File> FakeServer::file(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    auto it = files_.find(path);
    if (it == files_.end())
        return std::nullopt;
    return it->second;
}

bool FakeServer::wait(double seconds) const
{
    std::unique_lock lock(mutex_);
    // wait_for returns true as soon as stopping_ holds; negated, true means the whole delay passed
    // without a stop.
    return !changed_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_; });
}
