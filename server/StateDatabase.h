#pragma once
// Where the local operator server keeps what users make: an SQLite database,
// in a file of the state folder (write-ahead log, so a killed server loses
// no request it answered and leaves no half-written file) or in memory for
// a server that keeps nothing across runs.
//
// Every record is one row of `records`: the collection it belongs to, its
// JSON text as the handlers build it, and the few fields that find it copied
// into indexed columns (its owner, its number, its status, what it refers
// to), so a handler reads the one user's page or the one order it needs
// instead of the whole list. Each record also keeps its place among its
// owner's records of its collection, so any page is found by one seek, the
// last as quickly as the first. A database written before records kept
// their place is given them when opened. Counters, uploaded pictures and the server's
// origin have tables of their own. One connection, used under the server's
// state lock; each request is one transaction (see OperatorServer).

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

using Json = nlohmann::json;

// A failure of the database itself. Its text names no file: it may reach
// the user in a refusal.
class StorageError : public std::runtime_error {
public:
    enum class Kind { Full, Other };
    StorageError(Kind kind, const std::string& what)
        : std::runtime_error(what)
        , kind_(kind)
    {
    }
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// The fields of a collection's records that its handlers find them by.
struct CollectionKeys {
    std::string owner; // the owning user's ID (or the order a payment record is of)
    std::string number; // an ID or order number
    std::string status; // the status an order is in; "" when it has none
    std::string reference; // another record it refers to; "" when none
};

// One stored record: its row (0: none found) and its JSON object.
struct Record {
    std::int64_t row = 0;
    Json value;

    explicit operator bool() const { return row != 0; }
    Json& operator*() { return value; }
    const Json& operator*() const { return value; }
    Json* operator->() { return &value; }
    const Json* operator->() const { return &value; }
};

class StateDatabase;

// The records of one collection. A handle: cheap to make, valid while its
// database lives. A record found is a copy; a change is kept by save().
class Table {
public:
    Table(StateDatabase& database, std::string collection, CollectionKeys keys);

    // The first record (in the order they were added) whose `field` is `value`.
    Record find(const std::string& field, const std::string& value) const;
    // Every record whose `field` is `value`, in the order they were added.
    std::vector<Record> findAll(const std::string& field, const std::string& value) const;
    // The first among the records `owner` owns.
    Record findOwned(const std::string& owner, const std::string& field, const std::string& value) const;
    // Every record `owner` owns, in the order they were added.
    std::vector<Record> ownedBy(const std::string& owner) const;
    // The first record `owner` owns (a user's one licence, card...); a false
    // record when none.
    Record firstOwnedBy(const std::string& owner) const;
    bool ownsAny(const std::string& owner) const;
    // The records in `status`, in the order they were added.
    std::vector<Record> withStatus(const std::string& status) const;
    // Page `page` (from 1) of `size` records of `owner`: newest first, or
    // in the order they were added. A page past the end is empty.
    enum class Order { NewestFirst, OldestFirst };
    Json page(const std::string& owner, int page, int size, Order order) const;
    // Every record, in the order they were added.
    std::vector<Record> all() const;
    // The same as one JSON list of their objects.
    Json list() const;
    std::size_t size() const;
    // The largest value (as an integer) of the records' `field`, which must
    // be their owner or number; 0 when none.
    std::int64_t largestOf(const std::string& field) const;

    // Adds `value` after every other record and answers it as stored.
    Record append(Json value);
    // Writes a found record back: only its row changes.
    void save(const Record& record);
    void remove(const Record& record);

private:
    std::string columnOf(const std::string& field) const;

    StateDatabase* database_;
    std::string collection_;
    CollectionKeys keys_;
};

class StateDatabase {
public:
    // Opens (making it when missing) the database in `file`, 0600; no file:
    // a database in memory. Throws StorageError when it cannot be opened or
    // is not one of ours.
    explicit StateDatabase(std::optional<std::filesystem::path> file = std::nullopt);
    ~StateDatabase();
    StateDatabase(const StateDatabase&) = delete;
    StateDatabase& operator=(const StateDatabase&) = delete;

    // Whether the database held nothing when opened (it is to be seeded).
    bool isNew() const { return isNew_; }
    // Marks it seeded: a later open finds it not new.
    void markSeeded();

    // One transaction; a failed commit throws and leaves it rolled back.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

    // One more than the last number given under `name` (at least `floor` + 1).
    std::int64_t nextNumber(const std::string& name, std::int64_t floor);
    std::map<std::string, std::int64_t> counters();
    void setCounter(const std::string& name, std::int64_t value);

    // Uploaded pictures, by path ("pictures/a.jpg").
    void putFile(const std::string& path, const std::string& bytes, const std::string& contentType);
    // The bytes and content type, or nothing.
    std::optional<std::pair<std::string, std::string>> file(const std::string& path);
    std::vector<std::string> filePaths();

    std::string meta(const std::string& key);
    void setMeta(const std::string& key, const std::string& value);

    // The most the database may grow to, in bytes (never less than it holds
    // now): a change past it fails as on a full disk.
    void limitSize(std::uint64_t bytes);

    // While false, every write fails (as SQLite's read-only database does).
    void setWritable(bool writable);

    // Every collection that holds a record.
    std::vector<std::string> collections();
    // Gives the records of `collection` written before their `field` was
    // kept as their reference (the column they are found by) that
    // reference, as a record written now has it; once: a later open finds
    // it done.
    void addReferences(const std::string& collection, const std::string& field);
    // Rewrites the strings of every record that starts with `from` to start
    // with `to` (only records that hold a picture address are read).
    void replacePrefix(const std::string& from, const std::string& to);

    // A prepared statement of this connection, made once.
    sqlite3_stmt* statement(const std::string& sql);
    [[noreturn]] void fail(int code) const;
    void check(int code) const;
    void execute(const std::string& sql);
    // The row of the last record added.
    std::int64_t lastRow() const;

private:
    // Gives a database made before records had positions their positions.
    void addPositions();

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
    bool isNew_ = false;
};

// One transaction of a database, all or nothing: begun when made, and rolled
// back when it ends without commit() (something threw on the way), so what
// was done before the failure is not kept.
class Transaction {
public:
    explicit Transaction(StateDatabase& database)
        : database_(database)
    {
        database_.begin();
    }
    ~Transaction()
    {
        if (!committed_)
            database_.rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws when it cannot be kept; the database is then as before.
    void commit()
    {
        database_.commit();
        committed_ = true;
    }

private:
    StateDatabase& database_;
    bool committed_ = false;
};

}
