#pragma once
// Everything the local operator server knows, in memory: the seed records of
// a scenario folder, as JSON records whose values are strings (the way the
// operator's server sends them), and the files it serves to GET requests.
// Handlers change it while the server runs. What users make (registrations,
// cars, addresses, orders, wallets) is the state that `saved()` gives and
// `restore()` takes back, so a server can keep it across restarts (see
// StateStore, which keeps the uploaded pictures beside it); the seed folder
// itself is never written.

#include "sandbox/Handler.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace sandbox {

struct StoredFile {
    std::string bytes;
    std::string contentType;
    // Makes `bytes` on the first request when set: drawing every picture
    // up front would slow down each start of the server.
    std::function<std::string()> draw;
    // A picture a user sent: kept across restarts, unlike what the seed draws.
    bool uploaded = false;

    const std::string& content();
};

// The kinds of records users make, kept in `ScenarioState::collections`.
enum class Collection {
    TrafficOrders,
    TempLicenseOrders,
    ValidateCarOrders,
    Appeals,
    Deposits,
    WalletRecords,
    Addresses,
    BankAccounts,
    DriveLicenses,
    IdCards,
    VehicleLicences,
    Insurances,
    WechatPrepays,
    AlipayOrders,
    PaymentNotices,
    // The payments handed to the payment apps' stand-ins (see PaymentApps).
    PaymentAppPayments,
};

// The name a collection is saved under ("trafficOrders", "addresses", ...):
// saved states on disk use these names, so they never change.
const char* collectionName(Collection collection);

struct ScenarioState {
    Json areas = Json::array(); // traffic-administration areas
    Json prices = Json::object(); // the eight prices
    Json service = Json::object(); // the service phone record
    Json users = Json::array(); // each with its password
    Json cars = Json::array(); // every user's cars, by CarUserID
    Json banners = Json::array(); // BannerID, BannerName, PictureColor, PageText
    Json notices = Json::array(); // newest first
    // The traffic violations by whole plate ("*": any other plate); seeded,
    // never changed nor saved.
    Json violations = Json::object();
    // The public key (PEM) of the Alipay service's notices; none: no notice
    // is believed. Not saved.
    std::string alipayNoticeKey;
    // The key with which the WeChat Pay stand-in signs its notices
    // (HMAC-SHA256); none: no WeChat notice is believed. Not saved.
    std::string wechatNoticeKey;
    // The other kinds of records users make, by `collectionName` ("addresses",
    // "validateCarOrders", "walletRecords", ...): each a list of records.
    // A saved state may hold names this server does not know (a newer
    // server's): they are kept as they are and saved again, never read.
    Json collections = Json::object();
    // The last number given, by name: record IDs and order numbers.
    Json counters = Json::object();
    // "http://127.0.0.1:<port>": the server that the picture addresses in the
    // records point at; empty before the server first answered.
    std::string origin;
    // What GET serves, by path without the leading slash: "pictures/banner1.png".
    std::map<std::string, StoredFile> files;
    // The server's clock, seconds since the epoch: the machine's, or the
    // app's own when the server runs inside it, so that a run on the app's
    // manual clock dates its records the same every time. Not saved.
    std::function<std::int64_t()> clock;

    // Reads areas.json, prices.json, service.json, users.json, banners.json,
    // notices.json and cars.json of `directory`, and addresses.json when it
    // is there, and draws the banner pictures.
    // A missing or malformed file throws std::runtime_error naming the file
    // and what is wrong with it.
    static ScenarioState load(const std::filesystem::path& directory);

    // The user record with that UserID or UserName, or null.
    Json* userWithID(const std::string& userID);
    Json* userWithName(const std::string& userName);

    // The list of records of that collection, empty when none was made yet.
    Json& records(Collection collection);
    // One more than the last number given under `name` (and at least
    // `floor` + 1), as text.
    std::string nextNumber(const std::string& name, long floor = 0);

    // What users made, as one JSON object.
    Json saved() const;
    // Takes back what `saved()` gave, over the seed: users, cars and the
    // collections of the saved state replace the seeded ones. Throws
    // std::runtime_error when `saved` is not such an object.
    void restore(const Json& saved);
    // Hashes every password still kept in clear (a seed's, or an older
    // server's state); answers whether there was one.
    bool hashClearPasswords();
    // Points the picture addresses of every record at `newOrigin`: a server
    // started again listens on another port.
    void moveOrigin(const std::string& newOrigin);
};

}
