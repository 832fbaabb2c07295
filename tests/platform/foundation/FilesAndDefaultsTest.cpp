/*
 * Tests the file helpers and the user-defaults store, each test against its own temporary folder.
 * Each fixture's SetUp points Files at its TempFolder. The tests expect this to also move
 * UserDefaults' storage file to userdefaults.json in that folder, so the shared
 * UserDefaults::standard() instance reads and writes only there. The Files tests cover folder
 * layout, defaults taken from the environment, exact reads, atomic writes and owner-only
 * permissions. The UserDefaults tests cover round trips, reload, base64 data values and corrupt
 * files. They also check that changes are batched into one write, made when RunLoop::main() runs
 * its pending tasks through runPending().
 */
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/RunLoop.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <functional>
#include <optional>

using namespace platform;
using testing_support::TempFolder;
namespace fs = std::filesystem;

namespace {

// Lists the entries directly under folder, sorted so the comparison does not depend on iteration
// order; the tests use it to show no temporary file is left beside a target.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // The previous value is captured before it is overwritten; an unset variable leaves old_
    // empty, so the destructor unsets it again rather than setting it to an empty string.
    ScopedEnv(const char* name, std::optional<std::string> value)
        : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        set(value);
    }
    ~ScopedEnv() { set(old_); }

private:
    // nullopt removes the variable while an empty string sets it to empty; the XDG_DATA_HOME test
    // depends on that difference. The overwrite flag 1 replaces any existing value.
    void set(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // Holds the caller's pointer, so the name must outlive the object; every use here passes a
    // string literal.
    const char* name_;
    std::optional<std::string> old_;
};

class FilesTest : public ::testing::Test {
protected:
    // Each test starts with the data folder at its temporary folder, which the tests expect to
    // create Documents there and to point the defaults file there too.
    void SetUp() override { Files::setDataDirectory(folder.path()); }
    TempFolder folder;
};

TEST_F(FilesTest, SettingTheDataFolderCreatesDocumentsAndMovesTheDefaults)
{
    auto data = folder / "nested" / "data";
    // The nested path does not exist yet; setting it is expected to create it along with
    // Documents.
    Files::setDataDirectory(data);

    EXPECT_EQ(Files::dataDirectory(), data);
    EXPECT_EQ(Files::documentsDirectory(), data / "Documents");
    EXPECT_TRUE(fs::is_directory(data / "Documents"));
    // Moving the data folder also moves the defaults file, so the two cannot point at different
    // places.
    EXPECT_EQ(UserDefaults::storageFile(), data / "userdefaults.json");
}

TEST_F(FilesTest, DocumentsFolderIsCreatedAgainWhenMissing)
{
    // Documents is removed after SetUp made it, so this checks that documentsDirectory() recreates
    // it on demand.
    fs::remove_all(folder / "Documents");
    EXPECT_TRUE(fs::is_directory(Files::documentsDirectory()));
}

TEST_F(FilesTest, DefaultDataFolderFollowsXdgDataHomeThenHome)
{
    {
        ScopedEnv xdg("XDG_DATA_HOME", (folder / "xdg").string());
        // An empty path selects the default, which comes from a set, non-empty XDG_DATA_HOME: here
        // <tmp>/xdg/carapp, with Documents made inside.
        Files::setDataDirectory({});
        EXPECT_EQ(Files::dataDirectory(), folder / "xdg" / "carapp");
        EXPECT_TRUE(fs::is_directory(folder / "xdg" / "carapp" / "Documents"));
    }
    {
        // Nothing resets the folder after HOME changes, so the test expects the default to be
        // recomputed from the environment on each call: $HOME/.local/share/carapp.
        ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
        ScopedEnv home("HOME", (folder / "home").string());
        EXPECT_EQ(Files::dataDirectory(), folder / "home" / ".local" / "share" / "carapp");
        // An empty XDG_DATA_HOME counts as unset and the result stays under HOME. The ScopedEnv
        // destructors run in reverse, restoring the original environment.
        ScopedEnv emptyXdg("XDG_DATA_HOME", "");
        EXPECT_EQ(Files::dataDirectory(), folder / "home" / ".local" / "share" / "carapp");
    }
    // Points the shared default back at the temporary folder so later tests do not start from a
    // folder derived from the environment.
    Files::setDataDirectory(folder.path());
}

