#include "platform/net/HttpClient.h"

#include "platform/foundation/URL.h"
#include "platform/runtime/ProcessState.h"
#include "platform/runtime/RunLoop.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

// How transfers run: there is no thread of the client's own. send() hands a
// transfer to the one libcurl multi handle, which the main loop's thread
// drives: the client is the main loop's waiter (see RunLoop.h), so whenever
// the loop would block it runs curl_multi_perform, posts the outcomes of the
// finished transfers and waits in curl_multi_poll for the sockets, the next
// time-out or a wake-up. A request and its reply thus cost no wake-up of
// another thread. Each outcome is posted and stops counting as the loop's
// external work in one step, so RunLoop::settle never sees "idle" while an
// outcome is on its way. Transfers move only while that thread waits in the
// loop (settle, run, advance, wait, runUntilReadable or runPending), and
// their time-outs count real time all along; the terminal shell waits for
// its input in runUntilReadable, so they move while the user types.
//
// The synchronous request does not use the multi handle at all: it runs its
// own easy handle on the calling thread, so it works from any thread, the
// main thread included when the main loop is not running.

namespace platform {

namespace {

void initializeCurlOnce()
{
    // Global state stays for the life of the process: libcurl's global
    // clean-up is not safe while any other thread might still use it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

constexpr double kDefaultTimeoutSeconds = 60.0;
std::atomic<double> defaultTimeoutSeconds { kDefaultTimeoutSeconds };

// Set and called on the main loop only.
Global<HttpClient::Watcher>& watching()
{
    static Global<HttpClient::Watcher> watcher("HTTP watcher");
    return watcher;
}
[[maybe_unused]] const bool timeoutRegistered = ProcessState::add("HTTP time-out", [] { defaultTimeoutSeconds = kDefaultTimeoutSeconds; });

// One request in the hands of libcurl. Held by pointer so that the buffers
// libcurl reads from and writes to never move.
struct Transfer {
    HttpRequest request;
    HttpClient::Completion completion;
    HttpClient::Failure failure;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string responseBody;
    // How much of the request body libcurl has taken.
    std::size_t bodySent = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        if (headers)
            curl_slist_free_all(headers);
    }
};

// Returning less than was handed in makes libcurl stop the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    std::size_t limit = transfer.request.maxResponseBytes;
    if (limit > 0 && bytes > limit - std::min(limit, transfer.responseBody.size())) {
        transfer.tooLarge = true;
        transfer.responseBody.clear();
        return 0;
    }
    transfer.responseBody.append(data, bytes);
    return bytes;
}

// The request body, handed to libcurl as it asks for it.
size_t readBody(char* buffer, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const auto& body = transfer.request.body;
    std::size_t taken = std::min(size * count, body.size() - transfer.bodySent);
    body.copy(buffer, taken, transfer.bodySent);
    transfer.bodySent += taken;
    return taken;
}

// libcurl sends a request again on a fresh connection when a kept one
// breaks before any reply, rewinding the body first. Once the body went out
// the server may have acted on it (a withdrawal made twice), so the body
// cannot be rewound and the request fails instead. Before any of it went
// out no rewind is asked for, and the request goes on.
int refuseRewind(void*, curl_off_t, int)
{
    return CURL_SEEKFUNC_CANTSEEK;
}

// `reused`: a handle of an earlier transfer, reset, whose buffers and
// caches are kept; a new handle without one.
void configure(Transfer& transfer, double timeoutSeconds, CURL* reused = nullptr)
{
    auto* easy = reused ? reused : curl_easy_init();
    transfer.easy = easy;
    auto& request = transfer.request;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    // A request goes only where the app sent it: a redirect is never
    // followed (it could carry the body, a password among others, to any
    // host), it ends the request as a failure. Only plain and secure HTTP.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1.0, timeoutSeconds * 1000.0)));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    // An announced size past the limit stops the transfer before its body.
    if (request.maxResponseBytes > 0)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));

    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, readBody);
        curl_easy_setopt(easy, CURLOPT_READDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, refuseRewind);
        if (request.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    // libcurl holds large bodies back for a "100 Continue" first, which only
    // costs a round trip (or a second of waiting) on servers that skip it.
    transfer.headers = curl_slist_append(transfer.headers, "Expect:");
    if (!request.contentType.empty())
        transfer.headers = curl_slist_append(transfer.headers, ("Content-Type: " + request.contentType).c_str());
    for (const auto& [name, value] : request.headers)
        transfer.headers = curl_slist_append(transfer.headers, (name + ": " + value).c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
}

// The outcome of a finished transfer: a response for any status, or an error.
struct Outcome {
    std::optional<HttpResponse> response;
    HttpError error;
};

HttpError::Cause causeOf(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        return HttpError::Cause::CannotConnect;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpError::Cause::CannotFindHost;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return HttpError::Cause::ConnectionLost;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return HttpError::Cause::SecureConnection;
    default:
        return HttpError::Cause::Unknown;
    }
}

