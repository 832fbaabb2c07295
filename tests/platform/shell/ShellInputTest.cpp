// The shell reading its own input: while it waits for the next line the app
// goes on (a delay fires, its request goes out, the reply arrives and
// changes the screen), lines that came together run in order, and the list
// of commands at the head of Shell.h names every command the shell has.

#include "server/FakeServer.h"

#include "BuildPaths.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Application.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

class ReplyScreen : public ViewController {
public:
    ReplyScreen() { setTitle("输入"); }
    void viewDidLoad() override
    {
        status = std::make_shared<Label>("等待中");
        // Just below the bar, which covers the top of the screen's view.
        status->setFrame({ 10, 74, 200, 20 });
        view()->addSubview(status);
    }
    std::shared_ptr<Label> status;
};

// A pipe standing for the terminal: the test writes what the user types,
// when the user types it.
class TypedInput {
public:
    TypedInput()
    {
        if (::pipe(ends_) != 0)
            ends_[0] = ends_[1] = -1;
    }
    ~TypedInput()
    {
        close();
        if (ends_[0] >= 0)
            ::close(ends_[0]);
    }
    int readEnd() const { return ends_[0]; }
    bool type(const std::string& text) { return ::write(ends_[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()); }
    // The user's end of input.
    void close()
    {
        if (ends_[1] >= 0)
            ::close(std::exchange(ends_[1], -1));
    }

private:
    int ends_[2] = { -1, -1 };
};

class ShellInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setCurrent(nullptr);
        RunLoop::main().reset();
        Application::shared().reset();
        HUD::reset();
        screen = std::make_shared<ReplyScreen>();
        auto window = std::make_shared<Window>();
        window->setRootViewController(std::make_shared<NavigationController>(screen));
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        HttpClient::shutdown();
        Application::shared().reset();
        HUD::reset();
        RunLoop::main().reset();
        Clock::setCurrent(nullptr);
    }

    std::ostringstream out;
    Shell shell { out };
    std::shared_ptr<ReplyScreen> screen;
    FakeServer server;
};

// A slow server: its request goes out after the command has
// printed its screen (here from a delay), and its reply comes while the
// shell's input stays open and silent. It is taken as it comes, before the
// next line, and that line's screen shows it.
TEST_F(ShellInput, AReplyThatComesWhileTheShellWaitsForInputIsTakenThen)
{
    server.reply("Slow.ashx", FakeServer::Reply::envelope(1, "ok").delayed(0.3));
    std::atomic<bool> answered { false };
    int failures = 0;
    shell.addCommand("later", [&](const std::string&) {
        RunLoop::main().after(0.1, [&] {
            HttpClient::send(
                HttpRequest::form(server.baseURL() + "Slow.ashx", {}),
                [&](const HttpResponse&) {
                    screen->status->setText("已回复");
                    answered = true;
                },
                [&](const HttpError&) { ++failures; });
        });
        return std::string();
    });

    TypedInput input;
    std::atomic<bool> answeredBeforeTheLine { false };
    std::thread user([&] {
        input.type("later\n");
        // The user reads for a while; the reply comes meanwhile, or never
        // until the next line when the shell blocks on its input.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!answered && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        answeredBeforeTheLine = answered.load();
        input.type("show\n");
        input.close();
    });
    shell.run(input.readEnd(), false);
    user.join();

    EXPECT_TRUE(answeredBeforeTheLine);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(server.count("Slow.ashx"), 1u);
    auto printed = out.str();
    auto afterLater = printed.substr(0, printed.find("> show\n"));
    EXPECT_NE(afterLater.find("等待中"), std::string::npos) << printed;
    auto afterShow = printed.substr(printed.find("> show\n"));
    EXPECT_NE(afterShow.find("已回复"), std::string::npos) << printed;
}

// Lines typed (or pasted) together wait in the shell's buffer and run one
// after the other, in order, each printing its screen; a last line without
// its line end runs too, and so does every line of a regular file.
TEST_F(ShellInput, LinesThatCameTogetherRunInOrder)
{
    std::vector<std::string> ran;
    for (const char* name : { "one", "two", "three" }) {
        shell.addCommand(name, [&ran, name](const std::string& arguments) {
            ran.push_back(name + (arguments.empty() ? std::string() : " " + arguments));
            return std::string();
        });
    }
    {
        TypedInput input;
        ASSERT_TRUE(input.type("one\ntwo a\n\n# a comment\nthree b\none"));
        input.close();
        shell.run(input.readEnd(), false);
    }
    EXPECT_EQ(ran, (std::vector<std::string> { "one", "two a", "three b", "one" }));
    auto printed = out.str();
    EXPECT_NE(printed.find("> one\n输入\n等待中\n> two a\n输入\n等待中\n> three b\n"), std::string::npos) << printed;

    ran.clear();
    auto path = std::filesystem::temp_directory_path() / ("shell-input-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path) << "three\ntwo\nquit\none\n";
    int file = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    shell.run(file, false);
    ::close(file);
    std::filesystem::remove(path);
    EXPECT_EQ(ran, (std::vector<std::string> { "three", "two" })) << "quit ends the run";
}

// The head of Shell.h lists the commands for whoever reads the code: every
// command the shell knows by itself is there.
TEST(ShellCommandList, TheHeaderNamesEveryBuiltInCommand)
{
    std::ifstream header(std::string(CARAPP_SOURCE_DIR) + "/src/platform/shell/Shell.h");
    ASSERT_TRUE(header);
    std::string list;
    bool inList = false;
    for (std::string line; std::getline(header, line);) {
        if (line == "// Commands:")
            inList = true;
        else if (inList && line.rfind("//   ", 0) != 0)
            break;
        else if (inList)
            list += line + "\n";
    }
    ASSERT_FALSE(list.empty());

    std::ostringstream out;
    Shell shell(out);
    shell.execute("help");
    std::istringstream usages(out.str());
    std::string usage;
    std::getline(usages, usage); // "commands:"
    int named = 0;
    // Each usage line is indented; the screen printed after help is not.
    while (std::getline(usages, usage) && usage.rfind("  ", 0) == 0) {
        // The command's own words: up to a placeholder (TEXT, @image, FILE...).
        std::istringstream words(usage);
        std::string name;
        for (std::string word; words >> word;) {
            if (word.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ@|-#") == 0)
                break;
            name += (name.empty() ? "" : " ") + word;
        }
        ++named;
        bool listed = false;
        for (const char* before : { "//   ", "| ", ", " }) {
            for (const char* after : { " ", "\n", "," })
                listed = listed || list.find(before + name + after) != std::string::npos;
        }
        EXPECT_TRUE(listed) << name << " is not in Shell.h's list:\n" << list;
    }
    EXPECT_GT(named, 15);
}

}
