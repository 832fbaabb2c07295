#include "server/OperatorServer.h"

#include "server/AccountHandlers.h"
#include "server/AddressHandlers.h"
#include "server/AddCarHandlers.h"
#include "server/AppealHandlers.h"
#include "server/CarHandlers.h"
#include "server/CatalogueHandlers.h"
#include "server/ContentHandlers.h"
#include "server/DriveLicenseHandlers.h"
#include "server/GuardedHttpServer.h"
#include "server/HandlerChecks.h"
#include "server/HandlerRegistry.h"
#include "server/Hex.h"
#include "server/InspectionHandlers.h"
#include "server/OrderHandlers.h"
#include "server/PaperHandlers.h"
#include "server/PaymentApps.h"
#include "server/PaymentHandlers.h"
#include "server/PaymentNotices.h"
#include "server/ProfileHandlers.h"
#include "server/RegisterHandlers.h"
#include "server/ScenarioState.h"
#include "server/StateStore.h"
#include "server/TempLicenseHandlers.h"
#include "server/ViolationHandlers.h"
#include "server/ViolationOrderHandlers.h"
#include "server/WalletHandlers.h"
#include "server/WeChatPayService.h"

#include "platform/foundation/URL.h"

#include <httplib.h>


#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include "BuildPaths.h"

namespace server {

namespace {

// The app's request layer accepts only "text/html" and "text/plain" replies.
constexpr const char* kEnvelopeType = "text/plain; charset=utf-8";

constexpr const char* kHandlerPrefix = "/API/";
constexpr const char* kPostOnly = "接口只接受POST请求";

// What one request may bring, whether it arrives as it is or compressed: a
// body of at most kMostRequestBody bytes once inflated, in at most kMostParts parts.
constexpr std::size_t kMostRequestBody = 16 * 1024 * 1024;
constexpr std::size_t kMostParts = 64;

// Host names, schemes and the like are compared regardless of case.
std::string lowerCase(std::string text)
{
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The only names this server answers to: a page elsewhere that points its
// own name at 127.0.0.1 (DNS rebinding) must not reach it. A port may follow.
bool isOwnHost(const std::string& host)
{
    auto name = host;
    auto colon = name.rfind(':');
    if (colon != std::string::npos) {
        auto port = name.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return false;
        name.resize(colon);
    }
    name = lowerCase(std::move(name));
    return name == "127.0.0.1" || name == "localhost";
}

// A request a page of another site made the browser send (a form posted,
// a script's fetch) names that site in Origin or Referer; the app sends
// neither, and this server's own pages name this server.
bool isFromElsewhere(const httplib::Request& request, int port)
{
    auto isOwn = [port](const std::string& origin) {
        auto suffix = ":" + std::to_string(port);
        auto lowered = lowerCase(origin);
        return lowered == "http://127.0.0.1" + suffix || lowered == "http://localhost" + suffix;
    };
    if (request.has_header("Origin") && !isOwn(originOf(request.get_header_value("Origin"))))
        return true;
    // A browser says so itself of what a page of another site made it
    // send, even where it leaves out Origin and Referer.
    if (lowerCase(request.get_header_value("Sec-Fetch-Site")) == "cross-site")
        return true;
    return request.has_header("Referer") && !isOwn(originOf(request.get_header_value("Referer")));
}

// What the user is told of a failure inside the server: never a path or
// the words of a library.
std::string failureText(const std::exception& failure)
{
    if (auto* storage = dynamic_cast<const StorageError*>(&failure)) {
        return storage->kind() == StorageError::Kind::Full ? "服务器存储空间不足，暂时不能保存，请稍后再试"
                                                           : "服务器暂时不能保存，请稍后再试";
    }
    // A handler's own refusal of what it was sent.
    if (dynamic_cast<const std::invalid_argument*>(&failure))
        return failure.what();
    return "服务器内部错误";
}

struct Body {
    std::string text;
    std::vector<httplib::MultipartFormData> parts;
};

// Reads the body through httplib's reader (which inflates a compressed one)
// and stops as soon as it grows past the bound. False: too big, or cut off.
bool readBody(const httplib::Request& request, const httplib::ContentReader& reader, Body& body)
{
    std::size_t total = 0;
    auto fits = [&total](std::size_t length) {
        total += length;
        return total <= kMostRequestBody;
    };
    if (request.is_multipart_form_data()) {
        return reader(
            [&body](const httplib::MultipartFormData& part) {
                body.parts.push_back(part);
                return body.parts.size() <= kMostParts;
            },
            [&body, &fits](const char* data, std::size_t length) {
                if (!fits(length) || body.parts.empty())
                    return false;
                body.parts.back().content.append(data, length);
                return true;
            });
    }
    return reader([&body, &fits](const char* data, std::size_t length) {
        if (!fits(length))
            return false;
        body.text.append(data, length);
        return true;
    });
}

// "/API/GetPrices.ashx" -> "GetPrices.ashx"; any other path has no handler
// name and is named whole in the refusal.
std::string handlerNameOf(const std::string& path)
{
    bool isHandlerPath = path.rfind(kHandlerPrefix, 0) == 0;
    return isHandlerPath ? path.substr(std::char_traits<char>::length(kHandlerPrefix)) : std::string();
}

// Replaces bytes that are not UTF-8 (a client's handler name, say) instead
// of throwing on them.
std::string envelopeText(const Reply& reply)
{
    if (reply.resultText && !reply.ownEnvelope)
        return "{\"Code\":" + std::to_string(reply.code) + ",\"Result\":" + *reply.resultText + "}";
    return reply.envelope().dump(-1, ' ', false, Json::error_handler_t::replace);
}

void sendEnvelope(httplib::Response& response, const Reply& reply, int status = 200)
{
    response.status = status;
    response.set_content(envelopeText(reply), kEnvelopeType);
}

}

struct OperatorServer::Impl {
    std::mutex stateMutex;
    // Loaded by the constructor.
    ScenarioState state { nullptr };
    HandlerRegistry handlers;
    std::chrono::milliseconds deadline = GuardedHttpServer::kDefaultDeadline;
    std::unique_ptr<PaymentApps> paymentApps;

