/*
 * Tests the emotion store: the three emotion sets read from the bundle's plist files, the cached
 * default set and lookup by text, the recent-emotions archive kept beside the user's data, and the
 * emoji conversions from code points. Each test starts from a fixture that loads bundle resources
 * and clears the store's cache. Some tests point the store at a bundle of their own through the
 * CARAPP_RESOURCES variable, and TearDown removes that variable again. Recent-emotion tests write
 * straight to recentFilePath() to plant damaged or foreign contents, then check that reading
 * yields nothing and that the next addition replaces what was there.
 */
#include "support/DamagedFiles.h"
#include "support/app/AppFixture.h"

#include "base/PKConfig.h"
#include "compose/Emoji.h"
#include "compose/EmojiEmoticons.h"
#include "compose/HWEmotionTool.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/KeyedArchive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Builds an emotion with only the given fields set. A null argument leaves that field without a
// value, and the recent-emotion test checks that this survives a save and a read.
std::shared_ptr<HWEmotion> emotion(const char* chs, const char* png, const char* code = nullptr)
{
    auto e = std::make_shared<HWEmotion>();
    if (chs)
        e->chs = chs;
    if (png)
        e->png = png;
    if (code)
        e->code = code;
    return e;
}


// Creates the parent folders first and writes in binary mode, so the bytes land exactly as given,
// including the control bytes of the damaged archives.
void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class EmotionStoreTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        loadBundleResources();
        // Clears the cached sets so no test is served what another test read.
        HWEmotionTool::resetCache();
    }
    void TearDown() override
    {
        // Removes the override set by useBundle so it does not carry over into later tests in the
        // same process.
        unsetenv("CARAPP_RESOURCES");
        HWEmotionTool::resetCache();
        AppFixture::TearDown();
    }

    // A bundle of the test's own, with the default set `plist`.
    fs::path useBundle(const std::string& plist)
    {
        auto bundle = dataDirectory / "bundle";
        fs::create_directories(bundle);
        // An empty text writes no file, leaving the bundle without a default set; the retry test
        // starts from this case.
        if (!plist.empty())
            writeText(bundle / "defaultImage.plist", plist);
        // The last argument 1 overwrites any bundle an earlier call in the same test chose.
        setenv("CARAPP_RESOURCES", bundle.c_str(), 1);
        return bundle;
    }
};

// Three entries: two share the same text and one differs only in letter case. Lookups must return
// the first of the two duplicates and must keep the cases apart.
const char* kSmallSet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array>
<dict><key>chs</key><string>[Smile]</string><key>png</key><string>emotion_default_01</string></dict>
<dict><key>chs</key><string>[smile]</string><key>png</key><string>emotion_default_02</string></dict>
<dict><key>chs</key><string>[Smile]</string><key>png</key><string>emotion_default_03</string></dict>
</array></plist>)";

}

// The bundle's three sets: what the keyboard pages through. Every picture a
// set names must be in the asset table, or its key would show nothing.
TEST_F(EmotionStoreTest, BundleSetsHoldTheirEmotionsAndEveryPictureExists)
{
    struct Case {
        const char* file;
        std::size_t count;
        const char* firstChs;
        const char* firstPng;
        const char* firstCode;
    };
    // The emoji set carries only a code, so its first entry has no text and no picture name.
    const Case cases[] = {
        { HWEmotionTool::kDefaultSetFile, 24, "[微笑]", "emotion_default_01", nullptr },
        { HWEmotionTool::kEmojiSetFile, 45, nullptr, nullptr, "0x1f600" },
        { HWEmotionTool::kTaviSetFile, 16, "[猫招手]", "emotion_tavi_01", nullptr },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto set = HWEmotionTool::emotionsFromBundleFile(c.file);
        ASSERT_EQ(set.size(), c.count);
        // Compared by value against a freshly built emotion. The null arguments mean those fields
        // must be absent in the entry that was read.
        EXPECT_EQ(*set.front(), *emotion(c.firstChs, c.firstPng, c.firstCode));
        for (auto& e : set) {
            // A picture entry must name an image the asset table holds; a code-only entry must
            // convert to non-empty emoji text.
            if (e->png.hasValue())
                EXPECT_TRUE(Image::named(e->png)) << e->png.str();
            else
                EXPECT_FALSE(e->emojiText().empty()) << e->code.str();
        }
    }
}