TEST_F(FilesTest, ReadFileGivesExactBytesOrNothing)
{
    // Five bytes, including a NUL and 0xFF, built with an explicit length so the NUL does not end
    // the string; the read must return them all.
    std::string bytes("a\0b\xff\n", 5);
    TempFolder::write(folder / "blob", bytes);

    EXPECT_EQ(Files::readFile(folder / "blob", 100), bytes);
    // A missing file gives nullopt, kept distinct from an empty file's empty string.
    EXPECT_EQ(Files::readFile(folder / "missing", 100), std::nullopt);
}

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndLeavesNoTemporaryBehind)
{
    auto file = folder / "state.json";
    // The old contents are longer than the new, so any leftover tail would show in the read below.
    TempFolder::write(file, "old contents that are longer");

    ASSERT_TRUE(Files::writeFileAtomically(file, "new"));
    EXPECT_EQ(Files::readFile(file, 100), "new");
    // An empty write must succeed and leave an empty file, not a missing one.
    ASSERT_TRUE(Files::writeFileAtomically(file, ""));
    EXPECT_EQ(Files::readFile(file, 100), "");
    // Only Documents, made by SetUp, and the target remain, so no temporary file from the replace
    // is left in the folder.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string> { "Documents", "state.json" }));
}

TEST_F(FilesTest, FilesTheAppKeepsAreTheOwnersAlone)
{
    // Owner read and write only, that is mode 0600.
    constexpr auto kPrivate = fs::perms::owner_read | fs::perms::owner_write;
    auto written = folder / "written";
    TempFolder::write(written, "old");
    // Opening the old file to everyone shows the atomic write sets its own permissions instead of
    // keeping the replaced file's.
    fs::permissions(written, fs::perms::all);
    ASSERT_TRUE(Files::writeFileAtomically(written, "new"));
    EXPECT_EQ(fs::status(written).permissions(), kPrivate);

    struct Case {
        const char* what;
        std::optional<fs::perms> before;
    };
    // Three starting states: no file, a file readable by group and others, and a file with every
    // permission bit set.
    const Case cases[] = { { "missing", std::nullopt }, { "readable by all", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read },
        { "writable by all", fs::perms::all } };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto path = folder / "cache.db";
        // Each case starts from no file; remove() on a missing path returns false without
        // throwing.
        fs::remove(path);
        if (c.before) {
            TempFolder::write(path, "kept");
            fs::permissions(path, *c.before);
        }
        // A missing file is created empty and an existing one is tightened with its contents kept,
        // as the read below checks.
        ASSERT_TRUE(Files::makePrivateFile(path));
        EXPECT_EQ(fs::status(path).permissions(), kPrivate);
        EXPECT_EQ(Files::readFile(path, 100), c.before ? "kept" : "");
    }
    // A missing parent folder is a failure; it is not created.
    EXPECT_FALSE(Files::makePrivateFile(folder / "no-such-folder" / "file"));

    // The defaults file goes through the same rule: after synchronize it is owner-only as well.
    UserDefaults::standard().setString("UserID", "1");
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    EXPECT_EQ(fs::status(UserDefaults::storageFile()).permissions(), kPrivate);
}

