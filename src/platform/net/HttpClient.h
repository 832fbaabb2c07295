#pragma once
// The HTTP client. Transfers run on the main loop's own thread: the client is
// the loop's waiter, so a libcurl multi handle moves them whenever the loop
// waits or runs what is pending, with no thread of its own. Each finished
// transfer posts its outcome to the main loop, so completion and error
// callbacks always run on the main thread, as tasks of the loop (never inside
// send()), and a run that holds replies holds them too. Exactly one of the two
// runs, once, per request. A transfer in flight counts as external work of
// the main loop (RunLoop::settle waits for it). A thread that waits for a
// transfer without running the loop's tasks must wait through
// RunLoop::wait(): a plain sleep on the loop's thread stops every transfer.

#include "platform/foundation/Record.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpResponse {
    int status = 0;
    std::string contentType; // as sent, parameters included
    std::string body;

    // The media type without parameters, lower case:
    // "text/html; charset=utf-8" -> "text/html".
    std::string mediaType() const;
};

struct HttpError {
    enum class Kind {
        Transport, // could not connect, connection dropped, ...
        TimedOut,
        BadStatus, // not 2xx
        BadContentType, // rejected by the caller's accepted types
        BadBody, // not what the caller's reader accepts (not JSON)
        TooLarge, // the body passed the request's size limit
        Redirected, // a 3xx reply with a Location, which is never followed
    };
    // Why a transport failed, where the transfer says.
    enum class Cause {
        Unknown,
        CannotConnect, // nothing listens, or the host refused
        CannotFindHost,
        ConnectionLost, // the connection broke during the exchange
        SecureConnection,
    };
    Kind kind = Kind::Transport;
    int status = 0;
    // The transfer's own text, for the log.
    std::string description;
    Cause cause = Cause::Unknown;

    // The text a user reads, in the phone's language (Chinese), as the
    // phone's own network layer words it.
    std::string localizedDescription() const;
};

struct MultipartPart {
    std::string name;
    std::string data;
    // File parts only: a file name and a content type.
    std::string fileName;
    std::string contentType;
    bool isFile() const { return !fileName.empty() || !contentType.empty(); }
};

struct HttpRequest {
    std::string url;
    std::string method = "POST";
    std::string body;
    std::string contentType;
    // Further request headers, name and value, sent in this order.
    std::vector<std::pair<std::string, std::string>> headers;
    // Zero means the client's default time-out.
    double timeoutSeconds = 0;
    // The largest response body taken (bytes); zero means no limit. A reply
    // that announces a larger Content-Length is stopped before its body, and
    // one that sends more is stopped as soon as it passes the limit: either
    // ends as a TooLarge error, and the body is never held whole.
    std::size_t maxResponseBytes = 0;

    // A form-encoded (UTF-8) POST of `params`; an empty body for none.
    static HttpRequest form(const std::string& url, const Params& params);
    // A multipart/form-data POST: the parts in the order given.
    static HttpRequest multipart(const std::string& url, const std::vector<MultipartPart>& parts);
};

class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;
    using Failure = std::function<void(const HttpError&)>;

    // Sends the request (thread-safe; it starts on the loop's next turn).
    // `completion` gets every response that arrived, any status but a
    // redirect; `failure` gets transport failures, time-outs, a body past
    // the request's limit and a redirect (Kind::Redirected): the client
    // never follows one, so a request and its body reach only its own URL.
    static void send(HttpRequest request, Completion completion, Failure failure);

    // Blocks the calling thread until the response arrives or `timeoutSeconds`
    // pass. Null on failure (with `error` filled when given).
    static std::optional<HttpResponse> sendSynchronously(HttpRequest request, double timeoutSeconds, HttpError* error = nullptr);

    // Shown the outcome of every request (its response, or the error), on
    // the main loop just before the request's own completion or failure:
    // how the program watches what the app asks without asking again. One
    // at a time; an empty one stops watching.
    using Watcher = std::function<void(const HttpRequest& request, const HttpResponse* response, const HttpError* error)>;
    static void setWatcher(Watcher watcher);

    // 60 seconds unless changed (tests shorten it).
    static double defaultTimeout();
    static void setDefaultTimeout(double seconds);

    // Percent-encodes for application/x-www-form-urlencoded.
    static std::string formEncode(const std::string& text);
    static std::string formBody(const Params& params);

    // Drives every transfer in flight to its end on the calling thread (their
    // outcomes are posted to the loop, not run) and closes the connections
    // kept open: called at exit and by tests between cases. The client
    // starts again with the next send.
    static void shutdown();
};

}