    std::unique_ptr<GuardedHttpServer> http;
    std::thread thread;
    std::atomic<bool> listenReturned { false };
    int port = 0;

    // "http://127.0.0.1:<port>": every address this server gives of itself
    // starts with it.
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port); }
    void route(GuardedHttpServer& server);
    HandlerRequest decode(const httplib::Request& request, const Body& body) const;
    void answerPost(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader);
    void answerHandler(const httplib::Request& request, const Body& body, httplib::Response& response);
    void answerFile(const httplib::Request& request, httplib::Response& response);
    // The payment apps' stand-ins (see PaymentApps).
    bool answerPaymentApps(const httplib::Request& request, const Body& body, httplib::Response& response);
    void makePaymentApps(std::optional<std::filesystem::path> keyFolder);
    // Runs one of the WeChat Pay service's addresses (its unified order, or
    // the notice of a payment it sends to this server) on an XML body.
    std::string runWeChat(std::string (*service)(ScenarioState&, const std::string&), const std::string& body);
    // Runs `handler` with `form` as a request would, without HTTP.
    Reply answer(const std::string& handler, const std::map<std::string, std::string>& form);
    // The reply to `request`: its handler's, or the refusal of a handler
    // this server lacks (named `name`) or of a failure inside the server.
    Reply replyTo(const HandlerRequest& request, const std::string& name);
    // Runs a handler of the state, refusing a request out of bounds first.
    Reply run(const Handler& handler, const HandlerRequest& request);
    // Runs `change` with the state locked, as one transaction: when it
    // throws, or what it did cannot be saved, the state is as before (and
    // the error goes on to the caller), so the next request is answered as
    // usual.
    template <typename Change>
    auto changeState(Change change) -> decltype(change());
};

