/*
 * Loads a scenario folder into the server's state and hands the handlers their tables, counters
 * and files. load reads each seed file under a SeedRule. The areas list goes through the one-pass
 * FlatListChecker and the other files through a parsed check. Banner pictures and pages are served
 * from memory, and in-memory seeding copies users, cars and addresses into a new database with
 * passwords hashed. Tables are built on each call from a collection name and keysOf's keys over
 * the one StateDatabase, while importSaved and moveOrigin keep the stored origin that picture
 * addresses are rewritten against.
 */
#include "server/ScenarioState.h"

#include "server/BannerArtwork.h"
#include "server/HandlerChecks.h"
#include "server/Passwords.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace server {

namespace {

// What one seed file must hold: a list of records (or one record), which
// fields every record needs, which field is unique, and which fields are
// lists of records instead of strings.
struct SeedRule {
    // The file's name inside the scenario folder.
    const char* fileName;
    // False for a file holding a single record, as prices.json and service.json do; readSeed then
    // checks the whole JSON value as that record.
    bool isList = true;
    // Fields each record must have as a non-empty string. FlatListChecker tracks at most 64 of
    // them.
    std::vector<std::string> required;
    // A field whose value may appear only once in the list; an empty name means no such check.
    std::string unique;
    // Fields allowed to be lists of string-valued records, such as users' LevelInfo. Only
    // checkRecord honours them.
    std::set<std::string> listFields;
};

// Every seed problem ends here as a runtime_error naming the file, e.g. "scenario s/cars.json:
// record 3 lacks "CarNo"".
[[noreturn]] void fail(const std::filesystem::path& path, const std::string& what)
{
    throw std::runtime_error("scenario " + path.string() + ": " + what);
}

std::string readText(const std::filesystem::path& path)
{
    // Opened in binary mode, so the bytes arrive as stored, with no line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail(path, "cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

Json readJson(const std::filesystem::path& path)
{
    // A parse error becomes a fail naming the file. fail never returns, so nothing is needed after
    // the catch.
    try {
        return Json::parse(readText(path));
    } catch (const Json::exception& e) {
        fail(path, std::string("is not valid JSON: ") + e.what());
    }
}

// Checks a flat list of records (every value a string) in one pass over its
// text, making no record of it: the list is served as the seed has it, so
// all the server needs is to know it is sound. The areas are read at every
// start, and a general JSON parser spends ten times what this scan does on
// them. Throws as readSeed does.
class FlatListChecker {
public:
    FlatListChecker(const std::filesystem::path& path, const SeedRule& rule, std::string_view text)
        : path_(path)
        , rule_(rule)
        , text_(text)
    {
        // record keeps one bit per required field in a 64-bit mask, so a longer list could not be
        // tracked.
        if (rule_.required.size() > 64)
            throw std::logic_error("a seed rule requires more fields than a record is checked for");
    }

    // Accepts blanks, '[', zero or more comma-separated records, ']' and blanks, with nothing
    // after. An empty "[]" passes.
    void check()
    {
        skipBlanks();
        if (!take('['))
            notAList();
        skipBlanks();
        if (!take(']')) {
            do {
                record();
                skipBlanks();
            } while (take(','));
            if (!take(']'))
                invalid("a record is not followed by ',' or ']'");
        }
        skipBlanks();
        if (at_ != text_.size())
            invalid("text follows the list");
    }

private:
    // Counts the record before reading it, so where() numbers it from 1. It also gathers a bit for
    // each required field met with a non-empty value, and the unique field's value.
    void record()
    {
        skipBlanks();
        ++records_;
        // JSON that is a value but not an object is told apart from text that is not JSON at all.
        if (!take('{')) {
            if (startsValue())
                fail(path_, where() + " is not a JSON object");
            invalid("a record does not begin with '{'");
        }
        std::uint64_t present = 0;
        std::string unique;
        skipBlanks();
        if (!take('}')) {
            do {
                skipBlanks();
                if (!take('"'))
                    invalid("a field name is not a string");
                std::string keyScratch;
                auto key = string(keyScratch);
                skipBlanks();
                if (!take(':'))
                    invalid("a field name is not followed by ':'");
                skipBlanks();
                // Only string values are accepted. A number, list or literal gets a message naming
                // the field, and anything else is reported as broken JSON.
                if (!take('"')) {
                    if (startsValue())
                        fail(path_, where() + " field \"" + std::string(key) + "\" is not a string");
                    invalid("a field has no value");
                }
                std::string valueScratch;
                auto value = string(valueScratch);
                auto required = std::find(rule_.required.begin(), rule_.required.end(), key);
                // An empty value sets no bit, as in checkRecord, so a required field holding ""
                // fails as lacking.
                if (required != rule_.required.end() && !value.empty())
                    present |= std::uint64_t(1) << (required - rule_.required.begin());
                if (!rule_.unique.empty() && key == rule_.unique)
                    unique = value;
                skipBlanks();
            } while (take(','));
            if (!take('}'))
                invalid("a field is not followed by ',' or '}'");
        }
        for (std::size_t i = 0; i < rule_.required.size(); ++i) {
            if (!(present & (std::uint64_t(1) << i)))
                fail(path_, where() + " lacks \"" + rule_.required[i] + "\"");
        }
        // A repeated unique value fails at the later of the two records.
        if (!rule_.unique.empty() && !seen_.insert(unique).second)
            fail(path_, where() + " repeats \"" + rule_.unique + "\" " + unique);
    }

    // The string whose opening quote was taken: its text as it stands, or,
    // when it holds escapes, read into `scratch`. Its bytes must be UTF-8.
    std::string_view string(std::string& scratch)
    {
        // Fast path: skipPlain runs to the first quote, backslash or control byte. If that is the
        // closing quote, the string has no escapes and is returned as a view into the text with no
        // copy. Otherwise the plain part goes into scratch, and escapes and plain runs alternate
        // until the quote; for example, a\tb yields 'a', a tab, then 'b'.
        auto start = at_;
        skipPlain();
        if (at_ < text_.size() && text_[at_] == '"') {
            auto plain = text_.substr(start, at_++ - start);
            if (!platform::isUtf8(plain))
                invalid("a string is not UTF-8");
            return plain;
        }
        scratch.assign(text_.substr(start, at_ - start));
        while (true) {
            if (at_ == text_.size())
                invalid("a string is not closed");
            char c = text_[at_++];
            if (c == '"')
                break;
            // skipPlain stops only at a quote, a backslash or a byte below 0x20, so any other byte
            // here is a raw control character.
            if (c != '\\')
                invalid("a string holds a control character");
            escape(scratch);
            start = at_;
            skipPlain();
            scratch.append(text_.substr(start, at_ - start));
        }
        if (!platform::isUtf8(scratch))
            invalid("a string is not UTF-8");
        return scratch;
    }

    // Past the bytes of a string that stand for themselves.
    void skipPlain()
    {
        while (at_ < text_.size()) {
            auto c = static_cast<unsigned char>(text_[at_]);
            // The unsigned cast makes UTF-8 bytes of 0x80 and up count as plain, instead of as
            // negative values below 0x20.
            if (c == '"' || c == '\\' || c < 0x20)
                return;
            ++at_;
        }
    }

    void escape(std::string& read)
    {
        if (at_ == text_.size())
            invalid("a string is not closed");
        char c = text_[at_++];
        // The two tables pair by position: 'n' sits at index 5 of kPlain and maps to the newline
        // at index 5 of kMeant.
        static constexpr std::string_view kPlain = "\"\\/bfnrt";
        static constexpr std::string_view kMeant = "\"\\/\b\f\n\r\t";
        if (auto plain = kPlain.find(c); plain != std::string_view::npos) {
            read += kMeant[plain];
            return;
        }
        if (c != 'u')
            invalid("a string holds an unknown escape");
        auto unit = hexUnit();
        if (unit >= 0xD800 && unit < 0xDC00) {
            if (!take('\\') || !take('u'))
                invalid("a string holds half a character");
            auto low = hexUnit();
            if (low < 0xDC00 || low > 0xDFFF)
                invalid("a string holds half a character");
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            invalid("a string holds half a character");
        }
        platform::appendUtf8(read, unit);
    }

    std::uint32_t hexUnit()
    {
        // Four bytes must remain; fewer means the text ends inside the escape.
        if (text_.size() - at_ < 4)
            invalid("a string is not closed");
        std::uint32_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text_[at_++];
            // Hex digits are accepted in either case; any other byte maps to -1 and is refused.
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0)
                invalid("a string holds a bad \\u escape");
            unit = unit * 16 + static_cast<std::uint32_t>(digit);
        }
        return unit;
    }