Outcome outcomeOf(Transfer& transfer, CURLcode code)
{
    Outcome outcome;
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        outcome.error.kind = HttpError::Kind::TooLarge;
        outcome.error.description = "the reply is too large";
        return outcome;
    }
    if (code != CURLE_OK) {
        outcome.error.kind = code == CURLE_OPERATION_TIMEDOUT ? HttpError::Kind::TimedOut : HttpError::Kind::Transport;
        outcome.error.description = transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(code);
        outcome.error.cause = causeOf(code);
        return outcome;
    }
    HttpResponse response;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_URL, &location);
    if (status >= 300 && status < 400 && location) {
        outcome.error.kind = HttpError::Kind::Redirected;
        outcome.error.status = static_cast<int>(status);
        outcome.error.description = "redirected to " + std::string(location) + ", not followed";
        return outcome;
    }
    response.status = static_cast<int>(status);
    char* contentType = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_TYPE, &contentType);
    if (contentType)
        response.contentType = contentType;
    response.body = std::move(transfer.responseBody);
    outcome.response = std::move(response);
    return outcome;
}

double effectiveTimeout(double requested)
{
    return requested > 0 ? requested : defaultTimeoutSeconds.load();
}

class Transfers final : public RunLoop::Waiter {
public:
    static Transfers& shared()
    {
        // Never destroyed: the main loop keeps a pointer to it as its waiter
        // for the rest of the program, and a static destructor racing a late
        // send would be worse than a leak.
        static auto* transfers = new Transfers;
        // Each transfer driven to its end, every kept connection closed.
        [[maybe_unused]] static const bool registered = ProcessState::add("HTTP client", [] { transfers->shutdown(); });
        return *transfers;
    }

    void send(std::unique_ptr<Transfer> transfer)
    {
        std::call_once(installed_, [this] { RunLoop::main().setWaiter(this); });
        RunLoop::main().beginExternalWork();
        {
            std::lock_guard lock(arrivedMutex_);
            arrived_.push_back(std::move(transfer));
            hasArrived_ = true;
        }
        // The thread that drives the transfers takes the new one on its next
        // turn; another thread may be blocked in poll and must be woken.
        if (lastDriver_.load() != std::this_thread::get_id())
            wake();
    }

    // The main loop's turn: moves every transfer as far as it goes without
    // waiting, then, when none finished, waits in poll for the sockets, a
    // time-out or wake().
    void wait(double seconds) override { turn(seconds, -1); }

    // The same, the poll also watching `fd` (a front end's input).
    void waitReadable(double seconds, int fd) override { turn(seconds, fd); }

    void wake() override
    {
        std::lock_guard lock(multiMutex_);
        if (multi_)
            curl_multi_wakeup(multi_);
    }

