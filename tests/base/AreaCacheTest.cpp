/*
 * Tests the on-disk area cache behind FHMessageTool. Records built by `area` are written with
 * addData or addDataInBackground, then read back through allData and CarorgOrFrameno. They are
 * also checked in message.sqlite directly, through SQLite connections the tests open themselves.
 * Several tests call closeDatabase first so that the next call reopens the file, often after the
 * file was removed, replaced or damaged. A CommitCounter counts commits on every connection opened
 * while it lives, which shows how many transactions one call used. Background writes and server
 * replies land only after settle().
 */
#include "support/DamagedFiles.h"
#include "support/app/AppFixture.h"

#include "base/FHMessageTool.h"
#include "platform/foundation/Files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sqlite3.h>

using namespace platform;

namespace {

// Every record is in 上海. frameno and engineno default to "100" and "6", so a CarorgOrFrameno
// lookup sees "100" for the frame number unless the test passes another value.
std::shared_ptr<JTCarHouseModel> area(const std::string& id, const std::string& prefix, const std::string& letter,
    const std::string& carorg, Text frameno = "100", Text engineno = "6")
{
    auto a = std::make_shared<JTCarHouseModel>();
    a->id = id;
    a->province = "上海";
    a->city = "上海";
    a->lsprefix = prefix;
    a->lsnum = letter;
    a->carorg = carorg;
    a->frameno = frameno;
    a->engineno = engineno;
    return a;
}

// Keeps the list's own order, so comparing the result also checks the order allData returns.
std::vector<std::string> ids(const RecordList<JTCarHouseModel>& areas)
{
    std::vector<std::string> out;
    for (auto& a : areas)
        out.push_back(a->id.str());
    return out;
}

// Counts the transactions committed on every connection opened while a
// CommitCounter is alive (SQLite calls the extension on each new connection).
int commits = 0;
// Returning 0 lets the commit go ahead; in SQLite a nonzero return from a commit hook turns the
// commit into a rollback.
int countCommit(void*)
{
    ++commits;
    return 0;
}
// Entry point called by SQLite for each new connection. It hooks countCommit onto that connection,
// and returning SQLITE_OK lets the open go on.
int installCommitHook(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_commit_hook(db, countCommit, nullptr);
    return SQLITE_OK;
}
// The registration lasts only for the object's scope. Connections opened after it is destroyed are
// not hooked, but connections already open keep their hook.
struct CommitCounter {
    CommitCounter() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(installCommitHook)); }
    ~CommitCounter() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(installCommitHook)); }
};

// Ids run from first to first+count-1, and all records share plate 沪 A. For example, manyAreas(1,
// 300) gives ids "1".."300", and CarorgOrFrameno("沪", "A") then returns 600 strings: a carorg and
// a frameno for each record.
RecordList<JTCarHouseModel> manyAreas(int first, int count)
{
    RecordList<JTCarHouseModel> list;
    for (int id = first; id < first + count; ++id)
        list.push_back(area(std::to_string(id), "沪", "A", "SH" + std::to_string(id)));
    return list;
}

class AreaCacheTest : public AppFixture {
protected:
    std::filesystem::path databasePath() const { return Files::documentsDirectory() / "message.sqlite"; }

    // Rows in the file, read through a connection of the test's own.
    int rowsInFile() const
    {
        sqlite3* db = nullptr;
        // -1 stands for a file that could not be opened or has no messagelist table, which keeps
        // it apart from an empty table's 0.
        int rows = -1;
        if (sqlite3_open(databasePath().c_str(), &db) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM messagelist", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
                rows = sqlite3_column_int(stmt, 0);
            sqlite3_finalize(stmt);
        }
        // Closed even when the open failed, because sqlite3_open can hand back a handle that still
        // needs closing; closing a null handle does nothing.
        sqlite3_close(db);
        return rows;
    }
};

