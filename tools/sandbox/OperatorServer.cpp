#include "sandbox/OperatorServer.h"

#include "sandbox/AccountHandlers.h"
#include "sandbox/AddressHandlers.h"
#include "sandbox/AddCarHandlers.h"
#include "sandbox/AppealHandlers.h"
#include "sandbox/CarHandlers.h"
#include "sandbox/CatalogueHandlers.h"
#include "sandbox/ContentHandlers.h"
#include "sandbox/DriveLicenseHandlers.h"
#include "sandbox/HandlerRegistry.h"
#include "sandbox/InspectionHandlers.h"
#include "sandbox/OrderHandlers.h"
#include "sandbox/PaperHandlers.h"
#include "sandbox/PaymentHandlers.h"
#include "sandbox/ProfileHandlers.h"
#include "sandbox/RegisterHandlers.h"
#include "sandbox/ScenarioState.h"
#include "sandbox/StateStore.h"
#include "sandbox/TempLicenseHandlers.h"
#include "sandbox/ViolationHandlers.h"
#include "sandbox/ViolationOrderHandlers.h"
#include "sandbox/WalletHandlers.h"
#include "sandbox/WeChatPayService.h"

#include "platform/foundation/URL.h"

#include <httplib.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>
#include "BuildPaths.h"

namespace sandbox {

namespace {

// The app's request layer accepts only "text/html" and "text/plain" replies.
constexpr const char* kEnvelopeType = "text/plain; charset=utf-8";

// httplib listens with a backlog of 5; the app starts several requests at
// once, and SYNs beyond the backlog are retried only a second later.
class WideBacklogServer : public httplib::Server {
public:
    // Calls listen again on the socket that is already bound and listening, which only raises its
    // backlog; it must follow the bind and come before the accept loop starts.
    void widenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

constexpr const char* kHandlerPrefix = "/API/";

// "/API/GetPrices.ashx" -> "GetPrices.ashx"; any other path has no handler
// name and is named whole in the refusal.
std::string handlerNameOf(const std::string& path)
{
    // rfind at position 0 is a prefix test: it matches only when the path starts with "/API/".
    bool isHandlerPath = path.rfind(kHandlerPrefix, 0) == 0;
    return isHandlerPath ? path.substr(std::char_traits<char>::length(kHandlerPrefix)) : std::string();
}

void sendEnvelope(httplib::Response& response, const Reply& reply, int status = 200)
{
    response.status = status;
    // Replaces bytes that are not UTF-8 (a client's handler name, say)
    // instead of throwing on them.
    response.set_content(reply.envelope().dump(-1, ' ', false, Json::error_handler_t::replace), kEnvelopeType);
}

}

struct OperatorServer::Impl {
    // Guards the state, the store and every handler call, including file answers and clock
    // changes, so handlers run one at a time even though the pool has many workers.
    std::mutex stateMutex;
    ScenarioState state;
    HandlerRegistry handlers;
    // This is a comment on the store field: when it is empty, nothing is written to disk.
    std::unique_ptr<StateStore> store; // none: the state lives in memory only

    std::unique_ptr<WideBacklogServer> http;
    std::thread thread;
    // Set when listen_after_bind returns, for example on failure, so the wait loop in start() also
    // ends when the server never runs.
    std::atomic<bool> listenReturned { false };
    int port = 0;

