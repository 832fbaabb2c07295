// The built carapp program run with a script on a manual clock against its
// in-process local operator server: it prints the screen after every command,
// one error line for what it cannot do, stops at quit, and exits cleanly.

#include "support/app/CarappFixture.h"
#include "support/server/FakeServer.h"

#include "BuildPaths.h"

#include <gtest/gtest.h>

#include <cstring>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// The run cut at each echoed command: the command and what it printed.
struct Step {
    std::string command;
    std::vector<std::string> screen;
};

std::vector<Step> stepsOf(const std::string& output)
{
    std::vector<Step> steps;
    for (auto& line : linesOf(output)) {
        if (line.rfind("> ", 0) == 0)
            steps.push_back({ line.substr(2), {} });
        else if (!steps.empty())
            steps.back().screen.push_back(line);
    }
    return steps;
}

std::size_t rowCount(const Step& step)
{
    return static_cast<std::size_t>(std::count_if(step.screen.begin(), step.screen.end(),
        [](const std::string& line) { return line.rfind("- ", 0) == 0; }));
}

// The rows on screen and those the list says lie beyond its edges
// ("(N more above)", "(N more below)").
std::size_t listLength(const Step& step)
{
    std::size_t length = rowCount(step);
    for (auto& line : step.screen) {
        for (const char* edge : { " more above)", " more below)" }) {
            auto at = line.find(edge);
            if (line.rfind("(", 0) == 0 && at != std::string::npos && at + std::strlen(edge) == line.size())
                length += std::stoul(line.substr(1, at - 1));
        }
    }
    return length;
}

bool shows(const Step& step, const std::string& line)
{
    return std::find(step.screen.begin(), step.screen.end(), line) != step.screen.end();
}

class CarappScript : public CarappFixture { };

TEST_F(CarappScript, RunsAScriptAndPrintsEveryScreen)
{
    auto run = runCarappScript(dataDirectory,
        "# start-up settles first\n"
        "settle\n"
        "tap 没有这个按钮\n"
        "fly\n"
        "wait 2\n"
        "show\n"
        "quit\n"
        "show\n");
    EXPECT_EQ(run.status, 0) << run.output;
    auto lines = linesOf(run.output);

    // The launch screen, then each command echoed and answered.
    std::vector<std::string> echoes;
    std::vector<std::string> errors;
    for (auto& line : lines) {
        if (line.rfind("> ", 0) == 0)
            echoes.push_back(line);
        if (line.rfind("error: ", 0) == 0)
            errors.push_back(line);
    }
    EXPECT_EQ(echoes, (std::vector<std::string> { "> settle", "> tap 没有这个按钮", "> fly", "> wait 2", "> show", "> quit" }));
    ASSERT_EQ(errors.size(), 2u) << run.output;
    EXPECT_EQ(errors[0].rfind("error: no view shows \"没有这个按钮\"; on screen: ", 0), 0u);
    EXPECT_EQ(errors[1], "error: unknown command \"fly\" (help lists the commands)");

    // Showing prints the screen as the last command left it (the carousel
    // may have turned while waiting); an error prints nothing else.
    auto settled = screenAfter(run.output, "settle");
    EXPECT_FALSE(settled.empty());
    EXPECT_NE(settled.find("- @banner1.png\n"), std::string::npos) << "a fetched banner reads as its file name";
    auto shown = screenAfter(run.output, "show");
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(shown, screenAfter(run.output, "wait 2"));
    EXPECT_EQ(screenAfter(run.output, "tap 没有这个按钮"), errors[0] + "\n");
}

TEST_F(CarappScript, RefusesBadOptions)
{
    struct Case {
        const char* arguments;
        int status;
    };
    const Case cases[] = {
        { "--frobnicate", 2 },
        { "--at", 2 },
        { "--at \"yesterday\" --script -", 2 },
        { "--tz Nowhere/Atall --script -", 2 },
        { "--tz", 2 },
        { "--script /nonexistent/script.txt", 1 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(runCarapp(std::string(c.arguments) + " --data " + (dataDirectory / "app").string() + " </dev/null").status, c.status);
    }
}

// A mistake in how carapp was started is told first, in one line, with a
// status that says it failed, and no screen is printed: the app never
// starts.
TEST_F(CarappScript, AWrongStartFailsBeforeAnyScreen)
{
    auto folder = dataDirectory / "wrong-start";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "script.txt") << "show\n";
    struct Case {
        std::string arguments;
        std::string environment;
        int status;
        const char* says;
    };
    const Case cases[] = {
        { "--server ftp://127.0.0.1:8001/API/ --script " + (folder / "script.txt").string(), "", 2, "--server wants an http(s) URL" },
        { "--server 127.0.0.1:8001/API/ --script " + (folder / "script.txt").string(), "", 2, "--server wants an http(s) URL" },
        { "--server http:///API/ --script " + (folder / "script.txt").string(), "", 2, "--server wants an http(s) URL" },
        { "--script " + (folder / "missing.txt").string(), "", 1, "cannot read " },
        { "--script " + folder.string(), "", 1, "cannot read " },
        { "--window --script " + (folder / "script.txt").string(), "DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=", 1, "cannot open a window" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        auto run = runCarapp(c.arguments + " " + carappOptions(folder) + " </dev/null", Kept::OutputAndErrors, c.environment);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("@home_title"), std::string::npos) << "no screen is printed\n" << run.output;
        EXPECT_EQ(run.output.find("> "), std::string::npos) << "no command runs\n" << run.output;
    }
}