    void skipBlanks()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    bool take(char c)
    {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // Whether a JSON value other than a string may begin here: a number,
    // a list, a record, true, false or null.
    bool startsValue() const
    {
        // The set includes '"', so record reports a string met where a record should start as a
        // wrong kind of value.
        return at_ < text_.size() && std::string_view("-0123456789[{\"tfn").find(text_[at_]) != std::string_view::npos;
    }
    [[noreturn]] void notAList()
    {
        if (startsValue())
            fail(path_, "is not a JSON list of records");
        invalid("it does not begin with '['");
    }
    // The byte offset is at_, counted from 0 at the start of the file.
    [[noreturn]] void invalid(const std::string& what) { fail(path_, "is not valid JSON: " + what + " (byte " + std::to_string(at_) + ")"); }
    std::string where() const { return "record " + std::to_string(records_); }

    // The path and rule are held by reference and must outlive the checker, as they do for the
    // temporary in readFlatList.
    const std::filesystem::path& path_;
    const SeedRule& rule_;
    // A view into the caller's text, which must stay alive and unchanged while check runs.
    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t records_ = 0;
    // The unique values met so far, across all records.
    std::set<std::string> seen_;
};

// The text of a seed file holding a flat list of records, checked as
// readSeed checks one.
std::string readFlatList(const std::filesystem::path& directory, const SeedRule& rule)
{
    auto path = directory / rule.fileName;
    auto text = readText(path);
    FlatListChecker(path, rule, text).check();
    // The checked text is kept as the value to serve, trimmed of outer blanks: "\n[ ... ]\n"
    // becomes "[ ... ]".
    auto first = text.find_first_not_of(" \t\r\n");
    auto last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? text : text.substr(first, last - first + 1);
}

// Every value of a record is a string, as the operator's server sends them;
// a list field holds records of strings.
void checkRecord(const std::filesystem::path& path, const Json& record, const std::string& where, const SeedRule& rule)
{
    // Values are checked before required fields, so a required field holding a number is reported
    // as not a string.
    if (!record.is_object())
        fail(path, where + " is not a JSON object");
    for (auto& [key, value] : record.items()) {
        if (rule.listFields.count(key)) {
            if (!value.is_array())
                fail(path, where + " field \"" + key + "\" is not a list");
            for (auto& element : value) {
                if (!element.is_object())
                    fail(path, where + " field \"" + key + "\" holds something other than records");
                for (auto& [innerKey, innerValue] : element.items()) {
                    if (!innerValue.is_string())
                        fail(path, where + " field \"" + key + "." + innerKey + "\" is not a string");
                }
            }
        } else if (!value.is_string()) {
            fail(path, where + " field \"" + key + "\" is not a string");
        }
    }
    // A field that is present but empty fails here as lacking, the same as a missing one.
    for (auto& key : rule.required) {
        if (!record.contains(key) || !record[key].is_string() || record[key].get<std::string>().empty())
            fail(path, where + " lacks \"" + key + "\"");
    }
}

Json readSeed(const std::filesystem::path& directory, const SeedRule& rule)
{
    auto path = directory / rule.fileName;
    auto seed = readJson(path);
    // A single-record file is checked as one object and has no unique check.
    if (!rule.isList) {
        checkRecord(path, seed, "the record", rule);
        return seed;
    }
    if (!seed.is_array())
        fail(path, "is not a JSON list of records");
    std::set<std::string> seen;
    for (std::size_t i = 0; i < seed.size(); ++i) {
        // Records are numbered from 1, as FlatListChecker numbers them.
        auto where = "record " + std::to_string(i + 1);
        checkRecord(path, seed[i], where, rule);
        // In every rule here the unique field is also required, so checkRecord has already made it
        // a non-empty string.
        if (!rule.unique.empty() && !seen.insert(seed[i][rule.unique].get<std::string>()).second)
            fail(path, where + " repeats \"" + rule.unique + "\" " + seed[i][rule.unique].get<std::string>());
    }
    return seed;
}

// The bytes of the file at `path` when it is a regular file of at most
// `most` bytes; nothing otherwise.
std::optional<std::string> boundedFile(const std::filesystem::path& path, std::uintmax_t most)
{
    // The error_code overloads make a missing or unreadable path yield nothing instead of
    // throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    auto size = std::filesystem::file_size(path, error);
    // The size is checked before the buffer is allocated, so a file over the bound is never read.
    if (error || size > most)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // A read that comes up short also yields nothing.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return bytes;
}

// Serves each banner's picture, as the scenario folder keeps it, and its
// page. The pictures are made once, by tools/banner-pictures, and read here
// as they are: drawing and encoding them took most of a start of the app,
// and the same bytes at every start are what lets the app keep them.
void addBannerFiles(ScenarioState& state, const std::filesystem::path& directory, const std::filesystem::path& path)
{
    for (std::size_t i = 0; i < state.banners.size(); ++i) {
        auto& banner = state.banners[i];
        auto where = "record " + std::to_string(i + 1);
        auto id = banner["BannerID"].get<std::string>();
        // The ID becomes part of a file path, so it is checked before picturePath is built from
        // it.
        if (!BannerArtwork::isFileNameSafe(id))
            fail(path, where + " has a BannerID that is not letters, digits, '-' or '_'");
        auto picturePath = BannerArtwork::picturePath(id);
        auto picture = boundedFile(directory / picturePath, ScenarioState::kMostBannerPictureBytes);
        // The bytes must be a PNG by their content, not by file name, and within
        // kMostBannerPictureBytes.
        if (!picture || HandlerChecks::pictureTypeOf(*picture) != "image/png")
            fail(path, where + " has no picture " + picturePath + " (a PNG of at most 2 MB; tools/banner-pictures makes it)");
        // Both entries go into the in-memory files map, which file() consults before the database.
        state.files[picturePath] = { std::move(*picture), "image/png" };
        // The page takes the banner's name and its PageText, or "" when the record has none.
        state.files[BannerArtwork::pagePath(id)]
            = { BannerArtwork::page(id, banner["BannerName"].get<std::string>(), banner.value("PageText", "")), "text/html; charset=utf-8" };
    }
}

// Every car belongs to a seeded user.
void checkCarOwners(const ScenarioState::Seed& seed, const std::filesystem::path& path)
{
    // UserIDs are compared as exact strings.
    std::set<std::string> users;
    for (const auto& user : seed.users)
        users.insert(user["UserID"].get<std::string>());
    for (std::size_t i = 0; i < seed.cars.size(); ++i) {
        auto owner = seed.cars[i]["CarUserID"].get<std::string>();
        if (!users.count(owner))
            fail(path, "record " + std::to_string(i + 1) + " belongs to the unknown user " + owner);
    }
}

// Clear passwords (a seed's, or an older server's state) are kept hashed.
void hashClearPasswords(Json& users)
{
    for (auto& user : users) {
        auto found = user.find("UserPassword");
        // Missing, non-string and already hashed passwords are skipped, so a second pass changes
        // nothing.
        if (found == user.end() || !found->is_string() || Passwords::isHashed(found->get<std::string>()))
            continue;
        *found = Passwords::hashed(found->get<std::string>());
    }
}

}

