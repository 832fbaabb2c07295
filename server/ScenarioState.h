#pragma once
// Everything the local operator server knows: the seed records of a scenario
// folder, as JSON records whose values are strings (the way the operator's
// server sends them), and the files it serves to GET requests, in memory;
// what users make (registrations, cars, addresses, orders, wallets, uploaded
// pictures) in its database (StateDatabase), which handlers query for the
// records they need and change record by record. A server with a state
// folder keeps that database there across restarts (see StateStore); the
// seed folder itself is never written.

#include "server/Handler.h"
#include "server/StateDatabase.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace server {

struct StoredFile {
    std::string bytes;
    std::string contentType;
};

// The kinds of records users make, each a collection of the state's database.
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
    // A state on a new database in memory.
    ScenarioState();
    // A state on `database`; none: one is to be opened (see StateStore)
    // before any handler runs.
    explicit ScenarioState(std::unique_ptr<StateDatabase> database);
    ~ScenarioState();
    ScenarioState(ScenarioState&&) noexcept;
    ScenarioState& operator=(ScenarioState&&) noexcept;

    // The traffic-administration areas: the seed's list as its file writes
    // it (checked as it was read), served as it is. The app asks for it at
    // every start, and it is the largest of the seed: making records of it
    // and text of them again took a good part of the start of the app's own
    // server.
    std::string areas = "[]";
    Json prices = Json::object(); // the eight prices
    Json service = Json::object(); // the service phone record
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
    // What a new database starts with: the seed's users (passwords hashed),
    // cars and addresses.
    struct Seed {
        Json users = Json::array();
        Json cars = Json::array();
        Json addresses = Json::array();
    } seed;
    // "http://127.0.0.1:<port>": the server that the picture addresses in the
    // records point at; empty before the server first answered.
    std::string origin;
    // What GET serves of the seed, by path without the leading slash:
    // "pictures/banner1.png". What users upload is in the database.
    std::map<std::string, StoredFile> files;
    // The server's clock, seconds since the epoch: the machine's, or the
    // app's own when the server runs inside it, so that a run on the app's
    // manual clock dates its records the same every time. Not saved.
    std::function<std::int64_t()> clock;
    // What users make: users, cars, the collections, counters and uploaded
    // pictures. In memory until the server is given a state folder.
    std::unique_ptr<StateDatabase> database;

    // Reads areas.json, prices.json, service.json, users.json, banners.json,
    // notices.json and cars.json of `directory`, and addresses.json when it
    // is there, and each banner's picture (pictures/banner<ID>.png, a PNG of
    // at most kMostBannerPictureBytes); the state starts on a
    // database in memory holding the seed, or, when another database is to
    // be opened, on none (seeding hashes the seed's passwords, which takes
    // a while, and even an empty database takes a while to make).
    // A missing or malformed file throws std::runtime_error naming the file
    // and what is wrong with it.
    enum class Seeding { InMemory, Later };
    static constexpr std::uintmax_t kMostBannerPictureBytes = 2 * 1024 * 1024;
    static ScenarioState load(const std::filesystem::path& directory, Seeding seeding = Seeding::InMemory);

    // Puts the seed into a new database (and marks it seeded); a database
    // that was seeded before is left as it is.
    void seedDatabase();

    Table users();
    Table cars();
    // The records of that collection; of a collection by its saved name
    // ("addresses"), also one this server does not know.
    Table records(Collection collection);
    Table records(const std::string& name);

    // The user record with that UserID or UserName; none found: a false record.
    Record userWithID(const std::string& userID);
    Record userWithName(const std::string& userName);

    // One more than the last number given under `name` (and at least
    // `floor` + 1), as text.
    std::string nextNumber(const std::string& name, long floor = 0);

    // Keeps an uploaded picture, served at `path`.
    void storeFile(const std::string& path, const std::string& bytes, const std::string& contentType);
    // The bytes and content type GET serves at `path` (its query, such as
    // a picture address's version, left aside), or nothing.
    std::optional<std::pair<std::string, std::string>> file(const std::string& path);

    // Takes what an older server kept in "state.json" (users, cars,
    // collections, counters, origin) over the seed. Throws
    // std::runtime_error when `saved` is not such an object.
    void importSaved(const Json& saved);
    // Points the picture addresses of every record at `newOrigin`: a server
    // started again may listen on another port.
    void moveOrigin(const std::string& newOrigin);
    // The port the server's pictures were addressed at when it last ran on
    // this state, 0 when none was kept.
    int lastPort();
};

// The fields a collection's records are found by ("users", "cars" and the
// collections' names).
CollectionKeys keysOf(const std::string& collection);

}
