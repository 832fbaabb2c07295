// A bare client doing what carapp's launch does on the network and on disk,
// and no more: the yardstick for timing carapp's launch as a whole process
// (tools/launch-baseline/measure.sh). It sends the requests the app sends at
// start (same handlers, same bodies, all at once), reads the area list into
// records as its text is parsed, stores them with the area cache's statements
// in one transaction with the table's making, parses the other replies,
// fetches the first banner's picture into the data folder, and prints the two
// lines the home screen shows of them.
//
//   launch_baseline API_URL DATA_DIR

#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using Json = nlohmann::json;

// One request in flight. handler decides how its reply is handled, body is the form sent, reply
// collects the answer, and easy is its curl handle until it is done.
struct Transfer {
    std::string handler;
    std::string body;
    std::string reply;
    CURL* easy = nullptr;
};

// libcurl write callback that appends each chunk to the Transfer's reply. Returning the full byte
// count keeps the transfer going; any other value would make curl abort it.
size_t collect(char* data, size_t size, size_t count, void* to)
{
    static_cast<std::string*>(to)->append(data, size * count);
    return size * count;
}

// Sets up an easy handle for one transfer and adds it to the multi handle; nothing is sent until
// the main loop drives the multi handle.
void start(CURLM* multi, Transfer& transfer, const std::string& url, bool post)
{
    transfer.easy = curl_easy_init();
    curl_easy_setopt(transfer.easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(transfer.easy, CURLOPT_WRITEFUNCTION, collect);
    // curl keeps these pointers, so the Transfer must stay at one address until it is done; main
    // holds each one in a unique_ptr for that reason.
    curl_easy_setopt(transfer.easy, CURLOPT_WRITEDATA, &transfer.reply);
    curl_easy_setopt(transfer.easy, CURLOPT_PRIVATE, &transfer);
    // Each transfer gives up after ten seconds.
    curl_easy_setopt(transfer.easy, CURLOPT_TIMEOUT_MS, 10'000L);
    if (post) {
        // Built once, on the first POST, and shared by every later one.
        static curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded; charset=utf-8");
        curl_easy_setopt(transfer.easy, CURLOPT_HTTPHEADER, headers);
        // curl does not copy POSTFIELDS, so the body is read from the Transfer's own string while
        // the request runs. A GET (post false) sets no body.
        curl_easy_setopt(transfer.easy, CURLOPT_POSTFIELDS, transfer.body.c_str());
    }
    curl_multi_add_handle(multi, transfer.easy);
}

// The area list's records, read as the text is parsed: no tree of the list.
struct Area {
    std::string id, province, city, lsprefix, lsnum, carorg, frameno, engineno;
};

// Reads the reply as SAX events. depth_ counts open objects only and arrays leave it unchanged, so
// in {"Code":1,"Result":[{...}]} the outer object is depth 1 and each list element is depth 2.
// Each depth-2 object appends an Area, a known key points field_ at the matching member, and the
// next string fills it.
class AreaReader : public nlohmann::json_sax<Json> {
public:
    std::vector<Area> areas;
    int code = 0;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t v) override { return number(v); }
    bool number_unsigned(number_unsigned_t v) override { return number(static_cast<long long>(v)); }
    // A Code written as a float is not read, so code stays unchanged.
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    // Strings are kept only for a recognised key inside a list element; unknown keys, deeper
    // objects and top-level strings are dropped.
    bool string(string_t& value) override
    {
        if (depth_ == 2 && field_)
            *field_ = std::move(value);
        return true;
    }
    bool start_object(std::size_t) override
    {
        // Pre-increment makes the depth the new object's own, so depth 2 is each list element.
        if (++depth_ == 2)
            areas.emplace_back();
        return true;
    }
    bool end_object() override
    {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool key(string_t& name) override
    {
        key_ = name;
        // Cleared on every key, so a value after an unknown key never lands in the previous key's
        // field.
        field_ = nullptr;
        if (depth_ != 2)
            return true;
        Area& a = areas.back();
        // Pointers into the newest Area. The names array is in the same order, so names[i] fills
        // fields[i].
        std::string* fields[] = { &a.id, &a.province, &a.city, &a.lsprefix, &a.lsnum, &a.carorg, &a.frameno, &a.engineno };
        const char* names[] = { "id", "province", "city", "lsprefix", "lsnum", "carorg", "frameno", "engineno" };
        for (int i = 0; i < 8; ++i)
            if (name == names[i])
                field_ = fields[i];
        return true;
    }
    // Returning false stops parsing; Areas read before the error remain, and code keeps whatever
    // was read.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool number(long long v)
    {
        // Only a number under Code directly in the outer object sets code; a Code inside an
        // element is ignored.
        if (depth_ == 1 && key_ == "Code")
            code = static_cast<int>(v);
        return true;
    }
    int depth_ = 0;
    std::string key_;
    std::string* field_ = nullptr;
};

// Adds the areas to the cache file. BEGIN IMMEDIATE takes the write lock before anything else, and
// the table, its index and all inserts commit together.
void storeAreas(const std::filesystem::path& file, const std::vector<Area>& areas)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS messagelist(id integer PRIMARY KEY AUTOINCREMENT, carID integer , province text, city text, lsprefix text, lsnum text, carorg text, frameno text, engineno text);", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE INDEX IF NOT EXISTS messagelist_carID ON messagelist(carID);", nullptr, nullptr, nullptr);
    // Seeded with every carID already stored, then with each one inserted, so repeats are skipped:
    // for reply ids 5, 5, 7 with 7 already stored, only one row for 5 is added.
    std::unordered_set<long long> known;
    sqlite3_stmt *ids, *insert;
    sqlite3_prepare_v2(db, "SELECT carID FROM messagelist;", -1, &ids, nullptr);
    while (sqlite3_step(ids) == SQLITE_ROW)
        known.insert(sqlite3_column_int64(ids, 0));
    sqlite3_finalize(ids);
    sqlite3_prepare_v2(db, "INSERT INTO messagelist(carID, province, city, lsprefix, lsnum, carorg, frameno, engineno) VALUES(?, ?, ?, ?, ?, ?, ?, ?);", -1, &insert, nullptr);
    for (const Area& a : areas) {
        // The id text becomes carID, e.g. "12" becomes 12; the table's own id column numbers the
        // rows.
        long long id = std::stoll(a.id);
        if (!known.insert(id).second)
            continue;
        sqlite3_bind_int64(insert, 1, id);
        const std::string* fields[] = { &a.province, &a.city, &a.lsprefix, &a.lsnum, &a.carorg, &a.frameno, &a.engineno };
        for (int i = 0; i < 7; ++i)
            sqlite3_bind_text(insert, i + 2, fields[i]->c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        // Reset lets the same prepared statement run again with the next area's bindings.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Returns the named string of the first element of the reply's Result list, or an empty string
// when the reply is not an object or the list or field is missing or not a string.
std::string firstString(const Json& reply, const char* field)
{
    const Json* result = reply.is_object() ? &reply["Result"] : nullptr;
    if (!result || !result->is_array() || result->empty() || !(*result)[0].contains(field) || !(*result)[0][field].is_string())
        return {};
    return (*result)[0][field].get<std::string>();
}

}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: launch_baseline API_URL DATA_DIR\n");
        return 2;
    }
    const std::string api = argv[1];
    const std::filesystem::path data = argv[2];
    // Made up front so the database and the banner file can be written as replies arrive.
    std::filesystem::create_directories(data / "Documents");
    std::filesystem::create_directories(data / "Caches" / "images");

    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLM* multi = curl_multi_init();
    std::vector<std::unique_ptr<Transfer>> transfers;
    // All six requests are started before any is driven, so they run at once; GetPrices.ashx is
    // listed twice and goes out twice.
    for (auto [handler, body] : std::initializer_list<std::pair<const char*, const char*>> { { "GetBanners.ashx", "" },
             { "GetNoticeList.ashx", "PageNum=1&TopOne=1" }, { "GetPrices.ashx", "" }, { "GetTrafficAdminList.ashx", "" },
             { "GetPrices.ashx", "" }, { "getservicephone.ashx", "" } }) {
        transfers.push_back(std::make_unique<Transfer>(Transfer { handler, body, {}, nullptr }));
        start(multi, *transfers.back(), api + handler, true);
    }

    std::string bannerTitle, noticeTitle;
    // Starts at 1 so the loop runs at least once; curl_multi_perform then sets it to the number of
    // transfers still active.
    int running = 1;
    while (running) {
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* done = nullptr;
            // The pointer stored with CURLOPT_PRIVATE leads back to the Transfer.
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
            curl_multi_remove_handle(multi, done->easy);
            // The easy handle is freed before the reply is handled; the reply string stays in the
            // Transfer.
            curl_easy_cleanup(done->easy);
            if (done->handler == "GetTrafficAdminList.ashx") {
                AreaReader reader;
                Json::sax_parse(done->reply, &reader);
                // The areas are stored only when the reply's top-level Code was 1.
                if (reader.code == 1)
                    storeAreas(data / "Documents" / "message.sqlite", reader.areas);
            } else if (done->handler == "picture") {
                std::ofstream(data / "Caches" / "images" / "banner", std::ios::binary) << done->reply;
            } else {
                // Parsed without exceptions: text that is not JSON yields a discarded value, and
                // firstString then gives an empty title.
                Json reply = Json::parse(done->reply, nullptr, false);
                if (done->handler == "GetBanners.ashx") {
                    bannerTitle = firstString(reply, "BannerName");
                    std::string picture = firstString(reply, "BannerPic");
                    if (!picture.empty()) {
                        // The picture is fetched with GET from the address in BannerPic and added
                        // to the same multi handle mid-loop.
                        transfers.push_back(std::make_unique<Transfer>(Transfer { "picture", {}, {}, nullptr }));
                        start(multi, *transfers.back(), picture, false);
                    }
                } else if (done->handler == "GetNoticeList.ashx") {
                    noticeTitle = firstString(reply, "NoticeTitle");
                }
            }
        }
        // If the banner reply was the last to finish, running is 0 even though the picture was
        // just added; the extra perform starts it, sets running to 1 and keeps the loop going.
        // Otherwise poll waits up to a second for activity.
        if (running)
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        else
            curl_multi_perform(multi, &running);
    }
    curl_multi_cleanup(multi);
    curl_global_cleanup();
    // Prints the first banner's name and the first notice's title, each empty when missing.
    std::printf("- %s\n- %s\n", bannerTitle.c_str(), noticeTitle.c_str());
    return 0;
}