// An address that is not an operator server's API base (a server that
// refuses the first request with an error status, or nothing answering) is
// named in one line before the first screen; the app goes on as it does
// offline.
TEST_F(CarappScript, AServerAddressThatIsNoAPIBaseIsToldBeforeTheFirstScreen)
{
    struct Case {
        int status;
        const char* what;
    };
    const Case cases[] = {
        { 404, "answers 404 (not found)" },
        { 501, "answers 501 (not implemented)" },
        { 500, "answers 500 (internal server error)" },
        { 403, "answers 403 (forbidden)" },
        { 418, "answers 418" },
        { 0, "does not answer" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeServer server;
        std::string address = "http://127.0.0.1:1/API/";
        if (c.status) {
            server.reply("getservicephone.ashx", FakeServer::Reply::withStatus(c.status));
            address = server.baseURL();
        }
        auto run = runCarappScript(dataDirectory, "show\n", "--server " + address, Kept::OutputAndErrors);
        EXPECT_EQ(run.status, 0) << run.output;
        auto line = "carapp: the server at " + address + " " + c.what
            + "; --server wants the operator server's API base, such as http://127.0.0.1:8001/API/ (going on offline)";
        auto lines = linesOf(run.output);
        auto told = std::find(lines.begin(), lines.end(), line);
        ASSERT_NE(told, lines.end()) << run.output;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1);
        auto screen = std::find_if(lines.begin(), lines.end(), [](auto& shown) { return shown.rfind("@home_title", 0) == 0; });
        ASSERT_NE(screen, lines.end()) << "the app goes on\n" << run.output;
        EXPECT_LT(told, screen);
    }
}

// The README's first session, run as its script: it ends on the paid
// inspection order in 我的订单, and its picture of that screen lands where
// the script says (outside the checkout), not beside the program.
TEST_F(CarappScript, TheFirstSessionOfTheReadmeEndsOnThePaidOrder)
{
    const std::filesystem::path picture = "/tmp/carapp-orders.png";
    std::error_code ignored;
    std::filesystem::remove(picture, ignored);
    // As the README starts it: its own time, a fresh data folder.
    auto run = runCarapp("--script " CARAPP_SOURCE_DIR "/docs/first-session.txt --at \"2026-12-13 10:00:00\" --data "
        + (dataDirectory / "app").string() + " </dev/null");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("error: "), std::string::npos) << run.output;
    auto orders = screenAfter(run.output, "tap 代验车", Occurrence::Last);
    EXPECT_NE(orders.find("- 沪B23456 | 2026-12-13 10:00:04 | [已付款 (disabled)]\n"), std::string::npos) << orders;
    EXPECT_NE(orders.find("HUD: success 支付成功\n"), std::string::npos) << orders;
    EXPECT_TRUE(std::filesystem::is_regular_file(picture));
    std::filesystem::remove(picture, ignored);
}

