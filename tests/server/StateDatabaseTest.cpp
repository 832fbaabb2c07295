// The state database's pages of an owner's records: each page is exactly the
// slice of the owner's whole list (in the order the records were added, or
// the reverse) whatever was added, removed or moved before, a deep page
// costs what the first does, and a database written before records kept
// their place is brought up to date when opened, losing nothing.

#include "server/StateDatabase.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

using server::Json;
using server::StateDatabase;
using server::Table;

namespace {

const server::CollectionKeys kPagedKeys { "owner", "number", "", "" };

enum class Which { First, Middle, Last };

// What the database should hold, kept plainly beside it: the answer every
// page is compared with.
class PagedModel {
public:
    struct Entry {
        std::int64_t row;
        std::string collection;
        std::string owner;
        Json value;
    };

    void add(Entry entry) { entries_.push_back(std::move(entry)); }

    // The owner's records of `collection`, in the order of their rows.
    std::vector<Entry*> owned(const std::string& collection, const std::string& owner)
    {
        std::vector<Entry*> found;
        for (auto& entry : entries_) {
            if (entry.collection == collection && entry.owner == owner)
                found.push_back(&entry);
        }
        std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->row < b->row; });
        return found;
    }

    Entry& pick(const std::string& collection, const std::string& owner, Which which)
    {
        auto found = owned(collection, owner);
        if (found.empty())
            throw std::logic_error("no record of " + owner + " in " + collection);
        auto index = which == Which::First ? 0 : which == Which::Last ? found.size() - 1 : found.size() / 2;
        return *found[index];
    }

    void erase(std::int64_t row)
    {
        std::erase_if(entries_, [row](const Entry& entry) { return entry.row == row; });
    }

    // The page as the whole list sliced would give it.
    Json page(const std::string& collection, const std::string& owner, int page, int size, Table::Order order)
    {
        Json rows = Json::array();
        if (page < 1 || size < 1)
            return rows;
        auto found = owned(collection, owner);
        if (order == Table::Order::NewestFirst)
            std::reverse(found.begin(), found.end());
        auto start = (std::int64_t { page } - 1) * size;
        for (auto i = start; i < static_cast<std::int64_t>(found.size()) && i < start + size; ++i)
            rows.push_back(found[static_cast<std::size_t>(i)]->value);
        return rows;
    }

    // Every record of `collection`, in the order of their rows.
    Json list(const std::string& collection) const
    {
        std::vector<const Entry*> found;
        for (const auto& entry : entries_) {
            if (entry.collection == collection)
                found.push_back(&entry);
        }
        std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->row < b->row; });
        Json values = Json::array();
        for (const auto* entry : found)
            values.push_back(entry->value);
        return values;
    }

    // Every (collection, owner) the model holds a record of; a record of a
    // collection that keeps no owner has "" and is on no owner's pages.
    std::set<std::pair<std::string, std::string>> owners() const
    {
        std::set<std::pair<std::string, std::string>> found;
        for (const auto& entry : entries_) {
            if (!entry.owner.empty())
                found.emplace(entry.collection, entry.owner);
        }
        return found;
    }

private:
    std::vector<Entry> entries_;
};

// A database and its plain model, changed together through the table's own
// calls.
class PagedState {
public:
    explicit PagedState(StateDatabase& database)
        : database_(database)
    {
    }

    void append(const std::string& collection, const std::string& owner)
    {
        Json value = { { "owner", owner }, { "number", std::to_string(++made_) } };
        auto record = table(collection).append(value);
        model.add({ record.row, collection, owner, value });
    }

    void remove(const std::string& collection, const std::string& owner, Which which)
    {
        auto& entry = model.pick(collection, owner, which);
        table(collection).remove(server::Record { entry.row, entry.value });
        model.erase(entry.row);
    }

    // Saves a record with another owner: it joins the new owner's list at its
    // place by row.
    void move(const std::string& collection, const std::string& owner, Which which, const std::string& to)
    {
        auto& entry = model.pick(collection, owner, which);
        entry.owner = to;
        entry.value["owner"] = to;
        table(collection).save(server::Record { entry.row, entry.value });
    }

