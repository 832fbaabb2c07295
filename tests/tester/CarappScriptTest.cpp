// The built carapp program run with a script on a manual clock against its
// in-process local operator server: it prints the screen after every command,
// one error line for what it cannot do, stops at quit, and exits cleanly.

#include "support/app/AppFixture.h"

#include <gtest/gtest.h>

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

class CarappScript : public AppFixture { };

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

}