ScenarioState ScenarioState::load(const std::filesystem::path& directory, Seeding seeding)
{
    // Each rule gives, in SeedRule's order, the file, whether it is a list, its required fields,
    // its unique field and its list fields.
    const SeedRule areas { "areas.json", true, { "id", "province", "city", "lsprefix", "carorg", "frameno", "engineno" }, "id", {} };
    const SeedRule prices { "prices.json", false,
        { "PriceValidateCarSH", "PriceValidateCarOther", "PriceValidateCarAdd", "PriceAppeal", "PriceTempLicenseSH",
            "PriceTempLicenseOther", "PriceTempLicenseAdd", "PriceOrderAdd" },
        "", {} };
    const SeedRule service { "service.json", false, { "ServicePhoneNumber" }, "", {} };
    const SeedRule users { "users.json", true, { "UserID", "UserName", "UserPassword" }, "UserID", { "LevelInfo" } };
    const SeedRule banners { "banners.json", true, { "BannerID", "BannerName" }, "BannerID", {} };
    const SeedRule notices { "notices.json", true, { "NoticeID", "NoticeTitle" }, "NoticeID", {} };
    const SeedRule cars { "cars.json", true, { "CarID", "CarUserID", "CarNo" }, "CarID", {} };
    const SeedRule addresses { "addresses.json", true, { "AddressID", "AddressUserID" }, "AddressID", {} };

    if (!std::filesystem::is_directory(directory))
        fail(directory, "is not a folder");
    // In-memory seeding gets a fresh database here. Any other seeding leaves the state without
    // one, and seedDatabase is not called.
    ScenarioState state(seeding == Seeding::InMemory ? std::make_unique<StateDatabase>() : nullptr);
    // The areas are checked but kept as text, not as parsed JSON.
    state.areas = readFlatList(directory, areas);
    state.prices = readSeed(directory, prices);
    state.service = readSeed(directory, service);
    state.seed.users = readSeed(directory, users);
    // UserNames must be distinct as well as UserIDs, since userWithName finds a single user by it.
    std::set<std::string> names;
    for (auto& user : state.seed.users) {
        if (!names.insert(user["UserName"].get<std::string>()).second)
            fail(directory / users.fileName, "two users share the UserName " + user["UserName"].get<std::string>());
    }
    state.banners = readSeed(directory, banners);
    // The banners must be read before their files are added, because addBannerFiles walks
    // state.banners.
    addBannerFiles(state, directory, directory / banners.fileName);
    state.notices = readSeed(directory, notices);
    state.seed.cars = readSeed(directory, cars);
    // The users are read before the cars, so each car owner can be checked against them.
    checkCarOwners(state.seed, directory / cars.fileName);
    // addresses.json is optional; without it seed.addresses keeps its default.
    if (std::filesystem::exists(directory / "addresses.json"))
        state.seed.addresses = readSeed(directory, addresses);
    if (seeding == Seeding::InMemory)
        state.seedDatabase();
    return state;
}