    // Saves a record changed in place (same owner).
    void edit(const std::string& collection, const std::string& owner, Which which)
    {
        auto& entry = model.pick(collection, owner, which);
        entry.value["edited"] = true;
        table(collection).save(server::Record { entry.row, entry.value });
    }

    Table table(const std::string& collection) { return Table(database_, collection, kPagedKeys); }

    // Every page of every owner (and of an owner with nothing), both orders,
    // sizes from 1 past the owner's count, pages from before the first to
    // past the last, against the model.
    void expectPagesAsTheWholeListSliced()
    {
        auto owners = model.owners();
        owners.emplace("orders", "nobody");
        for (const auto& [collection, owner] : owners) {
            auto count = static_cast<int>(model.owned(collection, owner).size());
            for (auto order : { Table::Order::OldestFirst, Table::Order::NewestFirst }) {
                for (int size : { 1, 2, 3, 5, std::max(count - 1, 1), std::max(count, 1), count + 1, INT_MAX }) {
                    std::vector<int> pages = { INT_MIN, -1, 0, INT_MAX };
                    for (int page = 1; page <= count / size + 2; ++page)
                        pages.push_back(page);
                    for (int page : pages) {
                        ASSERT_EQ(table(collection).page(owner, page, size, order), model.page(collection, owner, page, size, order))
                            << collection << " of " << owner << ", page " << page << " of " << size << ", "
                            << (order == Table::Order::NewestFirst ? "newest first" : "oldest first");
                    }
                }
            }
        }
    }

    PagedModel model;

private:
    StateDatabase& database_;
    int made_ = 0;
};

struct PagingStep {
    enum class Kind { Append, Remove, RemoveAll, Move, Edit } kind;
    std::string collection;
    std::vector<std::string> owners; // appended in turn, `rounds` times; else the one acted on
    int rounds = 0;
    Which which = Which::First;
    std::string to;

    void apply(PagedState& state) const
    {
        switch (kind) {
        case Kind::Append:
            for (int round = 0; round < rounds; ++round) {
                for (const auto& owner : owners)
                    state.append(collection, owner);
            }
            break;
        case Kind::Remove:
            state.remove(collection, owners.front(), which);
            break;
        case Kind::RemoveAll:
            while (!state.model.owned(collection, owners.front()).empty())
                state.remove(collection, owners.front(), which);
            break;
        case Kind::Move:
            state.move(collection, owners.front(), which, to);
            break;
        case Kind::Edit:
            state.edit(collection, owners.front(), which);
            break;
        }
    }
};

PagingStep appended(const std::string& collection, std::vector<std::string> owners, int rounds)
{
    return { PagingStep::Kind::Append, collection, std::move(owners), rounds, Which::First, "" };
}

PagingStep removed(const std::string& collection, const std::string& owner, Which which)
{
    return { PagingStep::Kind::Remove, collection, { owner }, 0, which, "" };
}

PagingStep removedAll(const std::string& collection, const std::string& owner, Which which)
{
    return { PagingStep::Kind::RemoveAll, collection, { owner }, 0, which, "" };
}

PagingStep moved(const std::string& collection, const std::string& owner, Which which, const std::string& to)
{
    return { PagingStep::Kind::Move, collection, { owner }, 0, which, to };
}

PagingStep edited(const std::string& collection, const std::string& owner, Which which)
{
    return { PagingStep::Kind::Edit, collection, { owner }, 0, which, "" };
}

struct PagingCase {
    const char* name;
    std::vector<PagingStep> steps;
};

