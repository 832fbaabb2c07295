// Files of the data folder are read only as regular files within their
// reader's bound, written without going through what stands at their name,
// and a damaged one is set aside without losing what it holds.

#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/Log.h"

#include "TempFolder.h"
#include "support/DamagedFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

using namespace platform;
using testing_support::TempFolder;
namespace fs = std::filesystem;
using damaged::Damage;
using Found = Files::Found;
using Links = Files::Links;

namespace {

class DataFileReading : public ::testing::Test {
protected:
    void SetUp() override { Files::setDataDirectory(folder.path()); }
    TempFolder folder;
    // Where links point: beside the data folder, not in it.
    TempFolder elsewhere;
};

TEST_F(DataFileReading, OnlyARegularFileWithinItsBoundIsRead)
{
    constexpr std::uintmax_t kBound = 100;
    auto outside = elsewhere / "outside";
    TempFolder::write(outside, "outside");
    struct Case {
        const char* name;
        std::function<fs::path()> make;
        Found refusingLinks;
        Found followingLinks;
        std::string bytes = {};
    };
    const auto at = [this](const char* name) { return folder / name; };
    const Case cases[] = {
        { "nothing", [&] { return at("missing"); }, Found::Nothing, Found::Nothing },
        { "a file", [&] { TempFolder::write(at("file"), "file"); return at("file"); }, Found::File, Found::File, "file" },
        { "an empty file", [&] { TempFolder::write(at("empty"), ""); return at("empty"); }, Found::File, Found::File, "" },
        { "a file of just the bound", [&] { TempFolder::write(at("full"), std::string(kBound, 'x')); return at("full"); }, Found::File, Found::File,
            std::string(kBound, 'x') },
        { "a file one byte past it", [&] { TempFolder::write(at("over"), std::string(kBound + 1, 'x')); return at("over"); }, Found::TooLarge, Found::TooLarge },
        { "a pipe", [&] { ::mkfifo(at("pipe").c_str(), 0600); return at("pipe"); }, Found::NotAFile, Found::NotAFile },
        { "a folder", [&] { fs::create_directory(at("folder")); return at("folder"); }, Found::NotAFile, Found::NotAFile },
        { "a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", at("zero")); return at("zero"); }, Found::NotAFile, Found::NotAFile },
        { "a link to a file", [&] { fs::create_symlink(outside, at("link")); return at("link"); }, Found::NotAFile, Found::File, "outside" },
        { "a link to nothing", [&] { fs::create_symlink(elsewhere / "gone", at("dangling")); return at("dangling"); }, Found::NotAFile, Found::Nothing },
        { "a link to a pipe", [&] { ::mkfifo((elsewhere / "pipe").c_str(), 0600); fs::create_symlink(elsewhere / "pipe", at("to-pipe")); return at("to-pipe"); },
            Found::NotAFile, Found::NotAFile },
        // A regular file whose every read fails (even for root, who reads
        // a file of any mode).
        { "a file that cannot be read", [] { return fs::path("/proc/self/mem"); }, Found::Unreadable, Found::Unreadable },
        // Says it is empty, holds more: read to its end, still bounded.
        { "a file larger than it says", [] { return fs::path("/proc/self/status"); }, Found::TooLarge, Found::TooLarge },
        { "a file below a file", [&] { TempFolder::write(at("plain"), ""); return at("plain") / "inner"; }, Found::Nothing, Found::Nothing },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = c.make();
        auto refusing = Files::read(path, kBound);
        EXPECT_EQ(refusing.found, c.refusingLinks);
        auto following = Files::read(path, kBound, Links::Followed);
        EXPECT_EQ(following.found, c.followingLinks);
        if (following.found == Found::File) {
            EXPECT_EQ(following.bytes, c.bytes);
        }
        if (refusing.found == Found::File) {
            EXPECT_EQ(refusing.bytes, c.bytes);
        }
        EXPECT_EQ(Files::readFile(path, kBound).has_value(), c.refusingLinks == Found::File);
        // Nothing is read of what was not read whole.
        if (following.found != Found::File) {
            EXPECT_EQ(following.bytes, "");
        }
    }
    EXPECT_EQ(fs::status(elsewhere / "pipe").type(), fs::file_type::fifo);
}

TEST_F(DataFileReading, ADamagedFileIsSaidOnceAndNothingIsSaidOfAMissingOne)
{
    LogCapture log;
    fs::create_symlink("/dev/zero", folder / "zero");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Files::read(folder / "zero", 10).found, Found::NotAFile);
        EXPECT_EQ(Files::read(folder / "missing", 10).found, Found::Nothing);
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find((folder / "zero").string()), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("a link"), std::string::npos) << log.lines()[0];

    // Another finding at the same name is said too.
    fs::remove(folder / "zero");
    ::mkfifo((folder / "zero").c_str(), 0600);
    EXPECT_EQ(Files::read(folder / "zero", 10).found, Found::NotAFile);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[1].find("a pipe"), std::string::npos) << log.lines()[1];
}