// Even a read with nothing stored must create the file, and its permissions must be owner read and
// write only.
TEST_F(AreaCacheTest, EmptyCacheGivesNothing)
{
    EXPECT_TRUE(FHMessageTool::allData().empty());
    EXPECT_TRUE(FHMessageTool::CarorgOrFrameno("沪", "A").empty());
    EXPECT_TRUE(std::filesystem::exists(databasePath()));
    EXPECT_EQ(std::filesystem::status(databasePath()).permissions(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(AreaCacheTest, AllDataComesBackHighestIdFirstWithEveryField)
{
    // Inserted as 3, 10, 7 and read back as 10, 7, 3, so the order is by numeric id, highest
    // first. It is neither insertion order nor text order, since "7" sorts above "10" as text. The
    // second record has non-default frameno "6" and engineno "0", so every field must round-trip.
    FHMessageTool::addData({ area("3", "沪", "A", "SH01"), area("10", "苏", "E", "JS05", "6", "0"), area("7", "浙", "A", "ZJ01") });
    auto all = FHMessageTool::allData();
    EXPECT_EQ(ids(all), (std::vector<std::string> { "10", "7", "3" }));
    EXPECT_EQ(*all[0], *area("10", "苏", "E", "JS05", "6", "0"));
}

TEST_F(AreaCacheTest, KnownIdsAreNeverInsertedTwiceNorUpdated)
{
    // Within one list the first copy of id 5 wins and the "B"/"DUP" copy is dropped; the later
    // list's "NEW" copy does not overwrite it either.
    FHMessageTool::addData({ area("5", "沪", "A", "OLD"), area("5", "沪", "B", "DUP") });
    FHMessageTool::addData({ area("5", "沪", "A", "NEW") });
    auto all = FHMessageTool::allData();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->carorg, "OLD");
    EXPECT_EQ(all[0]->lsnum, "A");
}

TEST_F(AreaCacheTest, AddDataWritesAWholeListInOneTransaction)
{
    // Registered before the reopen below, so the tool's next connection carries the hook.
    CommitCounter counter;
    FHMessageTool::closeDatabase();
    // Passes only if the tool has a connection again here, and that connection was opened after
    // the hook was registered.
    ASSERT_TRUE(FHMessageTool::isOpen());
    // Reset after opening, so commits made while opening the file are not counted.
    commits = 0;
    // Four records with id 1 given twice: three rows must be stored, all in a single commit.
    FHMessageTool::addData({ area("1", "沪", "A", "a"), area("2", "沪", "B", "b"), area("3", "沪", "C", "c"), area("1", "沪", "D", "d") });
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(FHMessageTool::allData().size(), 3u);

    // Creating the cache and filling it for the first time share one commit.
    FHMessageTool::closeDatabase();
    // Without the file, the next addData must create the table as well as fill it.
    std::filesystem::remove(databasePath());
    commits = 0;
    FHMessageTool::addData({ area("1", "沪", "A", "a"), area("2", "沪", "B", "b") });
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(FHMessageTool::allData().size(), 2u);
}

// The table is built by hand with the agreed statement but without any index on carID. Reopening
// it through addData must add the index, which the query plan then names.
TEST_F(AreaCacheTest, LookupByAreaIdUsesAnIndexEvenOnACacheMadeWithoutOne)
{
    // A cache file written before the index existed gains it when opened.
    FHMessageTool::closeDatabase();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE messagelist(id integer PRIMARY KEY AUTOINCREMENT, carID integer , province text, city text, lsprefix text, lsnum text, carorg text, frameno text, engineno text)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    FHMessageTool::addData({ area("1", "沪", "A", "a") });

    ASSERT_EQ(sqlite3_open(databasePath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "EXPLAIN QUERY PLAN SELECT * FROM messagelist WHERE carID = ?;", -1, &stmt, nullptr), SQLITE_OK);
    std::string plan;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        plan += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_NE(plan.find("USING INDEX"), std::string::npos) << plan;
    // The hand-made table still reads back normally.
    EXPECT_EQ(FHMessageTool::allData().size(), 1u);
}

TEST_F(AreaCacheTest, MissingFieldIsStoredAsNullAndReadBackEmpty)
{
    // A Text with no value is passed as frameno.
    FHMessageTool::addData({ area("1", "沪", "A", "SH", Text(), "6") });

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT frameno IS NULL, engineno FROM messagelist", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // 1 means the column holds SQL NULL rather than an empty string.
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);

    auto all = FHMessageTool::allData();
    ASSERT_EQ(all.size(), 1u);
    // Read back, the NULL becomes a Text that has a value, the empty string.
    EXPECT_TRUE(all[0]->frameno.hasValue());
    EXPECT_EQ(all[0]->frameno, "");
}

TEST_F(AreaCacheTest, TableIsCreatedWithTheAgreedStatement)
{
    // A read alone is enough to create the table.
    FHMessageTool::allData();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name='messagelist'", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))),
        "CREATE TABLE messagelist(id integer PRIMARY KEY AUTOINCREMENT, carID integer , province text, city text, lsprefix text, lsnum text, carorg text, frameno text, engineno text)");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(AreaCacheTest, CarorgOrFramenoListsMatchingRowsInInsertionOrder)
{
    FHMessageTool::addData({ area("9", "沪", "A", "SH09", "100"), area("2", "沪", "B", "SH02", "6"), area("4", "沪", "A", "SH04", "0") });
    // Matches come back in insertion order (ids 9 then 4, not id order). Each match adds its
    // carorg and then its frameno: SH09, 100, SH04, 0.
    EXPECT_EQ(FHMessageTool::CarorgOrFrameno("沪", "A"), (std::vector<std::string> { "SH09", "100", "SH04", "0" }));
    EXPECT_EQ(FHMessageTool::CarorgOrFrameno("沪", "B"), (std::vector<std::string> { "SH02", "6" }));
    EXPECT_TRUE(FHMessageTool::CarorgOrFrameno("沪", "C").empty());
}

TEST_F(AreaCacheTest, QuoteInAPlateCharacterGivesAnEmptyResultNotABrokenStatement)
{
    FHMessageTool::addData({ area("1", "沪", "A", "SH01") });
    // A quote in either argument must match nothing and must not break the statement. The row
    // count afterwards shows the table was left intact.
    EXPECT_TRUE(FHMessageTool::CarorgOrFrameno("沪'", "A").empty());
    EXPECT_TRUE(FHMessageTool::CarorgOrFrameno("' OR '1'='1", "' OR '1'='1").empty());
    EXPECT_EQ(FHMessageTool::allData().size(), 1u);
}

TEST_F(AreaCacheTest, AreasWithoutANumericIdAreNotStored)
{
    // Each would be a junk row under id 0.
    auto nullId = area("15", "沪", "D", "W");
    nullId->id = Text();
    // The id "12abc" is refused as well, not read as 12. The same holds for "abc", the empty id,
    // an id with no value and a default-constructed record; only "13" is kept.
    FHMessageTool::addData({ area("12abc", "沪", "A", "X"), area("abc", "沪", "B", "Y"), area("", "沪", "E", "V"), nullId, std::make_shared<JTCarHouseModel>(), area("13", "沪", "F", "U") });
    EXPECT_EQ(ids(FHMessageTool::allData()), (std::vector<std::string> { "13" }));
}

TEST_F(AreaCacheTest, RemoveOneAndRemoveAll)
{
    FHMessageTool::addData({ area("1", "沪", "A", "a"), area("2", "沪", "B", "b"), area("3", "沪", "C", "c") });
    // Removal is by the id as text.
    FHMessageTool::removeOneData("2");
    EXPECT_EQ(ids(FHMessageTool::allData()), (std::vector<std::string> { "3", "1" }));
    FHMessageTool::removeAllData();
    EXPECT_TRUE(FHMessageTool::allData().empty());
}

TEST_F(AreaCacheTest, CacheSurvivesReopening)
{
    FHMessageTool::addData({ area("1", "沪", "A", "a") });
    // The next call reopens the file, so the row must come from disk.
    FHMessageTool::closeDatabase();
    EXPECT_EQ(FHMessageTool::allData().size(), 1u);
}

TEST_F(AreaCacheTest, UnopenableDatabaseGivesEmptyResultsAndDropsInserts)
{
    FHMessageTool::closeDatabase();
    // 4096 bytes of 'x' are not a SQLite database, so every later open fails.
    std::ofstream(databasePath(), std::ios::binary) << std::string(4096, 'x');
    // Each call must do nothing without complaint, and the tool must stay closed.
    FHMessageTool::addData({ area("1", "沪", "A", "a") });
    EXPECT_TRUE(FHMessageTool::allData().empty());
    EXPECT_TRUE(FHMessageTool::CarorgOrFrameno("沪", "A").empty());
    FHMessageTool::removeAllData();
    FHMessageTool::removeOneData("1");
    EXPECT_FALSE(FHMessageTool::isOpen());
}

// A pipe (the first read would wait for ever), a link or a folder at the
// cache's name is never opened: the cache works as one that cannot be
// opened, and a database a link points to is neither read nor written.
// (SQLite reads a file by pages: its size needs no bound.)
TEST_F(AreaCacheTest, WhatIsNoCacheFileOfOursIsNeverOpened)
{
    // A target outside the documents directory, which the link kinds can point at.
    auto outside = dataDirectory / "elsewhere" / "message.sqlite";
    std::filesystem::create_directories(outside.parent_path());
    for (auto& kind : damaged::kKinds) {
        // Skipped here; the comment above explains why size does not matter.
        if (kind.damage == damaged::Damage::TooLarge)
            continue;
        SCOPED_TRACE(kind.name);
        FHMessageTool::closeDatabase();
        // Removed on every pass so that no kind sees a target left by the previous kind.
        std::filesystem::remove(outside);
        damaged::plant(databasePath(), kind.damage, 0, "", outside);
        // For a link to a file, the target is rebuilt as a real cache database holding one row
        // with prefix 京. Any read or write through the link would then show up.
        if (kind.damage == damaged::Damage::LinkToFile) {
            std::filesystem::remove(outside);
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(outside.c_str(), &db), SQLITE_OK);
            sqlite3_exec(db, "CREATE TABLE messagelist(id integer PRIMARY KEY, carID integer, province text, city text, lsprefix text, lsnum text, "
                             "carorg text, frameno text, engineno text); INSERT INTO messagelist(carID, lsprefix) VALUES (9, '京');",
                nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }

        // Each planted kind must behave like a cache that cannot be opened: the insert is dropped,
        // reads come back empty and the tool stays closed.
        FHMessageTool::addData({ area("1", "沪", "A", "a") });
        EXPECT_TRUE(FHMessageTool::allData().empty());
        EXPECT_FALSE(FHMessageTool::isOpen());
        // The link must still be a link and its target must still hold its single row, so nothing
        // was written through it.
        if (kind.damage == damaged::Damage::LinkToFile) {
            EXPECT_EQ(std::filesystem::symlink_status(databasePath()).type(), std::filesystem::file_type::symlink);
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(outside.c_str(), &db), SQLITE_OK);
            sqlite3_stmt* stmt = nullptr;
            int rows = -1;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM messagelist", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
                rows = sqlite3_column_int(stmt, 0);
            sqlite3_finalize(stmt);
            sqlite3_close(db);
            EXPECT_EQ(rows, 1);
        }
    }
    // Leaves the tool closed after the last planted kind.
    FHMessageTool::closeDatabase();
}

