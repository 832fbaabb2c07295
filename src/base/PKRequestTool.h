#pragma once
// The one road from the app to the operator's server. Every operation posts
// to ServerBaseURL + handler, reads the JSON reply envelope
// {"Code": ..., "Result": ...} and calls exactly one of its two callbacks,
// once, on the main thread:
//   - the error callback for transport failures, time-outs, a status that is
//     not 2xx, a content type the operation does not accept, and bodies that
//     are not an envelope (not JSON, not an object, too large, or a list
//     operation's successful Result that is not a list);
//   - the completion callback otherwise, with the envelope's Code read as an
//     integer (1 is success; missing or null is 0). A 2xx reply with an empty
//     body completes with code 0 and no payload.
// The layer keeps no state and shows nothing; each screen chooses its texts.

#include "base/PKListReply.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Record.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Log.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// Names the record class of a reply: PKRequestTool::requestWithURL(url,
// params, ModelClass<JTUserModel>(), ...).
template <class T>
struct ModelClass { };

using PKErrorCallback = std::function<void(const platform::HttpError&)>;
using PKResultCallback = std::function<void(const platform::Json& result, int code)>;
using PKImages = std::vector<std::shared_ptr<platform::Image>>;

class PKRequestTool {
public:
    // The list request: with Code 1 the records mapped from Result, in order;
    // with another code an empty list.
    template <platform::RecordType T>
    static void requestWithURL(const std::string& url, const platform::Params& param, ModelClass<T> backModel,
        std::type_identity_t<std::function<void(platform::RecordList<T>, int)>> complete, PKErrorCallback error)
    {
        logParams("--------", param);
        sendList<T>(platform::HttpRequest::form(urlFor(url), param), false, std::move(complete), std::move(error));
    }

    // The result request: Result as received and the code, whatever the code.
    static void requestResultCodeWithURL(const std::string& url, const platform::Params& param, PKResultCallback complete, PKErrorCallback error);

    // Photo upload: text parts, then one "img" part per photo (JPEG 0.9);
    // completes as the result request. Also accepts "application/json".
    static void requestUpdataImageWithURL(const std::string& url, const PKImages& images, const platform::Params& param, PKResultCallback complete, PKErrorCallback error);

    // Photo upload with records (JPEG 0.5); completes as the list request.
    template <platform::RecordType T>
    static void requestUpdataImageWithURL(const std::string& url, const PKImages& images, const platform::Params& param, ModelClass<T> backModel,
        std::type_identity_t<std::function<void(platform::RecordList<T>, int)>> complete, PKErrorCallback error)
    {
        logParams("", param);
        sendList<T>(multipartRequest(url, images, param, 0.5), false, std::move(complete), std::move(error));
    }

    // A reply whose Result is a text with "^" for each double quote, holding
    // JSON whose member "result" is one record.
    template <platform::RecordType T>
    static void requestWeatherUrl(const std::string& url, const platform::Params& param, ModelClass<T> backModel,
        std::type_identity_t<std::function<void(platform::RecordList<T>, int)>> complete, PKErrorCallback error)
    {
        logParams("", param);
        send(
            platform::HttpRequest::form(urlFor(url), param), false,
            [complete, error](const platform::Json& envelope) {
                int code = codeOf(envelope);
                platform::RecordList<T> records;
                if (code == 1) {
                    auto inner = decodeCaretJson(resultOf(envelope));
                    if (!inner.is_object()) {
                        fail(error, "the reply's Result is not a record");
                        return;
                    }
                    auto record = platform::recordFromJson<T>(inner.value("result", platform::Json::object()));
                    platform::Log::write(platform::describe(*record));
                    records.push_back(record);
                }
                if (complete)
                    complete(std::move(records), code);
            },
            [error](const platform::HttpError& e) {
                if (error)
                    error(e);
                platform::Log::write(e.description);
            });
    }

    // A reply {"message", "status", "state", "data"}: the records of data when
    // message is "ok". Logs nothing.
    template <platform::RecordType T>
    static void requestWithLogisticsURL(const std::string& url, const platform::Params& param, ModelClass<T> backModel,
        std::type_identity_t<std::function<void(std::string, platform::RecordList<T>, int, int)>> complete, PKErrorCallback error)
    {
        send(
            platform::HttpRequest::form(urlFor(url), param), false,
            [complete](const platform::Json& reply) {
                auto message = stringMember(reply, "message");
                platform::RecordList<T> records;
                if (message == "ok" && reply.is_object() && reply.contains("data"))
                    records = platform::recordsFromJson<T>(reply["data"]);
                if (complete)
                    complete(message, std::move(records), integerMember(reply, "status"), integerMember(reply, "state"));
            },
            error);
    }

    // Code read as an integer: a number, a numeric string (leading digits) or
    // a boolean; anything else, missing or null, is 0.
    static int codeOf(const platform::Json& envelope);
    // Result as received (null when missing), by reference: a reply's
    // payload is never copied on its way to the handlers.
    static const platform::Json& resultOf(const platform::Json& envelope);
    // The text of a Result: the string itself, "" for null, JSON text otherwise.
    static std::string resultText(const platform::Json& result);