ScenarioState::ScenarioState()
    : ScenarioState(std::make_unique<StateDatabase>())
{
}

ScenarioState::ScenarioState(std::unique_ptr<StateDatabase> database)
    : database(std::move(database))
{
}

ScenarioState::~ScenarioState() = default;
ScenarioState::ScenarioState(ScenarioState&&) noexcept = default;
ScenarioState& ScenarioState::operator=(ScenarioState&&) noexcept = default;

void ScenarioState::seedDatabase()
{
    // A database that is not new keeps its records, and the seed is not added again.
    if (!database->isNew())
        return;
    // Hashing takes a while by design: only a new database pays for it.
    Json seedUsers = seed.users;
    // The copy is hashed, so seed.users itself stays as it was read.
    hashClearPasswords(seedUsers);
    // The users, cars, addresses and the seeded mark are all written inside this one transaction.
    Transaction transaction(*database);
    for (const auto& user : seedUsers)
        users().append(user);
    for (const auto& car : seed.cars)
        cars().append(car);
    for (const auto& address : seed.addresses)
        records(Collection::Addresses).append(address);
    // The mark is set before commit, so it is written together with the seeded records.
    database->markSeeded();
    transaction.commit();
}

Table ScenarioState::users()
{
    return records(std::string("users"));
}

