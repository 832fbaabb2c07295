#include "base/FHMessageTool.h"

#include "platform/foundation/Files.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/ProcessState.h"
#include "platform/runtime/RunLoop.h"

#include <sqlite3.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_set>

#include <unistd.h>

using namespace platform;

namespace {

constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS messagelist(id integer PRIMARY KEY AUTOINCREMENT, carID integer , province text, city text, lsprefix text, lsnum text, carorg text, frameno text, engineno text);";

// How long one connection waits for the other's write to end: the main
// thread's connection and the one that stores a downloaded list in the
// background may both want the file, and neither holds it for long.
constexpr int kBusyTimeoutMs = 5'000;

// Lookups by area id (removing one area, or reading the cache by hand) would
// scan the whole table without an index. Kept apart from the table statement
// so the table keeps its agreed definition.
constexpr const char* kCreateIndex = "CREATE INDEX IF NOT EXISTS messagelist_carID ON messagelist(carID);";

// How a connection keeps what it has not committed yet. A file that only the
// writer sees, and that replaces nothing when it is done, needs no journal:
// a commit then writes its pages and syncs the file once.
enum class Journal { Kept, None };

// Opens the cache file and creates its table and index in a write
// transaction that is left open for the caller: on a first open it is the one
// the table was created in, so creating and first filling the cache cost a
// single commit. Null when the file cannot be opened or is no database, or
// when another connection kept it busy past the time-out (`busy` then tells
// so: the file is fine, a later try may succeed).
sqlite3* openCache(const std::string& path, bool* busy = nullptr, Journal journal = Journal::Kept)
{
    // SQLite would create the file with the process's default rights; its
    // journals take the rights of the database file. A link or a pipe at the
    // name is not opened (a pipe would block the first read for ever): the
    // cache is then without a connection, as for a file that is no database.
    sqlite3* db = nullptr;
    if (!Files::makePrivateFile(path)
        || sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
        Log::write("Failed to open database: " + path);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (journal == Journal::None && sqlite3_exec(db, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // IMMEDIATE: a transaction that reads the ids it holds and then writes
    // must not meet another writer halfway.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db, kCreateIndex, nullptr, nullptr, nullptr) != SQLITE_OK) {
        // A file that is not a database: treat it as unopenable. Closing
        // rolls back whatever the transaction began.
        Log::write(std::string("Failed to create table: ") + sqlite3_errmsg(db));
        if (busy)
            *busy = sqlite3_errcode(db) == SQLITE_BUSY;
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

std::string cachePath()
{
    return (Files::documentsDirectory() / "message.sqlite").string();
}

// Where the writer makes a cache file that does not exist yet, beside it.
std::string newCachePath(const std::string& path)
{
    return path + "-new";
}

struct Connection {
    sqlite3* db = nullptr;
    bool tried = false;
};

Connection& connection()
{
    static Connection c;
    [[maybe_unused]] static const bool registered = ProcessState::add("area cache", [] { FHMessageTool::closeDatabase(); });
    return c;
}

// The main thread's connection, opened on first use. With `begin`, a write
// transaction is left open for the caller (null when the file stayed busy).
// A file that cannot be opened leaves the cache without a connection: every
// later operation is then a no-op. One that was only busy is tried again.
sqlite3* database(bool begin = false)
{
    auto& c = connection();
    if (c.tried) {
        if (c.db && begin && sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            Log::write(std::string("Failed to write the area cache: ") + sqlite3_errmsg(c.db));
            return nullptr;
        }
        return c.db;
    }
    bool busy = false;
    c.db = openCache(cachePath(), &busy);
    c.tried = !busy;
    if (c.db && !begin)
        sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr);
    return c.db;
}

// A prepared statement that finalises itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (db && sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }
    void bind(int index, long long value) { sqlite3_bind_int64(stmt_, index, value); }
    // A text without a value binds NULL. The text is not copied: it must
    // stay as it is until the statement is reset.
    void bind(int index, const Text& value)
    {
        if (value.hasValue())
            sqlite3_bind_text(stmt_, index, value.c_str(), static_cast<int>(value.str().size()), SQLITE_STATIC);
        else
            sqlite3_bind_null(stmt_, index);
    }
    void bind(int index, Text&& value) = delete;
    bool step() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    // For a statement that gives no rows: whether it ran to its end.
    bool run() { return stmt_ && sqlite3_step(stmt_) == SQLITE_DONE; }
    void reset() { sqlite3_reset(stmt_), sqlite3_clear_bindings(stmt_); }
    long long integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    bool isInteger(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_INTEGER; }
    Text text(int column) const
    {
        auto value = sqlite3_column_text(stmt_, column);
        return value ? Text(reinterpret_cast<const char*>(value)) : Text("");
    }
    int columnIndex(const std::string& name) const
    {
        for (int i = 0; i < sqlite3_column_count(stmt_); ++i) {
            if (name == sqlite3_column_name(stmt_, i))
                return i;
        }
        return -1;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// An area is kept under its id: a record without one (a row of nulls, an id
// that is no number) would only add a junk row under id 0.
bool isStorable(const JTCarHouseModel& area)
{
    const auto& id = area.id.str();
    if (id.empty() || id.size() > 18)
        return false;
    for (char c : id)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Inserts every area whose id the cache does not hold and commits, inside the
// write transaction the caller began. False when a statement failed or the
// commit did not happen (what was committed stays).
bool storeNew(sqlite3* db, const RecordList<JTCarHouseModel>& areas)
{
    // The ids the cache holds, read in one pass: the server sends the whole
    // list on every launch, so one pass over the table costs less than a
    // lookup per area. An id stays known once inserted, so an area listed
    // twice is stored once.
    std::unordered_set<long long> known;
    Statement ids(db, "SELECT carID FROM messagelist;");
    while (ids.step()) {
        if (ids.isInteger(0))
            known.insert(ids.integer(0));
    }
    Statement insert(db, "INSERT INTO messagelist(carID, province, city, lsprefix, lsnum, carorg, frameno, engineno) VALUES(?, ?, ?, ?, ?, ?, ?, ?);");
    bool stored = ids && insert;
    for (auto& area : areas) {
        if (!area || !ids || !insert || !isStorable(*area))
            continue;
        auto carID = integerValue(area->id.str());
        if (!known.insert(carID).second)
            continue;
        insert.bind(1, carID);
        insert.bind(2, area->province);
        insert.bind(3, area->city);
        insert.bind(4, area->lsprefix);
        insert.bind(5, area->lsnum);
        insert.bind(6, area->carorg);
        insert.bind(7, area->frameno);
        insert.bind(8, area->engineno);
        stored = insert.run() && stored;
        insert.reset();
    }
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && stored;
}

// The first list a data folder gets, written as a whole new file: made beside
// the cache's place without a journal, synced once, then linked into that
// place unless something is there by then (the main thread's connection may
// have made the file meanwhile, or written to it). Its content is what
// filling an empty cache gives: the same statements in the same order. A
// rollback journal would sync three times more for a file that held nothing
// to protect. False when the cache file exists or this failed; the caller
// then stores the list the usual way.
bool storeAsNewFile(const std::string& path, const RecordList<JTCarHouseModel>& areas)
{
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        return false;
    auto made = newCachePath(path);
    // What a write cut short left.
    ::unlink(made.c_str());
    auto* db = openCache(made, nullptr, Journal::None);
    bool stored = db && storeNew(db, areas);
    if (db)
        sqlite3_close(db);
    // link() refuses a name that exists, which rename() would replace.
    bool linked = stored && ::link(made.c_str(), path.c_str()) == 0;
    ::unlink(made.c_str());
    return linked;
}

// Stores downloaded lists on a thread of its own, one list at a time and in
// the order they came, through a connection of its own; the main thread's
// connection reads the cache as it was until the list is committed whole.
// The end of each list is posted to the main loop as background work, so the
// screens never wait for the disk and tests can still settle until it is
// written. The thread starts with the first list and stays for the program's
// life.
class BackgroundStore {
public:
    static BackgroundStore& shared()
    {
        // The loop the store posts to must outlive the store, which writes
        // what is still queued when the program ends.
        RunLoop::main();
        static BackgroundStore store;
        [[maybe_unused]] static const bool registered = ProcessState::add("area cache writer", [] { FHMessageTool::closeDatabase(); });
        return store;
    }

    void store(RecordList<JTCarHouseModel> areas, std::function<void(RecordList<JTCarHouseModel>)> then)
    {
        RunLoop::main().beginExternalWork(RunLoop::Work::Background);
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(Job { cachePath(), std::move(areas), std::move(then) });
            if (!thread_.joinable())
                thread_ = std::thread([this] { run(); });
        }
        changed_.notify_all();
    }

    // Waits until every list handed in is written.
    void finish()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }

    ~BackgroundStore()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

private:
    struct Job {
        std::string path;
        RecordList<JTCarHouseModel> areas;
        std::function<void(RecordList<JTCarHouseModel>)> then;
    };

    void run()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty())
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
                busy_ = true;
            }
            if (!storeAsNewFile(job.path, job.areas)) {
                if (auto* db = openCache(job.path)) {
                    storeNew(db, job.areas);
                    sqlite3_close(db);
                }
            }
            RunLoop::main().postEndingExternalWork(
                [then = std::move(job.then), areas = std::move(job.areas)]() mutable {
                    if (then)
                        then(std::move(areas));
                },
                RunLoop::Work::Background);
            {
                std::lock_guard lock(mutex_);
                busy_ = false;
            }
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}

void FHMessageTool::addData(const RecordList<JTCarHouseModel>& areas)
{
    if (areas.empty()) {
        database();
        return;
    }
    if (auto db = database(true))
        storeNew(db, areas);
}

void FHMessageTool::addDataInBackground(RecordList<JTCarHouseModel> areas, std::function<void(RecordList<JTCarHouseModel>)> then)
{
    BackgroundStore::shared().store(std::move(areas), std::move(then));
}

RecordList<JTCarHouseModel> FHMessageTool::allData()
{
    RecordList<JTCarHouseModel> areas;
    Statement query(database(), "SELECT * FROM messagelist  order by carID desc");
    if (!query)
        return areas;
    while (query.step()) {
        auto area = std::make_shared<JTCarHouseModel>();
        area->id = std::to_string(query.integer(query.columnIndex("carID")));
        area->province = query.text(query.columnIndex("province"));
        area->city = query.text(query.columnIndex("city"));
        area->lsprefix = query.text(query.columnIndex("lsprefix"));
        area->lsnum = query.text(query.columnIndex("lsnum"));
        area->carorg = query.text(query.columnIndex("carorg"));
        area->frameno = query.text(query.columnIndex("frameno"));
        area->engineno = query.text(query.columnIndex("engineno"));
        areas.push_back(area);
    }
    return areas;
}

std::vector<std::string> FHMessageTool::CarorgOrFrameno(const std::string& lsprefix, const std::string& lsnum)
{
    // The plate characters are bound, never written into the statement, so a
    // quote in them cannot break it.
    std::vector<std::string> values;
    Statement query(database(), "SELECT * FROM messagelist WHERE lsprefix=? and lsnum=? order by id");
    if (!query)
        return values;
    Text prefix(lsprefix), letter(lsnum);
    query.bind(1, prefix);
    query.bind(2, letter);
    int carorg = query.columnIndex("carorg");
    int frameno = query.columnIndex("frameno");
    while (query.step()) {
        values.push_back(query.text(carorg).str());
        values.push_back(query.text(frameno).str());
    }
    return values;
}

void FHMessageTool::removeAllData()
{
    Statement statement(database(), "DELETE FROM messagelist");
    statement.step();
}

void FHMessageTool::removeOneData(const std::string& carID)
{
    Statement statement(database(), "DELETE FROM messagelist WHERE carID = ?");
    if (!statement)
        return;
    statement.bind(1, integerValue(carID));
    statement.step();
}

void FHMessageTool::requestAreas(std::function<void(const RecordList<JTCarHouseModel>&, int)> complete, PKErrorCallback error)
{
    PKRequestTool::requestWithURL(
        "GetTrafficAdminList.ashx", {}, ModelClass<JTCarHouseModel>(),
        [complete](RecordList<JTCarHouseModel> areas, int code) {
            if (code != 1) {
                if (complete)
                    complete(areas, code);
                return;
            }
            addDataInBackground(std::move(areas), [complete, code](RecordList<JTCarHouseModel> stored) {
                if (complete)
                    complete(stored, code);
            });
        },
        error);
}

void FHMessageTool::closeDatabase()
{
    BackgroundStore::shared().finish();
    auto& c = connection();
    sqlite3_close(c.db);
    c = Connection();
}

bool FHMessageTool::isOpen()
{
    return database() != nullptr;
}
