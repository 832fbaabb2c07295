#include "sandbox/OperatorServer.h"

#include "sandbox/AccountHandlers.h"
#include "sandbox/AddressHandlers.h"
#include "sandbox/AddCarHandlers.h"
#include "sandbox/CarHandlers.h"
#include "sandbox/CatalogueHandlers.h"
#include "sandbox/ContentHandlers.h"
#include "sandbox/DriveLicenseHandlers.h"
#include "sandbox/HandlerRegistry.h"
#include "sandbox/InspectionHandlers.h"
#include "sandbox/PaperHandlers.h"
#include "sandbox/ProfileHandlers.h"
#include "sandbox/RegisterHandlers.h"
#include "sandbox/ScenarioState.h"
#include "sandbox/TempLicenseHandlers.h"
#include "sandbox/ViolationHandlers.h"
#include "sandbox/ViolationOrderHandlers.h"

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
    void widenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string formDecode(const std::string& text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

void decodeFormInto(const std::string& body, std::map<std::string, std::string>& form)
{
    std::size_t start = 0;
    while (start < body.size()) {
        auto end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        auto pair = body.substr(start, end - start);
        auto equals = pair.find('=');
        if (!pair.empty())
            form[formDecode(pair.substr(0, equals))] = equals == std::string::npos ? "" : formDecode(pair.substr(equals + 1));
        start = end + 1;
    }
}

constexpr const char* kHandlerPrefix = "/API/";

// "/API/GetPrices.ashx" -> "GetPrices.ashx"; any other path has no handler
// name and is named whole in the refusal.
std::string handlerNameOf(const std::string& path)
{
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
    std::mutex stateMutex;
    ScenarioState state;
    HandlerRegistry handlers;

    std::unique_ptr<WideBacklogServer> http;
    std::thread thread;
    std::atomic<bool> listenReturned { false };
    int port = 0;

    void route(WideBacklogServer& server);
    HandlerRequest decode(const httplib::Request& request) const;
    void answerHandler(const httplib::Request& request, httplib::Response& response);
    void answerFile(const httplib::Request& request, httplib::Response& response);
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
    server.Post(R"(.*)", handler);
    server.Get(R"(/API/.*)", handler);
    server.Get(R"(.*)", [this](const httplib::Request& request, httplib::Response& response) { answerFile(request, response); });
}

HandlerRequest OperatorServer::Impl::decode(const httplib::Request& request) const
{
    HandlerRequest decoded;
    decoded.handler = handlerNameOf(request.path);
    decoded.origin = "http://127.0.0.1:" + std::to_string(port);
    for (auto& [key, value] : request.params)
        decoded.form.emplace(key, value);
    if (request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
        decodeFormInto(request.body, decoded.form);
    for (auto& [name, part] : request.files) {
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
    if (!handler) {
        auto name = decoded.handler.empty() ? request.path : decoded.handler;
        sendEnvelope(response, Reply::refusal(name + " is not available on this server"));
        return;
    }
    try {
        std::lock_guard lock(stateMutex);
        sendEnvelope(response, (*handler)(state, decoded));
    } catch (const std::exception& e) {
        sendEnvelope(response, Reply::refusal(std::string("服务器内部错误: ") + e.what()));
    }
}

void OperatorServer::Impl::answerFile(const httplib::Request& request, httplib::Response& response)
{
    std::lock_guard lock(stateMutex);
    auto it = state.files.find(request.path.substr(1));
    if (it == state.files.end()) {
        sendEnvelope(response, Reply::refusal(request.path + " is not available on this server"), 404);
        return;
    }
    response.set_content(it->second.content(), it->second.contentType.c_str());
}

OperatorServer::OperatorServer(std::string scenarioDir)
    : impl_(std::make_unique<Impl>())
{
    impl_->state = ScenarioState::load(scenarioDir);
    AccountHandlers::registerHandlers(impl_->handlers);
    AddressHandlers::registerHandlers(impl_->handlers, std::filesystem::path(scenarioDir) / "addresses.json");
    AddCarHandlers::registerHandlers(impl_->handlers);
    CarHandlers::registerHandlers(impl_->handlers);
    CatalogueHandlers::registerHandlers(impl_->handlers);
    ContentHandlers::registerHandlers(impl_->handlers);
    DriveLicenseHandlers::registerHandlers(impl_->handlers);
    InspectionHandlers::registerHandlers(impl_->handlers);
    PaperHandlers::registerHandlers(impl_->handlers);
    ProfileHandlers::registerHandlers(impl_->handlers);
    RegisterHandlers::registerHandlers(impl_->handlers);
    TempLicenseHandlers::registerHandlers(impl_->handlers);
    ViolationHandlers::registerHandlers(impl_->handlers, std::filesystem::path(scenarioDir) / "violations.json");
    ViolationOrderHandlers::registerHandlers(impl_->handlers);
}

OperatorServer::~OperatorServer()
{
    stop();
}

void OperatorServer::start(int port)
{
    if (impl_->http)
        throw std::logic_error("the operator server already runs on port " + std::to_string(impl_->port));
    auto http = std::make_unique<WideBacklogServer>();
    impl_->route(*http);
    int bound = port == 0 ? http->bind_to_any_port("127.0.0.1") : (http->bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0)
        throw std::runtime_error("the operator server cannot listen on 127.0.0.1:" + std::to_string(port));
    http->widenBacklog();
    impl_->port = bound;
    impl_->listenReturned = false;
    impl_->thread = std::thread([server = http.get(), impl = impl_.get()] {
        server->listen_after_bind();
        impl->listenReturned = true;
    });
    // stop() before the accept loop runs would be lost, and the join would
    // wait forever: hand the server out only once it is running.
    while (!http->is_running() && !impl_->listenReturned)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    impl_->http = std::move(http);
}

void OperatorServer::stop()
{
    if (!impl_->http)
        return;
    impl_->http->stop();
    if (impl_->thread.joinable())
        impl_->thread.join();
    impl_->http.reset();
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

std::string OperatorServer::defaultScenarioDir()
{
    if (const char* dir = std::getenv("CARAPP_SANDBOX_DIR"); dir && *dir)
        return dir;
    return CARAPP_RESOURCES_DIR "/sandbox";
}

}