TEST_F(EmotionStoreTest, DefaultSetIsReadOnceAndAMissingFileIsTriedAgain)
{
    auto bundle = useBundle("");
    // The file is missing, so the set reads empty, and the next call shows that this empty result
    // was not kept.
    EXPECT_TRUE(HWEmotionTool::defaultEmotions().empty());

    writeText(bundle / "defaultImage.plist", kSmallSet);
    auto first = HWEmotionTool::defaultEmotions();
    ASSERT_EQ(first.size(), 3u);

    // Kept for the run: a changed file is not read again.
    fs::remove(bundle / "defaultImage.plist");
    // Same size, and the very same first object: the set came from the cache, not from a second
    // reading.
    auto again = HWEmotionTool::defaultEmotions();
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again.front(), first.front());
}

TEST_F(EmotionStoreTest, BrokenSetFilesReadAsEmptySets)
{
    // Four broken forms: text that is not XML, a plist whose root is a dict instead of an array, a
    // document cut off in the middle, and a different root element.
    const char* broken[] = {
        "not xml at all",
        "<plist><dict><key>chs</key><string>x</string></dict></plist>",
        "<plist><array><dict><key>chs</key>",
        "<other><array/></other>",
    };
    for (auto* text : broken) {
        SCOPED_TRACE(text);
        // Cleared on each pass so every broken text is read afresh and never served from the
        // previous pass.
        HWEmotionTool::resetCache();
        useBundle(text);
        EXPECT_TRUE(HWEmotionTool::defaultEmotions().empty());
        // Looking up text in an unreadable set finds nothing instead of failing.
        EXPECT_EQ(HWEmotionTool::emotionWithChs("x"), nullptr);
    }
}

TEST_F(EmotionStoreTest, LookupByTextIsExactAndTakesTheFirstMatch)
{
    useBundle(kSmallSet);
    struct Case {
        const char* chs;
        const char* png;
    };
    // Matching is exact: another letter case, a trailing space or the empty text finds nothing.
    // "[Smile]" returns the first of its two entries, emotion_default_01, not the third.
    const Case cases[] = {
        { "[Smile]", "emotion_default_01" },
        { "[smile]", "emotion_default_02" },
        { "[SMILE]", nullptr },
        { "[Smile] ", nullptr },
        { "", nullptr },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.chs);
        auto found = HWEmotionTool::emotionWithChs(c.chs);
        if (!c.png) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(found->png.str(), c.png);
    }
}