Table ScenarioState::cars()
{
    return records(std::string("cars"));
}

Table ScenarioState::records(Collection collection)
{
    return records(std::string(collectionName(collection)));
}

Table ScenarioState::records(const std::string& name)
{
    // A new Table is built on each call; keysOf gives a name it does not list empty keys.
    return Table(*database, name, keysOf(name));
}

Record ScenarioState::userWithID(const std::string& userID)
{
    return users().find("UserID", userID);
}

Record ScenarioState::userWithName(const std::string& userName)
{
    return users().find("UserName", userName);
}

CollectionKeys keysOf(const std::string& collection)
{
    // Keys follow CollectionKeys' order. The first is the field that ownedBy and firstOwnedBy
    // match (the user, or the order a payment belongs to), then up to three more lookup fields,
    // with "" where there is none.
    static const std::map<std::string, CollectionKeys> keys {
        { "users", { "UserID", "UserName", "", "" } },
        { "cars", { "CarUserID", "CarID", "", "" } },
        // A violation order refers to the plate whose violations it holds.
        { "trafficOrders", { "TrafficTicketUserID", "TrafficTicketOrderNo", "TrafficTicketOrderStatus", "TrafficTicketCarNo" } },
        { "tempLicenseOrders", { "TempLicenseUserID", "TempLicenseOrderNo", "TempLicenseStatus", "" } },
        { "validateCarOrders", { "ValidateCarUserID", "ValidateCarOrderNo", "ValidateCarStatus", "" } },
        { "appeals", { "AppealUserID", "AppealOrderNo", "AppealStatus", "" } },
        { "deposits", { "DepositUserID", "DepositOrderNo", "DepositStatus", "" } },
        { "walletRecords", { "WalletUserID", "WalletID", "", "" } },
        { "addresses", { "AddressUserID", "AddressID", "", "" } },
        { "bankAccounts", { "BankAccountUserID", "BankAccountID", "", "" } },
        { "driveLicenses", { "DriveLicenseUserID", "DriveLicenseID", "", "" } },
        { "idCards", { "IDCardUserID", "IDCardID", "", "" } },
        { "vehicleLicences", { "DLicenseUserID", "DLicenseID", "", "" } },
        { "insurances", { "InsuranceUserID", "InsuranceID", "", "" } },
        // A payment's records belong to the order they pay.
        { "wechatPrepays", { "out_trade_no", "prepay_id", "", "" } },
        { "alipayOrders", { "out_trade_no", "", "", "" } },
        { "paymentNotices", { "OrderNo", "TradeNo", "", "" } },
        // The payment apps' payments, found by the phone that handed them
        // over, their own number, whether a notice is due, and their order.
        { "paymentAppPayments", { "Device", "Payment", "Notice", "OrderNo" } },
    };
    auto found = keys.find(collection);
    // A name not listed gets default-constructed keys.
    return found != keys.end() ? found->second : CollectionKeys {};
}

