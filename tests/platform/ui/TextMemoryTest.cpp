// The measures kept in the data folder from one run to the next: read back
// only while everything they depend on is as it was, never read torn or
// foreign, bounded, and holding no text the user was shown.

#include "platform/foundation/Files.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextMemory.h"

#include "platform/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::Files;
using platform::Font;
using platform::RunLoop;
using platform::Size;
using platform::TextMemory;
using testing_support::TempFolder;

// Builds count entries numbered from `from`, each keyed by the digest of "text i" and sized { i +
// 0.25, 2i }. For example, entries(3, 2) gives sizes {3.25, 6} and {4.25, 8}, so a read can be
// compared with a freshly built vector.
std::vector<TextMemory::Entry> entries(int from, int count)
{
    std::vector<TextMemory::Entry> made;
    for (int i = from; i < from + count; ++i)
        made.push_back({ TextMemory::digestOf("text " + std::to_string(i)), { i + 0.25, i * 2.0 } });
    return made;
}

// Digests and sizes are compared exactly, so widths and heights must come back bit for bit. The
// size check is an assertion, so a short read stops before indexing past its end, and each failure
// names its index.
void expectEntries(const std::vector<TextMemory::Entry>& read, const std::vector<TextMemory::Entry>& expected)
{
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].digest, expected[i].digest) << i;
        EXPECT_EQ(read[i].size.width, expected[i].size.width) << i;
        EXPECT_EQ(read[i].size.height, expected[i].size.height) << i;
    }
}

class TextMemoryFile : public ::testing::Test {
protected:
    // Writes the face and engine files with their first contents and builds the header from the
    // line height per point and both paths, so a kept file depends on those two files.
    void SetUp() override
    {
        TempFolder::write(folder / "face.ttc", "a face");
        TempFolder::write(folder / "engine.so", "an engine");
        header = TextMemory::headerFor(1.447998046875, { (folder / "face.ttc").string(), (folder / "engine.so").string() });
    }

    TempFolder folder;
    // The Caches folder does not exist yet, so the first append has to make it; the last fixture
    // test puts a plain file in its place.
    std::filesystem::path file = folder / "Caches" / "text-measures";
    TextMemory::Header header;
};

TEST_F(TextMemoryFile, ReadsBackWhatWasKeptTurnByTurn)
{
    // With no earlier state the append starts the file, and the state it returns, counting
    // entries, is what the next append continues from.
    auto state = TextMemory::append(file, header, entries(0, 3), std::nullopt);
    ASSERT_TRUE(state);
    // Continuing from the returned state adds after the first three, so the count becomes 3 + 2 =
    // 5.
    state = TextMemory::append(file, header, entries(3, 2), state);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->entries, 5u);

    auto read = TextMemory::read(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->state.header, header);
    EXPECT_EQ(read->state.header.lineHeightPerPoint, 1.447998046875);
    expectEntries(read->entries, entries(0, 5));
    // What a later run appends goes after what it read.
    ASSERT_TRUE(TextMemory::append(file, header, entries(5, 1), read->state));
    expectEntries(TextMemory::read(file)->entries, entries(0, 6));
    // Masking with perms::all keeps only the permission bits, which must be read and write for the
    // owner and nothing for anyone else.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(TextMemoryFile, IsNotReadOnceAFileItDependsOnChanged)
{
    struct Case {
        const char* what;
        void (*change)(const TempFolder& folder);
    };
    // Captureless lambdas convert to the plain function pointer in Case; each one changes a file
    // the header was built from.
    const Case cases[] = {
        { "a face replaced", [](const TempFolder& folder) { TempFolder::write(folder / "face.ttc", "another face, longer"); } },
        { "the engine removed", [](const TempFolder& folder) { std::filesystem::remove(folder / "engine.so"); } },
        { "the engine rebuilt, same size",
            [](const TempFolder& folder) {
                auto when = std::filesystem::last_write_time(folder / "engine.so");
                // Contents and size stay the same and only the write time moves by one second, so
                // the read has to notice a changed time alone.
                std::filesystem::last_write_time(folder / "engine.so", when + std::chrono::seconds(1));
            } },
    };
    for (const auto& c : cases) {
        // Rewrites both files and rebuilds the header after the previous case changed or removed
        // them, so each case starts from a file that reads.
        SetUp();
        ASSERT_TRUE(TextMemory::append(file, header, entries(0, 2), std::nullopt)) << c.what;
        ASSERT_TRUE(TextMemory::read(file)) << c.what;
        c.change(folder);
        EXPECT_FALSE(TextMemory::read(file)) << c.what;
    }
}