// rename() replaces the name itself: a link there is replaced by the file,
// and what it pointed to keeps its bytes.
TEST_F(DataFileReading, AWriteReplacesWhatStandsAtTheNameAndNothingBeyondIt)
{
    auto outside = elsewhere / "outside";
    for (auto& kind : damaged::kKinds) {
        if (kind.damage == Damage::Folder)
            continue;
        for (auto* write : { &Files::writeFileAtomically, &Files::writeCacheFile }) {
            SCOPED_TRACE(kind.name);
            auto path = folder / "kept";
            damaged::plant(path, kind.damage, 1000, "outside", outside);
            ASSERT_TRUE(write(path, "new"));
            EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::regular);
            EXPECT_EQ(Files::readFile(path, 1000), "new");
            if (kind.damage == Damage::LinkToFile) {
                EXPECT_EQ(damaged::contentsOf(outside), "outside");
            }
        }
    }
    // A folder at the name stays as it was, and the write fails.
    damaged::plant(folder / "kept", Damage::Folder, 1000, "", outside);
    EXPECT_FALSE(Files::writeFileAtomically(folder / "kept", "new"));
    EXPECT_TRUE(fs::is_directory(folder / "kept" / "inside"));
}

TEST_F(DataFileReading, APrivateFileIsMadeOnlyAsARegularFile)
{
    auto outside = elsewhere / "outside";
    TempFolder::write(outside, "outside");
    for (auto& kind : damaged::kKinds) {
        SCOPED_TRACE(kind.name);
        auto path = folder / "cache.db";
        damaged::plant(path, kind.damage, 1000, "outside", outside);
        fs::permissions(outside, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        EXPECT_EQ(Files::makePrivateFile(path), kind.damage == Damage::TooLarge);
        // What a link points to keeps its rights and bytes.
        EXPECT_EQ(fs::status(outside).permissions(), fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        EXPECT_EQ(damaged::contentsOf(outside), "outside");
        if (kind.damage == Damage::LinkToZero || kind.damage == Damage::LinkToFile) {
            EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::symlink);
        }
    }
}

TEST_F(DataFileReading, SettingAsideKeepsEveryEarlierFileAndMovesALinkItself)
{
    auto path = folder / "records.json";
    for (const char* bytes : { "first", "second", "third" }) {
        TempFolder::write(path, bytes);
        ASSERT_TRUE(Files::setAside(path));
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(damaged::contentsOf(folder / "records.json.unreadable"), "first");
    EXPECT_EQ(damaged::contentsOf(folder / "records.json.unreadable-2"), "second");
    EXPECT_EQ(damaged::contentsOf(folder / "records.json.unreadable-3"), "third");

    TempFolder::write(elsewhere / "outside", "outside");
    fs::create_symlink(elsewhere / "outside", path);
    EXPECT_EQ(Files::setAside(path), folder / "records.json.unreadable-4");
    EXPECT_EQ(fs::symlink_status(folder / "records.json.unreadable-4").type(), fs::file_type::symlink);
    EXPECT_EQ(damaged::contentsOf(elsewhere / "outside"), "outside");

    EXPECT_EQ(Files::setAside(folder / "missing"), std::nullopt);
}

class DamagedDefaults : public ::testing::Test {
protected:
    void SetUp() override { Files::setDataDirectory(folder.path()); }
    UserDefaults& defaults() { return UserDefaults::standard(); }
    TempFolder folder;
    TempFolder elsewhere;
};

// Whatever stands at the store's name, the app starts at once with an
// empty store: a file that may hold the account (too large) is moved aside
// whole; a link or a pipe is not read and the first write replaces it; a
// folder stays, and writes fail.
TEST_F(DamagedDefaults, TheStoreStartsEmptyAndLosesNothingOfWhatItCouldNotRead)
{
    const std::string stored = R"({"UserID": "7"})";
    auto file = folder / "userdefaults.json";
    auto outside = elsewhere / "userdefaults.json";
    for (auto& kind : damaged::kKinds) {
        SCOPED_TRACE(kind.name);
        for (auto& entry : fs::directory_iterator(folder.path()))
            fs::remove_all(entry.path());
        damaged::plant(file, kind.damage, UserDefaults::kMostFileBytes, stored, outside);

        defaults().reload();
        EXPECT_FALSE(defaults().hasKey("UserID"));
        auto aside = folder / "userdefaults.json.unreadable";
        EXPECT_EQ(fs::exists(aside), kind.damage == Damage::TooLarge);
        if (kind.damage == Damage::TooLarge) {
            EXPECT_EQ(fs::file_size(aside), UserDefaults::kMostFileBytes + 1);
        }

        defaults().setString("UserID", "8");
        bool written = defaults().synchronize();
        EXPECT_EQ(written, kind.damage != Damage::Folder);
        if (written) {
            EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
            defaults().reload();
            EXPECT_EQ(defaults().stringForKey("UserID"), "8");
        } else {
            EXPECT_TRUE(fs::is_directory(file / "inside"));
        }
        if (kind.damage == Damage::LinkToFile) {
            EXPECT_EQ(damaged::contentsOf(outside), stored);
        }
    }
}

}