TEST_F(FilesTest, AtomicWriteFailsCleanly)
{
    // The target is a folder: the rename fails after the bytes were written.
    fs::create_directories(folder / "taken" / "inside");
    EXPECT_FALSE(Files::writeFileAtomically(folder / "taken", "x"));
    // The failed rename must not disturb what the folder already held.
    EXPECT_TRUE(fs::is_directory(folder / "taken" / "inside"));
    // No temporary file is left next to the target after the failure.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string> { "Documents", "taken" }));

    EXPECT_FALSE(Files::writeFileAtomically(folder / "no-such-folder" / "file", "x"));
}

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { Files::setDataDirectory(folder.path()); }
    // standard() is one shared instance across tests, so SetUp's folder change is what separates
    // one test's store from another's.
    UserDefaults& defaults() { return UserDefaults::standard(); }
    nlohmann::json fileJson()
    {
        // Reads the file straight from disk so tests can check what was written, apart from the
        // in-memory store; a missing file gives a null JSON value.
        auto bytes = Files::readFile(folder / "userdefaults.json", UserDefaults::kMostFileBytes);
        return bytes ? nlohmann::json::parse(*bytes) : nlohmann::json();
    }
    TempFolder folder;
};

TEST_F(UserDefaultsTest, EveryKindOfValueSurvivesSynchronizeAndReload)
{
    // Binary bytes with NUL and 0xFF, a non-ASCII string and an integer beyond 32 bits each test
    // that the value survives the JSON file.
    std::string bytes("\x00\x01\xfe\xff", 4);
    defaults().setString("UserID", "沪A12345");
    defaults().setData("UserModel", bytes);
    defaults().setBool("FirstLaunch", true);
    defaults().setInteger("Count", -1234567890123);
    ASSERT_TRUE(defaults().synchronize());

    // reload discards memory and rereads the file, so these reads see only what synchronize wrote.
    defaults().reload();
    EXPECT_EQ(defaults().stringForKey("UserID"), "沪A12345");
    EXPECT_EQ(defaults().dataForKey("UserModel"), bytes);
    EXPECT_TRUE(defaults().boolForKey("FirstLaunch"));
    EXPECT_EQ(defaults().integerForKey("Count"), -1234567890123);
    EXPECT_FALSE(defaults().hasKey("Missing"));
}

TEST_F(UserDefaultsTest, ReloadForgetsWhatWasNotSynchronized)
{
    defaults().setString("Kept", "1");
    ASSERT_TRUE(defaults().synchronize());
    defaults().setString("Lost", "2");
    // Both the addition and the removal are unsaved, so the reload brings back Kept and drops
    // Lost.
    defaults().removeObject("Kept");

    defaults().reload();
    EXPECT_EQ(defaults().stringForKey("Kept"), "1");
    EXPECT_FALSE(defaults().hasKey("Lost"));
}

TEST_F(UserDefaultsTest, RemovedKeysStayRemovedOnDisk)
{
    defaults().setBool("Flag", true);
    ASSERT_TRUE(defaults().synchronize());
    defaults().removeObject("Flag");
    // The second synchronize must write the removal; the reload below would otherwise find Flag
    // again.
    ASSERT_TRUE(defaults().synchronize());

    defaults().reload();
    EXPECT_FALSE(defaults().hasKey("Flag"));
    // A missing key reads as false.
    EXPECT_FALSE(defaults().boolForKey("Flag"));
}