TEST_F(TextMemoryFile, ReadsNothingOfAFileNotItsOwnAndOnlyWholeEntries)
{
    ASSERT_TRUE(TextMemory::append(file, header, entries(0, 2), std::nullopt));
    std::string whole = *Files::readFile(file, 1 << 20);
    // The header ends with "end\n"; adding its four bytes makes headerEnd the offset of the first
    // entry, from which the cases below cut and splice.
    auto headerEnd = whole.find("end\n") + 4;
    struct Case {
        const char* what;
        std::string bytes;
        int entriesRead; // -1: nothing read
    };
    // The "entry of no size" case overwrites the 8 bytes at headerEnd + 16 with 0xff and keeps the
    // length, so that value alone must make the read refuse the file; the oversize case pads a
    // valid file with zeros sized from kLimit, so only its length is wrong.
    const Case cases[] = {
        { "empty", "", -1 },
        { "another file", "{\"not\": \"ours\"}\n", -1 },
        { "header cut short", whole.substr(0, headerEnd - 6), -1 },
        { "no line height", "carapp text measures 1\nend\n", -1 },
        { "a line height of zero", "carapp text measures 1\nline-height 0\nend\n", -1 },
        { "a line height not a number", "carapp text measures 1\nline-height x\nend\n", -1 },
        { "a file line of another shape", "carapp text measures 1\nline-height 4609200022636986368\nnonsense\nend\n", -1 },
        { "a line height past all measure", "carapp text measures 1\nline-height 9218868437227405312\nend\n", -1 },
        { "an entry of no size a text has", whole.substr(0, headerEnd + 16) + std::string(8, '\xff') + whole.substr(headerEnd + 24), -1 },
        { "larger than any of ours", whole + std::string(TextMemory::kLimit * 32 + 64 * 1024, '\0'), -1 },
        { "the last entry torn", whole.substr(0, whole.size() - 5), 1 },
        { "header alone", whole.substr(0, headerEnd), 0 },
    };
    for (const auto& c : cases) {
        TempFolder::write(file, c.bytes);
        auto read = TextMemory::read(file);
        if (c.entriesRead < 0) {
            EXPECT_FALSE(read) << c.what;
            continue;
        }
        ASSERT_TRUE(read) << c.what;
        expectEntries(read->entries, entries(0, c.entriesRead));
        // What follows a torn entry starts the file over rather than lining
        // up with it wrongly.
        auto state = TextMemory::append(file, header, entries(7, 1), read->state);
        ASSERT_TRUE(state) << c.what;
        auto after = TextMemory::read(file);
        ASSERT_TRUE(after) << c.what;
        // When the read used every byte, append continues after its entries. A torn tail leaves
        // state.bytes short of the file, so append starts over: for "the last entry torn" the
        // result is entry 7 alone, and for "header alone" it is no old entries plus entry 7.
        auto expected = c.bytes.size() == read->state.bytes ? entries(0, c.entriesRead) : std::vector<TextMemory::Entry> {};
        auto added = entries(7, 1);
        expected.insert(expected.end(), added.begin(), added.end());
        expectEntries(after->entries, expected);
    }
}