TEST_F(AreaCacheTest, AreaListReplyFillsTheCache)
{
    // The first area's id is text and the second's is a number, and the second has a null frameno.
    // Both areas must be stored.
    server.reply("GetTrafficAdminList.ashx",
        FakeServer::Reply::envelope(1,
            Json::array({
                { { "id", "1" }, { "province", "上海" }, { "city", "上海" }, { "lsprefix", "沪" }, { "lsnum", "A" }, { "carorg", "SH" }, { "frameno", "100" }, { "engineno", "0" } },
                { { "id", 2 }, { "province", "江苏" }, { "city", "苏州" }, { "lsprefix", "苏" }, { "lsnum", "E" }, { "carorg", "JS" }, { "frameno", nullptr }, { "engineno", "6" } },
            })));
    std::size_t handed = 0;
    // The code argument is not checked; only the number of areas handed over is.
    FHMessageTool::requestAreas([&](const RecordList<JTCarHouseModel>& areas, int code) { handed = areas.size(); });
    settle();
    EXPECT_EQ(handed, 2u);
    auto all = FHMessageTool::allData();
    // Listed highest id first, like any other read.
    EXPECT_EQ(ids(all), (std::vector<std::string> { "2", "1" }));
    // The null frameno reads back as the empty string.
    EXPECT_EQ(all[0]->frameno, "");
    EXPECT_EQ(FHMessageTool::CarorgOrFrameno("苏", "E"), (std::vector<std::string> { "JS", "" }));
}