TEST_F(UserDefaultsTest, DataIsStoredAsBase64UnderADataMarker)
{
    struct Case {
        std::string bytes;
        std::string base64;
    };
    // One to five bytes cover no padding, one '=' and two '=' at the end; the last row's bytes
    // include NUL and 0xFF and yield '/' characters.
    const Case cases[] = {
        { "", "" },
        { "f", "Zg==" },
        { "fo", "Zm8=" },
        { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" },
        { "fooba", "Zm9vYmE=" },
        { std::string("\xff\xfe\x00\x3e\x3f", 5), "//4APj8=" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.base64);
        defaults().setData("Blob", c.bytes);
        ASSERT_TRUE(defaults().synchronize());
        // On disk a data value is an object with a single "$data" key holding base64 text, which
        // keeps it apart from a plain string value.
        EXPECT_EQ(fileJson()["Blob"], (nlohmann::json { { "$data", c.base64 } }));
        defaults().reload();
        EXPECT_EQ(defaults().dataForKey("Blob"), c.bytes);
    }
}

TEST_F(UserDefaultsTest, BrokenDataValuesReadAsNothing)
{
    // Each value is wrong in one way: a length not a multiple of four, padding in the middle, a
    // character outside the alphabet, a number instead of text, and an object without the marker.
    for (auto* value : { R"({"$data": "Zm9"})", R"({"$data": "Z=9v"})", R"({"$data": "Zm9v!A=="})", R"({"$data": 12})", R"({"other": "Zm9v"})" }) {
        SCOPED_TRACE(value);
        TempFolder::write(folder / "userdefaults.json", std::string(R"({"Blob": )") + value + "}");
        defaults().reload();
        EXPECT_EQ(defaults().dataForKey("Blob"), std::nullopt);
        // The key still exists; only reading it as data fails.
        EXPECT_TRUE(defaults().hasKey("Blob"));
    }
}

TEST_F(UserDefaultsTest, UnreadableOrCorruptFilesStartEmpty)
{
    // Empty, non-JSON, truncated, an array, a bare string, a bare number, invalid UTF-8 bytes, and
    // a value nested 100000 levels deep; each must load as an empty store.
    const std::string contents[] = { "", "not json", "{\"UserID\": ", "[\"UserID\", 1]", "\"text\"", "42", std::string("\xff\x00\x13", 3),
        "{\"UserID\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}" };
    for (auto& content : contents) {
        SCOPED_TRACE(content);
        // Stale is set only in memory, so its absence after reload shows the failed load cleared
        // the store instead of keeping the old contents.
        defaults().setString("Stale", "x");
        TempFolder::write(folder / "userdefaults.json", content);
        defaults().reload();
        EXPECT_FALSE(defaults().hasKey("Stale"));
        EXPECT_FALSE(defaults().hasKey("UserID"));
        // The store is usable again straight away.
        defaults().setString("UserID", "1");
        ASSERT_TRUE(defaults().synchronize());
        defaults().reload();
        EXPECT_EQ(defaults().stringForKey("UserID"), "1");
    }

    fs::remove(folder / "userdefaults.json");
    // A folder in place of the file can be neither read nor replaced, so loading gives an empty
    // store and synchronize returns false.
    fs::create_directory(folder / "userdefaults.json");
    defaults().reload();
    EXPECT_FALSE(defaults().hasKey("UserID"));
    EXPECT_FALSE(defaults().synchronize());
}

TEST_F(UserDefaultsTest, ValuesOfAnotherTypeReadAsEmpty)
{
    defaults().setString("String", "1");
    defaults().setBool("Bool", true);
    defaults().setInteger("Integer", 1);
    defaults().setData("Data", "1");

    // Each getter reads only its own kind: the string "1", true, the integer 1 and the data "1"
    // never convert into one another, and a mismatch reads as nullopt, false or 0.
    for (auto* key : { "Bool", "Integer", "Data" })
        EXPECT_EQ(defaults().stringForKey(key), std::nullopt) << key;
    for (auto* key : { "String", "Integer", "Data" })
        EXPECT_FALSE(defaults().boolForKey(key)) << key;
    for (auto* key : { "String", "Bool", "Data" })
        EXPECT_EQ(defaults().integerForKey(key), 0) << key;
    for (auto* key : { "String", "Bool", "Integer" })
        EXPECT_EQ(defaults().dataForKey(key), std::nullopt) << key;
}

TEST_F(UserDefaultsTest, MovingToAnotherFolderLoadsThatFolder)
{
    TempFolder other;
    // The other folder already holds defaults; moving there must load them rather than carry the
    // current ones over.
    TempFolder::write(other / "userdefaults.json", R"({"UserID": "2", "Logged": true})");
    defaults().setString("UserID", "1");
    defaults().setString("Unsaved", "x");
    ASSERT_TRUE(defaults().synchronize());
    // The change to "y" is never synchronized, so the return trip shows "x", the value on disk.
    defaults().setString("Unsaved", "y");

    UserDefaults::setStorageDirectory(other.path());
    EXPECT_EQ(defaults().stringForKey("UserID"), "2");
    EXPECT_TRUE(defaults().boolForKey("Logged"));

    // Setting the data folder moves the storage file back and reloads it, dropping Logged, which
    // only the other file held.
    Files::setDataDirectory(folder.path());
    EXPECT_EQ(defaults().stringForKey("UserID"), "1");
    EXPECT_EQ(defaults().stringForKey("Unsaved"), "x");
    EXPECT_FALSE(defaults().hasKey("Logged"));
}

TEST_F(UserDefaultsTest, SynchronizeCreatesAMissingFolderAndReportsFailure)
{
    // The storage folder does not exist yet; synchronize is expected to create it.
    UserDefaults::setStorageDirectory(folder / "later" / "here");
    defaults().setString("K", "v");
    EXPECT_TRUE(defaults().synchronize());
    EXPECT_TRUE(fs::exists(folder / "later" / "here" / "userdefaults.json"));

    TempFolder::write(folder / "plain-file", "");
    // A regular file sits where a parent folder is needed, so the folder cannot be made and
    // synchronize returns false.
    UserDefaults::setStorageDirectory(folder / "plain-file" / "sub");
    defaults().setString("K", "v");
    EXPECT_FALSE(defaults().synchronize());
}

// A burst of changes in one turn of the main loop is written once, behind
// the turn's tasks, whatever kinds of change it holds.
TEST_F(UserDefaultsTest, ChangesOfOneTurnAreWrittenOnceAtItsEnd)
{
    struct Case {
        const char* name;
        std::function<void(UserDefaults&)> change;
        nlohmann::json expected;
    };
    const Case cases[] = {
        { "one key", [](UserDefaults& d) { d.setString("A", "1"); }, { { "A", "1" } } },
        { "every kind",
            [](UserDefaults& d) {
                d.setString("A", "1");
                d.setBool("B", true);
                d.setInteger("C", 3);
                d.setData("D", "x");
            },
            { { "A", "1" }, { "B", true }, { "C", 3 }, { "D", { { "$data", "eA==" } } } } },
        { "the same key again and again",
            [](UserDefaults& d) {
                for (int i = 0; i < 20; ++i)
                    d.setInteger("C", i);
            },
            { { "C", 19 } } },
        { "set, then removed",
            [](UserDefaults& d) {
                d.setString("A", "1");
                d.setString("Gone", "x");
                d.removeObject("Gone");
            },
            { { "A", "1" } } },
        { "a durable change among routine ones",
            [](UserDefaults& d) {
                d.setString("A", "1");
                d.setData("D", "x");
                // The durable request among routine changes still yields a single write for the
                // turn.
                d.requireDurableWrite();
                d.setBool("B", true);
            },
            { { "A", "1" }, { "B", true }, { "D", { { "$data", "eA==" } } } } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no file and an empty store, so the file that appears is this
        // case's write alone.
        fs::remove(folder / "userdefaults.json");
        defaults().reload();
        // writeCount counts real writes, which tells one write apart from several that leave the
        // same file.
        auto before = defaults().writeCount();

        c.change(defaults());
        // Changes only queue; nothing touches disk until the main loop runs its pending tasks.
        EXPECT_FALSE(fs::exists(folder / "userdefaults.json")) << "written before the turn ended";
        RunLoop::main().runPending();
        // Exactly one write, however many changes the case made.
        EXPECT_EQ(defaults().writeCount(), before + 1);
        EXPECT_EQ(fileJson(), c.expected);

        // The next turn with no change writes nothing.
        RunLoop::main().runPending();
        EXPECT_EQ(defaults().writeCount(), before + 1);
    }
}

// What leaves the store as it was queues no write: reading, removing a key
// that is not there, setting a key to the value it holds, asking for a
// durable write with nothing changed.
TEST_F(UserDefaultsTest, ChangesThatChangeNothingWriteNothing)
{
    defaults().setString("A", "1");
    defaults().setBool("B", true);
    defaults().setInteger("C", 3);
    defaults().setData("D", "x");
    // Flushes the initial sets so the baseline count already includes their write.
    RunLoop::main().runPending();
    auto before = defaults().writeCount();

    (void)defaults().stringForKey("Missing");
    defaults().removeObject("Missing");
    defaults().setString("A", "1");
    defaults().setBool("B", true);
    defaults().setInteger("C", 3);
    defaults().setData("D", "x");
    // With nothing changed, even a durable request queues nothing.
    defaults().requireDurableWrite();
    RunLoop::main().runPending();
    EXPECT_EQ(defaults().writeCount(), before);

    // A value of another kind is a change.
    defaults().setString("C", "3");
    RunLoop::main().runPending();
    EXPECT_EQ(defaults().writeCount(), before + 1);
    EXPECT_EQ(fileJson()["C"], "3");
}

// Quitting writes at once what the turn would have written, and the turn's
// own write then finds nothing left; a reload or a move to another folder
// drops what was queued for the old store.
TEST_F(UserDefaultsTest, QueuedChangesAreWrittenAtQuitAndDroppedByAReload)
{
    defaults().setString("Signed", "in");
    auto before = defaults().writeCount();
    // Writes the queued change at once, as at quit; the later runPending finds nothing left, so
    // the count rises by one, not two.
    ASSERT_TRUE(defaults().writePendingChanges());
    EXPECT_EQ(fileJson()["Signed"], "in");
    RunLoop::main().runPending();
    EXPECT_EQ(defaults().writeCount(), before + 1);
    // With nothing queued it returns true and writes nothing.
    EXPECT_TRUE(defaults().writePendingChanges()) << "nothing queued is no failure";
    EXPECT_EQ(defaults().writeCount(), before + 1);

    defaults().setString("Signed", "out");
    // The reload drops the queued "out", so the pending turn writes nothing and the file still
    // says "in".
    defaults().reload();
    RunLoop::main().runPending();
    EXPECT_EQ(fileJson()["Signed"], "in");

    TempFolder other;
    defaults().setString("Signed", "elsewhere");
    // Moving folders drops the queued "elsewhere" too, so nothing is written in the new folder.
    UserDefaults::setStorageDirectory(other.path());
    RunLoop::main().runPending();
    EXPECT_FALSE(fs::exists(other / "userdefaults.json"));
    // Returning reloads from the first folder, which still holds "in".
    Files::setDataDirectory(folder.path());
    EXPECT_EQ(defaults().stringForKey("Signed"), "in");

    // A change after the reload is queued afresh.
    defaults().setString("Signed", "again");
    RunLoop::main().runPending();
    EXPECT_EQ(fileJson()["Signed"], "again");
}

TEST_F(UserDefaultsTest, AFailedWriteStaysQueuedForTheNextChange)
{
    TempFolder::write(folder / "plain-file", "");
    // The storage folder path is a regular file, so every write fails while it is there.
    UserDefaults::setStorageDirectory(folder / "plain-file");
    defaults().setString("First", "1");
    RunLoop::main().runPending();
    // The failed write leaves First queued, so an explicit flush still has something to write and
    // fails again.
    EXPECT_FALSE(defaults().writePendingChanges());

    // The folder can be made now; the next change writes both.
    fs::remove(folder / "plain-file");
    // Second's change queues a write that now succeeds, and First goes out with it.
    defaults().setString("Second", "2");
    RunLoop::main().runPending();
    auto bytes = Files::readFile(folder / "plain-file" / "userdefaults.json", UserDefaults::kMostFileBytes);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(nlohmann::json::parse(*bytes), (nlohmann::json { { "First", "1" }, { "Second", "2" } }));
}

TEST_F(UserDefaultsTest, BrokenUtf8StillSynchronizes)
{
    // 0xFF never appears in valid UTF-8; the test expects synchronize to succeed and the key to
    // survive a reload even so.
    defaults().setString("Name", "ab\xff");
    EXPECT_TRUE(defaults().synchronize());
    defaults().reload();
    EXPECT_TRUE(defaults().hasKey("Name"));
}

}