TEST(StateDatabasePages, EachPageIsTheOwnersWholeListSliced)
{
    const std::vector<PagingCase> cases = {
        { "one owner", { appended("orders", { "a" }, 12) } },
        { "owners interleaved", { appended("orders", { "a", "b", "c" }, 9), appended("orders", { "b" }, 4) } },
        { "the first removed", { appended("orders", { "a", "b" }, 8), removed("orders", "a", Which::First) } },
        { "one in the middle removed",
            { appended("orders", { "a", "b" }, 8), removed("orders", "a", Which::Middle), removed("orders", "b", Which::Middle),
                removed("orders", "a", Which::Middle) } },
        { "the last removed, then more added",
            { appended("orders", { "a", "b" }, 8), removed("orders", "a", Which::Last), appended("orders", { "a" }, 3) } },
        { "every record removed, then more added",
            { appended("orders", { "a", "b" }, 6), removedAll("orders", "a", Which::Middle),
                appended("orders", { "b", "a" }, 2) } },
        { "moved to another owner",
            { appended("orders", { "a", "b" }, 7), moved("orders", "a", Which::Middle, "b"),
                moved("orders", "b", Which::First, "c"), moved("orders", "a", Which::Last, "b"),
                appended("orders", { "b" }, 2) } },
        { "changed in place", { appended("orders", { "a", "b" }, 5), edited("orders", "a", Which::Middle) } },
        { "one owner in two collections",
            { appended("orders", { "a", "b" }, 5), appended("wallet", { "a" }, 7), appended("orders", { "a" }, 3),
                removed("wallet", "a", Which::First), removed("orders", "a", Which::Middle) } },
    };
    for (const auto& paging : cases) {
        SCOPED_TRACE(paging.name);
        StateDatabase database;
        PagedState state(database);
        for (const auto& step : paging.steps)
            step.apply(state);
        state.expectPagesAsTheWholeListSliced();
    }
}

// How much work SQLite does for a page: its virtual machine's instructions,
// counted through a progress handler on the database's connection.
class InstructionCount {
public:
    explicit InstructionCount(StateDatabase& database)
        : connection_(sqlite3_db_handle(database.statement("SELECT 1")))
    {
        sqlite3_progress_handler(connection_, 1, &InstructionCount::count, this);
    }
    ~InstructionCount() { sqlite3_progress_handler(connection_, 0, nullptr, nullptr); }
    InstructionCount(const InstructionCount&) = delete;
    InstructionCount& operator=(const InstructionCount&) = delete;

    long of(const std::function<void()>& work)
    {
        instructions_ = 0;
        work();
        return instructions_;
    }

private:
    static int count(void* self)
    {
        ++static_cast<InstructionCount*>(self)->instructions_;
        return 0;
    }

    sqlite3* connection_;
    long instructions_ = 0;
};

TEST(StateDatabasePages, TheLastPageCostsWhatTheFirstDoes)
{
    StateDatabase database;
    Table orders(database, "orders", kPagedKeys);
    {
        server::Transaction transaction(database);
        for (int i = 0; i < 4000; ++i)
            orders.append({ { "owner", i % 4 == 0 ? "b" : "a" }, { "number", std::to_string(i) } });
        transaction.commit();
    }
    constexpr int kSize = 10;
    const int lastPage = 3000 / kSize;
    InstructionCount instructions(database);
    for (auto order : { Table::Order::OldestFirst, Table::Order::NewestFirst }) {
        SCOPED_TRACE(order == Table::Order::NewestFirst ? "newest first" : "oldest first");
        Json first, last;
        auto firstCost = instructions.of([&] { first = orders.page("a", 1, kSize, order); });
        auto lastCost = instructions.of([&] { last = orders.page("a", lastPage, kSize, order); });
        ASSERT_EQ(first.size(), std::size_t { kSize });
        ASSERT_EQ(last.size(), std::size_t { kSize });
        EXPECT_LE(lastCost, 2 * firstCost) << "page 1: " << firstCost << " instructions, page " << lastPage << ": " << lastCost;
    }
}

// A state folder's database as the server wrote it before records kept
// their place among their owner's.
constexpr const char* kUnplacedSchema = R"(
CREATE TABLE records(id INTEGER PRIMARY KEY, collection TEXT NOT NULL, owner TEXT, number TEXT, status TEXT,
    reference TEXT, pictures INTEGER NOT NULL DEFAULT 0, body TEXT NOT NULL);
CREATE INDEX records_by_owner ON records(collection, owner, id);
CREATE INDEX records_by_number ON records(collection, number);
CREATE INDEX records_by_status ON records(collection, status) WHERE status IS NOT NULL;
CREATE INDEX records_by_reference ON records(collection, reference) WHERE reference IS NOT NULL;
CREATE INDEX records_with_pictures ON records(id) WHERE pictures = 1;
CREATE TABLE counters(name TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE files(path TEXT PRIMARY KEY, type TEXT NOT NULL, bytes BLOB NOT NULL);
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT INTO meta(key, value) VALUES('seeded', '1');
INSERT INTO counters(name, value) VALUES('orders', 41);
)";