    void route(WideBacklogServer& server);
    HandlerRequest decode(const httplib::Request& request) const;
    void answerHandler(const httplib::Request& request, httplib::Response& response);
    void answerFile(const httplib::Request& request, httplib::Response& response);
    void answerUnifiedOrder(const httplib::Request& request, httplib::Response& response);
    // Writes the state when a store keeps it; the state lock is held.
    void persist();
};

void OperatorServer::Impl::route(WideBacklogServer& server)
{
    server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    // One request per connection: an idle kept-alive connection would hold a
    // worker, and stopping would wait for it to time out.
    server.set_keep_alive_max_count(1);
    // Without httplib's SO_REUSEPORT: a second server on a taken port must
    // fail, not share the port and answer half of the first one's requests.
    server.set_socket_options([](int socket) {
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { answerHandler(request, response); };
    // The payment provider's service, which the app reaches at an address of
    // its own: registered before the catch-all handler path.
    server.Post(WeChatPayService::kPath,
        [this](const httplib::Request& request, httplib::Response& response) { answerUnifiedOrder(request, response); });
    // httplib tries handlers in registration order, so the payment path above wins over this
    // catch-all. A POST to any other path reaches answerHandler, which names the whole path when
    // it is not under /API/.
    server.Post(R"(.*)", handler);
    server.Get(R"(/API/.*)", handler);
    // GETs outside /API/ look up stored files such as uploaded photos.
    server.Get(R"(.*)", [this](const httplib::Request& request, httplib::Response& response) { answerFile(request, response); });
}

HandlerRequest OperatorServer::Impl::decode(const httplib::Request& request) const
{
    HandlerRequest decoded;
    decoded.handler = handlerNameOf(request.path);
    // Handlers build picture addresses from this origin, so it follows the port the server is
    // currently bound to.
    decoded.origin = "http://127.0.0.1:" + std::to_string(port);
    // Query parameters come first, and fields from a form-encoded body then override the same
    // keys.
    for (auto& [key, value] : request.params)
        decoded.form.emplace(key, value);
    if (request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
        for (auto& [key, value] : platform::URL::formFields(request.body))
            decoded.form[key] = value;
    }
    for (auto& [name, part] : request.files) {
        // A multipart part with neither a filename nor a content type is a plain form field; any
        // other part becomes an uploaded file. For example, an "img" part with filename "a.jpg"
        // goes to files, while a bare "UserID" part goes to form.
        if (part.filename.empty() && part.content_type.empty())
            decoded.form[name] = part.content;
        else
            decoded.files.push_back({ part.name, part.filename, part.content_type, part.content });
    }
    return decoded;
}

void OperatorServer::Impl::answerHandler(const httplib::Request& request, httplib::Response& response)
{
    auto decoded = decode(request);
    const Handler* handler = handlers.find(decoded.handler);
    // An unknown name gets a refusal envelope with status 200, the same shape as a handler's own
    // refusal.
    if (!handler) {
        auto name = decoded.handler.empty() ? request.path : decoded.handler;
        sendEnvelope(response, Reply::refusal(name + " is not available on this server"));
        return;
    }
    try {
        // The review, the handler and the write all run under one hold of the lock, so no other
        // request sees a half-done change.
        std::lock_guard lock(stateMutex);
        AppealHandlers::review(state);
        auto reply = (*handler)(state, decoded);
        // A change that cannot be kept is not reported as done.
        persist();
        sendEnvelope(response, reply);
    } catch (const std::exception& e) {
        sendEnvelope(response, Reply::refusal(std::string("服务器内部错误: ") + e.what()));
    }
}

void OperatorServer::Impl::answerUnifiedOrder(const httplib::Request& request, httplib::Response& response)
{
    try {
        std::lock_guard lock(stateMutex);
        auto reply = WeChatPayService::unifiedOrder(state, request.body);
        persist();
        response.set_content(reply, "text/xml; charset=utf-8");
    } catch (const std::exception& e) {
        // Failures answer in the service's own XML shape rather than the JSON envelope.
        response.set_content(WeChatPayService::xmlOf({ { "return_code", "FAIL" }, { "return_msg", e.what() } }), "text/xml; charset=utf-8");
    }
}

void OperatorServer::Impl::persist()
{
    if (store)
        store->save(state);
}

void OperatorServer::Impl::answerFile(const httplib::Request& request, httplib::Response& response)
{
    std::lock_guard lock(stateMutex);
    // Drops the leading slash to match the keys that handlers store; for example,
    // "/pictures/licence-7-123.jpg" finds "pictures/licence-7-123.jpg".
    auto it = state.files.find(request.path.substr(1));
    if (it == state.files.end()) {
        // A missing file is the one case answered with 404, still wrapped in an envelope.
        sendEnvelope(response, Reply::refusal(request.path + " is not available on this server"), 404);
        return;
    }
    response.set_content(it->second.content(), it->second.contentType.c_str());
}

OperatorServer::OperatorServer(std::string scenarioDir, std::optional<std::filesystem::path> stateFolder)
    : impl_(std::make_unique<Impl>())
{
    // The scenario is loaded first, and a saved state, when a folder is given, is then loaded over
    // it.
    impl_->state = ScenarioState::load(scenarioDir);
    if (stateFolder) {
        impl_->store = std::make_unique<StateStore>(*stateFolder);
        impl_->store->load(impl_->state);
    }
    AccountHandlers::registerHandlers(impl_->handlers);
    AddressHandlers::registerHandlers(impl_->handlers);
    AddCarHandlers::registerHandlers(impl_->handlers);
    AppealHandlers::registerHandlers(impl_->handlers);
    CarHandlers::registerHandlers(impl_->handlers);
    CatalogueHandlers::registerHandlers(impl_->handlers);
    ContentHandlers::registerHandlers(impl_->handlers);
    DriveLicenseHandlers::registerHandlers(impl_->handlers);
    InspectionHandlers::registerHandlers(impl_->handlers);
    OrderHandlers::registerHandlers(impl_->handlers);
    PaperHandlers::registerHandlers(impl_->handlers);
    PaymentHandlers::registerHandlers(impl_->handlers);
    ProfileHandlers::registerHandlers(impl_->handlers);
    RegisterHandlers::registerHandlers(impl_->handlers);
    TempLicenseHandlers::registerHandlers(impl_->handlers);
    // The violation handlers return an object that the violation-order handlers then share, so
    // these two registrations must stay in this order.
    auto violations = ViolationHandlers::registerHandlers(impl_->handlers, std::filesystem::path(scenarioDir) / "violations.json");
    ViolationOrderHandlers::registerHandlers(impl_->handlers, violations);
    WalletHandlers::registerHandlers(impl_->handlers);
}

OperatorServer::~OperatorServer()
{
    stop();
}

void OperatorServer::start(int port)
{
    // Starting twice is a logic error; call stop() first.
    if (impl_->http)
        throw std::logic_error("the operator server already runs on port " + std::to_string(impl_->port));
    auto http = std::make_unique<WideBacklogServer>();
    impl_->route(*http);
    // Port 0 lets the system pick a free port; bind_to_any_port returns it or -1, and a fixed port
    // maps a failed bind to -1.
    int bound = port == 0 ? http->bind_to_any_port("127.0.0.1") : (http->bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0)
        throw std::runtime_error("the operator server cannot listen on 127.0.0.1:" + std::to_string(port));
    // Widened only after a successful bind, because the socket exists only then.
    http->widenBacklog();
    impl_->port = bound;
    {
        // Pictures in the records point at this server; after a restart it
        // listens elsewhere.
        std::lock_guard lock(impl_->stateMutex);
        impl_->state.moveOrigin("http://127.0.0.1:" + std::to_string(bound));
        impl_->persist();
    }
    // Reset for this run, so a flag left over from a previous run cannot end the wait early.
    impl_->listenReturned = false;
    // The thread holds raw pointers; the server object stays the same when ownership moves into
    // impl_ below.
    impl_->thread = std::thread([server = http.get(), impl = impl_.get()] {
        server->listen_after_bind();
        impl->listenReturned = true;
    });
    // stop() before the accept loop runs would be lost, and the join would
    // wait forever: hand the server out only once it is running.
    while (!http->is_running() && !impl_->listenReturned)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Ownership passes to impl_ only after the wait, so stop() always sees a running server or
    // none.
    impl_->http = std::move(http);
}

void OperatorServer::stop()
{
    if (!impl_->http)
        return;
    // stop makes listen_after_bind return, the join waits for the thread, and only then is the
    // server freed, because the thread still uses it until it ends.
    impl_->http->stop();
    if (impl_->thread.joinable())
        impl_->thread.join();
    impl_->http.reset();
    // A port of 0 marks the server as stopped, and the URLs below then carry port 0.
    impl_->port = 0;
}

int OperatorServer::port() const
{
    return impl_->port;
}

std::string OperatorServer::baseURL() const
{
    return "http://127.0.0.1:" + std::to_string(impl_->port) + "/API/";
}

void OperatorServer::setClock(std::function<std::int64_t()> clock)
{
    std::lock_guard lock(impl_->stateMutex);
    // Under the lock, so no handler sees the clock change partway through a request.
    impl_->state.clock = std::move(clock);
}

// Runs a handler without HTTP, with the same review, lock, persist and error handling as
// answerHandler; the origin uses the current port, which is 0 before start().
std::string OperatorServer::answer(const std::string& handlerName, const std::map<std::string, std::string>& form)
{
    HandlerRequest request;
    request.handler = handlerName;
    request.form = form;
    request.origin = "http://127.0.0.1:" + std::to_string(impl_->port);
    const Handler* handler = impl_->handlers.find(handlerName);
    if (!handler)
        return Reply::refusal(handlerName + " is not available on this server").envelope().dump();
    try {
        std::lock_guard lock(impl_->stateMutex);
        AppealHandlers::review(impl_->state);
        auto reply = (*handler)(impl_->state, request);
        impl_->persist();
        return reply.envelope().dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (const std::exception& e) {
        return Reply::refusal(std::string("服务器内部错误: ") + e.what()).envelope().dump();
    }
}

std::string OperatorServer::unifiedOrderURL() const
{
    return "http://127.0.0.1:" + std::to_string(impl_->port) + WeChatPayService::kPath;
}

std::string OperatorServer::defaultScenarioDir()
{
    // A non-empty CARAPP_SANDBOX_DIR overrides the built-in resources folder.
    if (const char* dir = std::getenv("CARAPP_SANDBOX_DIR"); dir && *dir)
        return dir;
    return CARAPP_RESOURCES_DIR "/sandbox";
}

}
