#include "platform/pay/StandInClient.h"

#include "platform/foundation/Files.h"
#include "platform/net/HttpClient.h"

#include <random>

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

std::string deviceID()
{
    auto path = Files::dataDirectory() / "payment-apps-device";
    if (auto kept = Files::readFile(path); kept && kept->size() == 32)
        return *kept;
    std::random_device random;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i)
        id += kDigits[random() % 16];
    Files::writeFileAtomically(path, id);
    return id;
}

std::optional<Json> get(const std::string& url, std::string& error)
{
    HttpRequest request;
    request.url = url;
    request.method = "GET";
    return exchange(std::move(request), error);
}

}