    // Drives every transfer to its end on the calling thread (each ends by
    // its own time-out at the latest), then closes the kept connections.
    void shutdown()
    {
        std::lock_guard drive(driveMutex_);
        if (!multi_ && !hasArrived_.load())
            return;
        startMulti();
        takeArrived();
        while (!running_.empty()) {
            if (move() == 0)
                curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
            takeArrived();
        }
        for (auto* easy : idle_)
            curl_easy_cleanup(easy);
        idle_.clear();
        std::lock_guard lock(multiMutex_);
        curl_multi_cleanup(multi_);
        multi_ = nullptr;
    }

private:
    void turn(double seconds, int fd)
    {
        std::lock_guard drive(driveMutex_);
        lastDriver_ = std::this_thread::get_id();
        if (seconds <= 0 && running_.empty() && !hasArrived_.load())
            return;
        startMulti();
        takeArrived();
        if (!running_.empty() && move() > 0)
            return;
        if (seconds <= 0)
            return;
        constexpr double kLongestPollSeconds = 3600;
        auto milliseconds = static_cast<int>(std::ceil(std::min(seconds, kLongestPollSeconds) * 1000));
        curl_waitfd input { fd, CURL_WAIT_POLLIN, 0 };
        curl_multi_poll(multi_, fd >= 0 ? &input : nullptr, fd >= 0 ? 1u : 0u, milliseconds, nullptr);
        takeArrived();
        if (!running_.empty())
            move();
    }

    void startMulti()
    {
        if (multi_)
            return;
        std::lock_guard lock(multiMutex_);
        multi_ = curl_multi_init();
    }

    void takeArrived()
    {
        std::deque<std::unique_ptr<Transfer>> arrived;
        {
            std::lock_guard lock(arrivedMutex_);
            arrived.swap(arrived_);
            hasArrived_ = false;
        }
        for (auto& transfer : arrived) {
            configure(*transfer, effectiveTimeout(transfer->request.timeoutSeconds), reusedHandle());
            curl_multi_add_handle(multi_, transfer->easy);
            running_.emplace(transfer->easy, std::move(transfer));
        }
    }

    // Returns how many transfers finished (their outcomes are posted).
    int move()
    {
        int stillRunning = 0;
        curl_multi_perform(multi_, &stillRunning);
        return finishDone();
    }

    // Handles of finished transfers, reset for the next ones: a new handle
    // costs allocations and set-up that a reset one has done already.
    CURL* reusedHandle()
    {
        if (idle_.empty())
            return nullptr;
        auto* easy = idle_.back();
        idle_.pop_back();
        curl_easy_reset(easy);
        return easy;
    }

    void keepHandle(Transfer& transfer)
    {
        constexpr std::size_t kKept = 8;
        if (!transfer.easy || idle_.size() >= kKept)
            return;
        idle_.push_back(std::exchange(transfer.easy, nullptr));
    }

    int finishDone()
    {
        int finished = 0;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            auto it = running_.find(message->easy_handle);
            if (it == running_.end())
                continue;
            auto transfer = std::move(it->second);
            running_.erase(it);
            auto code = message->data.result;
            curl_multi_remove_handle(multi_, transfer->easy);
            deliver(*transfer, outcomeOf(*transfer, code));
            keepHandle(*transfer);
            ++finished;
        }
        return finished;
    }

    static void deliver(Transfer& transfer, Outcome outcome)
    {
        RunLoop::main().postEndingExternalWork([completion = std::move(transfer.completion), failure = std::move(transfer.failure),
                                                   outcome = std::move(outcome), request = std::move(transfer.request)] {
            // A copy: a watcher may stop watching as it is called.
            if (auto watcher = *watching())
                watcher(request, outcome.response ? &*outcome.response : nullptr, outcome.response ? nullptr : &outcome.error);
            if (outcome.response) {
                if (completion)
                    completion(*outcome.response);
            } else if (failure) {
                failure(outcome.error);
            }
        });
    }

    std::once_flag installed_;

    // Sent and not yet handed to libcurl; any thread may add to it.
    std::mutex arrivedMutex_;
    std::deque<std::unique_ptr<Transfer>> arrived_;
    std::atomic<bool> hasArrived_ { false };
    std::atomic<std::thread::id> lastDriver_ {};

    // Held by the one thread that drives the multi handle; everything below
    // is that thread's alone, except that wake() reads multi_ under
    // multiMutex_, which guards its creation and clean-up.
    std::mutex driveMutex_;
    std::mutex multiMutex_;
    CURLM* multi_ = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> running_;
    std::vector<CURL*> idle_;
};

std::string randomBoundary()
{
    static constexpr char digits[] = "0123456789abcdef";
    thread_local std::mt19937_64 engine { std::random_device {}() };
    std::string boundary = "Boundary+";
    for (int i = 0; i < 24; ++i)
        boundary += digits[engine() % 16];
    return boundary;
}