TEST_F(EmotionStoreTest, RecentEmotionsAreKeptNewestFirstWithRepeats)
{
    EXPECT_TRUE(HWEmotionTool::recentEmotions().empty());
    // No archive exists until the first addition writes it.
    EXPECT_FALSE(fs::exists(HWEmotionTool::recentFilePath()));

    auto a = emotion("[a]", "emotion_default_01");
    auto b = emotion(nullptr, nullptr, "0x1f60a");
    HWEmotionTool::addRecentEmotion(a);
    ASSERT_TRUE(fs::exists(HWEmotionTool::recentFilePath()));
    EXPECT_EQ(HWEmotionTool::recentEmotions().size(), 1u);

    HWEmotionTool::addRecentEmotion(b);
    // Adding a again keeps its earlier entry: the list grows to three, newest first, reading a, b,
    // a.
    HWEmotionTool::addRecentEmotion(a);
    auto recent = HWEmotionTool::recentEmotions();
    ASSERT_EQ(recent.size(), 3u);
    EXPECT_EQ(*recent[0], *a);
    EXPECT_EQ(*recent[1], *b);
    EXPECT_EQ(*recent[2], *a);
    // Fields that were never set stay without a value.
    EXPECT_FALSE(recent[1]->png.hasValue());
    EXPECT_FALSE(recent[1]->chs.hasValue());

    // Written for this user only, with no temporary file left beside it.
    auto perms = fs::status(HWEmotionTool::recentFilePath()).permissions();
    // Masking with perms::all keeps only the permission bits; owner read and write alone is mode
    // 0600.
    EXPECT_EQ(perms & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Counts every entry in the archive's folder. One entry means the archive alone, with no
    // temporary file left over.
    int files = 0;
    for ([[maybe_unused]] auto& entry : fs::directory_iterator(HWEmotionTool::recentFilePath().parent_path()))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(EmotionStoreTest, ADamagedArchiveReadsAsNoRecentEmotionsAndIsReplaced)
{
    // Archives an empty list, then swaps its 14-character class tag list:HWEmotion for another
    // class name. The result is a well-formed archive of the wrong type.
    auto otherList = KeyedArchive::archivedList<HWEmotion>({});
    // An archive of something else than a list of emotions.
    otherList.replace(otherList.find("list:HWEmotion"), 14, "list:JTOther");
    // Six cases: empty, binary junk, a root of the wrong shape, a truncated document, the foreign
    // class, and 100000 nested open brackets.
    const std::string damaged[] = {
        "",
        "garbage \x01\x02",
        "{\"format\":\"carapp.keyed-archive\",\"version\":1,\"class\":\"list:HWEmotion\",\"root\":{\"chs\":1}}",
        "{\"format\":\"carapp.keyed-archive\",\"class\":\"list:HWEmotion\",\"root\":[",
        otherList,
        std::string(100000, '['),
    };
    for (auto& bytes : damaged) {
        // Only the first 40 bytes name the case, which keeps the long bracket run out of the
        // failure output.
        SCOPED_TRACE(bytes.substr(0, 40));
        writeText(HWEmotionTool::recentFilePath(), bytes);
        EXPECT_TRUE(HWEmotionTool::recentEmotions().empty());
        // The addition must overwrite the damaged bytes rather than build on them, so exactly one
        // entry follows.
        HWEmotionTool::addRecentEmotion(emotion("[x]", "emotion_default_01"));
        auto recent = HWEmotionTool::recentEmotions();
        ASSERT_EQ(recent.size(), 1u);
        EXPECT_EQ(recent[0]->chs.str(), "[x]");
    }
}

// A pipe, a link, a folder or an oversized file at the archive's name holds
// no recent emotions: each reads as none at once, and the next addition
// replaces the name (a folder stays, and the addition is lost), leaving
// what a link pointed to as it was.
TEST_F(EmotionStoreTest, WhatIsNoArchiveOfOursReadsAsNoRecentEmotions)
{
    auto stored = KeyedArchive::archivedList<HWEmotion>({ emotion("[kept]", "emotion_default_01") });
    auto outside = dataDirectory / "elsewhere" / "emotions.archive";
    fs::create_directories(outside.parent_path());
    // plant puts each kind at the archive path, given a size of 16 MiB, the archive bytes and the
    // outside file. After a link kind, the outside file is checked to prove its stored bytes were
    // left untouched.
    for (auto& kind : damaged::kKinds) {
        SCOPED_TRACE(kind.name);
        damaged::plant(HWEmotionTool::recentFilePath(), kind.damage, 16 * 1024 * 1024, stored, outside);
        EXPECT_TRUE(HWEmotionTool::recentEmotions().empty());
        HWEmotionTool::addRecentEmotion(emotion("[x]", "emotion_default_01"));
        auto recent = HWEmotionTool::recentEmotions();
        // A folder at the path is not replaced, so the addition is lost and the list stays empty.
        if (kind.damage == damaged::Damage::Folder) {
            EXPECT_TRUE(recent.empty());
            continue;
        }
        ASSERT_EQ(recent.size(), 1u);
        EXPECT_EQ(recent[0]->chs.str(), "[x]");
        if (kind.damage == damaged::Damage::LinkToFile) {
            EXPECT_EQ(damaged::contentsOf(outside), stored);
        }
    }
}

TEST_F(EmotionStoreTest, EmojiBytesFromCodePoints)
{
    // A code point above U+FFFF becomes a four-byte sequence.
    EXPECT_EQ(Emoji::emojiWithCode(0x1F60A), "\xF0\x9F\x98\x8A");

    auto all = EmojiEmoticons::allEmoticons();
    // The table holds 35 emoticons in a fixed order. Index 16 is checked so that a shift in the
    // middle of the table is caught.
    ASSERT_EQ(all.size(), 35u);
    EXPECT_EQ(all.front(), "\U0001F60A");
    EXPECT_EQ(all[16], "\U0001F385");
    EXPECT_EQ(all.back(), "\U0001F44D");
    // The two lists must be identical.
    EXPECT_EQ(Emoji::allEmoji(), all);

    struct Case {
        const char* code;
        const char* shown;
    };
    // Codes are read as hex, with or without a 0x or 0X prefix and in either letter case. Text
    // that is not hex, or is empty, gives an empty string.
    const Case cases[] = {
        { "0x1f60a", "\U0001F60A" },
        { "1F60A", "\U0001F60A" },
        { "0X1F44D", "\U0001F44D" },
        // Below U+10000 the four bytes are no text: the low 16 bits are used.
        { "0x2600", "\u2600" },
        { "0x41", "A" },
        // Neither reading gives a character.
        { "0xD800", "" },
        { "", "" },
        { "zz", "" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Emoji::characterForCode(c.code), c.shown);
    }
}
