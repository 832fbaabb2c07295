#include "server/PaymentApps.h"

#include "server/AlipayKeys.h"
#include "server/HandlerChecks.h"
#include "server/Hex.h"
#include "server/PaymentNotices.h"
#include "server/WeChatPayService.h"

#include "platform/foundation/Files.h"

#include <openssl/hmac.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace server {

namespace {

using Fields = std::map<std::string, std::string>;

constexpr Collection kPayments = Collection::PaymentAppPayments;
constexpr const char* kAlipay = "alipay";
constexpr const char* kWeChat = "wechat";
// Waiting until the user answers, then paid on a success code, ended on any other answer, or
// closed when dropped before an answer.
constexpr const char* kWaiting = "waiting";
constexpr const char* kPaid = "paid";
constexpr const char* kEnded = "ended";
constexpr const char* kClosed = "closed";
// Values of a payment's "Notice" field: due until the server takes the notice, then taken.
constexpr const char* kNoticeDue = "due";
constexpr const char* kNoticeTaken = "taken";
// The sender's retry delay starts at 1 second, doubles after each failed pass, and stops growing
// at 30 seconds.
constexpr auto kFirstRetry = std::chrono::seconds(1);
constexpr auto kLongestRetry = std::chrono::seconds(30);

using WeChatPayService::valueOf;

using HandlerChecks::textOf;

// Every refusal answers `{"error": message}`; the phone receives no payment data with it.
Json refusedWith(const std::string& message) { return Json { { "error", message } }; }
// The payment asked about is held no more: the phone forgets it too.
Json goneWith(const std::string& message) { return Json { { "error", message }, { "gone", true } }; }

// An empty id is answered with an empty Record without a lookup, so callers test the result with
// `!`.
Record paymentWithID(ScenarioState& state, const std::string& id)
{
    if (id.empty())
        return {};
    return state.records(kPayments).find("Payment", id);
}

// The payment `form` names, when it was handed over by the phone `form`
// names: a phone's payment apps answer that phone alone. Another device's
// payment is answered as one there is none of, and is left as it was.
Record paymentOfDevice(ScenarioState& state, const Fields& form)
{
    auto payment = paymentWithID(state, valueOf(form, "payment"));
    auto device = valueOf(form, "device");
    if (!payment || device.empty() || textOf(*payment, "Device") != device)
        return {};
    return payment;
}

Json newPayment(ScenarioState& state, const char* app, const std::string& orderNo, std::int64_t fen, const std::string& refusal)
{
    // The id is "A" or "W" followed by 24 hex characters, since 12 random bytes are written as two
    // hex digits each. The fee is kept as a decimal string of fen.
    std::string prefix = app == std::string(kAlipay) ? "A" : "W";
    // Not a count: nobody tells another phone's payment by its number.
    return Json { { "Payment", prefix + randomHex(12, "a payment's number") }, { "App", app }, { "OrderNo", orderNo },
        { "Fee", std::to_string(fen) }, { "Status", kWaiting }, { "Refusal", refusal }, { "Time", HandlerChecks::now(state) } };
}

// A provider pays a trade once: whether `app` has paid order `orderNo`
// already, through a payment other than the one in row `except` (0: none).
bool isPaidAlready(ScenarioState& state, const std::string& app, const std::string& orderNo, std::int64_t except = 0)
{
    // `except` is a record row, which lets `answerPayment` leave out the payment it is answering.
    for (const auto& payment : state.records(kPayments).findAll("OrderNo", orderNo)) {
        // Money given back to its payer paid nothing.
        if (payment.row != except && textOf(*payment, "App") == app && textOf(*payment, "Status") == kPaid && !payment->value("Returned", false))
            return true;
    }
    return false;
}

// Accepted exactly when the hand-over stored no refusal; the message is then empty.
Json handedOver(const Json& payment)
{
    auto refusal = textOf(payment, "Refusal");
    return Json { { "payment", textOf(payment, "Payment") }, { "accepted", refusal.empty() }, { "message", refusal } };
}

// The notice the provider sends for a paid payment.
Fields alipayNotice(const Json& payment, const std::string& key)
{
    // The fee is stored as fen and sent as yuan text. The notice id is derived from the trade
    // number, so a repeated delivery of one payment carries the same ids.
    auto fen = std::stoll(textOf(payment, "Fee"));
    auto tradeNo = textOf(payment, "TradeNo");
    return AlipayKeys::signedNotice({ { "notify_type", "trade_status_sync" }, { "notify_id", "n" + tradeNo },
                                        { "out_trade_no", textOf(payment, "OrderNo") }, { "trade_no", tradeNo },
                                        { "trade_status", "TRADE_SUCCESS" }, { "total_fee", HandlerChecks::yuanText(fen) } },
        key);
}

std::string weChatNotice(const Json& payment, const std::string& key)
{
    // The payment's own id serves as the nonce. `sign` is added only after the signature has been
    // computed over the other fields.
    Fields notice { { "return_code", "SUCCESS" }, { "result_code", "SUCCESS" }, { "appid", WeChatPayService::kAppId },
        { "mch_id", WeChatPayService::kMerchantId }, { "nonce_str", textOf(payment, "Payment") }, { "openid", "oSandboxUser" },
        { "trade_type", "APP" }, { "bank_type", "CFT" }, { "fee_type", "CNY" }, { "out_trade_no", textOf(payment, "OrderNo") },
        { "total_fee", textOf(payment, "Fee") }, { "cash_fee", textOf(payment, "Fee") }, { "transaction_id", textOf(payment, "TradeNo") },
        { "time_end", textOf(payment, "PaidTime") }, { "sign_type", "HMAC-SHA256" } };
    notice["sign"] = PaymentApps::weChatNoticeSignature(notice, key);
    return WeChatPayService::xmlOf(notice);
}

}