class UnplacedDatabase : public ::testing::Test {
protected:
    UnplacedDatabase()
        : folder(std::filesystem::temp_directory_path() / ("sandbox-unplaced-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~UnplacedDatabase() override { std::filesystem::remove_all(folder); }

    // Writes the old shape with `rows` records of owners a, b and c in turn
    // (and every fifth one of a collection that keeps no owner), in a
    // write-ahead-logged file as the server keeps it, some removed as a user
    // would have; the model gets each record kept, the ownerless ones too.
    void writeOldDatabase(int rows, PagedModel& model)
    {
        sqlite3* connection = nullptr;
        ASSERT_EQ(sqlite3_open((folder / "state.db").c_str(), &connection), SQLITE_OK);
        auto run = [&](const std::string& sql) { ASSERT_EQ(sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql; };
        run("PRAGMA journal_mode=WAL");
        run(kUnplacedSchema);
        run("BEGIN");
        const char* owners[] = { "a", "b", "c" };
        for (int row = 1; row <= rows; ++row) {
            bool ownerless = row % 5 == 0;
            auto collection = std::string(ownerless ? "notes" : row % 2 ? "orders" : "wallet");
            auto owner = std::string(owners[row % 3]);
            Json value = { { "owner", owner }, { "number", std::to_string(row) } };
            run("INSERT INTO records(id, collection, owner, number, body) VALUES(" + std::to_string(row) + ", '" + collection + "', "
                + (ownerless ? std::string("NULL") : "'" + owner + "'") + ", '" + std::to_string(row) + "', '" + value.dump() + "')");
            if (row % 7 == 3)
                run("DELETE FROM records WHERE id = " + std::to_string(row));
            else
                model.add({ row, collection, ownerless ? "" : owner, value });
        }
        run("COMMIT");
        sqlite3_close(connection);
    }

    std::filesystem::path folder;
};

TEST_F(UnplacedDatabase, IsGivenPlacesWhenOpenedAndKeepsEveryRecord)
{
    PagedModel written;
    writeOldDatabase(300, written);
    {
        StateDatabase database(folder / "state.db");
        EXPECT_FALSE(database.isNew()) << "an upgraded database is not seeded again";
        EXPECT_EQ(database.counters().at("orders"), 41);
        PagedState state(database);
        state.model = written;
        state.expectPagesAsTheWholeListSliced();
        // Every record is still there, in its order.
        EXPECT_EQ(state.table("orders").list(), written.list("orders"));
        EXPECT_EQ(state.table("wallet").list(), written.list("wallet"));
        EXPECT_EQ(Table(database, "notes", { "", "number", "", "" }).list(), written.list("notes"));

        // The upgraded database keeps places as one made new does.
        appended("orders", { "a", "c" }, 4).apply(state);
        removed("orders", "b", Which::Middle).apply(state);
        removed("wallet", "a", Which::First).apply(state);
        state.expectPagesAsTheWholeListSliced();
        written = state.model;
    }
    // Opened again, it is not upgraded twice.
    StateDatabase database(folder / "state.db");
    PagedState state(database);
    state.model = written;
    state.expectPagesAsTheWholeListSliced();
}

}

// Two servers opening the same old folder at once (two carapps on one data
// folder): one upgrades it and the other, waiting for it, finds it done.
TEST_F(UnplacedDatabase, TwoOpeningItAtOnceBothOpenIt)
{
    PagedModel written;
    writeOldDatabase(60, written);
    // A third writer holds the database, so both open while neither can
    // write yet.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "state.db").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::string failures[2];
    std::vector<std::thread> openers;
    for (auto& failure : failures) {
        openers.emplace_back([this, &failure] {
            try {
                StateDatabase database(folder / "state.db");
            } catch (const std::exception& error) {
                failure = error.what();
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    for (auto& opener : openers)
        opener.join();
    sqlite3_close(holder);
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");

    StateDatabase database(folder / "state.db");
    PagedState state(database);
    state.model = written;
    state.expectPagesAsTheWholeListSliced();
}