// A list written in the background is seen whole or not at all, and comes
// back to its caller once committed.
TEST_F(AreaCacheTest, BackgroundListIsCommittedWholeAndComesBack)
{
    // 3000 records, so the read just below can land while the write is still going on.
    auto list = manyAreas(1, 3000);
    auto first = list.front();
    RecordList<JTCarHouseModel> back;
    FHMessageTool::addDataInBackground(list, [&](RecordList<JTCarHouseModel> stored) { back = std::move(stored); });
    auto seen = FHMessageTool::allData().size();
    // A partly written list would show as any count between 0 and 3000.
    EXPECT_TRUE(seen == 0 || seen == 3000) << seen;
    settle();
    ASSERT_EQ(back.size(), 3000u);
    // The list handed back holds the very record objects given; shared_ptr equality compares the
    // pointers.
    EXPECT_EQ(back.front(), first);
    EXPECT_EQ(FHMessageTool::allData().size(), 3000u);
}

// The first list is written as a new file and put in the cache's place
// whole; what a write cut short left beside it goes, and nothing else stays.
TEST_F(AreaCacheTest, FirstBackgroundListLeavesOnlyThePrivateCacheFile)
{
    FHMessageTool::closeDatabase();
    // No cache file, plus a junk "-new" file standing in for what an interrupted write left
    // behind.
    std::filesystem::remove(databasePath());
    std::ofstream(databasePath().string() + "-new", std::ios::binary) << std::string(4096, 'x');
    FHMessageTool::addDataInBackground(manyAreas(1, 300));
    settle();
    EXPECT_EQ(rowsInFile(), 300);
    std::vector<std::string> files;
    for (auto& entry : std::filesystem::directory_iterator(Files::documentsDirectory())) {
        if (entry.path().filename().string().rfind("message.sqlite", 0) == 0)
            files.push_back(entry.path().filename().string());
    }
    // Only the cache file itself may remain among files whose names start with message.sqlite.
    EXPECT_EQ(files, std::vector<std::string> { "message.sqlite" });
    EXPECT_EQ(std::filesystem::status(databasePath()).permissions(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // 300 records × (carorg + frameno) = 600.
    EXPECT_EQ(FHMessageTool::CarorgOrFrameno("沪", "A").size(), 600u);
}

TEST_F(AreaCacheTest, MainThreadWritesDuringABackgroundListAreNotLost)
{
    FHMessageTool::addDataInBackground(manyAreas(1, 5000));
    // Sent while the 5000-record list may still be writing; it must not be lost or overwritten.
    FHMessageTool::addData({ area("9999", "苏", "E", "JS") });
    settle();
    // 5000 background rows + 1 main-thread row.
    EXPECT_EQ(FHMessageTool::allData().size(), 5001u);
    // The frameno is the default "100" from area().
    EXPECT_EQ(FHMessageTool::CarorgOrFrameno("苏", "E"), (std::vector<std::string> { "JS", "100" }));
}

TEST_F(AreaCacheTest, BackgroundListsAreWrittenInTheOrderGiven)
{
    // Both lists carry id 5, and existing ids are never replaced. Keeping "FIRST" therefore shows
    // the lists were written in the order they were queued.
    FHMessageTool::addDataInBackground({ area("5", "沪", "A", "FIRST") });
    FHMessageTool::addDataInBackground({ area("5", "沪", "A", "SECOND"), area("6", "沪", "B", "b") });
    settle();
    auto all = FHMessageTool::allData();
    ASSERT_EQ(ids(all), (std::vector<std::string> { "6", "5" }));
    EXPECT_EQ(all[1]->carorg, "FIRST");
}

TEST_F(AreaCacheTest, ClosingWaitsForTheListBeingWritten)
{
    bool returned = false;
    FHMessageTool::addDataInBackground(manyAreas(1, 3000), [&](RecordList<JTCarHouseModel>) { returned = true; });
    // Must block until the list is on disk, which is why the file holds all 3000 rows straight
    // after.
    FHMessageTool::closeDatabase();
    EXPECT_EQ(rowsInFile(), 3000);
    // The completion callback runs only when the main loop runs, which settle() does.
    settle();
    EXPECT_TRUE(returned);
}

TEST_F(AreaCacheTest, BackgroundListIntoAnUnopenableFileIsDroppedAndStillComesBack)
{
    FHMessageTool::closeDatabase();
    // The file is made unopenable before the background write starts.
    std::ofstream(databasePath(), std::ios::binary) << std::string(4096, 'x');
    std::size_t back = 0;
    FHMessageTool::addDataInBackground(manyAreas(1, 3), [&](RecordList<JTCarHouseModel> stored) { back = stored.size(); });
    settle();
    // The callback still gets all three records, even though none were stored.
    EXPECT_EQ(back, 3u);
    EXPECT_TRUE(FHMessageTool::allData().empty());
}

TEST_F(AreaCacheTest, RefusedAreaListChangesNothing)
{
    FHMessageTool::addData({ area("1", "沪", "A", "a") });
    // Code 0 is a refusal, so its area list must not reach the cache.
    server.reply("GetTrafficAdminList.ashx", FakeServer::Reply::envelope(0, Json::array({ { { "id", "5" } } })));
    FHMessageTool::requestAreas();
    settle();
    EXPECT_EQ(ids(FHMessageTool::allData()), (std::vector<std::string> { "1" }));
}

}