void OperatorServer::Impl::route(GuardedHttpServer& server)
{
    server.setDeadline(deadline);
    server.set_payload_max_length(kMostRequestBody);
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (!isOwnHost(request.get_header_value("Host"))) {
            sendEnvelope(response, Reply::refusal("Host不被允许"), 403);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (isFromElsewhere(request, port)) {
            sendEnvelope(response, Reply::refusal("不接受其他网站发来的请求"), 403);
            return httplib::Server::HandlerResponse::Handled;
        }
        // The app posts every handler request. A GET or a HEAD is what a
        // page's picture or link makes a browser send, with no Origin nor
        // Referer to tell it by: no handler runs on one, nor on any other
        // method.
        if (request.path.rfind(kHandlerPrefix, 0) == 0 && request.method != "POST") {
            response.set_header("Allow", "POST");
            sendEnvelope(response, Reply::refusal(kPostOnly), 405);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Without httplib's SO_REUSEPORT: a second server on a taken port must
    // fail, not share the port and answer half of the first one's requests.
    server.set_socket_options([](int socket) {
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.Post(R"(.*)", [this](const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader) {
        answerPost(request, response, reader);
    });
    server.Get(R"(/payment-apps/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        answerPaymentApps(request, Body {}, response);
    });
    server.Get(R"(.*)", [this](const httplib::Request& request, httplib::Response& response) { answerFile(request, response); });
}

HandlerRequest OperatorServer::Impl::decode(const httplib::Request& request, const Body& body) const
{
    HandlerRequest decoded;
    decoded.handler = handlerNameOf(request.path);
    decoded.origin = origin();
    for (auto& [key, value] : request.params)
        decoded.form.emplace(key, value);
    if (request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
        for (auto& [key, value] : platform::URL::formFields(body.text))
            decoded.form[key] = value;
    }
    for (auto& part : body.parts) {
        const auto& name = part.name;
        if (part.filename.empty() && part.content_type.empty())
            decoded.form[name] = part.content;
        else
            decoded.files.push_back({ part.name, part.filename, part.content_type, part.content });
    }
    return decoded;
}

void OperatorServer::Impl::answerPost(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader)
{
    Body body;
    if (!readBody(request, reader, body)) {
        sendEnvelope(response, Reply::refusal("请求内容过大或不完整"), 413);
        return;
    }
    if (answerPaymentApps(request, body, response))
        return;
    if (request.path == WeChatPayService::kPath || request.path == WeChatPayService::kNoticePath) {
        auto service = request.path == WeChatPayService::kPath ? &WeChatPayService::unifiedOrder : &WeChatPayService::takeNotice;
        response.set_content(runWeChat(service, body.text), "text/xml; charset=utf-8");
        return;
    }
    answerHandler(request, body, response);
}

void OperatorServer::Impl::answerHandler(const httplib::Request& request, const Body& body, httplib::Response& response)
{
    auto decoded = decode(request, body);
    sendEnvelope(response, replyTo(decoded, decoded.handler.empty() ? request.path : decoded.handler));
}

Reply OperatorServer::Impl::replyTo(const HandlerRequest& request, const std::string& name)
{
    const Handler* handler = handlers.find(request.handler);
    if (!handler)
        return Reply::refusal(name + " is not available on this server");
    try {
        return run(*handler, request);
    } catch (const std::exception& e) {
        return Reply::refusal(failureText(e));
    }
}

template <typename Change>
auto OperatorServer::Impl::changeState(Change change) -> decltype(change())
{
    std::lock_guard lock(stateMutex);
    Transaction transaction(*state.database);
    if constexpr (std::is_void_v<decltype(change())>) {
        change();
        transaction.commit();
    } else {
        auto result = change();
        // A change that cannot be kept is not reported as done.
        transaction.commit();
        return result;
    }
}

Reply OperatorServer::Impl::run(const Handler& handler, const HandlerRequest& request)
{
    if (auto refusal = HandlerChecks::boundsRefusal(request))
        return *refusal;
    // A refusal keeps nothing of what its handler did before refusing.
    struct Refused {
        Reply reply;
    };
    try {
        return changeState([&] {
            AppealHandlers::review(state);
            auto reply = handler(state, request);
            if (reply.code != 1 && !reply.ownEnvelope)
                throw Refused { std::move(reply) };
            return reply;
        });
    } catch (Refused& refused) {
        return std::move(refused.reply);
    }
}

std::string OperatorServer::Impl::runWeChat(std::string (*service)(ScenarioState&, const std::string&), const std::string& body)
{
    try {
        return changeState([&] { return service(state, body); });
    } catch (const std::exception& e) {
        return WeChatPayService::xmlOf({ { "return_code", "FAIL" }, { "return_msg", failureText(e) } });
    }
}

bool OperatorServer::Impl::answerPaymentApps(const httplib::Request& request, const Body& body, httplib::Response& response)
{
    auto reply = paymentApps->answer(request.method, request.path, decode(request, body).form);
    if (!reply)
        return false;
    response.set_content(*reply, "application/json; charset=utf-8");
    return true;
}

void OperatorServer::Impl::makePaymentApps(std::optional<std::filesystem::path> keyFolder)
{
    auto run = [this](const PaymentApps::Change& change) { return changeState([&] { return change(state); }); };
    // The stand-ins hand their notices to this server's own notice
    // handlers, which check them as they check any notice that arrives.
    auto alipay = [this](const std::map<std::string, std::string>& notice) {
        auto reply = answer("AlipayReturnURL.ashx", notice);
        if (reply.code == 1)
            return std::string();
        return reply.result.is_string() ? reply.result.get<std::string>() : std::string("通知未被接受");
    };
    auto weChat = [this](const std::string& xml) {
        auto reply = WeChatPayService::fieldsOf(runWeChat(&WeChatPayService::takeNotice, xml));
        if (reply && reply->count("return_code") && reply->at("return_code") == "SUCCESS")
            return std::string();
        return reply && reply->count("return_msg") ? reply->at("return_msg") : std::string("通知未被接受");
    };
    auto look = [this](const PaymentApps::Change& look) {
        std::lock_guard lock(stateMutex);
        return look(state);
    };
    paymentApps = std::make_unique<PaymentApps>(std::move(keyFolder), run, look, alipay, weChat);
}

Reply OperatorServer::Impl::answer(const std::string& handlerName, const std::map<std::string, std::string>& form)
{
    HandlerRequest request;
    request.handler = handlerName;
    request.form = form;
    request.origin = origin();
    return replyTo(request, handlerName);
}

void OperatorServer::Impl::answerFile(const httplib::Request& request, httplib::Response& response)
{
    std::optional<std::pair<std::string, std::string>> file;
    try {
        std::lock_guard lock(stateMutex);
        file = state.file(request.path.substr(1));
    } catch (const std::exception& e) {
        sendEnvelope(response, Reply::refusal(failureText(e)), 500);
        return;
    }
    if (!file) {
        sendEnvelope(response, Reply::refusal(request.path + " is not available on this server"), 404);
        return;
    }
    // A browser must not guess another type from the bytes.
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_content(std::move(file->first), file->second.c_str());
}

OperatorServer::OperatorServer(std::string scenarioDir, std::optional<std::filesystem::path> stateFolder)
    : impl_(std::make_unique<Impl>())
{
    impl_->state = ScenarioState::load(scenarioDir, stateFolder ? ScenarioState::Seeding::Later : ScenarioState::Seeding::InMemory);
    if (stateFolder)
        StateStore(*stateFolder).open(impl_->state);
    ViolationHandlers::load(impl_->state, std::filesystem::path(scenarioDir) / "violations.json");
    impl_->makePaymentApps(stateFolder);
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
    ViolationHandlers::registerHandlers(impl_->handlers);
    ViolationOrderHandlers::registerHandlers(impl_->handlers);
    WalletHandlers::registerHandlers(impl_->handlers);
}

OperatorServer::~OperatorServer()
{
    stop();
}

void OperatorServer::start(int port)
{
    if (impl_->http)
        throw std::logic_error("the operator server already runs on port " + std::to_string(impl_->port));
    auto http = std::make_unique<GuardedHttpServer>();
    impl_->route(*http);
    int bound = -1;
    if (port != 0) {
        bound = http->bind_to_port("127.0.0.1", port) ? port : -1;
    } else {
        // Any free port, the one it listened on last time first: with the
        // same address the records' pictures need not move, so a start
        // writes nothing to the state.
        int last = impl_->changeState([&] { return impl_->state.lastPort(); });
        bound = last > 0 && http->bind_to_port("127.0.0.1", last) ? last : http->bind_to_any_port("127.0.0.1");
    }
    if (bound <= 0)
        throw std::runtime_error("the operator server cannot listen on 127.0.0.1:" + std::to_string(port));
    http->widenBacklog();
    impl_->port = bound;
    // Pictures in the records point at this server; after a restart it
    // listens elsewhere.
    impl_->changeState([&] { impl_->state.moveOrigin(impl_->origin()); });
    impl_->listenReturned = false;
    // The socket listens already: a client's connection waits in its
    // backlog until the accept loop runs, so nothing here waits for that
    // thread (on a busy machine it may take milliseconds to get a CPU, and
    // the app's start would wait with it).
    impl_->thread = std::thread([server = http.get(), impl = impl_.get()] {
        server->listen_after_bind();
        impl->listenReturned = true;
    });
    impl_->http = std::move(http);
    impl_->paymentApps->start();
}

void OperatorServer::stop()
{
    if (!impl_->http)
        return;
    impl_->paymentApps->stop();
    // A stop before the accept loop runs would be lost, and the join would
    // wait for ever: stop it once it runs (or has given up).
    while (!impl_->http->is_running() && !impl_->listenReturned)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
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
    return impl_->origin() + kHandlerPrefix;
}

void OperatorServer::limitStateSize(std::uint64_t bytes)
{
    std::lock_guard lock(impl_->stateMutex);
    impl_->state.database->limitSize(bytes);
}

void OperatorServer::setStateWritable(bool writable)
{
    std::lock_guard lock(impl_->stateMutex);
    impl_->state.database->setWritable(writable);
}

void OperatorServer::setRequestDeadline(std::chrono::milliseconds deadline)
{
    impl_->deadline = deadline;
}

void OperatorServer::setClock(std::function<std::int64_t()> clock)
{
    std::lock_guard lock(impl_->stateMutex);
    impl_->state.clock = std::move(clock);
}

std::string OperatorServer::answer(const std::string& handlerName, const std::map<std::string, std::string>& form)
{
    return envelopeText(impl_->answer(handlerName, form));
}

void OperatorServer::trustAlipayNotices(std::string publicKeyPem)
{
    std::lock_guard lock(impl_->stateMutex);
    impl_->state.alipayNoticeKey = std::move(publicKeyPem);
}

std::string OperatorServer::handToAlipay(const std::string& orderNo, const std::string& totalFee)
{
    auto fen = HandlerChecks::fenOf(totalFee);
    if (!fen)
        return "订单金额不符";
    try {
        return impl_->changeState([&] { return PaymentNotices::handToAlipay(impl_->state, orderNo, *fen); });
    } catch (const std::exception& e) {
        return failureText(e);
    }
}

bool OperatorServer::payWeChatPrepay(const std::string& prepayID)
{
    // The app's pay request, as the WeChat app is given it, then the user's "0".
    std::map<std::string, std::string> request { { "appid", WeChatPayService::kAppId }, { "partnerid", WeChatPayService::kMerchantId },
        { "prepayid", prepayID }, { "noncestr", "sandbox" }, { "timestamp", "1" }, { "package", "Sign=WXPay" } };
    request["sign"] = WeChatPayService::signatureOf(request);
    // A phone of its own, which alone may answer what it handed over.
    const std::string device = "server-" + randomHex(8, "a device id");
    request["device"] = device;
    auto given = Json::parse(impl_->paymentApps->answer("POST", std::string(PaymentApps::kPrefix) + "wechat/pay", request).value_or(""), nullptr, false);
    if (!given.is_object() || !given.value("accepted", false))
        return false;
    auto id = given.value("payment", "");
    impl_->paymentApps->answer("POST", std::string(PaymentApps::kPrefix) + "answer", { { "payment", id }, { "answer", "0" }, { "device", device } });
    std::lock_guard lock(impl_->stateMutex);
    auto payment = impl_->state.records(Collection::PaymentAppPayments).find("Payment", id);
    return payment && payment->value("Notice", "") == "taken";
}

void OperatorServer::registerAlipayMerchant(const std::string& partner, const std::string& publicKeyPem)
{
    impl_->paymentApps->registerAlipayMerchant(partner, publicKeyPem);
}

void OperatorServer::setNoticeGate(std::function<bool()> open)
{
    impl_->paymentApps->setNoticeGate(std::move(open));
}

std::string OperatorServer::paymentAppsURL() const
{
    return impl_->origin() + PaymentApps::kPrefix;
}

std::string OperatorServer::origin() const
{
    return impl_->origin();
}

std::string OperatorServer::noticeURL() const
{
    return impl_->origin() + WeChatPayService::kNoticePath;
}

std::string OperatorServer::unifiedOrderURL() const
{
    return impl_->origin() + WeChatPayService::kPath;
}

std::string OperatorServer::defaultScenarioDir()
{
    if (const char* dir = std::getenv("CARAPP_SERVER_SEED_DIR"); dir && *dir)
        return dir;
    return CARAPP_RESOURCES_DIR "/server";
}

}