// A name or file name inside a quoted header parameter: quotes and line
// breaks would end the header early, so they are escaped the way browsers do.
std::string quotedParameter(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += "%22";
        else if (c == '\r')
            quoted += "%0D";
        else if (c == '\n')
            quoted += "%0A";
        else
            quoted += c;
    }
    return quoted + "\"";
}

}

std::string HttpResponse::mediaType() const
{
    auto end = contentType.find(';');
    auto type = contentType.substr(0, end);
    auto first = type.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    auto last = type.find_last_not_of(" \t");
    type = type.substr(first, last - first + 1);
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return type;
}

HttpRequest HttpRequest::form(const std::string& url, const Params& params)
{
    HttpRequest request;
    request.url = url;
    request.body = HttpClient::formBody(params);
    request.contentType = "application/x-www-form-urlencoded; charset=utf-8";
    return request;
}

HttpRequest HttpRequest::multipart(const std::string& url, const std::vector<MultipartPart>& parts)
{
    // The boundary must appear in no part; a random one of 24 hex digits
    // practically never does, but checking costs little.
    std::string boundary;
    do {
        boundary = randomBoundary();
    } while (std::any_of(parts.begin(), parts.end(), [&](const MultipartPart& part) {
        return part.data.find(boundary) != std::string::npos;
    }));

    std::string body;
    for (auto& part : parts) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=" + quotedParameter(part.name);
        if (part.isFile()) {
            body += "; filename=" + quotedParameter(part.fileName) + "\r\n";
            body += "Content-Type: " + (part.contentType.empty() ? std::string("application/octet-stream") : part.contentType);
        }
        body += "\r\n\r\n";
        body += part.data;
        body += "\r\n";
    }
    body += "--" + boundary + "--\r\n";

    HttpRequest request;
    request.url = url;
    request.body = std::move(body);
    request.contentType = "multipart/form-data; boundary=" + boundary;
    return request;
}

void HttpClient::send(HttpRequest request, Completion completion, Failure failure)
{
    initializeCurlOnce();
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->completion = std::move(completion);
    transfer->failure = std::move(failure);
    Transfers::shared().send(std::move(transfer));
}

std::optional<HttpResponse> HttpClient::sendSynchronously(HttpRequest request, double timeoutSeconds, HttpError* error)
{
    initializeCurlOnce();
    Transfer transfer;
    transfer.request = std::move(request);
    configure(transfer, effectiveTimeout(timeoutSeconds));
    auto outcome = outcomeOf(transfer, curl_easy_perform(transfer.easy));
    if (!outcome.response && error)
        *error = outcome.error;
    return outcome.response;
}

void HttpClient::setWatcher(Watcher watcher)
{
    *watching() = std::move(watcher);
}

double HttpClient::defaultTimeout()
{
    return defaultTimeoutSeconds.load();
}

void HttpClient::setDefaultTimeout(double seconds)
{
    defaultTimeoutSeconds.store(seconds);
}

std::string HttpClient::formEncode(const std::string& text)
{
    return URL::percentEncode(text);
}

std::string HttpClient::formBody(const Params& params)
{
    std::string body;
    for (auto& [key, value] : params) {
        if (!body.empty())
            body += '&';
        body += formEncode(key) + '=' + formEncode(value);
    }
    return body;
}

void HttpClient::shutdown()
{
    Transfers::shared().shutdown();
}


std::string HttpError::localizedDescription() const
{
    switch (kind) {
    case Kind::TimedOut:
        return "请求超时。";
    case Kind::BadStatus:
    case Kind::Redirected:
        return "请求失败（" + std::to_string(status) + "）。";
    case Kind::BadContentType:
    case Kind::BadBody:
        return "无法解析响应。";
    case Kind::TooLarge:
        return "服务器返回的数据过大。";
    default:
        break;
    }
    switch (cause) {
    case Cause::CannotConnect:
        return "未能连接到服务器。";
    case Cause::CannotFindHost:
        return "未能找到使用指定主机名的服务器。";
    case Cause::ConnectionLost:
        return "网络连接已中断。";
    case Cause::SecureConnection:
        return "发生了SSL错误，无法建立与该服务器的安全连接。";
    default:
        return "未知错误。";
    }
}

}
