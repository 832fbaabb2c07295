#include "platform/pay/StandInClient.h"

#include "platform/foundation/Files.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/ProcessState.h"

#include <filesystem>
#include <random>
#include <utility>

namespace platform::StandInClient {

namespace {

// The stand-ins answer at once on this machine; a few seconds is plenty.
constexpr double kTimeoutSeconds = 5;
constexpr std::size_t kMostReplyBytes = 64 * 1024;

std::optional<Json> exchange(HttpRequest request, Failure& failure)
{
    request.maxResponseBytes = kMostReplyBytes;
    HttpError error;
    auto response = HttpClient::sendSynchronously(std::move(request), kTimeoutSeconds, &error);
    if (!response) {
        failure = { "the payment app cannot be reached: " + error.description, false };
        return std::nullopt;
    }
    auto reply = Json::parse(response->body, nullptr, false);
    if (!reply.is_object()) {
        failure = { "the payment app answered something unreadable", false };
        return std::nullopt;
    }
    if (auto refusal = reply.find("error"); refusal != reply.end()) {
        failure = { refusal->is_string() ? refusal->get<std::string>() : std::string("refused"), reply.value("gone", false) };
        return std::nullopt;
    }
    return reply;
}

}

std::optional<Json> post(const std::string& url, const Params& form, Failure& failure)
{
    return exchange(HttpRequest::form(url, form), failure);
}

namespace {

// Asked at every hand-over and answer: read once per data folder.
std::pair<std::filesystem::path, std::string>& knownDevice()
{
    static Global<std::pair<std::filesystem::path, std::string>> known("payment-apps device");
    return *known;
}

std::filesystem::path deviceFile() { return Files::dataDirectory() / "payment-apps-device"; }

}

std::optional<std::string> keptDeviceID()
{
    auto& known = knownDevice();
    auto path = deviceFile();
    if (known.first == path && !known.second.empty())
        return known.second;
    // Thirty-two characters; anything much longer is not read at all.
    if (auto kept = Files::readFile(path, 1024); kept && kept->size() == 32)
        return (known = { path, *kept }).second;
    return std::nullopt;
}

std::string deviceID()
{
    if (auto kept = keptDeviceID())
        return *kept;
    auto& known = knownDevice();
    auto path = deviceFile();
    std::random_device random;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i)
        id += kDigits[random() % 16];
    Files::writeFileAtomically(path, id);
    known = { path, id };
    return id;
}

Json waitingPayments(const std::string& standIn)
{
    auto device = standIn.empty() ? std::nullopt : keptDeviceID();
    if (!device)
        return Json::array();
    Failure error;
    auto reply = get(standIn + "waiting?device=" + *device, error);
    if (!reply || !(*reply)["payments"].is_array())
        return Json::array();
    return (*reply)["payments"];
}

Closing close(const std::string& standIn, const std::string& payment)
{
    if (standIn.empty())
        return Closing::Closed;
    Failure error;
    auto reply = post(standIn + "close", { { "payment", payment }, { "device", deviceID() } }, error);
    if (!reply && !error.gone)
        return Closing::Unreachable;
    return reply && !reply->value("closed", true) ? Closing::Paid : Closing::Closed;
}

std::optional<Json> get(const std::string& url, Failure& failure)
{
    HttpRequest request;
    request.url = url;
    request.method = "GET";
    return exchange(std::move(request), failure);
}

}