bool PaymentApps::holds(ScenarioState& state, const std::string& orderNo)
{
    // A payment that ended or was closed, or one paid and then returned, does not hold the order.
    for (const auto& payment : state.records(kPayments).findAll("OrderNo", orderNo)) {
        auto status = textOf(*payment, "Status");
        if (status == kWaiting || (status == kPaid && !payment->value("Returned", false)))
            return true;
    }
    return false;
}

std::string PaymentApps::weChatNoticeSignature(const Fields& fields, const std::string& key)
{
    auto text = WeChatPayService::signedText(fields, key);
    // Sized for any digest; `length` is set to 32 for SHA-256, which gives 64 upper-case hex
    // characters.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
            digest, &length))
        throw std::runtime_error("cannot sign a WeChat Pay notice");
    return hexOf(digest, length, HexDigits::Upper);
}

void PaymentApps::recordReturned(ScenarioState& state, const std::string& app, const std::string& orderNo, const std::string& tradeNo,
    const std::string& why)
{
    // Only paid payments of the same app and trade are marked. Each matching record is saved on
    // its own.
    for (auto& payment : state.records(kPayments).findAll("OrderNo", orderNo)) {
        if (textOf(*payment, "App") != app || textOf(*payment, "TradeNo") != tradeNo || textOf(*payment, "Status") != kPaid)
            continue;
        (*payment)["Returned"] = true;
        (*payment)["ReturnedWhy"] = why;
        state.records(kPayments).save(payment);
    }
}

void PaymentApps::closeWaitingFor(ScenarioState& state, const std::string& orderNo)
{
    // An empty order number would match payments stored with none, such as a WeChat payment whose
    // prepay was not found.
    if (orderNo.empty())
        return;
    for (auto& payment : state.records(kPayments).findAll("OrderNo", orderNo)) {
        if (textOf(*payment, "Status") != kWaiting)
            continue;
        (*payment)["Status"] = kClosed;
        state.records(kPayments).save(payment);
    }
}

PaymentApps::PaymentApps(std::optional<std::filesystem::path> keyFolder, RunChange run, Look look, DeliverAlipay alipay, DeliverWeChat weChat)
    : keyFolder_(std::move(keyFolder))
    , run_(std::move(run))
    , look_(std::move(look))
    , deliverAlipay_(std::move(alipay))
    , deliverWeChat_(std::move(weChat))
{
}

