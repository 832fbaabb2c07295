#include "platform/pay/StandInClient.h"

#include "platform/net/HttpClient.h"

namespace platform::StandInClient {

namespace {

// The stand-ins answer at once on this machine; a few seconds is plenty.
constexpr double kTimeoutSeconds = 5;
constexpr std::size_t kMostReplyBytes = 64 * 1024;

std::optional<Json> exchange(HttpRequest request, std::string& error)
{
    request.timeoutSeconds = kTimeoutSeconds;
    request.maxResponseBytes = kMostReplyBytes;
    HttpError failure;
    auto response = HttpClient::sendSynchronously(std::move(request), kTimeoutSeconds, &failure);
    if (!response) {
        error = "the payment app cannot be reached: " + failure.description;
        return std::nullopt;
    }
    auto reply = Json::parse(response->body, nullptr, false);
    if (!reply.is_object()) {
        error = "the payment app answered something unreadable";
        return std::nullopt;
    }
    if (auto refusal = reply.find("error"); refusal != reply.end()) {
        error = refusal->is_string() ? refusal->get<std::string>() : std::string("refused");
        return std::nullopt;
    }
    return reply;
}

}

std::optional<Json> post(const std::string& url, const Params& form, std::string& error)
{
    return exchange(HttpRequest::form(url, form), error);
}

std::optional<Json> get(const std::string& url, std::string& error)
{
    HttpRequest request;
    request.url = url;
    request.method = "GET";
    return exchange(std::move(request), error);
}

}