    // Largest reply body accepted (bytes); a larger one is stopped while it
    // arrives.
    static constexpr std::size_t kMaxReplyBytes = 16 * 1024 * 1024;
    // What the user reads when a reply passed that limit.
    static constexpr const char* kTooLargeText = "服务器返回的数据过大";

    // Hands a failure to the caller's callback (none: nothing). A reply
    // past the size limit is then also told as what it is, once: every
    // screen words its own failures as the network's, which a reply that
    // did arrive is not. The notice (kTooLargeText) comes after the
    // callback, over what it showed, unless the callback told it on the
    // screen itself and said so with markTooLargeTold (the base screen's
    // network-failure overlay does). Every road from the app to a server,
    // the violation query's own included, reports its failures here.
    static void reportFailure(const PKErrorCallback& error, const platform::HttpError& failure);
    // Within a failure's callback: the screen told the user the reply was
    // too large, so no notice follows.
    static void markTooLargeTold();

    // The reading steps every reply goes through, in the order send() takes
    // them. readReply checks status, content type and body: the parsed JSON
    // object (null for an empty body), or nothing with `error` filled.
    static std::optional<platform::Json> readReply(const platform::HttpResponse& response, bool acceptJson, platform::HttpError& error);
    // A Result text with "^" for each double quote, as JSON (discarded when
    // it is not JSON).
    static platform::Json decodeCaretJson(const platform::Json& result);
    // The list request's reading of a reply: the checks of readReply, then
    // the envelope's code and, with Code 1, the records of a Result that is
    // a list (read as the text is parsed, PKListReply.h); a Result that is
    // not a list is a failure.
    template <platform::RecordType T>
    struct ListReply {
        platform::RecordList<T> records;
        int code = 0;
    };
    template <platform::RecordType T>
    static std::optional<ListReply<T>> readListReply(const platform::HttpResponse& response, bool acceptJson, platform::HttpError& error)
    {
        if (!checkReply(response, acceptJson, error))
            return std::nullopt;
        ListReply<T> reply;
        if (isBlank(response.body))
            return reply;
        auto read = PKListReplyReader<T>::read(response.body);
        if (!isEnvelope(read.envelope, response.status, error))
            return std::nullopt;
        reply.code = codeOf(read.envelope);
        if (reply.code == 1) {
            if (!read.resultIsList) {
                error = platform::HttpError { platform::HttpError::Kind::BadBody, 200, "the reply's Result is not a list" };
                return std::nullopt;
            }
            reply.records = std::move(read.records);
        }
        return reply;
    }

private:
    static std::string urlFor(const std::string& handler);
    static void logParams(const std::string& prefix, const platform::Params& param);
    static platform::HttpRequest multipartRequest(const std::string& url, const PKImages& images, const platform::Params& param, double quality);
    // Checks status, content type and body; hands the parsed JSON reply (null
    // for an empty body) to `onReply`, or the failure to `error`.
    static void send(platform::HttpRequest request, bool acceptJson, std::function<void(const platform::Json&)> onReply, PKErrorCallback error);
    // The same for a list request: the records and the code to `complete`.
    template <platform::RecordType T>
    static void sendList(platform::HttpRequest request, bool acceptJson, std::function<void(platform::RecordList<T>, int)> complete, PKErrorCallback error)
    {
        sendReading(
            std::move(request),
            [acceptJson](const platform::HttpResponse& response, platform::HttpError& failure) { return readListReply<T>(response, acceptJson, failure); },
            [complete = std::move(complete)](ListReply<T>& reply) {
                if (complete)
                    complete(std::move(reply.records), reply.code);
            },
            std::move(error));
    }
    // Sends `request` with the reply size limit; `read` turns the reply into
    // what `onRead` gets (nothing, with the failure filled, when it cannot),
    // and every failure reaches `error`.
    template <class Read, class OnRead>
    static void sendReading(platform::HttpRequest request, Read read, OnRead onRead, PKErrorCallback error)
    {
        request.maxResponseBytes = kMaxReplyBytes;
        platform::HttpClient::send(
            std::move(request),
            [read = std::move(read), onRead = std::move(onRead), error](const platform::HttpResponse& response) {
                platform::HttpError failure;
                auto reply = read(response, failure);
                if (!reply) {
                    reportFailure(error, failure);
                    return;
                }
                onRead(*reply);
            },
            [error](const platform::HttpError& e) { reportFailure(error, e); });
    }
    // Status, content type and size of a reply; false with `error` filled.
    static bool checkReply(const platform::HttpResponse& response, bool acceptJson, platform::HttpError& error);
    static bool isBlank(const std::string& body);
    // Whether a parsed reply is an envelope (a JSON object); fills `error` if not.
    static bool isEnvelope(const platform::Json& reply, int status, platform::HttpError& error);
    static void fail(const PKErrorCallback& error, const std::string& description);
    static std::string stringMember(const platform::Json& object, const char* name);
    static int integerMember(const platform::Json& object, const char* name);
};