TEST_F(TextMemoryFile, StartsOverForAnotherHeaderOrPastItsLimit)
{
    auto state = TextMemory::append(file, header, entries(0, 3), std::nullopt);
    ASSERT_TRUE(state);
    // Changing only the line height per point still counts as another header, so the next append
    // drops the three kept entries and starts over with the new one.
    auto other = header;
    other.lineHeightPerPoint = 1.5;
    state = TextMemory::append(file, other, entries(3, 1), state);
    ASSERT_TRUE(state);
    auto read = TextMemory::read(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->state.header.lineHeightPerPoint, 1.5);
    expectEntries(read->entries, entries(3, 1));

    // Past the limit: only the newest are kept.
    state = TextMemory::append(file, other, entries(10, TextMemory::kLimit), state);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->entries, TextMemory::kLimit);
    // With the file already full, two more entries do not trim it: the file starts over holding
    // only these two.
    state = TextMemory::append(file, other, entries(20000, 2), state);
    ASSERT_TRUE(state);
    read = TextMemory::read(file);
    ASSERT_TRUE(read);
    expectEntries(read->entries, entries(20000, 2));
    // A single batch of kLimit + 5 appended from nothing keeps its newest kLimit, so entries 0 to
    // 4 are dropped and the read starts at entry 5.
    EXPECT_EQ(TextMemory::append(file, other, entries(0, TextMemory::kLimit + 5), std::nullopt)->entries, TextMemory::kLimit);
    expectEntries(TextMemory::read(file)->entries, entries(5, TextMemory::kLimit));
}

TEST_F(TextMemoryFile, AFolderThatCannotBeWrittenOnlyCostsMeasuringAgain)
{
    // A file where the folder should be.
    TempFolder::write(folder / "Caches", "not a folder");
    // Append cannot make the Caches folder and returns an empty result, and read finds nothing, so
    // the app just measures again.
    EXPECT_FALSE(TextMemory::append(file, header, entries(0, 1), std::nullopt));
    EXPECT_FALSE(TextMemory::read(file));
}

// Through the app's own measuring: what a screen measured reaches its data
// folder at the end of the loop's turn, once, by digest.
TEST(TextMemoryKept, WhatWasMeasuredIsKeptByDigestAtTheEndOfTheTurn)
{
    TempFolder folder;
    // Points the app's data folder at the temporary one, so measuring writes its kept sizes under
    // Caches; the test's last line undoes this.
    Files::setDataDirectory(folder.path());
    auto file = folder / "Caches" / "text-measures";
    // The text contains TM1234, which is searched for in the file's bytes below to show the text
    // itself is not written.
    const std::string shown = "粤B·TM1234 kept by digest only";
    Size measured = platform::measureText(shown, Font::system(15), {});
    Size again = platform::measureText(shown + " and more", Font::system(15), {});
    // Settling the run loop ends its turn, which is when the measured sizes reach the file.
    RunLoop::main().settle();

    auto read = TextMemory::read(file);
    ASSERT_TRUE(read);
    // The header stores the line height of a one-point system font, that is, per point.
    EXPECT_EQ(read->state.header.lineHeightPerPoint, Font::system(1).lineHeight());
    std::string bytes = *Files::readFile(file, 1 << 20);
    EXPECT_EQ(bytes.find("TM1234"), std::string::npos) << "the file holds a text it was shown";
    EXPECT_NE(bytes.find("libcarapp-text.so"), std::string::npos) << "the module is among what a measure depends on";
    EXPECT_NE(bytes.find("NotoSansCJK"), std::string::npos) << "the face is among what a measure depends on";
    bool found = false, foundAgain = false;
    // Entries carry only digests, so each measure is found by its size alone, and both texts must
    // be among them.
    for (auto& entry : read->entries) {
        found = found || (entry.size.width == measured.width && entry.size.height == measured.height);
        foundAgain = foundAgain || (entry.size.width == again.width && entry.size.height == again.height);
    }
    EXPECT_TRUE(found && foundAgain);

    // Measured again, nothing new: the file is not written again.
    auto written = std::filesystem::last_write_time(file);
    auto size = std::filesystem::file_size(file);
    platform::measureText(shown, Font::system(15), {});
    RunLoop::main().settle();
    EXPECT_EQ(std::filesystem::file_size(file), size);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    // Clears the data folder so later tests do not write into this test's temporary one.
    Files::setDataDirectory({});
}

}