// Joins the sender before the members it uses are destroyed; a std::thread that is still joinable
// would call std::terminate when destroyed.
PaymentApps::~PaymentApps() { stop(); }

void PaymentApps::registerAlipayMerchant(const std::string& partner, const std::string& publicKeyPem)
{
    std::lock_guard lock(mutex_);
    merchants_[partner] = publicKeyPem;
}

void PaymentApps::setNoticeGate(std::function<bool()> open)
{
    std::lock_guard lock(mutex_);
    gate_ = std::move(open);
}

// The stand-ins' keys are made when first needed: a notice is the first
// thing they sign, so a server that takes no payment never makes one.
std::string PaymentApps::alipayNoticeKey()
{
    {
        std::lock_guard lock(mutex_);
        if (!alipayKey_.empty())
            return alipayKey_;
    }
    // With a key folder the key file is kept across restarts; without one, each object makes its
    // own key.
    auto key = keyFolder_ ? AlipayKeys::loadOrCreate(*keyFolder_, kAlipayNoticeKeyFile).privateKey : AlipayKeys::makeKey().privateKey;
    auto publicKey = AlipayKeys::publicKeyOf(key).value_or(std::string());
    // The server believes the notices its public half verifies.
    run_([&publicKey](ScenarioState& state) {
        state.alipayNoticeKey = publicKey;
        return Json();
    });
    std::lock_guard lock(mutex_);
    alipayKey_ = key;
    return alipayKey_;
}

std::string PaymentApps::weChatNoticeKey()
{
    {
        std::lock_guard lock(mutex_);
        if (!weChatKey_.empty())
            return weChatKey_;
    }
    auto path = keyFolder_ ? std::optional(*keyFolder_ / kWeChatNoticeKeyFile) : std::nullopt;
    // Sixty-four characters; anything much longer is not read at all.
    auto key = path ? platform::Files::readFile(*path, 1024).value_or(std::string()) : std::string();
    // Only 64 lowercase hex characters are accepted as a key. Anything else, or a missing file, is
    // replaced by a fresh 32-byte key, which is written to the folder when there is one.
    if (key.size() != 64 || key.find_first_not_of("0123456789abcdef") != std::string::npos) {
        key = randomHex(32, "the WeChat Pay stand-in's key");
        std::error_code ignored;
        // The comma operator creates the folder and discards that result; only a failed write
        // throws.
        if (path && (std::filesystem::create_directories(*keyFolder_, ignored), !platform::Files::writeFileAtomically(*path, key)))
            throw std::runtime_error("cannot keep the WeChat Pay stand-in's key");
    }
    run_([&key](ScenarioState& state) {
        state.wechatNoticeKey = key;
        return Json();
    });
    std::lock_guard lock(mutex_);
    weChatKey_ = key;
    return weChatKey_;
}