// --help answers with the usage and every option, and starts nothing: no
// data folder is made.
TEST_F(CarappScript, HelpPrintsTheUsageAndExitsWell)
{
    auto folder = dataDirectory / "help";
    auto run = runCarapp("--help --data " + folder.string() + " </dev/null");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.rfind("usage: carapp ", 0), 0u) << run.output;
    for (const char* option : { "--server", "--wechat-endpoint", "--data", "--at", "--tz", "--script", "--log", "--screenshots", "--window" })
        EXPECT_NE(run.output.find(std::string("\n  ") + option + " "), std::string::npos) << option << "\n" << run.output;
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// An answer for a payment app that holds no payment is an error, not an
// answer the app may act on.
TEST_F(CarappScript, PayWithNoPaymentAppWaitingSaysSo)
{
    auto run = runCarappScript(dataDirectory, "settle\npay\npay wechat 0\npay alipay 9000\nquit\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(screenAfter(run.output, "pay"), "error: no payment app is waiting for a payment\n");
    EXPECT_EQ(screenAfter(run.output, "pay wechat 0"), "error: WeChat is not waiting for a payment (the app sent it none)\n");
    EXPECT_EQ(screenAfter(run.output, "pay alipay 9000"), "error: Alipay is not waiting for a payment (the app sent it none)\n");
    EXPECT_EQ(run.output.find("PAY: "), std::string::npos) << run.output;
}

// A list screen on the base list screen, driven as a person would: open it
// from the home screen, page further with a pull-up, go back.
TEST_F(CarappScript, ListScreenPagesWithAPullUpAndGoesBack)
{
    auto notices = nlohmann::json::parse(std::ifstream(std::string(CARAPP_SOURCE_DIR) + "/resources/server/notices.json"));
    ASSERT_GT(notices.size(), 10u) << "the sandbox has more than one page of notices";
    auto newest = notices.at(0).at("NoticeTitle").get<std::string>();

    auto run = runCarappScript(dataDirectory, "settle\ntap " + newest + "\nsettle\npull up\nsettle\nback\n");
    EXPECT_EQ(run.status, 0) << run.output;
    auto steps = stepsOf(run.output);
    ASSERT_EQ(steps.size(), 6u) << run.output;
    for (auto& step : steps) {
        SCOPED_TRACE(step.command);
        ASSERT_FALSE(step.screen.empty());
        EXPECT_EQ(step.screen.front().rfind("error: ", 0), std::string::npos) << step.screen.front();
    }

    auto& firstPage = steps[2];
    EXPECT_EQ(firstPage.screen.front(), "[@login_09 返回] 公告") << "a back button at the left of the bar";
    EXPECT_EQ(listLength(firstPage), 10u);
    EXPECT_EQ(firstPage.screen.at(1).rfind("- " + newest, 0), 0u) << "the newest first";

    // The shell lets the network answer before it prints, so the pull
    // already shows the next page, and the footer is back at rest.
    auto& pulling = steps[3];
    EXPECT_EQ(pulling.screen, steps[4].screen) << "settling after the pull changes nothing more";

    auto& secondPage = steps[4];
    auto length = std::min<std::size_t>(20, notices.size());
    EXPECT_EQ(listLength(secondPage), length);
    EXPECT_FALSE(shows(secondPage, "正在帮你加载数据..."));
    // The rows on screen are the list's, newest first, from where the list
    // stands: the page came below the first.
    std::size_t above = 0;
    std::size_t index = 0;
    for (auto& line : secondPage.screen) {
        if (line.rfind("(", 0) == 0 && line.find(" more above)") != std::string::npos)
            above = std::stoul(line.substr(1));
        if (line.rfind("- ", 0) != 0)
            continue;
        auto& notice = notices.at(above + index++);
        auto title = notice.at("NoticeTitle").get<std::string>();
        // A row cut at the list's edge prints the part of it that shows
        // (its time, below the title).
        bool whole = line.rfind("- " + title, 0) == 0;
        bool cut = line.rfind("- ", 0) == 0 && line.find(" | ") == std::string::npos && line.find(title) == std::string::npos;
        EXPECT_TRUE(whole || cut) << line;
    }
    EXPECT_GT(above + index, 10u) << "rows of the next page show";

    EXPECT_EQ(steps[5].screen.front().rfind("@home_title", 0), 0u) << "back on the home screen";
}

// With the operator's server out of reach, a list screen shows the
// network-failure overlay, and reloading keeps it up while the server stays
// away.
TEST_F(CarappScript, UnreachableServerShowsTheNetworkFailureOverlay)
{
    auto run = runCarappScript(dataDirectory, "settle\ntap @home_07\nsettle\ntap 重新加载\nsettle\n", "--server http://127.0.0.1:1/API/");
    EXPECT_EQ(run.status, 0) << run.output;
    auto steps = stepsOf(run.output);
    ASSERT_EQ(steps.size(), 5u) << run.output;
    for (auto index : { 2, 4 }) {
        auto& step = steps[static_cast<std::size_t>(index)];
        SCOPED_TRACE(step.command);
        ASSERT_FALSE(step.screen.empty());
        EXPECT_EQ(step.screen.front(), "[@login_09 返回] 公告");
        for (auto line : { "网络请求失败", "请检查您的网络", "[重新加载]" })
            EXPECT_TRUE(shows(step, line)) << line;
        EXPECT_EQ(rowCount(step), 0u);
    }
}

}
