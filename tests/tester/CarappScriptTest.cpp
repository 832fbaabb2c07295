// The built carapp program run with a script on a manual clock against its
// in-process local operator server: it prints the screen after every command,
// one error line for what it cannot do, stops at quit, and exits cleanly.

#include "support/app/AppFixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace {

struct Run {
    int status = -1;
    std::string output;
};

Run runCarapp(const std::string& arguments)
{
    Run run;
    std::string command = std::string(CARAPP_BINARY_DIR) + "/carapp " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer {};
    std::size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), count);
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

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

bool shows(const Step& step, const std::string& line)
{
    return std::find(step.screen.begin(), step.screen.end(), line) != step.screen.end();
}

class CarappScript : public AppFixture {
protected:
    std::string scriptOf(const std::string& commands)
    {
        auto script = dataDirectory / "script.txt";
        std::ofstream(script) << commands;
        return script.string();
    }
    std::string options() const { return "--at \"2016-03-01 09:05:07\" --data " + (dataDirectory / "app").string(); }
};

TEST_F(CarappScript, RunsAScriptAndPrintsEveryScreen)
{
    if (!std::filesystem::exists(std::string(CARAPP_BINARY_DIR) + "/carapp"))
        GTEST_SKIP() << "carapp is not built in " << CARAPP_BINARY_DIR;
    auto script = dataDirectory / "script.txt";
    std::ofstream(script) << "# start-up settles first\n"
                             "settle\n"
                             "tap 没有这个按钮\n"
                             "fly\n"
                             "wait 2\n"
                             "show\n"
                             "quit\n"
                             "show\n";
    auto run = runCarapp("--at \"2016-03-01 09:05:07\" --data " + (dataDirectory / "app").string() + " --script " + script.string());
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
    auto screenAfter = [&](const std::string& echo) {
        auto at = run.output.find(echo + "\n");
        EXPECT_NE(at, std::string::npos) << echo;
        auto start = at + echo.size() + 1;
        return run.output.substr(start, run.output.find("> ", start) - start);
    };
    auto settled = screenAfter("> settle");
    EXPECT_FALSE(settled.empty());
    EXPECT_NE(settled.find("- @banner1.png\n"), std::string::npos) << "a fetched banner reads as its file name";
    EXPECT_EQ(screenAfter("> show"), screenAfter("> wait 2"));
    EXPECT_EQ(screenAfter("> tap 没有这个按钮"), errors[0] + "\n");
}

TEST_F(CarappScript, RefusesBadOptions)
{
    if (!std::filesystem::exists(std::string(CARAPP_BINARY_DIR) + "/carapp"))
        GTEST_SKIP() << "carapp is not built in " << CARAPP_BINARY_DIR;
    struct Case {
        const char* arguments;
        int status;
    };
    const Case cases[] = {
        { "--frobnicate", 2 },
        { "--at", 2 },
        { "--at \"yesterday\" --script -", 2 },
        { "--script /nonexistent/script.txt", 1 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(runCarapp(std::string(c.arguments) + " --data " + (dataDirectory / "app").string() + " </dev/null").status, c.status);
    }
}

// A list screen on the base list screen, driven as a person would: open it
// from the home screen, page further with a pull-up, go back.
TEST_F(CarappScript, ListScreenPagesWithAPullUpAndGoesBack)
{
    if (!std::filesystem::exists(std::string(CARAPP_BINARY_DIR) + "/carapp"))
        GTEST_SKIP() << "carapp is not built in " << CARAPP_BINARY_DIR;
    auto notices = nlohmann::json::parse(std::ifstream(std::string(CARAPP_SOURCE_DIR) + "/resources/sandbox/notices.json"));
    ASSERT_GT(notices.size(), 10u) << "the sandbox has more than one page of notices";
    auto newest = notices.at(0).at("NoticeTitle").get<std::string>();

    auto run = runCarapp(options() + " --script " + scriptOf("settle\ntap " + newest + "\nsettle\npull up\nsettle\nback\n"));
    EXPECT_EQ(run.status, 0) << run.output;
    auto steps = stepsOf(run.output);
    ASSERT_EQ(steps.size(), 6u) << run.output;
    for (auto& step : steps) {
        SCOPED_TRACE(step.command);
        ASSERT_FALSE(step.screen.empty());
        EXPECT_EQ(step.screen.front().rfind("error: ", 0), std::string::npos) << step.screen.front();
    }

    auto& firstPage = steps[2];
    EXPECT_EQ(firstPage.screen.front(), "[@login_09] 公告") << "a back button at the left of the bar";
    EXPECT_EQ(rowCount(firstPage), 10u);
    EXPECT_EQ(firstPage.screen.at(1).rfind("- " + newest, 0), 0u) << "the newest first";

    auto& pulling = steps[3];
    EXPECT_TRUE(shows(pulling, "正在帮你加载数据...")) << "the footer while the next page travels";
    EXPECT_EQ(rowCount(pulling), 10u);

    auto& secondPage = steps[4];
    EXPECT_EQ(rowCount(secondPage), std::min<std::size_t>(20, notices.size()));
    EXPECT_FALSE(shows(secondPage, "正在帮你加载数据..."));
    EXPECT_EQ(std::vector<std::string>(secondPage.screen.begin(), secondPage.screen.begin() + 11),
        std::vector<std::string>(firstPage.screen.begin(), firstPage.screen.end()))
        << "the next page is appended below the first";

    EXPECT_EQ(steps[5].screen.front().rfind("@home_title", 0), 0u) << "back on the home screen";
}

// With the operator's server out of reach, a list screen shows the
// network-failure overlay, and reloading keeps it up while the server stays
// away.
TEST_F(CarappScript, UnreachableServerShowsTheNetworkFailureOverlay)
{
    if (!std::filesystem::exists(std::string(CARAPP_BINARY_DIR) + "/carapp"))
        GTEST_SKIP() << "carapp is not built in " << CARAPP_BINARY_DIR;
    auto run = runCarapp("--server http://127.0.0.1:1/API/ " + options() + " --script "
        + scriptOf("settle\ntap @home_07\nsettle\ntap 重新加载\nsettle\n"));
    EXPECT_EQ(run.status, 0) << run.output;
    auto steps = stepsOf(run.output);
    ASSERT_EQ(steps.size(), 5u) << run.output;
    for (auto index : { 2, 4 }) {
        auto& step = steps[static_cast<std::size_t>(index)];
        SCOPED_TRACE(step.command);
        ASSERT_FALSE(step.screen.empty());
        EXPECT_EQ(step.screen.front(), "[@login_09] 公告");
        for (auto line : { "网络请求失败", "请检查您的网络", "[重新加载]" })
            EXPECT_TRUE(shows(step, line)) << line;
        EXPECT_EQ(rowCount(step), 0u);
    }
}

}
