#pragma once
// The WeChat Pay unified-order service as this server plays it: the app posts
// the order as XML signed with MD5 and the merchant's API key; the service
// checks the merchant, the signature and the order, and answers with a
// signed XML reply carrying a prepay id. It knows the operator's merchant
// account as the provider would, and it remembers every prepay id it gave
// (the state's "wechatPrepays"). When the user pays a prepay id, the WeChat
// stand-in (PaymentApps) tells the server with a notice signed with a key of
// its own (HMAC-SHA256), never the merchant key that ships in the app; the
// server takes it only for an order that was really sent to WeChat Pay, for
// that amount, once.

#include "server/ScenarioState.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace server::WeChatPayService {

constexpr const char* kPath = "/pay/unifiedorder";
constexpr const char* kAppId = "wx0f1e2d3c4b5a6978";
// Where WeChat Pay tells this server of a payment (its notify address).
constexpr const char* kNoticePath = "/pay/notify";
constexpr const char* kMerchantId = "8450617293";
constexpr const char* kApiKey = "Zq4HwN8pLr2TkV6mXc9BsD3fGj7YtK5e";

using Fields = std::map<std::string, std::string>;

// The reply to one unified-order request body.
std::string unifiedOrder(ScenarioState& state, const std::string& body);

// What a signature of `fields` with `key` is made from: the non-empty
// fields other than "sign" and "key", sorted by name, as "name=value&",
// then "key=<key>".
std::string signedText(const Fields& fields, const std::string& key);
// A field's value; "" when the fields lack it.
std::string valueOf(const Fields& fields, const char* key);
// The MD5 signature of `fields` with `key`: of their signedText(), 32
// upper-case hexadecimal digits.
std::string signatureOf(const Fields& fields, const std::string& key = kApiKey);
// The leaf elements under <xml>, or nothing when the text is not such XML.
std::optional<Fields> fieldsOf(const std::string& xml);
// "<xml>", one line per field, "</xml>", values escaped.
std::string xmlOf(const Fields& fields);
// A total_fee: a whole, positive number of fen in plain digits; nothing for
// anything else (a sign, a point, a number past what fits).
std::optional<std::int64_t> feeOf(const std::string& text);

// The server's answer to a notice body: it takes a notice signed with the
// WeChat stand-in's key (the state's wechatNoticeKey) of a payment of an
// order that was sent to WeChat Pay for that amount, once (see
// PaymentNotices); "<xml>" with return_code SUCCESS, or FAIL and the reason.
std::string takeNotice(ScenarioState& state, const std::string& body);

bool hasPrepay(ScenarioState& state, const std::string& orderNo, std::int64_t fen);

}
