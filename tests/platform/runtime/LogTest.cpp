/*
 * Checks the log's file sink and its masking. The fixture creates a fresh folder with mkdtemp and
 * removes it afterwards. It also clears the sink so a file opened in one test stops receiving
 * lines. The tests require appendToFile to leave a log at mode 0600 with earlier text kept, and to
 * refuse anything that is not a regular file while leaving its mode and the previous sink alone.
 * They also require that every line written is masked before reaching the sink.
 */
#include "platform/runtime/Log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "carapp-log-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX inside pattern's own buffer, so afterwards pattern holds
        // the name of the created folder.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        Log::setSink({});
        fs::remove_all(folder);
    }

    static std::string contents(const fs::path& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static unsigned mode(const fs::path& path)
    {
        struct stat status {};
        ::stat(path.c_str(), &status);
        // Masking with 0777 keeps only the permission bits, so file-type bits do not take part in
        // the comparison.
        return status.st_mode & 0777;
    }

    fs::path folder;
};

TEST_F(LogFileTest, OnlyTheOwnerMayReadTheLogWhateverTheFileWasBefore)
{
    struct Case {
        const char* what;
        std::optional<unsigned> existingMode;
        const char* before;
    };
    const Case cases[] = {
        { "a new file", std::nullopt, "" },
        { "a file readable by all", 0644, "earlier line\n" },
        { "a file writable by all", 0666, "earlier line\n" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto path = folder / "carapp.log";
        // The file is removed first so each case starts from only the state it sets up itself.
        fs::remove(path);
        if (c.existingMode) {
            // The old line and a wider mode are set before opening. This shows that appendToFile
            // narrows the mode to 0600 and appends instead of truncating.
            std::ofstream(path) << c.before;
            ::chmod(path.c_str(), *c.existingMode);
        }
        ASSERT_TRUE(Log::appendToFile(path.string()));
        Log::write("first");
        Log::write("第二行");
        Log::setSink({});

        EXPECT_EQ(mode(path), 0600u);
        // Each write adds exactly one newline, and the multibyte line is stored unchanged.
        EXPECT_EQ(contents(path), std::string(c.before) + "first\n第二行\n");
    }
}

TEST_F(LogFileTest, AFileThatCannotBeOpenedKeepsTheSink)
{
    LogCapture capture;
    // The missing parent folder makes the open fail. The capture sink set just before stays in
    // place and still receives lines.
    EXPECT_FALSE(Log::appendToFile((folder / "missing" / "carapp.log").string()));
    Log::write("still captured");
    EXPECT_TRUE(capture.contains("still captured"));
}

TEST_F(LogFileTest, WhatIsNoRegularFileIsRefusedAndKeepsItsMode)
{
    auto target = folder / "other.txt";
    std::ofstream(target) << "someone else's\n";
    ::chmod(target.c_str(), 0644);
    auto link = folder / "link.log";
    fs::create_symlink(target, link);
    auto pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    auto subfolder = folder / "sub";
    fs::create_directory(subfolder);
    ::chmod(subfolder.c_str(), 0755);

    struct Case {
        const char* what;
        fs::path path;
        fs::path modeOf;
        unsigned mode;
    };
    // For the link, the mode checked is the target's, so a chmod made through the link would show
    // up here.
    const Case cases[] = {
        { "a link to a file", link, target, 0644 },
        { "a pipe", pipe, pipe, 0644 },
        { "a folder", subfolder, subfolder, 0755 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture capture;
        EXPECT_FALSE(Log::appendToFile(c.path.string()));
        EXPECT_EQ(mode(c.modeOf), c.mode);
        Log::write("still captured");
        EXPECT_TRUE(capture.contains("still captured"));
    }
    // The target's text is unchanged, so nothing was written through the link.
    EXPECT_EQ(contents(target), "someone else's\n");

    // A device is no log file either, and its mode is left alone.
    struct stat before {};
    ASSERT_EQ(::stat("/dev/null", &before), 0);
    EXPECT_FALSE(Log::appendToFile("/dev/null"));
    struct stat after {};
    ASSERT_EQ(::stat("/dev/null", &after), 0);
    // For the device the whole st_mode is compared, type bits included.
    EXPECT_EQ(after.st_mode, before.st_mode);
}

TEST(LogMask, NoPhoneIdentityOrBankCardNumberReachesTheSinkWhole)
{
    struct Case {
        const char* line;
        const char* logged;
    };
    // The first three and last four characters stay visible. The 11-digit phone number gets 4
    // stars, the 18-character ID 11 stars (its trailing X counts as a character), and the 19- and
    // 16-digit card numbers 12 and 9 stars. The 10-digit Fee stays whole.
    const Case cases[] = {
        { "UserName = 13800000000", "UserName = 138****0000" },
        { "IDCard = 11010519491231002X;", "IDCard = 110***********002X;" },
        { "id 110105194912310021 end", "id 110***********0021 end" },
        { "CardNo = 6222020200112233445", "CardNo = 622************3445" },
        { "{\"CardNo\":\"6222020200112233\",\"Money\":\"100.00\"}", "{\"CardNo\":\"622*********2233\",\"Money\":\"100.00\"}" },
        // Short numbers stay readable.
        { "UserID = 42, PageNum = 1, Fee = 1234567890", "UserID = 42, PageNum = 1, Fee = 1234567890" },
        { "微信支付 6001", "微信支付 6001" },
    };
    LogCapture capture;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Log::mask(c.line), c.logged);
        capture.clear();
        // Writing must give exactly one captured line, equal to what mask returns for the same
        // text.
        Log::write(c.line);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines().front(), c.logged);
    }
}

}
