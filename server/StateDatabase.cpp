#include "server/StateDatabase.h"

#include "platform/foundation/Files.h"

#include <sqlite3.h>

#include <algorithm>

namespace server {

namespace {

// A record's `position` is its place (from 1, in the order they were added)
// among the records of its collection that have its owner, NULL when it has
// none. Kept dense, so page N of an owner's records is a seek on
// records_by_position, whatever N (see kPositions).
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS records(id INTEGER PRIMARY KEY, collection TEXT NOT NULL, owner TEXT, number TEXT, status TEXT,
    reference TEXT, pictures INTEGER NOT NULL DEFAULT 0, body TEXT NOT NULL, position INTEGER);
CREATE INDEX IF NOT EXISTS records_by_owner ON records(collection, owner, id);
CREATE INDEX IF NOT EXISTS records_by_number ON records(collection, number);
CREATE INDEX IF NOT EXISTS records_by_status ON records(collection, status) WHERE status IS NOT NULL;
CREATE INDEX IF NOT EXISTS records_by_reference ON records(collection, reference) WHERE reference IS NOT NULL;
CREATE INDEX IF NOT EXISTS records_with_pictures ON records(id) WHERE pictures = 1;
CREATE TABLE IF NOT EXISTS counters(name TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS files(path TEXT PRIMARY KEY, type TEXT NOT NULL, bytes BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
)";

// What keeps positions dense. An append takes the place after its owner's
// last (Table::append; its row is the largest, so that is its place by row
// too). The triggers close the gap a removed record leaves, and move a
// record whose owner changes from its old owner's places to its place by row
// among the new owner's; the database runs them within the statement that
// changed the record, so a failed or rolled-back change leaves no gap.
constexpr const char* kPositions = R"(
CREATE INDEX IF NOT EXISTS records_by_position ON records(collection, owner, position);
CREATE TRIGGER IF NOT EXISTS records_position_freed AFTER DELETE ON records WHEN old.position IS NOT NULL BEGIN
    UPDATE records SET position = position - 1 WHERE collection = old.collection AND owner = old.owner AND position > old.position;
END;
CREATE TRIGGER IF NOT EXISTS records_position_moved AFTER UPDATE OF owner ON records WHEN old.owner IS NOT new.owner BEGIN
    UPDATE records SET position = position - 1 WHERE collection = old.collection AND owner = old.owner AND position > old.position;
    UPDATE records SET position = position + 1 WHERE collection = new.collection AND owner = new.owner AND id > new.id;
    UPDATE records SET position = CASE WHEN new.owner IS NULL THEN NULL ELSE
        (SELECT count(*) FROM records WHERE collection = new.collection AND owner = new.owner AND id < new.id) + 1 END
        WHERE id = new.id;
END;
)";

// A database made before records had positions: each record's place among
// its owner's, by row.
constexpr const char* kAddPositions = R"(
ALTER TABLE records ADD COLUMN position INTEGER;
UPDATE records SET position = ranked.position FROM
    (SELECT id, row_number() OVER (PARTITION BY collection, owner ORDER BY id) AS position FROM records WHERE owner IS NOT NULL) AS ranked
    WHERE records.id = ranked.id;
)";

// Binds values to a cached statement, steps it and resets it when done, so
// the statement is ready for the next use whatever happens in between.
class Query {
public:
    Query(StateDatabase& database, const std::string& sql)
        : database_(database)
        , statement_(database.statement(sql))
    {
    }
    ~Query()
    {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(const std::string& text)
    {
        database_.check(sqlite3_bind_text(statement_, ++bound_, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Query& bind(std::int64_t value)
    {
        database_.check(sqlite3_bind_int64(statement_, ++bound_, value));
        return *this;
    }
    Query& bindBlob(const std::string& bytes)
    {
        database_.check(sqlite3_bind_blob64(statement_, ++bound_, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
        return *this;
    }
    Query& bindNullable(const std::string& text, bool isNull)
    {
        if (isNull) {
            database_.check(sqlite3_bind_null(statement_, ++bound_));
            return *this;
        }
        return bind(text);
    }
    // True while there is a row to read.
    bool next()
    {
        int code = sqlite3_step(statement_);
        if (code == SQLITE_ROW)
            return true;
        if (code != SQLITE_DONE)
            database_.fail(code);
        return false;
    }
    void run()
    {
        while (next()) { }
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string text(int column) const
    {
        auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
    }
    bool isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

private:
    StateDatabase& database_;
    sqlite3_stmt* statement_;
    int bound_ = 0;
};

std::string dumped(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json parsed(const std::string& text)
{
    auto value = Json::parse(text, nullptr, false);
    if (value.is_discarded())
        throw StorageError(StorageError::Kind::Other, "a stored record is not JSON");
    return value;
}

Record recordOf(const Query& query)
{
    return { query.integer(0), parsed(query.text(1)) };
}

std::vector<Record> recordsOf(Query& query)
{
    std::vector<Record> records;
    while (query.next())
        records.push_back(recordOf(query));
    return records;
}

void replacePrefixIn(Json& value, const std::string& from, const std::string& to, bool& changed)
{
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text.rfind(from, 0) == 0) {
            value = to + text.substr(from.size());
            changed = true;
        }
    } else if (value.is_structured()) {
        for (auto& element : value)
            replacePrefixIn(element, from, to, changed);
    }
}

// A record's text field; "" when it has none or holds something else.
std::string fieldText(const Json& value, const std::string& field)
{
    if (field.empty() || !value.is_object())
        return {};
    auto found = value.find(field);
    return found != value.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Binds the columns a record is found by, from its fields: NULL for each
// its collection keeps none of.
Query& bindKeys(Query& query, const CollectionKeys& keys, const Json& value)
{
    for (const std::string* field : { &keys.owner, &keys.number, &keys.status, &keys.reference })
        query.bindNullable(fieldText(value, *field), field->empty());
    return query;
}

// A record that holds an address of one of the server's pictures: it moves
// with the server's origin.
bool holdsPicture(const std::string& body)
{
    return body.find("/pictures/") != std::string::npos;
}

}

StateDatabase::StateDatabase(std::optional<std::filesystem::path> file)
{
    std::string name = file ? file->string() : std::string(":memory:");
    // Made here first, so it is never readable by others, not even for the
    // moment before a chmod. A link or a pipe at the name is not opened (a
    // pipe would block the first read for ever).
    if (file && !platform::Files::makePrivateFile(*file))
        throw StorageError(StorageError::Kind::Other, "the server's database cannot be opened");
    int code = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError(StorageError::Kind::Other, "the server's database cannot be opened");
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    try {
        if (file) {
            // A killed server loses nothing it answered: each commit is in
            // the log before the reply goes out; only a power cut may lose
            // the last ones (NORMAL does not wait for the disk).
            execute("PRAGMA journal_mode=WAL");
            execute("PRAGMA synchronous=NORMAL");
        }
        // A page cache of its own size whatever the database's: 8 MB.
        execute("PRAGMA cache_size=-8000");
        execute("PRAGMA temp_store=MEMORY");
        execute(kSchema);
        addPositions();
        isNew_ = meta("seeded").empty();
    } catch (...) {
        for (auto& [sql, statement] : statements_)
            sqlite3_finalize(statement);
        sqlite3_close(db_);
        throw;
    }
}

StateDatabase::~StateDatabase()
{
    for (auto& [sql, statement] : statements_)
        sqlite3_finalize(statement);
    sqlite3_close(db_);
}

void StateDatabase::addPositions()
{
    auto hasPositions = [this] {
        Query columns(*this, "SELECT 1 FROM pragma_table_info('records') WHERE name = 'position'");
        return columns.next();
    };
    if (hasPositions()) {
        execute(kPositions);
        return;
    }
    // All or nothing: a server killed on the way finds the old shape again
    // and starts over. Asked again once writing: another process opening
    // the same folder may have added them while this one waited.
    begin();
    try {
        if (!hasPositions())
            execute(kAddPositions);
        execute(kPositions);
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

void StateDatabase::addReferences(const std::string& collection, const std::string& field)
{
    auto done = "references of " + collection;
    if (meta(done) == field)
        return;
    // Asked again once writing: another process opening the same folder may
    // have done it while this one waited.
    Transaction transaction(*this);
    if (meta(done) != field) {
        // As bindKeys() binds it: the field's text, "" when it holds none.
        auto path = "$.\"" + field + "\"";
        Query(*this, "UPDATE records SET reference = CASE WHEN json_type(body, ?1) = 'text' THEN json_extract(body, ?1) ELSE '' END "
                     "WHERE collection = ?2 AND reference IS NULL")
            .bind(path)
            .bind(collection)
            .run();
        setMeta(done, field);
    }
    transaction.commit();
}

void StateDatabase::markSeeded()
{
    setMeta("seeded", "1");
    isNew_ = false;
}

sqlite3_stmt* StateDatabase::statement(const std::string& sql)
{
    auto found = statements_.find(sql);
    if (found != statements_.end())
        return found->second;
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr));
    statements_.emplace(sql, statement);
    return statement;
}

void StateDatabase::fail(int code) const
{
    int primary = code & 0xFF;
    if (primary == SQLITE_FULL || code == SQLITE_IOERR_WRITE || code == SQLITE_IOERR_FSYNC || code == SQLITE_IOERR_SHMSIZE)
        throw StorageError(StorageError::Kind::Full, "the disk is full");
    throw StorageError(StorageError::Kind::Other, std::string("the database failed: ") + sqlite3_errstr(code));
}

void StateDatabase::check(int code) const
{
    if (code != SQLITE_OK)
        fail(code);
}

void StateDatabase::execute(const std::string& sql)
{
    check(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr));
}

void StateDatabase::begin()
{
    // Writing from the start: a second process on the same folder (two
    // carapps on one data folder) waits for this one's request to end,
    // instead of failing when both read first and then write. A database
    // that takes no writes is still read.
    int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if ((code & 0xFF) == SQLITE_READONLY)
        code = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    check(code);
}

void StateDatabase::commit()
{
    int code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK)
        return;
    rollback();
    fail(code);
}

void StateDatabase::rollback()
{
    if (inTransaction())
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::int64_t StateDatabase::lastRow() const
{
    return sqlite3_last_insert_rowid(db_);
}

bool StateDatabase::inTransaction() const
{
    return sqlite3_get_autocommit(db_) == 0;
}

std::int64_t StateDatabase::nextNumber(const std::string& name, std::int64_t floor)
{
    std::int64_t last = 0;
    {
        Query query(*this, "SELECT value FROM counters WHERE name = ?");
        if (query.bind(name).next())
            last = query.integer(0);
    }
    auto next = std::max(last, floor) + 1;
    setCounter(name, next);
    return next;
}

std::map<std::string, std::int64_t> StateDatabase::counters()
{
    std::map<std::string, std::int64_t> values;
    Query query(*this, "SELECT name, value FROM counters");
    while (query.next())
        values[query.text(0)] = query.integer(1);
    return values;
}

void StateDatabase::setCounter(const std::string& name, std::int64_t value)
{
    Query(*this, "INSERT INTO counters(name, value) VALUES(?, ?) ON CONFLICT(name) DO UPDATE SET value = excluded.value").bind(name).bind(value).run();
}

void StateDatabase::putFile(const std::string& path, const std::string& bytes, const std::string& contentType)
{
    Query(*this, "INSERT OR REPLACE INTO files(path, type, bytes) VALUES(?, ?, ?)").bind(path).bind(contentType).bindBlob(bytes).run();
}

std::optional<std::pair<std::string, std::string>> StateDatabase::file(const std::string& path)
{
    Query query(*this, "SELECT bytes, type FROM files WHERE path = ?");
    if (!query.bind(path).next())
        return std::nullopt;
    return std::make_pair(query.text(0), query.text(1));
}

std::vector<std::string> StateDatabase::filePaths()
{
    std::vector<std::string> paths;
    Query query(*this, "SELECT path FROM files ORDER BY path");
    while (query.next())
        paths.push_back(query.text(0));
    return paths;
}

std::string StateDatabase::meta(const std::string& key)
{
    Query query(*this, "SELECT value FROM meta WHERE key = ?");
    return query.bind(key).next() ? query.text(0) : std::string();
}

void StateDatabase::setMeta(const std::string& key, const std::string& value)
{
    Query(*this, "INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)").bind(key).bind(value).run();
}

void StateDatabase::limitSize(std::uint64_t bytes)
{
    std::int64_t pageSize = 4096;
    {
        Query query(*this, "PRAGMA page_size");
        if (query.next())
            pageSize = query.integer(0);
    }
    execute("PRAGMA max_page_count=" + std::to_string(std::max<std::uint64_t>(1, bytes / static_cast<std::uint64_t>(pageSize))));
}

void StateDatabase::setWritable(bool writable)
{
    execute(writable ? "PRAGMA query_only=OFF" : "PRAGMA query_only=ON");
}

std::vector<std::string> StateDatabase::collections()
{
    std::vector<std::string> names;
    Query query(*this, "SELECT DISTINCT collection FROM records ORDER BY collection");
    while (query.next())
        names.push_back(query.text(0));
    return names;
}

void StateDatabase::replacePrefix(const std::string& from, const std::string& to)
{
    std::vector<Record> moved;
    {
        Query query(*this, "SELECT id, body FROM records WHERE pictures = 1");
        while (query.next()) {
            auto record = recordOf(query);
            bool changed = false;
            replacePrefixIn(record.value, from, to, changed);
            if (changed)
                moved.push_back(std::move(record));
        }
    }
    for (const auto& record : moved)
        Query(*this, "UPDATE records SET body = ? WHERE id = ?").bind(dumped(record.value)).bind(record.row).run();
}

Table::Table(StateDatabase& database, std::string collection, CollectionKeys keys)
    : database_(&database)
    , collection_(std::move(collection))
    , keys_(std::move(keys))
{
}

std::string Table::columnOf(const std::string& field) const
{
    if (!field.empty() && field == keys_.number)
        return "number";
    if (!field.empty() && field == keys_.owner)
        return "owner";
    if (!field.empty() && field == keys_.status)
        return "status";
    if (!field.empty() && field == keys_.reference)
        return "reference";
    return {};
}

Record Table::find(const std::string& field, const std::string& value) const
{
    auto column = columnOf(field);
    if (!column.empty()) {
        Query query(*database_, "SELECT id, body FROM records WHERE collection = ? AND " + column + " = ? ORDER BY id LIMIT 1");
        return query.bind(collection_).bind(value).next() ? recordOf(query) : Record {};
    }
    // A field no column holds: read the collection's records one by one.
    Query query(*database_, "SELECT id, body FROM records WHERE collection = ? ORDER BY id");
    query.bind(collection_);
    while (query.next()) {
        auto record = recordOf(query);
        if (fieldText(record.value, field) == value)
            return record;
    }
    return {};
}

std::vector<Record> Table::findAll(const std::string& field, const std::string& value) const
{
    auto column = columnOf(field);
    if (!column.empty()) {
        Query query(*database_, "SELECT id, body FROM records WHERE collection = ? AND " + column + " = ? ORDER BY id");
        query.bind(collection_).bind(value);
        return recordsOf(query);
    }
    std::vector<Record> found;
    for (auto& record : all()) {
        if (fieldText(record.value, field) == value)
            found.push_back(std::move(record));
    }
    return found;
}

Record Table::findOwned(const std::string& owner, const std::string& field, const std::string& value) const
{
    if (field == keys_.number) {
        Query query(*database_, "SELECT id, body FROM records WHERE collection = ? AND number = ? AND owner = ? ORDER BY id LIMIT 1");
        return query.bind(collection_).bind(value).bind(owner).next() ? recordOf(query) : Record {};
    }
    for (auto& record : ownedBy(owner)) {
        if (fieldText(record.value, field) == value)
            return record;
    }
    return {};
}

std::vector<Record> Table::ownedBy(const std::string& owner) const
{
    Query query(*database_, "SELECT id, body FROM records WHERE collection = ? AND owner = ? ORDER BY id");
    query.bind(collection_).bind(owner);
    return recordsOf(query);
}

Record Table::firstOwnedBy(const std::string& owner) const
{
    Query query(*database_, "SELECT id, body FROM records WHERE collection = ? AND owner = ? ORDER BY id LIMIT 1");
    return query.bind(collection_).bind(owner).next() ? recordOf(query) : Record {};
}

bool Table::ownsAny(const std::string& owner) const
{
    Query query(*database_, "SELECT 1 FROM records WHERE collection = ? AND owner = ? LIMIT 1");
    return query.bind(collection_).bind(owner).next();
}

std::vector<Record> Table::withStatus(const std::string& status) const
{
    Query query(*database_, "SELECT id, body FROM records WHERE collection = ? AND status = ? ORDER BY id");
    query.bind(collection_).bind(status);
    return recordsOf(query);
}

Json Table::page(const std::string& owner, int page, int size, Order order) const
{
    Json rows = Json::array();
    if (page < 1 || size < 1)
        return rows;
    auto skipped = (std::int64_t { page } - 1) * size;
    // Positions run from 1 to the owner's count without a gap, so the page
    // starts at a known position: one seek, however deep the page. Newest
    // first counts back from the last position (the index's last entry).
    auto sql = order == Order::OldestFirst
        ? "SELECT body FROM records INDEXED BY records_by_position WHERE collection = ?1 AND owner = ?2 AND position > ?3"
          " ORDER BY position ASC LIMIT ?4"
        : "SELECT body FROM records INDEXED BY records_by_position WHERE collection = ?1 AND owner = ?2 AND position <="
          " (SELECT max(position) FROM records WHERE collection = ?1 AND owner = ?2) - ?3 ORDER BY position DESC LIMIT ?4";
    Query query(*database_, sql);
    query.bind(collection_).bind(owner).bind(skipped).bind(std::int64_t { size });
    while (query.next())
        rows.push_back(parsed(query.text(0)));
    return rows;
}

std::vector<Record> Table::all() const
{
    Query query(*database_, "SELECT id, body FROM records WHERE collection = ? ORDER BY id");
    query.bind(collection_);
    return recordsOf(query);
}

Json Table::list() const
{
    Json values = Json::array();
    for (auto& record : all())
        values.push_back(std::move(record.value));
    return values;
}

std::size_t Table::size() const
{
    Query query(*database_, "SELECT count(*) FROM records WHERE collection = ?");
    query.bind(collection_).next();
    return static_cast<std::size_t>(query.integer(0));
}

std::int64_t Table::largestOf(const std::string& field) const
{
    auto column = columnOf(field);
    if (column.empty())
        throw std::logic_error("the records of " + collection_ + " keep no column of " + field);
    Query query(*database_, "SELECT max(CAST(" + column + " AS INTEGER)) FROM records WHERE collection = ?");
    query.bind(collection_).next();
    return query.isNull(0) ? 0 : query.integer(0);
}

Record Table::append(Json value)
{
    auto body = dumped(value);
    // The place after the owner's last, found in the same statement, so no
    // other writer can take it in between.
    Query query(*database_,
        "INSERT INTO records(collection, owner, number, status, reference, pictures, body, position) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7,"
        " CASE WHEN ?2 IS NULL THEN NULL ELSE"
        " (SELECT coalesce(max(position), 0) + 1 FROM records WHERE collection = ?1 AND owner = ?2) END)");
    bindKeys(query.bind(collection_), keys_, value)
        .bind(std::int64_t { holdsPicture(body) })
        .bind(body)
        .run();
    return { database_->lastRow(), std::move(value) };
}

void Table::save(const Record& record)
{
    auto body = dumped(record.value);
    Query query(*database_, "UPDATE records SET owner = ?, number = ?, status = ?, reference = ?, pictures = ?, body = ? WHERE id = ? AND collection = ?");
    bindKeys(query, keys_, record.value)
        .bind(std::int64_t { holdsPicture(body) })
        .bind(body)
        .bind(record.row)
        .bind(collection_)
        .run();
}

void Table::remove(const Record& record)
{
    Query(*database_, "DELETE FROM records WHERE id = ? AND collection = ?").bind(record.row).bind(collection_).run();
}

}
