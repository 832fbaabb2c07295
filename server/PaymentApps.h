#pragma once
// The payment apps' stand-ins (the phone's Alipay app and WeChat app) as
// services of this server, reached over HTTP by the app's client bridges
// wherever the app runs: carapp's own server, a server run as a program of
// its own, before and after a restart. Each payment handed to a stand-in is
// kept in the state ("paymentAppPayments"), so a restart between the
// hand-over and the user's answer loses nothing.
//
// The user answers a payment (the terminal's `pay`, the window's question,
// both through the bridges); on a success the stand-in sends the server the
// provider's notice, signed with a key of the stand-in's own that the app
// never holds (Alipay: RSA; WeChat Pay: HMAC-SHA256), and sends it again
// until the server takes it, as a real provider repeats its notice.
//
// The Alipay stand-in checks each order string's signature with the public
// key the merchant registered (registerAlipayMerchant), never with a key
// that comes with the order; the WeChat stand-in checks the app pay
// request's merchant signature, its application id and its prepay id.
//
// Routes, each answering JSON ("error" with a text when refused):
//   POST /payment-apps/alipay/pay  order=<the signed order string>, scheme,
//        device -> payment, accepted, message (why Alipay will not pay it)
//   POST /payment-apps/wechat/pay  appid, partnerid, prepayid, noncestr,
//        timestamp, package, sign, device -> the same
//   POST /payment-apps/answer      payment, device, answer (resultStatus or errCode)
//        -> answer (what the app returns with: a refused order is "4000" or
//        -1 whatever was asked), orderNo, prepayId; for a payment answered
//        before, the answer recorded then and a message that says so (the
//        phone whose first answer's reply did not come back learns what
//        it was); a closed payment is "gone"
//   POST /payment-apps/close       payment, device -> closed (false: it was paid)
//
// A payment is answered and closed only for the device that handed it over
// (its number is random, and another device's is "没有这笔付款"): any
// program of this machine reaches these routes, and only the phone's own
// payment apps may pay or drop what the phone handed them.
//   GET  /payment-apps/waiting?device=<id>
//        -> payments: [{payment, app, orderNo, prepayId, scheme}] of that phone
//   GET  /payment-apps/status?device=<id>&app=<alipay|wechat>&reference=<r>
//        -> payment, app, orderNo, prepayId, scheme, status (waiting, paid,
//        ended, closed), answer: the last payment that phone handed to
//        that app for the order (Alipay) or prepay (WeChat) `r`, so that
//        one whose answer the phone never saw is settled; "gone" for none
//
// An order that can no longer be paid (cancelled, or paid from the wallet)
// has the payments that wait for it closed (closeWaitingFor), so that
// answering them takes no money.

#include "server/ScenarioState.h"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace server {

class PaymentApps {
public:
    static constexpr const char* kPrefix = "/payment-apps/";
    // The operator's Alipay partner id, which its orders carry.
    static constexpr const char* kOperatorAlipayPartner = "2088307153180362";
    // The key files in the state folder: the Alipay stand-in's RSA key and
    // the WeChat stand-in's HMAC key.
    static constexpr const char* kAlipayNoticeKeyFile = "alipay-notice-key.pem";
    static constexpr const char* kWeChatNoticeKeyFile = "wechat-notice-key";

    // Runs a change of the state with it locked, all or nothing; throws what
    // the change (or saving it) threw.
    using Change = std::function<Json(ScenarioState&)>;
    using RunChange = std::function<Json(const Change&)>;
    // Reads the state with it locked, changing nothing and saving nothing.
    using Look = std::function<Json(const Change&)>;
    // Hands a notice to the server's own notice address; "" when it was
    // taken, else the server's refusal.
    using DeliverAlipay = std::function<std::string(const std::map<std::string, std::string>& notice)>;
    using DeliverWeChat = std::function<std::string(const std::string& xml)>;

    // `keyFolder`: where the stand-ins keep their keys; none: in memory, for
    // the life of this object.
    PaymentApps(std::optional<std::filesystem::path> keyFolder, RunChange run, Look look, DeliverAlipay alipay, DeliverWeChat weChat);
    ~PaymentApps();
    PaymentApps(const PaymentApps&) = delete;
    PaymentApps& operator=(const PaymentApps&) = delete;

    // The reply body to a request under kPrefix (`form` holds the form
    // fields, or the query of a GET); nothing for another path.
    std::optional<std::string> answer(const std::string& method, const std::string& path, const std::map<std::string, std::string>& form);

    // The merchant `partner` signs its order strings with the private half
    // of `publicKeyPem`.
    void registerAlipayMerchant(const std::string& partner, const std::string& publicKeyPem);

    // Starts and stops the thread that repeats the notices the server has
    // not taken yet (at once, then after 1, 2, 4... seconds, at most 30).
    void start();
    void stop();
    // Sends every notice still due now; answers how many remain due.
    int sendDueNotices();

    // While `open` answers false the server is one that cannot take notices:
    // each delivery is refused (for tests of a provider's repeated notice).
    void setNoticeGate(std::function<bool()> open);

    // The server could not keep the money of `app`'s trade `tradeNo` for
    // order `orderNo`: the stand-in gives it back to its payer, and its
    // record of the payment says so (and why).
    static void recordReturned(ScenarioState& state, const std::string& app, const std::string& orderNo, const std::string& tradeNo,
        const std::string& why);
    // Order `orderNo` can no longer be paid: the payments waiting for it at
    // either stand-in, whichever phone handed them over, are closed.
    static void closeWaitingFor(ScenarioState& state, const std::string& orderNo);

    // Whether a payment app holds a payment of order `orderNo`, waiting for
    // its user's answer, or has paid it (and kept the money).
    static bool holds(ScenarioState& state, const std::string& orderNo);

    // WeChat Pay's notice signature: HMAC-SHA256 with `key` of
    // WeChatPayService::signedText() of the fields, upper-case hex.
    static std::string weChatNoticeSignature(const std::map<std::string, std::string>& fields, const std::string& key);

private:
    std::string alipayNoticeKey();
    std::string weChatNoticeKey();
    Json payAlipay(ScenarioState& state, const std::map<std::string, std::string>& form);
    Json payWeChat(ScenarioState& state, const std::map<std::string, std::string>& form);
    Json answerPayment(ScenarioState& state, const std::map<std::string, std::string>& form);
    static Json statusOf(ScenarioState& state, const std::map<std::string, std::string>& form);
    void senderLoop();

    std::optional<std::filesystem::path> keyFolder_;
    RunChange run_;
    Look look_;
    DeliverAlipay deliverAlipay_;
    DeliverWeChat deliverWeChat_;

    std::mutex mutex_; // the merchants, the keys, the gate, the sender's flags
    std::map<std::string, std::string> merchants_;
    std::string alipayKey_;
    std::string weChatKey_;
    std::function<bool()> gate_;
    // Only one sender at a time, so a notice is never sent twice at once.
    std::mutex sending_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool due_ = false;
    std::thread sender_;
};

}
