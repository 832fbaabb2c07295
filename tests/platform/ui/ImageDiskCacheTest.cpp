// The image loader's disk cache: bounded, the least recently used out first
// (in one run and across runs), and a file that is not a kept picture is
// absent, never followed, waited on or handed out.

#include "platform/ui/ImageDiskCache.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::ImageDiskCache;
using testing_support::TempFolder;

constexpr std::uint64_t kMostPicture = 1000;

// Equal keys' lengths and pictures, so that the limit holds a number of them.
std::string keyOf(char name) { return std::string("http://127.0.0.1:1/") + name; }
std::string pictureOf(char name) { return std::string(100, name); }
constexpr std::uint64_t kEntryBytes = 20 + 1 + 100;

class ImageDiskCacheTest : public ::testing::Test {
protected:
    std::unique_ptr<ImageDiskCache> open()
    {
        auto cache = std::make_unique<ImageDiskCache>([this] { return folder.path() / "images"; }, kMostPicture);
        cache->setLimit(3 * kEntryBytes);
        return cache;
    }
    // The names whose pictures the folder holds, in `names`' order.
    std::string held(const std::string& names)
    {
        auto reader = open();
        std::string found;
        for (char name : names) {
            if (reader->read(keyOf(name)) == pictureOf(name))
                found += name;
        }
        return found;
    }

    TempFolder folder;
};

// Each step: "w" writes, "r" reads, "u" uses from memory, "!" starts a new
// cache on the same folder (a new run), "W" writes a picture larger than the
// limit.
TEST_F(ImageDiskCacheTest, TheLeastRecentlyUsedGoFirst)
{
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        const char* kept;
    };
    const Case cases[] = {
        { "oldest written goes first", { "wa", "wb", "wc", "wd" }, "bcd" },
        { "a read makes a picture recent", { "wa", "wb", "wc", "ra", "wd" }, "acd" },
        { "a use from memory makes it recent", { "wa", "wb", "wc", "ua", "wd" }, "acd" },
        { "written again: recent, counted once", { "wa", "wb", "wc", "wa", "wd" }, "acd" },
        { "the order holds across runs", { "wa", "wb", "wc", "ra", "!", "wd" }, "acd" },
        { "reads of a new run before its first write", { "wa", "wb", "wc", "!", "rb", "ra", "wd" }, "abd" },
        { "several runs' uses in order", { "wa", "wb", "wc", "!", "rc", "!", "rb", "!", "ra", "wd", "we" }, "ade" },
        { "a picture past the limit is not kept and moves nothing", { "wa", "wb", "wc", "Wx" }, "abc" },
        { "reading a missing picture changes nothing", { "wa", "wb", "wc", "rz", "wd" }, "bcd" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.path() / "images");
        auto cache = open();
        for (const auto& step : c.steps) {
            char name = step.size() > 1 ? step[1] : ' ';
            switch (step[0]) {
            case 'w':
                EXPECT_TRUE(cache->write(keyOf(name), pictureOf(name))) << step;
                break;
            case 'W':
                EXPECT_FALSE(cache->write(keyOf(name), std::string(4 * kEntryBytes, name)));
                break;
            case 'r':
                cache->read(keyOf(name));
                break;
            case 'u':
                cache->used(keyOf(name));
                break;
            case '!':
                cache = open();
                break;
            }
        }
        EXPECT_EQ(held("abcdexz"), c.kept);
        std::uint64_t total = 0;
        for (auto& file : std::filesystem::directory_iterator(folder.path() / "images"))
            total += file.file_size();
        EXPECT_LE(total, cache->limit());
    }
}

// A file under a picture's name that is not that picture's is absent; the
// picture written next replaces it (and only it: a link's target stays).
TEST_F(ImageDiskCacheTest, AFileThatIsNotAKeptPictureIsAbsent)
{
    auto outside = folder.path() / "outside";
    TempFolder::write(outside, keyOf('a') + "\n" + pictureOf('a'));
    struct Case {
        const char* name;
        void (*plant)(const std::filesystem::path& file, const std::filesystem::path& outside);
    };
    const Case cases[] = {
        { "empty", [](const auto& file, const auto&) { TempFolder::write(file, ""); } },
        { "no line break", [](const auto& file, const auto&) { TempFolder::write(file, keyOf('a')); } },
        { "another key's", [](const auto& file, const auto&) { TempFolder::write(file, keyOf('b') + "\n" + pictureOf('a')); } },
        { "a key that only begins the same", [](const auto& file, const auto&) { TempFolder::write(file, keyOf('a') + "x\n" + pictureOf('a')); } },
        { "larger than any picture",
            [](const auto& file, const auto&) { TempFolder::write(file, keyOf('a') + "\n" + std::string(kMostPicture + ImageDiskCache::kMostKeyBytes, 'a')); } },
        { "a link to a kept picture", [](const auto& file, const auto& target) { std::filesystem::create_symlink(target, file); } },
        { "a pipe", [](const auto& file, const auto&) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); } },
        { "a folder", [](const auto& file, const auto&) { std::filesystem::create_directories(file / "inside"); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.path() / "images");
        std::filesystem::create_directories(folder.path() / "images");
        auto cache = open();
        auto file = cache->pathFor(keyOf('a'));
        c.plant(file, outside);
        EXPECT_EQ(cache->read(keyOf('a')), std::nullopt);
        if (!std::filesystem::is_directory(file)) {
            EXPECT_TRUE(cache->write(keyOf('a'), pictureOf('b')));
            EXPECT_EQ(cache->read(keyOf('a')), pictureOf('b'));
        }
    }
    EXPECT_EQ(platform::Files::readFile(outside, 1 << 20), keyOf('a') + "\n" + pictureOf('a')) << "a link's target is never written";
}

// What is in the folder beside the pictures counts against the limit: a
// temporary file a crash left goes, oldest first, like a picture; a link or
// a file too large to be a picture goes at once.
TEST_F(ImageDiskCacheTest, WhatElseIsInTheFolderCountsAndGoes)
{
    auto images = folder.path() / "images";
    std::filesystem::create_directories(images);
    TempFolder::write(images / ".0123456789abcdef.Xy12Zq", std::string(kEntryBytes, 't'));
    TempFolder::write(images / "huge", std::string(kMostPicture + ImageDiskCache::kMostKeyBytes + 1, 'h'));
    std::filesystem::create_symlink(folder.path(), images / "link");
    auto cache = open();
    for (char name : std::string("abc"))
        ASSERT_TRUE(cache->write(keyOf(name), pictureOf(name)));
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(images))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), 3u) << testing::PrintToString(names);
    EXPECT_EQ(held("abc"), "abc");
}

}
