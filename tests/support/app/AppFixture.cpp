#include "support/app/AppFixture.h"

#include "base/FHMessageTool.h"
#include "base/JTPricesTool.h"
#include "base/PKConfig.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/ProcessState.h"
#include "platform/runtime/RunLoop.h"

#include "BuildPaths.h"

#include <atomic>
#include <unistd.h>

using namespace platform;

namespace {
std::filesystem::path freshDirectory()
{
    static std::atomic<int> counter { 0 };
    auto dir = std::filesystem::temp_directory_path()
        / ("carapp-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}

void AppFixture::SetUp()
{
    // Whatever a case before this one left, of any fixture.
    ProcessState::resetAll();
    clock = std::make_shared<ManualClock>(0, "Asia/Shanghai");
    setLocalTime("2016-03-01 09:05:07");
    dataDirectory = freshDirectory();
    setUpProcess();
    log = std::make_unique<LogCapture>();
}

void AppFixture::setUpProcess()
{
    Clock::setCurrent(clock);
    Files::setDataDirectory(dataDirectory);
    HttpClient::setDefaultTimeout(10);
    setServerBaseURL(server.baseURL());
    loadBundleResources();
    // Screens pick areas from a small list of their own (a municipality, a
    // province with a city without districts, plain ones), so that their
    // tests keep their rows whatever the shipped list holds.
    replaceResource("area.plist", CARAPP_SOURCE_DIR "/tests/fixtures/area.plist");
}

void AppFixture::freshProcess()
{
    ProcessState::resetAll();
    setUpProcess();
}

void AppFixture::TearDown()
{
    settle();
    ProcessState::resetAll();
    log.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDirectory, ignored);
}

double AppFixture::localTime(const std::string& text)
{
    auto wall = DateFormatter("yyyy-MM-dd HH:mm:ss", "zh_CN", "Asia/Shanghai").parse(text);
    EXPECT_TRUE(wall.has_value()) << "not a local time: " << text;
    return wall.value_or(0);
}

void AppFixture::setLocalTime(const std::string& text)
{
    clock->setWallTime(localTime(text));
}

void AppFixture::settle()
{
    EXPECT_TRUE(RunLoop::main().settle(30)) << "transfers still in flight";
}

void AppFixture::clearAppData()
{
    FHMessageTool::closeDatabase();
    std::error_code ignored;
    for (auto& entry : std::filesystem::directory_iterator(dataDirectory, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    // Recreates the folder's layout and reloads the (now empty) user defaults.
    Files::setDataDirectory(dataDirectory);
    JTPricesTool::resetSharedInstance();
    server.clear();
}

void AppFixture::advance(double seconds)
{
    RunLoop::main().advance(seconds, RunLoop::Replies::Hold);
}

void AppFixture::runOwnWork()
{
    RunLoop::main().runPending(RunLoop::Replies::Hold);
}
