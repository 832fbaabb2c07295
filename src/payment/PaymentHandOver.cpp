#include "payment/PaymentHandOver.h"

#include "base/KLAccountTool.h"
#include "base/PKNotifications.h"
#include "base/PKReplyText.h"
#include "base/PKRequestTool.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Record.h"
#include "platform/pay/AlipayBridge.h"
#include "platform/pay/WeChatBridge.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/ProcessState.h"
#include "platform/ui/HUD.h"

#include <algorithm>
#include <set>

using namespace platform;

namespace {

using Record = PaymentHandOver::Record;

// A record is a few hundred bytes and is kept only until its payment is
// confirmed: a file past this holds no records of ours.
constexpr std::uintmax_t kMostFileBytes = 16 * 1024 * 1024;

struct State {
    bool loaded = false;
    std::filesystem::path loadedFrom;
    std::vector<Record> records;
    std::uint64_t lastNumber = 0;
    // Confirmations on their way, by hand-over number.
    std::set<std::uint64_t> inFlight;
    // Raised by forget(): replies to requests of an earlier life change nothing.
    std::uint64_t generation = 0;
};

State& state()
{
    static State s;
    [[maybe_unused]] static const bool registered = ProcessState::add("payment hand-over", [] { PaymentHandOver::forget(); });
    return s;
}

std::string appText(PaymentHandOver::App app) { return PaymentHandOver::payMethod(app); }

std::optional<PaymentHandOver::App> appOf(const std::string& text)
{
    if (text == "1")
        return PaymentHandOver::App::Alipay;
    if (text == "2")
        return PaymentHandOver::App::WeChat;
    return std::nullopt;
}

Json toJson(const Record& record)
{
    return Json {
        { "number", record.number },
        { "method", appText(record.app) },
        { "orderNo", record.orderNo },
        { "categoryID", record.categoryID },
        { "kind", record.isTopUp() ? "topUp" : "serviceOrder" },
        { "fen", record.amount.fen() },
        { "userID", record.userID },
        { "time", record.time },
        { "paid", record.paid },
        { "reference", record.reference },
        { "told", record.told },
        { "refusals", record.refusals },
    };
}

std::optional<Record> fromJson(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    auto text = [&json](const char* key) {
        auto found = json.find(key);
        return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    auto number = json.find("number");
    auto fen = json.find("fen");
    auto time = json.find("time");
    auto paid = json.find("paid");
    auto app = appOf(text("method"));
    if (number == json.end() || !number->is_number_unsigned() || fen == json.end() || !fen->is_number_integer() || !app
        || text("orderNo").empty())
        return std::nullopt;
    Record record;
    record.number = number->get<std::uint64_t>();
    record.app = *app;
    record.orderNo = text("orderNo");
    record.categoryID = text("categoryID");
    record.amount = Money::fromFen(fen->get<std::int64_t>());
    record.userID = text("userID");
    record.time = time != json.end() && time->is_number() ? time->get<double>() : 0;
    record.paid = paid != json.end() && paid->is_boolean() && paid->get<bool>();
    record.reference = text("reference");
    record.told = text("told");
    auto refusals = json.find("refusals");
    record.refusals = refusals != json.end() && refusals->is_number_integer() ? refusals->get<int>() : 0;
    return record;
}

// The file as this app last wrote it. One that cannot be read is set aside
// (never overwritten: it may hold a payment still to confirm), the user is
// told so once, and the app goes on with none.
void load(State& s)
{
    auto path = PaymentHandOver::filePath();
    if (s.loaded && s.loadedFrom == path)
        return;
    s.loaded = true;
    s.loadedFrom = path;
    s.records.clear();
    s.lastNumber = 0;
    // A link or a pipe at the name holds no record of ours: it is not read,
    // and the next save replaces it (what a link points to is left alone).
    auto reading = Files::read(path, kMostFileBytes);
    if (reading.found == Files::Found::Nothing || reading.found == Files::Found::NotAFile)
        return;
    auto json = Json::parse(reading.bytes, nullptr, false);
    auto payments = json.is_object() ? json.find("payments") : json.end();
    if (json.is_discarded() || !json.is_object() || payments == json.end() || !payments->is_array()) {
        Log::write("unreadable payment records set aside");
        Files::setAside(path);
        HUD::showError(PaymentHandOver::kUnreadableText);
        return;
    }
    if (auto last = json.find("lastNumber"); last != json.end() && last->is_number_unsigned())
        s.lastNumber = last->get<std::uint64_t>();
    for (const auto& item : *payments)
        if (auto record = fromJson(item)) {
            s.lastNumber = std::max(s.lastNumber, record->number);
            s.records.push_back(*record);
        }
}

bool save(const State& s)
{
    Json payments = Json::array();
    for (const auto& record : s.records)
        payments.push_back(toJson(record));
    Json file { { "lastNumber", s.lastNumber }, { "payments", payments } };
    if (Files::writeFileAtomically(s.loadedFrom, file.dump(2)))
        return true;
    Log::write("payment records could not be written");
    return false;
}

Record* find(State& s, std::uint64_t number)
{
    auto found = std::find_if(s.records.begin(), s.records.end(), [number](const Record& r) { return r.number == number; });
    return found == s.records.end() ? nullptr : &*found;
}

Record* matching(State& s, PaymentHandOver::App app, std::optional<std::uint64_t> number, const std::string& reference)
{
    auto found = std::find_if(s.records.begin(), s.records.end(), [&](const Record& r) {
        // A record written before references were kept matches any.
        return !r.paid && r.app == app && (!number || r.number == *number) && (reference.empty() || r.reference.empty() || r.reference == reference);
    });
    return found == s.records.end() ? nullptr : &*found;
}

using Closing = StandInClient::Closing;

// Has the payment app give up the payment of the record, wherever it is:
// held by the bridge, or only by the payment app (handed over before a
// restart, or by a hand-over whose reply did not come back).
Closing closeAt(const Record& record)
{
    return record.app == PaymentHandOver::App::WeChat ? WeChatBridge::closePayment(record.reference)
                                                      : AlipayBridge::closePayment(record.reference);
}

StandInClient::Outcome outcomeAt(const Record& record)
{
    return record.app == PaymentHandOver::App::WeChat ? WeChatBridge::outcomeOf(record.reference) : AlipayBridge::outcomeOf(record.reference);
}

std::string appName(PaymentHandOver::App app) { return app == PaymentHandOver::App::WeChat ? "微信支付" : "支付宝"; }

void erase(State& s, std::uint64_t number)
{
    std::erase_if(s.records, [number](const Record& r) { return r.number == number; });
}

std::string successText(PaymentHandOver::App app)
{
    return app == PaymentHandOver::App::WeChat ? "支付结果: 成功!" : "支付成功";
}

// What the user is told of a confirmed payment: the server's own words when
// they say more than a plain success (a payment for an order cancelled
// meanwhile is refunded to the wallet, and the server says so), else the
// payment app's success text.
std::string confirmedText(const Json& result, PaymentHandOver::App app)
{
    auto text = PKReplyText::refusalText(result, {});
    if (text.empty() || text == "支付成功" || text == successText(app))
        return successText(app);
    return text;
}

// Tells the user about a confirmation that did not go through, unless this
// very text was already said about this payment.
void tell(std::uint64_t number, const std::string& text)
{
    auto& s = state();
    auto* record = find(s, number);
    if (!record || record->told == text)
        return;
    record->told = text;
    save(s);
    HUD::showError(text);
}

void confirm(const Record& record)
{
    auto& s = state();
    if (s.inFlight.contains(record.number))
        return;
    s.inFlight.insert(record.number);
    auto param = PaymentHandOver::confirmationParams(record.userID, PaymentHandOver::payMethod(record.app), record.orderNo, record.categoryID);
    auto number = record.number;
    auto app = record.app;
    auto generation = s.generation;
    PKRequestTool::requestResultCodeWithURL(PaymentHandOver::kPayProcessHandler, param,
        [number, app, generation](const Json& result, int code) {
            auto& s = state();
            if (s.generation != generation)
                return;
            s.inFlight.erase(number);
            if (code == 1) {
                erase(s, number);
                save(s);
                // Only a plain success is told as one: the server's own words
                // tell of money that paid nothing (given back to the payer,
                // or to the wallet).
                auto told = confirmedText(result, app);
                if (told == successText(app))
                    HUD::showSuccess(told);
                else
                    HUD::showError(told);
                NotificationCenter::defaultCenter().post(PKPaymentConfirmedNotification, nullptr);
                return;
            }
            // The server's refusal is told in its own words, and the payment
            // is kept: the provider's notice may reach the server later.
            tell(number, PKReplyText::refusalText(result, PaymentHandOver::kConfirmingText));
            if (auto* refused = find(s, number)) {
                ++refused->refusals;
                Log::write("payment " + refused->orderNo + " refused " + std::to_string(refused->refusals) + " times; kept");
            }
            save(s);
        },
        [number, generation](const HttpError& error) {
            auto& s = state();
            if (s.generation != generation)
                return;
            s.inFlight.erase(number);
            Log::write("payment confirmation failed: " + error.description);
            tell(number, PaymentHandOver::kConfirmingText);
        });
}

}

std::filesystem::path PaymentHandOver::filePath() { return Files::documentsDirectory() / kFileName; }

namespace {

// What stands in the way of paying `orderNo` (at `app`, or from the wallet
// balance without one) is closed at its payment app.
std::string makeRoom(std::optional<PaymentHandOver::App> app, const std::string& orderNo, std::string& told)
{
    auto& s = state();
    load(s);
    told.clear();
    for (const auto& record : s.records) {
        if (record.paid && record.orderNo == orderNo)
            return PaymentHandOver::kAlreadyPaidText;
    }
    std::vector<Record> closing;
    for (const auto& record : s.records) {
        if (!record.paid && (record.orderNo == orderNo || record.app == app))
            closing.push_back(record);
    }
    for (const auto& record : closing) {
        auto closed = closeAt(record);
        if (closed == Closing::Unknown)
            return PaymentHandOver::unreachableText(record.app);
        if (closed == Closing::Paid) {
            // Paid at the payment app, whose answer did not come back: it is
            // confirmed now, and nothing more is paid for that order.
            PaymentHandOver::succeed(record.app, record.number, nullptr);
            if (record.orderNo == orderNo)
                return PaymentHandOver::kAlreadyPaidText;
            continue;
        }
        erase(s, record.number);
        save(s);
        // Nothing waited there (it was answered otherwise, or never reached
        // the payment app): there is nothing to tell.
        if (closed == Closing::NotHeld) {
            Log::write("payment " + record.orderNo + " held no more at " + appName(record.app));
            continue;
        }
        Log::write("payment " + record.orderNo + " closed at " + appName(record.app));
        told = "已取消" + appName(record.app) + "中未完成的付款";
    }
    return {};
}

// The hand-overs whose outcome the app does not know (the payment app's
// answer did not come back, the app was stopped before it came, a hand-over
// whose reply did not come back) are asked about at their payment app: one
// paid is confirmed, one answered otherwise or never handed over is dropped,
// quietly; one still waiting, or that cannot be asked now, stays.
void settle(State& s)
{
    std::vector<Record> open;
    std::copy_if(s.records.begin(), s.records.end(), std::back_inserter(open), [](const Record& r) { return !r.paid && !r.reference.empty(); });
    for (const auto& record : open) {
        switch (outcomeAt(record)) {
        case StandInClient::Outcome::Paid:
            PaymentHandOver::succeed(record.app, record.number, nullptr, record.reference);
            break;
        case StandInClient::Outcome::NotPaid:
            erase(s, record.number);
            save(s);
            Log::write("payment " + record.orderNo + " was not paid at " + appName(record.app) + "; dropped");
            break;
        case StandInClient::Outcome::Waiting:
        case StandInClient::Outcome::Unknown: break;
        }
    }
}

}

std::string PaymentHandOver::makeRoomFor(App app, const std::string& orderNo, std::string& told)
{
    return makeRoom(app, orderNo, told);
}

std::string PaymentHandOver::makeRoomForBalance(const std::string& orderNo, std::string& told)
{
    return makeRoom(std::nullopt, orderNo, told);
}

bool PaymentHandOver::makeRoomForCancel(const std::string& orderNo)
{
    std::string closed;
    if (auto refusal = makeRoom(std::nullopt, orderNo, closed); !refusal.empty()) {
        HUD::showError(refusal);
        return false;
    }
    if (!closed.empty())
        HUD::showInfo(closed);
    return true;
}

std::uint64_t PaymentHandOver::begin(App app, std::string orderNo, std::string categoryID, Money amount, std::string reference)
{
    auto& s = state();
    load(s);
    Record record;
    record.number = ++s.lastNumber;
    record.app = app;
    record.orderNo = std::move(orderNo);
    record.categoryID = std::move(categoryID);
    record.amount = amount;
    record.reference = std::move(reference);
    auto account = KLAccountTool::GetAccount();
    record.userID = account ? account->UserID.str() : std::string();
    record.time = Clock::current().wallTime();
    s.records.push_back(record);
    // A payment that could not be recorded could be lost: none is made.
    if (!save(s)) {
        erase(s, record.number);
        return 0;
    }
    return record.number;
}

std::optional<Record> PaymentHandOver::end(App app, std::optional<std::uint64_t> number, const std::string& reference)
{
    auto& s = state();
    load(s);
    auto* waiting = matching(s, app, number, reference);
    if (!waiting)
        return std::nullopt;
    Record answered = *waiting;
    erase(s, answered.number);
    save(s);
    return answered;
}

std::optional<Record> PaymentHandOver::succeed(App app, std::optional<std::uint64_t> number, const void* object, const std::string& reference)
{
    auto& s = state();
    load(s);
    auto* waiting = matching(s, app, number, reference);
    if (!waiting)
        return std::nullopt;
    waiting->paid = true;
    Record answered = *waiting;
    save(s);
    NotificationCenter::defaultCenter().post(PKFreshPaySuccessNotification, object, { { kUserInfoKey, answered } });
    confirm(answered);
    return answered;
}

void PaymentHandOver::retry()
{
    auto& s = state();
    load(s);
    settle(s);
    for (const auto& record : unconfirmed())
        confirm(record);
}

std::optional<Record> PaymentHandOver::answeredBy(const Notification& notification)
{
    auto found = notification.userInfo.find(kUserInfoKey);
    if (found == notification.userInfo.end())
        return std::nullopt;
    if (auto record = std::any_cast<Record>(&found->second))
        return *record;
    return std::nullopt;
}

std::vector<Record> PaymentHandOver::waiting()
{
    auto& s = state();
    load(s);
    std::vector<Record> waiting;
    std::copy_if(s.records.begin(), s.records.end(), std::back_inserter(waiting), [](const Record& r) { return !r.paid; });
    return waiting;
}

std::vector<Record> PaymentHandOver::unconfirmed()
{
    auto& s = state();
    load(s);
    std::vector<Record> paid;
    std::copy_if(s.records.begin(), s.records.end(), std::back_inserter(paid), [](const Record& r) { return r.paid; });
    return paid;
}

std::string PaymentHandOver::payMethod(App app) { return app == App::WeChat ? "2" : "1"; }

std::string PaymentHandOver::unreachableText(App app) { return "无法连接" + appName(app) + "，请稍后再试"; }

Params PaymentHandOver::confirmationParams(
    const std::string& userID, const std::string& payMethod, const std::string& orderNo, const std::string& categoryID)
{
    return { { "UserID", userID }, { "PayMethod", payMethod }, { "OrderNo", orderNo }, { "CategoryID", categoryID } };
}

void PaymentHandOver::forget()
{
    auto& s = state();
    auto generation = s.generation + 1;
    s = {};
    s.generation = generation;
}

void PaymentHandOver::reset()
{
    std::error_code ignored;
    if (state().loaded)
        std::filesystem::remove(state().loadedFrom, ignored);
    std::filesystem::remove(filePath(), ignored);
    forget();
}
