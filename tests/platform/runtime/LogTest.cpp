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
        fs::remove(path);
        if (c.existingMode) {
            std::ofstream(path) << c.before;
            ::chmod(path.c_str(), *c.existingMode);
        }
        ASSERT_TRUE(Log::appendToFile(path.string()));
        Log::write("first");
        Log::write("第二行");
        Log::setSink({});

        EXPECT_EQ(mode(path), 0600u);
        EXPECT_EQ(contents(path), std::string(c.before) + "first\n第二行\n");
    }
}

TEST_F(LogFileTest, AFileThatCannotBeOpenedKeepsTheSink)
{
    LogCapture capture;
    EXPECT_FALSE(Log::appendToFile((folder / "missing" / "carapp.log").string()));
    Log::write("still captured");
    EXPECT_TRUE(capture.contains("still captured"));
}

}