const char* collectionName(Collection collection)
{
    switch (collection) {
    case Collection::TrafficOrders:
        return "trafficOrders";
    case Collection::TempLicenseOrders:
        return "tempLicenseOrders";
    case Collection::ValidateCarOrders:
        return "validateCarOrders";
    case Collection::Appeals:
        return "appeals";
    case Collection::Deposits:
        return "deposits";
    case Collection::WalletRecords:
        return "walletRecords";
    case Collection::Addresses:
        return "addresses";
    case Collection::BankAccounts:
        return "bankAccounts";
    case Collection::DriveLicenses:
        return "driveLicenses";
    case Collection::IdCards:
        return "idCards";
    case Collection::VehicleLicences:
        return "vehicleLicences";
    case Collection::Insurances:
        return "insurances";
    case Collection::WechatPrepays:
        return "wechatPrepays";
    case Collection::AlipayOrders:
        return "alipayOrders";
    case Collection::PaymentNotices:
        return "paymentNotices";
    case Collection::PaymentAppPayments:
        return "paymentAppPayments";
    }
    // Reached only for a value outside the enumerators listed, each of which returns above.
    throw std::logic_error("unknown collection");
}

std::string ScenarioState::nextNumber(const std::string& name, long floor)
{
    // The counter lives in the database and takes the floor given; its value is returned as text.
    return std::to_string(database->nextNumber(name, floor));
}