std::optional<std::string> PaymentApps::answer(const std::string& method, const std::string& path, const Fields& form)
{
    // Starts-with test: rfind at position 0 finds the prefix only at the front of the path.
    if (path.rfind(kPrefix, 0) != 0)
        return std::nullopt;
    // For example, a POST to "/payment-apps/answer" becomes the route "POST answer".
    auto route = method + " " + path.substr(std::char_traits<char>::length(kPrefix));
    Json reply;
    try {
        if (route == "POST alipay/pay") {
            reply = run_([&](ScenarioState& state) { return payAlipay(state, form); });
        } else if (route == "POST wechat/pay") {
            reply = run_([&](ScenarioState& state) { return payWeChat(state, form); });
        } else if (route == "POST answer") {
            reply = run_([&](ScenarioState& state) { return answerPayment(state, form); });
            // The provider tells the merchant's server before its app
            // returns to the merchant's app; what the server does not take
            // now is sent again by the sender.
            if (sendDueNotices() > 0) {
                std::lock_guard lock(mutex_);
                due_ = true;
                wake_.notify_all();
            }
        } else if (route == "POST close") {
            // Only a waiting payment becomes closed. A paid one stays paid and answers closed
            // false, while one that ended or was already closed answers true.
            reply = run_([&](ScenarioState& state) {
                auto payment = paymentOfDevice(state, form);
                if (!payment)
                    return goneWith("没有这笔付款");
                if (textOf(*payment, "Status") == kWaiting) {
                    (*payment)["Status"] = kClosed;
                    state.records(kPayments).save(payment);
                }
                return Json { { "closed", textOf(*payment, "Status") != kPaid } };
            });
        } else if (route == "GET status") {
            reply = look_([&form](ScenarioState& state) { return statusOf(state, form); });
        } else if (route == "GET waiting") {
            reply = look_([&form](ScenarioState& state) {
                // A phone's payment apps hold that phone's payments only.
                Json waiting = Json::array();
                // The device comes from the query and is not checked for being empty here.
                for (const auto& record : state.records(kPayments).ownedBy(valueOf(form, "device"))) {
                    const Json& payment = *record;
                    if (textOf(payment, "Status") == kWaiting)
                        waiting.push_back({ { "payment", textOf(payment, "Payment") }, { "app", textOf(payment, "App") },
                            { "orderNo", textOf(payment, "OrderNo") }, { "prepayId", textOf(payment, "PrepayID") },
                            { "scheme", textOf(payment, "Scheme") } });
                }
                return Json { { "payments", waiting } };
            });
        } else {
            reply = refusedWith(path + " is not available on this server");
        }
    } catch (const std::exception&) {
        reply = refusedWith("服务器暂时无法处理该付款");
    }
    // Compact output that keeps non-ASCII text as it is; invalid UTF-8 is replaced rather than
    // thrown.
    return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json PaymentApps::payAlipay(ScenarioState& state, const Fields& form)
{
    auto order = valueOf(form, "order");
    auto fields = AlipayKeys::fieldsOf(order);
    std::string publicKey;
    {
        // `merchants_` is guarded by `mutex_` even though the caller already holds the state
        // through `run_`.
        std::lock_guard lock(mutex_);
        auto found = merchants_.find(fields["partner"]);
        publicKey = found == merchants_.end() ? std::string() : found->second;
    }
    auto fen = HandlerChecks::fenOf(fields["total_fee"]);
    // Checks run in order: signature, then amount, then an earlier payment of the order, then the
    // merchant's side. The first refusal wins.
    std::string refusal;
    // The key the merchant registered, never one that comes with the order.
    if (publicKey.empty() || !AlipayKeys::isSignedBy(order, publicKey))
        refusal = "商户签名验证失败";
    else if (!fen)
        refusal = "订单金额不符";
    else if (isPaidAlready(state, kAlipay, fields["out_trade_no"]))
        refusal = "该订单已支付";
    else
        refusal = PaymentNotices::handToAlipay(state, fields["out_trade_no"], *fen);
    // A refused order is still recorded with a fee of 0 when the amount did not parse, so the
    // phone gets a payment id and any answer to it is a failure.
    auto payment = newPayment(state, kAlipay, fields["out_trade_no"], fen.value_or(0), refusal);
    // The Alipay app returns to the app that paid through its scheme.
    payment["Scheme"] = valueOf(form, "scheme");
    payment["Device"] = valueOf(form, "device");
    state.records(kPayments).append(payment);
    // Only accepted payments are passed on to `topUpHandedOver`.
    if (refusal.empty())
        PaymentNotices::topUpHandedOver(state, textOf(payment, "OrderNo"));
    return handedOver(payment);
}

Json PaymentApps::payWeChat(ScenarioState& state, const Fields& form)
{
    Fields signedFields;
    // The six fields the merchant signs; `sign` itself is left out of them.
    for (const char* key : { "appid", "partnerid", "prepayid", "noncestr", "timestamp", "package" })
        signedFields[key] = valueOf(form, key);
    std::string refusal;
    std::string orderNo;
    std::int64_t fen = 0;
    // The last prepay given with that id.
    auto given = state.records(Collection::WechatPrepays).findAll("prepay_id", valueOf(form, "prepayid"));
    // Points into `given`, which stays alive until the end of this function.
    const Json* prepay = given.empty() ? nullptr : &given.back().value;
    if (valueOf(form, "appid") != WeChatPayService::kAppId)
        refusal = "应用ID不符";
    else if (valueOf(form, "partnerid") != WeChatPayService::kMerchantId)
        refusal = "商户号不符";
    else if (valueOf(form, "sign") != WeChatPayService::signatureOf(signedFields))
        refusal = "签名错误";
    else if (!prepay)
        refusal = "预支付交易不存在";
    else if (isPaidAlready(state, kWeChat, textOf(*prepay, "out_trade_no")))
        refusal = "该订单已支付";
    // The order and fee come from the prepay even when the request was refused for another reason,
    // so the record still names the order it tried to pay.
    if (prepay) {
        orderNo = textOf(*prepay, "out_trade_no");
        // The unified order's total_fee, checked when it was given.
        fen = WeChatPayService::feeOf(textOf(*prepay, "total_fee")).value_or(0);
    }
    auto payment = newPayment(state, kWeChat, orderNo, fen, refusal);
    payment["PrepayID"] = valueOf(form, "prepayid");
    payment["Device"] = valueOf(form, "device");
    state.records(kPayments).append(payment);
    if (refusal.empty())
        PaymentNotices::topUpHandedOver(state, textOf(payment, "OrderNo"));
    return handedOver(payment);
}

Json PaymentApps::answerPayment(ScenarioState& state, const Fields& form)
{
    auto payment = paymentOfDevice(state, form);
    if (!payment)
        return goneWith("没有这笔付款");
    auto status = textOf(*payment, "Status");
    if (status == kClosed)
        return goneWith("这笔付款已经关闭");
    // Answered before: the answer recorded then stands, whatever is
    // answered now, and the phone learns it (its first answer's reply may
    // never have reached it).
    if (status != kWaiting)
        return Json { { "answer", textOf(*payment, "Answer") }, { "orderNo", textOf(*payment, "OrderNo") },
            { "prepayId", textOf(*payment, "PrepayID") }, { "message", "这笔付款已经答复过了" } };
    bool alipay = textOf(*payment, "App") == kAlipay;
    // The same order (or prepay) handed over twice is paid once: the
    // provider has that trade paid already.
    bool refused = !textOf(*payment, "Refusal").empty() || isPaidAlready(state, textOf(*payment, "App"), textOf(*payment, "OrderNo"), payment.row);
    auto given = valueOf(form, "answer");
    // An order the payment app refused is never paid, whatever is answered.
    auto answered = refused ? (alipay ? "4000" : "-1") : given;
    // Success is "9000" for Alipay and "0" for WeChat, and every other answer ends the payment
    // unpaid.
    bool paid = answered == (alipay ? "9000" : "0");
    (*payment)["Status"] = paid ? kPaid : kEnded;
    (*payment)["Answer"] = answered;
    if (paid) {
        (*payment)["TradeNo"] = alipay ? "2016" + state.nextNumber("alipayTrade", 10000000) : "42" + state.nextNumber("wechatTransaction", 100000000);
        (*payment)["PaidTime"] = HandlerChecks::now(state);
        (*payment)["Notice"] = kNoticeDue;
    }
    state.records(kPayments).save(payment);
    // Only a payment that ended unpaid is passed to `paymentEnded`.
    if (!paid)
        PaymentNotices::paymentEnded(state, textOf(*payment, "OrderNo"));
    return Json { { "answer", answered }, { "orderNo", textOf(*payment, "OrderNo") }, { "prepayId", textOf(*payment, "PrepayID") } };
}

Json PaymentApps::statusOf(ScenarioState& state, const Fields& form)
{
    auto app = valueOf(form, "app");
    auto reference = valueOf(form, "reference");
    auto device = valueOf(form, "device");
    if (device.empty() || reference.empty() || (app != kAlipay && app != kWeChat))
        return goneWith("没有这笔付款");
    // A phone's payment apps tell that phone of its own payments only.
    Json last;
    // An Alipay reference is matched with the order number, a WeChat one with the prepay id. When
    // several match, the last one the loop finds is answered.
    for (const auto& record : state.records(kPayments).ownedBy(device)) {
        const Json& payment = *record;
        auto named = textOf(payment, app == kAlipay ? "OrderNo" : "PrepayID");
        if (textOf(payment, "App") == app && named == reference)
            last = payment;
    }
    if (last.is_null())
        return goneWith("没有这笔付款");
    return Json { { "payment", textOf(last, "Payment") }, { "app", textOf(last, "App") }, { "orderNo", textOf(last, "OrderNo") },
        { "prepayId", textOf(last, "PrepayID") }, { "scheme", textOf(last, "Scheme") }, { "status", textOf(last, "Status") },
        { "answer", textOf(last, "Answer") } };
}

int PaymentApps::sendDueNotices()
{
    // Held for the whole pass, so a request thread and the sender thread never deliver the same
    // notice at the same time.
    std::lock_guard sending(sending_);
    Json due;
    try {
        due = look_([](ScenarioState& state) {
            Json due = Json::array();
            for (auto& payment : state.records(kPayments).withStatus(kNoticeDue))
                due.push_back(std::move(*payment));
            return due;
        });
    } catch (const std::exception&) {
        // The server cannot work now; what is due is sent later.
        return 1;
    }
    if (due.empty())
        return 0;
    int remaining = 0;
    for (const auto& payment : due) {
        std::string refusal;
        try {
            std::function<bool()> gate;
            {
                std::lock_guard lock(mutex_);
                // The gate is copied under the lock and called outside it.
                gate = gate_;
            }
            if (gate && !gate())
                refusal = "服务器暂时无法处理通知";
            else if (textOf(payment, "App") == kAlipay)
                refusal = deliverAlipay_(alipayNotice(payment, alipayNoticeKey()));
            else
                refusal = deliverWeChat_(weChatNotice(payment, weChatNoticeKey()));
        } catch (const std::exception& e) {
            // A thrown message becomes the refusal, so the notice stays due.
            refusal = e.what();
        }
        try {
            run_([&](ScenarioState& state) {
                // Looked up again by id because the list was read earlier under `look_`; a payment
                // that is gone by now is skipped.
                auto kept = paymentWithID(state, textOf(payment, "Payment"));
                if (kept) {
                    (*kept)["Notice"] = refusal.empty() ? kNoticeTaken : kNoticeDue;
                    (*kept)["NoticeRefusal"] = refusal;
                    (*kept)["NoticeTries"] = kept->value("NoticeTries", 0) + 1;
                    state.records(kPayments).save(kept);
                }
                return Json();
            });
        } catch (const std::exception&) {
            // Not marked: it is sent again, and the server takes a notice it
            // already took as taken.
        }
        // Counts refused deliveries only; a delivery that was taken but could not be marked is not
        // counted here.
        if (!refusal.empty())
            ++remaining;
    }
    return remaining;
}

void PaymentApps::start()
{
    std::lock_guard lock(mutex_);
    // A second `start` while the thread runs does nothing.
    if (sender_.joinable())
        return;
    stopping_ = false;
    // Notices due before a restart go out at once.
    due_ = true;
    sender_ = std::thread([this] { senderLoop(); });
}

void PaymentApps::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
    }
    if (sender_.joinable())
        sender_.join();
}

void PaymentApps::senderLoop()
{
    auto delay = kFirstRetry;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Waits only when nothing is due, so a wake that came while notices were being sent is not
        // lost.
        if (!due_)
            wake_.wait(lock, [this] { return stopping_ || due_; });
        if (stopping_)
            break;
        due_ = false;
        // Unlocked while sending, so `answer`, `stop` and the setters can take `mutex_` meanwhile.
        lock.unlock();
        int remaining = sendDueNotices();
        lock.lock();
        // Everything was taken, so the delay goes back to 1 second and the loop waits for the next
        // wake.
        if (remaining == 0) {
            delay = kFirstRetry;
            continue;
        }
        // Repeated less and less often while the server does not take them.
        wake_.wait_for(lock, delay, [this] { return stopping_; });
        // Delays run 1, 2, 4, 8, 16 and then 30 seconds, since 16 doubled is 32 and is capped at
        // 30.
        delay = std::min(delay * 2, std::chrono::duration_cast<std::chrono::seconds>(kLongestRetry));
        due_ = true;
    }
}

}
