#pragma once
// The area cache's work done by hand for the baselines: the same statements
// as the app's cache through the SQLite C API.

#include "base/JTCarHouseModel.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

using platform::RecordList;
using platform::Text;

// The cache's statements through the SQLite C API: the table and its index
// made when the file is opened, then each fill in one write transaction that
// reads the ids held in one pass and inserts the areas it lacks. The table is
// made apart (committed when the file is opened, outside the timings, as the
// app's opening of its file is), or, as a client storing a downloaded list
// in a fresh file would, in the transaction of the first fill: one commit
// for both.
struct RawAreaCache {
    enum class Table { MadeApart, MadeInFirstFill };

    sqlite3* db = nullptr;
    bool inTransaction = false;
    explicit RawAreaCache(const std::filesystem::path& file, bool fresh = true, Table table = Table::MadeApart)
    {
        auto path = file.string();
        if (fresh)
            std::filesystem::remove(path);
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS messagelist(id integer PRIMARY KEY AUTOINCREMENT, carID integer , province text, city text, lsprefix text, lsnum text, carorg text, frameno text, engineno text);", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "CREATE INDEX IF NOT EXISTS messagelist_carID ON messagelist(carID);", nullptr, nullptr, nullptr);
        inTransaction = table == Table::MadeInFirstFill;
        if (!inTransaction)
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    ~RawAreaCache() { sqlite3_close(db); }

    void add(const RecordList<JTCarHouseModel>& list)
    {
        if (!inTransaction)
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        inTransaction = false;
        std::unordered_set<long long> known;
        sqlite3_stmt *ids, *insert;
        sqlite3_prepare_v2(db, "SELECT carID FROM messagelist;", -1, &ids, nullptr);
        while (sqlite3_step(ids) == SQLITE_ROW)
            known.insert(sqlite3_column_int64(ids, 0));
        sqlite3_prepare_v2(db, "INSERT INTO messagelist(carID, province, city, lsprefix, lsnum, carorg, frameno, engineno) VALUES(?, ?, ?, ?, ?, ?, ?, ?);", -1, &insert, nullptr);
        for (auto& a : list) {
            auto id = std::stoll(a->id.str());
            if (!known.insert(id).second)
                continue;
            sqlite3_bind_int64(insert, 1, id);
            const Text* fields[] = { &a->province, &a->city, &a->lsprefix, &a->lsnum, &a->carorg, &a->frameno, &a->engineno };
            for (int i = 0; i < 7; ++i)
                sqlite3_bind_text(insert, i + 2, fields[i]->c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(ids);
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    long long rows()
    {
        long long count = -1;
        sqlite3_stmt* query;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM messagelist;", -1, &query, nullptr) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW)
            count = sqlite3_column_int64(query, 0);
        sqlite3_finalize(query);
        return count;
    }
    std::vector<std::string> lookUp(const std::string& prefix, const std::string& letter)
    {
        std::vector<std::string> values;
        sqlite3_stmt* query;
        sqlite3_prepare_v2(db, "SELECT * FROM messagelist WHERE lsprefix=? and lsnum=? order by id", -1, &query, nullptr);
        sqlite3_bind_text(query, 1, prefix.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(query, 2, letter.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(query) == SQLITE_ROW) {
            values.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 6)));
            values.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 7)));
        }
        sqlite3_finalize(query);
        return values;
    }
};

