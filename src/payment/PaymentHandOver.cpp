#include "payment/PaymentHandOver.h"

#include "app/PKNotifications.h"

using namespace platform;

namespace {

struct State {
    std::optional<PaymentHandOver::Record> waiting;
    std::uint64_t lastNumber = 0;
};

State& state()
{
    static State s;
    return s;
}

}

std::uint64_t PaymentHandOver::begin(App app, std::string orderNo)
{
    auto& s = state();
    s.waiting = Record { ++s.lastNumber, app, std::move(orderNo) };
    return s.lastNumber;
}

std::optional<PaymentHandOver::Record> PaymentHandOver::end(App app, std::optional<std::uint64_t> number)
{
    auto& waiting = state().waiting;
    if (!waiting || waiting->app != app || (number && waiting->number != *number))
        return std::nullopt;
    auto answered = std::move(waiting);
    waiting.reset();
    return answered;
}

void PaymentHandOver::postSuccess(const Record& answered, const void* object)
{
    NotificationCenter::defaultCenter().post(PKFreshPaySuccessNotification, object, { { kUserInfoKey, answered } });
}

std::optional<PaymentHandOver::Record> PaymentHandOver::answeredBy(const Notification& notification)
{
    auto found = notification.userInfo.find(kUserInfoKey);
    if (found == notification.userInfo.end())
        return std::nullopt;
    if (auto record = std::any_cast<Record>(&found->second))
        return *record;
    return std::nullopt;
}

const std::optional<PaymentHandOver::Record>& PaymentHandOver::waiting() { return state().waiting; }

std::string PaymentHandOver::payMethod(App app) { return app == App::WeChat ? "2" : "1"; }

void PaymentHandOver::reset() { state() = {}; }
