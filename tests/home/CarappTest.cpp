// The built program on this machine: carapp starts its own local operator
// server and prints the home screen with the operator's notice and service
// phone.

#include "support/app/CarappRun.h"
#include "support/server/FakeServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

namespace {

TEST(Carapp, PrintsTheHomeScreenFilledFromTheLocalOperatorServer)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built";
    ScratchDirectory dir("carapp-home");
    auto output = runCarappScript(dir.path(), "wait 1\nshow all\n").output;

    // The whole list, after the requests of the start have been answered.
    auto screen = screenAfter(output, "show all", Occurrence::Last);
    ASSERT_FALSE(screen.empty()) << output;
    EXPECT_EQ(screen.substr(0, screen.find('\n')), "@home_title [@home_03 个人中心]") << screen;
    EXPECT_NE(screen.find("- 临牌业务办理时间调整（第25期）\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("- 联系客服 | 400-820-1234 | 遇到了问题找客服\n"), std::string::npos) << screen;
    for (const char* row : { "- @home_08 违章处理\n", "- @home_09 违停解答\n", "- 临牌购买 | 购买临时牌照\n", "- 代验车 | 代验验车\n", "- 路况查询 | 查询当前位置周围的路况\n" })
        EXPECT_NE(screen.find(row), std::string::npos) << row << screen;
}

// The screen printed at launch, before any command, is already the settled
// one: a script that reads it at once sees what the user would.
TEST(Carapp, TheFirstScreenPrintedIsTheSettledOne)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built";
    ScratchDirectory dir("carapp-first");
    auto output = runCarappScript(dir.path(), "").output;
    ASSERT_EQ(output.substr(0, output.find('\n')), "@home_title [@home_03 个人中心]") << output;
    EXPECT_NE(output.find("- 临牌业务办理时间调整（第25期）\n"), std::string::npos) << output;
    EXPECT_NE(output.find("- @banner1.png\n"), std::string::npos) << output;
}

// Every launch starts its own server on a new port; the banner it fetched
// the first time is the one every later launch shows from its cache, so the
// caches hold the same files, unchanged (a fetch would write its file
// anew), launch after launch.
TEST(Carapp, LaunchesOnOneDataFolderFetchTheBannerOnceAndKeepOneCopy)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built";
    ScratchDirectory dir("carapp-launches");
    auto caches = dir.path() / "app" / "Caches";
    // Each file of the caches: its path, size and inode.
    auto held = [&] {
        std::set<std::tuple<std::string, std::uintmax_t, ino_t>> files;
        for (auto& entry : std::filesystem::recursive_directory_iterator(caches)) {
            struct stat info {};
            if (entry.is_regular_file() && ::stat(entry.path().c_str(), &info) == 0)
                files.insert({ entry.path().string(), entry.file_size(), info.st_ino });
        }
        return files;
    };
    std::set<std::tuple<std::string, std::uintmax_t, ino_t>> first;
    for (int launch = 1; launch <= 10; ++launch) {
        SCOPED_TRACE(launch);
        auto output = runCarappScript(dir.path(), "").output;
        ASSERT_NE(output.find("- @banner1.png\n"), std::string::npos) << output;
        if (launch == 1) {
            first = held();
            EXPECT_EQ(first.size(), 1u) << "the banner shown";
        } else {
            EXPECT_EQ(held(), first);
        }
    }
}

TEST(Carapp, ServerOptionPointsTheAppAtAnotherServer)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built";
    using Reply = FakeServer::Reply;
    FakeServer server;
    server.reply("getservicephone.ashx", Reply::envelope(1, nlohmann::json::array({ { { "ServicePhoneNumber", "021-55550000" } } })));
    server.reply("GetNoticeList.ashx", Reply::envelope(1, nlohmann::json::array({ { { "NoticeID", "9" }, { "NoticeTitle", "另一台服务器的公告" } } })));
    server.reply("GetBanners.ashx", Reply::envelope(1, nlohmann::json::array()));
    ScratchDirectory dir("carapp-server");
    auto output = runCarappScript(dir.path(), "wait 1\nshow all\n", "--server " + server.baseURL()).output;

    auto screen = screenAfter(output, "show all", Occurrence::Last);
    ASSERT_FALSE(screen.empty()) << output;
    EXPECT_NE(screen.find("- 另一台服务器的公告\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("- 联系客服 | 021-55550000 | 遇到了问题找客服\n"), std::string::npos) << screen;
    // The start-up requests went to that server, and no local one answered.
    EXPECT_EQ(server.count("GetTrafficAdminList.ashx"), 1u);
    EXPECT_EQ(server.count("GetBanners.ashx"), 1u);
    EXPECT_GE(server.count("GetPrices.ashx"), 1u);
}

}
