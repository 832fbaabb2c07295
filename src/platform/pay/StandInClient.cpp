#include "platform/pay/StandInClient.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/URL.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/ProcessState.h"

#include <filesystem>
#include <random>
#include <utility>

namespace platform::StandInClient {

namespace {

// The stand-ins answer at once on this machine; a few seconds is plenty.
constexpr double kTimeoutSeconds = 5;
// A larger reply fails inside HttpClient, and exchange reports it as Unreachable, like a time-out.
constexpr std::size_t kMostReplyBytes = 64 * 1024;
constexpr const char* kUnreadableText = "the payment app answered something unreadable";

double& timeoutSeconds()
{
    // Starts at kTimeoutSeconds, 5 seconds, and stays until setTimeout replaces it; every exchange
    // reads it anew.
    static Global<double> seconds("payment apps' time-out", [] { return kTimeoutSeconds; });
    return *seconds;
}

// The member `key` of an object when it is a string; nothing when it is
// missing or of another type.
std::optional<std::string> textIn(const Json& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

std::optional<bool> flagIn(const Json& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end() || !found->is_boolean())
        return std::nullopt;
    return found->get<bool>();
}

bool isApp(const std::string& app) { return app == "alipay" || app == "wechat"; }

bool isStatus(const std::string& status) { return status == "waiting" || status == "paid" || status == "ended" || status == "closed"; }

// One payment of a list or a status reply: an object naming the payment and
// its app; every other member is taken when it is a text.
std::optional<Payment> paymentIn(const Json& entry)
{
    if (!entry.is_object())
        return std::nullopt;
    Payment payment;
    payment.payment = textIn(entry, "payment").value_or("");
    payment.app = textIn(entry, "app").value_or("");
    // An entry with no payment id, or with an app other than alipay or wechat, is dropped:
    // readWaiting skips it, and readStatus counts the whole reply unreadable.
    if (payment.payment.empty() || !isApp(payment.app))
        return std::nullopt;
    payment.orderNo = textIn(entry, "orderNo").value_or("");
    payment.prepayId = textIn(entry, "prepayId").value_or("");
    payment.scheme = textIn(entry, "scheme").value_or("");
    payment.status = textIn(entry, "status").value_or("");
    payment.answer = textIn(entry, "answer").value_or("");
    return payment;
}

// The reply object, or nothing with `failure` set: a body that is not a JSON
// object, and a refusal. A refusal's "gone" counts only as a boolean.
std::optional<Json> readObject(std::string_view body, Failure& failure)
{
    auto reply = parseJson(body);
    if (!reply.is_object()) {
        failure = { Failure::Kind::Unreadable, kUnreadableText };
        return std::nullopt;
    }
    // Any "error" member makes a refusal, whatever else the reply holds; "gone":"true" as a string
    // still counts as Refused.
    if (reply.contains("error")) {
        bool gone = flagIn(reply, "gone").value_or(false);
        failure = { gone ? Failure::Kind::Gone : Failure::Kind::Refused, textIn(reply, "error").value_or("refused") };
        return std::nullopt;
    }
    return reply;
}

// Gives the same Unreadable failure as readObject, for a reply that parsed but lacks the member
// its reader needs.
template <class T>
std::optional<T> unreadable(Failure& failure)
{
    failure = { Failure::Kind::Unreadable, kUnreadableText };
    return std::nullopt;
}

std::optional<std::string> exchange(HttpRequest request, Failure& failure)
{
    request.maxResponseBytes = kMostReplyBytes;
    HttpError error;
    auto response = HttpClient::sendSynchronously(std::move(request), timeoutSeconds(), &error);
    // Every HttpClient failure, whatever its kind, becomes Unreachable; the transfer's own text is
    // kept for the message.
    if (!response) {
        failure = { Failure::Kind::Unreachable, "the payment app cannot be reached: " + error.description };
        return std::nullopt;
    }
    return std::move(response->body);
}

std::optional<std::string> post(const std::string& url, const Params& form, Failure& failure)
{
    return exchange(HttpRequest::form(url, form), failure);
}

std::optional<std::string> get(const std::string& url, Failure& failure)
{
    HttpRequest request;
    request.url = url;
    request.method = "GET";
    return exchange(std::move(request), failure);
}

}

std::optional<std::string> readHandOver(std::string_view body, Failure& failure)
{
    auto reply = readObject(body, failure);
    if (!reply)
        return std::nullopt;
    auto payment = textIn(*reply, "payment");
    // An empty id counts as unreadable, because the bridges take an empty waiting id to mean no
    // payment is in progress.
    if (!payment || payment->empty())
        return unreadable<std::string>(failure);
    return payment;
}

std::optional<Answered> readAnswer(std::string_view body, Failure& failure)
{
    auto reply = readObject(body, failure);
    if (!reply)
        return std::nullopt;
    auto answer = textIn(*reply, "answer");
    // Only "answer" is required. A missing orderNo or message is left empty, which
    // AlipayBridge::answer reads as keeping its own order number and adding no note.
    if (!answer)
        return unreadable<Answered>(failure);
    return Answered { *answer, textIn(*reply, "orderNo").value_or(""), textIn(*reply, "prepayId").value_or(""),
        textIn(*reply, "message").value_or("") };
}

std::optional<bool> readClose(std::string_view body, Failure& failure)
{
    auto reply = readObject(body, failure);
    if (!reply)
        return std::nullopt;
    auto closed = flagIn(*reply, "closed");
    if (!closed)
        return unreadable<bool>(failure);
    return closed;
}

std::optional<std::vector<Payment>> readWaiting(std::string_view body, Failure& failure)
{
    auto reply = readObject(body, failure);
    if (!reply)
        return std::nullopt;
    auto payments = reply->find("payments");
    if (payments == reply->end() || !payments->is_array())
        return unreadable<std::vector<Payment>>(failure);
    std::vector<Payment> waiting;
    for (const auto& entry : *payments) {
        if (auto payment = paymentIn(entry))
            waiting.push_back(std::move(*payment));
    }
    return waiting;
}

std::optional<Payment> readStatus(std::string_view body, Failure& failure)
{
    auto reply = readObject(body, failure);
    if (!reply)
        return std::nullopt;
    auto payment = paymentIn(*reply);
    // Only waiting, paid, ended and closed are accepted, so askOutcome maps a known status every
    // time.
    if (!payment || !isStatus(payment->status))
        return unreadable<Payment>(failure);
    return payment;
}

std::optional<std::string> handOver(const std::string& url, const Params& form, Failure& failure)
{
    auto body = post(url, form, failure);
    return body ? readHandOver(*body, failure) : std::nullopt;
}

std::optional<Answered> answer(const std::string& standIn, const std::string& payment, const std::string& answer, Failure& failure)
{
    auto body = post(standIn + "answer", { { "payment", payment }, { "answer", answer }, { "device", deviceID() } }, failure);
    return body ? readAnswer(*body, failure) : std::nullopt;
}

std::optional<Payment> status(const std::string& standIn, const std::string& app, const std::string& reference, Failure& failure)
{
    // A phone with no id kept never handed anything over; its records, if
    // any, outlived the id, and nobody can say what became of them.
    auto device = keptDeviceID();
    if (!device) {
        failure = { Failure::Kind::Unreachable, "this phone has no payment apps' id" };
        return std::nullopt;
    }
    // The reference is whatever the caller names the payment by (AlipayBridge passes the order
    // number), and each part is percent-encoded into the query.
    auto body = get(standIn + "status?device=" + URL::percentEncode(*device) + "&app=" + URL::percentEncode(app)
            + "&reference=" + URL::percentEncode(reference),
        failure);
    return body ? readStatus(*body, failure) : std::nullopt;
}

Closing close(const std::string& standIn, const std::string& payment)
{
    if (standIn.empty())
        return Closing::Closed;
    Failure error;
    auto body = post(standIn + "close", { { "payment", payment }, { "device", deviceID() } }, error);
    auto closed = body ? readClose(*body, error) : std::nullopt;
    if (!closed)
        return error.kind == Failure::Kind::Gone ? Closing::NotHeld : Closing::Unknown;
    return *closed ? Closing::Closed : Closing::Paid;
}

Outcome outcomeOf(const Payment& payment)
{
    if (payment.status == "waiting")
        return Outcome::Waiting;
    if (payment.status == "paid")
        return Outcome::Paid;
    return payment.status == "ended" || payment.status == "closed" ? Outcome::NotPaid : Outcome::Unknown;
}

Outcome askOutcome(const std::string& standIn, const std::string& app, const std::string& reference, std::optional<Payment>& found)
{
    Failure error;
    found = status(standIn, app, reference, error);
    if (found)
        return outcomeOf(*found);
    // A phone with no kept id fails as Unreachable here and so yields Unknown, never NotPaid.
    return error.kind == Failure::Kind::Gone ? Outcome::NotPaid : Outcome::Unknown;
}

Closing closeAskingFirst(const std::string& standIn, const std::string& app, const std::string& reference)
{
    if (standIn.empty() || reference.empty())
        return Closing::NotHeld;
    std::optional<Payment> found;
    switch (askOutcome(standIn, app, reference, found)) {
    // Waiting comes only from a status that was read, so found is set. close can still return Paid
    // if the user paid in between.
    case Outcome::Waiting: return close(standIn, found->payment);
    case Outcome::Paid: return Closing::Paid;
    case Outcome::NotPaid: return Closing::NotHeld;
    case Outcome::Unknown: break;
    }
    return Closing::Unknown;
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
    // The cached id is used only while the data folder is the same; after a change of folder, that
    // folder's own file is read.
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
    // Thirty-two hex digits, one per draw from random_device: the length keptDeviceID accepts.
    for (int i = 0; i < 32; ++i)
        id += kDigits[random() % 16];
    Files::writeFileAtomically(path, id);
    // Cached with its path, so later hand-overs and answers need not read the file.
    known = { path, id };
    return id;
}

std::vector<Payment> waitingPayments(const std::string& standIn)
{
    auto device = standIn.empty() ? std::nullopt : keptDeviceID();
    if (!device)
        return {};
    Failure error;
    auto body = get(standIn + "waiting?device=" + URL::percentEncode(*device), error);
    auto waiting = body ? readWaiting(*body, error) : std::nullopt;
    // Any failure reads as an empty list, which AlipayBridge::setStandIn takes to mean nothing is
    // waiting.
    return waiting.value_or(std::vector<Payment> {});
}

void setTimeout(double seconds) { timeoutSeconds() = seconds; }

}