void ScenarioState::storeFile(const std::string& path, const std::string& bytes, const std::string& contentType)
{
    database->putFile(path, bytes, contentType);
}

std::optional<std::pair<std::string, std::string>> ScenarioState::file(const std::string& path)
{
    // The version a picture's address carries names the bytes kept under
    // the path; it picks nothing.
    auto bare = path.substr(0, path.find('?'));
    // In-memory files, the banner pictures and pages, are served with their own types. For
    // example, "pictures/a.png?v=2" is looked up as "pictures/a.png".
    auto found = files.find(bare);
    if (found != files.end())
        return std::make_pair(found->second.bytes, found->second.contentType);
    auto kept = database->file(bare);
    if (!kept)
        return kept;
    // Uploaded: served as what its bytes are, whatever type was once kept
    // with it, so no page or script of a user's is ever served from here.
    auto type = HandlerChecks::pictureTypeOf(kept->first);
    // Bytes that pictureTypeOf does not recognise are served as "application/octet-stream".
    kept->second = type.empty() ? "application/octet-stream" : type;
    return kept;
}

void ScenarioState::importSaved(const Json& saved)
{
    // Every part's shape is checked before any record is appended, so a wrongly shaped saved state
    // is refused with nothing written.
    if (!saved.is_object() || !saved.value("users", Json()).is_array() || !saved.value("cars", Json()).is_array()
        || !saved.value("collections", Json()).is_object() || !saved.value("counters", Json()).is_object())
        throw std::runtime_error("the saved state is not an object of users, cars, collections and counters");
    for (auto& [name, list] : saved["collections"].items()) {
        if (!list.is_array())
            throw std::runtime_error("the saved state's \"" + name + "\" is not a list");
    }
    for (auto& [name, value] : saved["counters"].items()) {
        if (!value.is_number_integer())
            throw std::runtime_error("the saved state's counter \"" + name + "\" is not a number");
    }
    Json savedUsers = saved["users"];
    // Clear passwords from the saved users are hashed before they are stored.
    hashClearPasswords(savedUsers);
    for (const auto& user : savedUsers)
        users().append(user);
    for (const auto& car : saved["cars"])
        cars().append(car);
    // Collections are appended by their saved names; a name keysOf does not list gets empty keys.
    for (auto& [name, list] : saved["collections"].items()) {
        for (const auto& record : list)
            records(name).append(record);
    }
    // Counters are set as saved, so numbers handed out later continue from them.
    for (auto& [name, value] : saved["counters"].items())
        database->setCounter(name, value.get<std::int64_t>());
    // The origin is "" when the saved state has none. It is stored in the database, where lastPort
    // and moveOrigin read it.
    origin = saved.value("origin", "");
    database->setMeta("origin", origin);
}

int ScenarioState::lastPort()
{
    static const std::string kLoopback = "http://127.0.0.1:";
    auto stored = database->meta("origin");
    if (!stored.starts_with(kLoopback))
        return 0;
    int port = 0;
    auto digits = std::string_view(stored).substr(kLoopback.size());
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    return error == std::errc() && end == digits.data() + digits.size() && port > 0 && port < 65536 ? port : 0;
}

void ScenarioState::moveOrigin(const std::string& newOrigin)
{
    auto stored = database->meta("origin");
    if (!stored.empty() && stored != newOrigin) {
        // Only addresses of this server's own pictures move.
        database->replacePrefix(stored + "/pictures/", newOrigin + "/pictures/");
    }
    // The stored origin is written only when it changes, but the in-memory origin is always set.
    if (stored != newOrigin)
        database->setMeta("origin", newOrigin);
    origin = newOrigin;
}

}
