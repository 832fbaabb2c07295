#pragma once
// What the handlers check and do again and again: the user a request names,
// the photos it carries, page numbers, amounts of money, order numbers and
// times. Each handler group uses these instead of a copy of its own, so a
// rule (an amount with three decimals is refused, say) holds everywhere.

#include "server/Handler.h"
#include "server/ScenarioState.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server::HandlerChecks {

// The refusal for a UserID the server does not know: an account stored on
// the device from another server, or from state that has been cleared.
constexpr const char* kUnknownUser = "用户不存在，请退出后重新登录";
constexpr int kPageSize = 10;

// The user the request's UserID names; a false record when none.
Record userOf(ScenarioState& state, const HandlerRequest& request);
Reply unknownUser();

// A record's text field; "" when it has none or holds something else.
std::string textOf(const Json& record, const char* key);

// The request's "img" parts that carry bytes, in the order sent.
std::vector<const UploadedFile*> photosOf(const HandlerRequest& request);
// Only the digits of a client's code: what may go into a file name.
std::string digitsOf(const std::string& text);

// What one request may carry: each text field at most kMostFieldCharacters
// characters (the violation list of an order, kMostDataBytes), each picture
// at most kMostPictureBytes and a real JPEG or PNG, and an image code (which
// becomes part of a file name) 1 to kMostImageCodeDigits digits.
constexpr std::size_t kMostFieldCharacters = 1000;
constexpr std::size_t kMostDataBytes = 100'000;
constexpr std::size_t kMostPictureBytes = 10 * 1024 * 1024;
constexpr std::size_t kMostImageCodeDigits = 32;
// Whether `code` is an image code: digits only, bounded.
bool isImageCode(const std::string& code);
// Whether `bytes` begin as a JPEG or a PNG file does.
bool isPicture(const std::string& bytes);
// "image/jpeg" or "image/png" by the bytes' signature; "" for anything else.
std::string pictureTypeOf(const std::string& bytes);
// The refusal of a request that carries more, or other, than it may; nothing
// for one within the bounds. A field too long is named as the app's screen
// names it ("地点过长，最多1000个字"), never by its form key.
std::optional<Reply> boundsRefusal(const HandlerRequest& request);
// `path` with the version of what it serves, `bytes`: "?v=" and 16
// hexadecimal digits of their hash after it. Every address the server
// gives of a picture is such a path, so an address names one picture for
// good: the app keeps a picture of its own server by its path across runs
// (the port changes, the picture it stands for does not), and a picture
// replaced under the same path gets a new address.
std::string versionedPath(const std::string& path, const std::string& bytes);
// Keeps `photo` under "pictures/<name>" and returns the address the app
// loads it from (its versioned path on this server). A name that is not a short plain file name throws
// std::invalid_argument: the handler made it from unchecked text.
std::string storePhoto(ScenarioState& state, const std::string& name, const UploadedFile& photo);

// The page the request's PageNum asks for (from 1), or nothing for a
// missing, malformed or non-positive one.
std::optional<int> pageNumber(const HandlerRequest& request);
// The reply to a list request: the page the request asks for of the
// request's user's records in `collection`, newest first; an unknown user or
// a bad page number is refused.
Reply usersPage(ScenarioState& state, const HandlerRequest& request, Collection collection);

// The most money the server keeps in one amount or balance: 999,999,999.99
// yuan. What would make more is refused, never wrapped nor read as nothing.
constexpr std::int64_t kMostFen = 99'999'999'999;
// An amount in yuan as exact fen: digits with at most two decimals ("15",
// "15.5", "135.00"); anything else, or more than kMostFen, is nothing.
std::optional<std::int64_t> fenOf(const std::string& yuan);
// What a service order (inspection, temporary licence) chose: its plate
// category ("1" Shanghai, "2" elsewhere), its speed ("1" normal, "2"
// urgent) and what it costs by the server's own prices: the category's base
// price, plus the urgent surcharge, with the user's member discount. The
// request's Fee must be that amount. The bill in fen; or the refusal for the
// first thing that is wrong.
struct ServicePrices {
    const char* local; // price key of a Shanghai plate
    const char* other;
    const char* urgent;
};
struct ServiceChoice {
    std::string category;
    std::string speed;
    std::int64_t fee = 0;
    std::optional<Reply> refusal;
};
ServiceChoice serviceChoice(const ScenarioState& state, const Json& user, const HandlerRequest& request, const ServicePrices& prices);
// The server's price of that key ("PriceAppeal") in fen, or nothing when
// its seed holds no amount there.
std::optional<std::int64_t> priceOf(const ScenarioState& state, const char* key);
// "%.2f" of the amount: 13500 gives "135.00", -50 gives "-0.50".
std::string yuanText(std::int64_t fen);
// The user's member discount applied to `fen`, rounded half up to the fen.
// The factor is the first level's LevelDiscount ("0.9"), read by the one
// function the app reads it with, from the text the app maps it to (a JSON
// number as its digits; rows that are not objects skipped): a user without a
// level, or whose first level gives no factor, has no discount. A factor
// that is there and cannot be read gives nothing, and the order is refused
// with kUnreadableDiscount, as the app refuses it: never billed at another
// price than the one the app shows.
std::optional<std::int64_t> discounted(const Json& user, std::int64_t fen);
constexpr const char* kUnreadableDiscount = "会员折扣有误，暂不能下单，请联系客服";

// "<prefix><six digits>", counted per prefix and never given twice, even
// across restarts of the server.
std::string nextOrderNo(ScenarioState& state, const std::string& prefix);
// The server's time now, "yyyy-MM-dd HH:mm:ss" in China's time (UTC+8, the
// operator's), by the state's clock.
std::string now(const ScenarioState& state);
std::int64_t secondsNow(const ScenarioState& state);
// Seconds since the epoch of a time written as now() writes it; nothing for
// any other text.
std::optional<std::int64_t> secondsOf(const std::string& text);

}
