#include "platform/shell/Shell.h"

#include "platform/shell/Screenshot.h"
#include "platform/device/PhotoLibrary.h"
#include "platform/pay/AlipayBridge.h"
#include "platform/pay/WeChatBridge.h"
#include "platform/ui/Application.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Image.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/HUD.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <istream>
#include <ostream>
#include <sstream>
#include <utility>

#include <unistd.h>

namespace platform {

namespace {

std::string errorOf(const DriverResult& result) { return result.error; }

}

// The error of an action, after telling what it did on the way (a list
// scrolled to bring its target on screen).
std::string Shell::reported(const DriverResult& result)
{
    if (result.ok() && !result.note.empty())
        out_ << "note: " << result.note << "\n";
    return result.error;
}

namespace {

std::optional<double> parseNumber(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

// A line loses its blanks at both ends, so a value that has blanks there
// (or is nothing but blanks) is written in double quotes: a value wholly
// inside a pair of them is typed as it stands between them. Only that one
// outer pair is taken away, so a value that itself begins and ends with a
// quote is written in one more pair (""OK"" types "OK"); a quote anywhere
// else is typed as it is.
std::string typedValue(const std::string& written)
{
    auto value = ScreenReader::trimmed(written);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return written;
}

std::optional<int> parseIndex(const std::string& text)
{
    auto value = parseNumber(text);
    if (!value || *value < 0 || *value != static_cast<int>(*value))
        return std::nullopt;
    return static_cast<int>(*value);
}

}

Shell::Shell(std::ostream& out)
    : out_(out)
{
    addBuiltins();
}

void Shell::addCommand(const std::string& name, CommandHandler handler, std::string usage)
{
    commands_[name] = { std::move(handler), usage.empty() ? name : std::move(usage) };
}

void Shell::addBuiltins()
{
    addCommand("show", [](const std::string&) { return std::string(); });
    addCommand("tap", [this](const std::string& arguments) {
        if (arguments.empty())
            return std::string("tap what? (tap TEXT, tap @image, tap TEXT #N)");
        return reported(driver_.tap(Query::parse(arguments), takePrinted()));
    }, "tap TEXT | tap @image | tap TEXT #N");
    addCommand("longpress", [this](const std::string& arguments) {
        if (arguments.empty())
            return std::string("long-press what? (longpress TEXT)");
        return reported(driver_.longPress(Query::parse(arguments), takePrinted()));
    }, "longpress TEXT");
    addCommand("type", [this](const std::string& arguments) {
        auto equals = arguments.find(" =");
        if (equals == std::string::npos)
            equals = arguments.find('=');
        if (equals == std::string::npos || equals == 0)
            return std::string("type TEXT = VALUE");
        std::string target = arguments.substr(0, equals);
        std::string value = arguments.substr(arguments.find('=', equals) + 1);
        if (!value.empty() && value.front() == ' ')
            value.erase(0, 1);
        return reported(driver_.type(Query::parse(target), typedValue(value), takePrinted()));
    }, "type TEXT = VALUE");
    addCommand("return", [this](const std::string&) { return errorOf(driver_.returnKey()); });
    addCommand("back", [this](const std::string&) { return errorOf(driver_.back(takePrinted())); });
    addCommand("pull down", [this](const std::string&) { return errorOf(driver_.pullDown(takePrinted())); });
    addCommand("pull up", [this](const std::string&) { return errorOf(driver_.pullUp(takePrinted())); });
    addCommand("scroll down", [this](const std::string&) { return errorOf(driver_.scroll(Driver::Direction::Down, takePrinted())); });
    addCommand("scroll up", [this](const std::string&) { return errorOf(driver_.scroll(Driver::Direction::Up, takePrinted())); });
    addCommand("scroll to", [this](const std::string& arguments) {
        if (arguments.empty())
            return std::string("scroll to what? (scroll to TEXT)");
        return errorOf(driver_.scrollTo(Query::parse(arguments), takePrinted()));
    }, "scroll to TEXT");
    addCommand("show all", [this](const std::string&) {
        showAll_ = true;
        return std::string();
    });
    addCommand("swipe", [this](const std::string& arguments) {
        if (arguments.empty())
            return std::string("swipe which row? (swipe TEXT)");
        return reported(driver_.swipe(Query::parse(arguments), takePrinted()));
    }, "swipe TEXT");
    addCommand("pick", [this](const std::string& arguments) {
        std::istringstream in(arguments);
        std::string column, row, rest;
        in >> column >> row >> rest;
        auto columnIndex = parseIndex(column);
        auto rowIndex = parseIndex(row);
        if (!columnIndex || !rowIndex || !rest.empty())
            return std::string("pick COLUMN ROW (numbers from 0)");
        return errorOf(driver_.pick(*columnIndex, *rowIndex, takePrinted()));
    }, "pick COLUMN ROW");
    addCommand("photo", [this](const std::string& arguments) { return photo(arguments); }, "photo FILE | photo - | photo cancel");
    addCommand("wait", [this](const std::string& arguments) {
        auto seconds = parseNumber(arguments);
        if (!seconds || *seconds < 0)
            return std::string("wait SECONDS (a number, 0 or more)");
        // The network answers what was sent before the time passes, and
        // what the passing time sent has had that long to answer.
        driver_.settle();
        driver_.wait(*seconds);
        return errorOf(driver_.settle());
    }, "wait SECONDS");
    addCommand("settle", [this](const std::string&) { return errorOf(driver_.settle()); });
    addCommand(
        "screenshot",
        [](const std::string& arguments) {
            if (arguments.empty())
                return std::string("screenshot wants a file name (screenshot home.png)");
            // The picture shows the screen once the network has answered,
            // as a person looking at it would see it.
            RunLoop::main().settle();
            return saveScreenshot(arguments);
        },
        "screenshot FILE.png");
    addCommand("help", [this](const std::string&) {
        out_ << help();
        return std::string();
    });
    addCommand("quit", [this](const std::string&) {
        quit_ = true;
        return std::string();
    });
}

std::string Shell::photo(const std::string& arguments)
{
    if (arguments.empty())
        return "photo FILE | photo - | photo cancel";
    if (arguments == "cancel")
        return errorOf(driver_.cancelPhoto());
    // The picture carries the name it was picked by, so the slot that shows
    // it reads "@photo:FILE" and a user sees that the pick took.
    if (arguments == "-") {
        auto generated = Image::solid(640, 480, Color::rgb(90, 140, 200));
        generated->setName("photo:-");
        return errorOf(driver_.pickPhoto(generated));
    }
    // The file the person names: a link is followed, a pipe is never waited on.
    auto bytes = Files::readFile(arguments, PhotoAsset::kMaximumFileSize, Files::Links::Followed);
    if (!bytes)
        return "cannot read " + arguments;
    auto image = Image::fromData(*bytes);
    if (!image)
        return arguments + " is not a JPEG or PNG picture";
    image->setName("photo:" + std::filesystem::path(arguments).filename().string());
    return errorOf(driver_.pickPhoto(image));
}

std::string Shell::help() const
{
    std::string out = "commands:\n";
    for (auto& [name, command] : commands_)
        out += "  " + command.usage + "\n";
    return out;
}

bool Shell::execute(const std::string& rawLine)
{
    std::string line = ScreenReader::trimmed(rawLine);
    if (line.empty() || line.front() == '#')
        return !quit_;
    const Command* command = nullptr;
    std::string arguments;
    std::size_t matched = 0;
    for (auto& [name, candidate] : commands_) {
        bool fits = line == name || (line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == ' ');
        if (fits && name.size() > matched) {
            command = &candidate;
            matched = name.size();
            arguments = ScreenReader::trimmed(line.substr(name.size()));
        }
    }
    if (!command) {
        auto word = line.substr(0, line.find(' '));
        out_ << "error: unknown command \"" << word << "\" (help lists the commands)\n";
        return true;
    }
    auto openedBefore = Application::shared().openedURLs().size();
    auto error = command->handler(arguments);
    takeNumberedScreenshot(error.empty());
    // Whatever the command did, the screen printed before it no longer
    // stands for the screen.
    printed_.reset();
    if (!error.empty()) {
        out_ << "error: " << error << "\n";
        return !quit_;
    }
    if (quit_)
        return false;
    // A person at the terminal reads the screen after the network has
    // answered what the command sent (as a phone's would within moments);
    // timers and delays keep their own time.
    RunLoop::main().settle();
    // A URL handed to the system (a phone call) leaves no trace on the
    // screen, so the shell says what was opened.
    const auto& opened = Application::shared().openedURLs();
    for (auto i = openedBefore; i < opened.size(); ++i)
        out_ << "OPENED: " << opened[i] << "\n";
    show();
    return true;
}

namespace {

// Lines from a file descriptor, read in chunks into a buffer of their own
// (so what came together waits there, in order), with the main loop running
// whenever no whole line is at hand.
class LineInput {
public:
    explicit LineInput(int fd)
        : fd_(fd)
    {
    }

    // The next line, without its line end; false once the input ended (or
    // failed) with nothing left. `ran` tells whether the loop ran anything
    // while waiting for it.
    bool next(std::string& line, bool& ran)
    {
        ran = false;
        for (;;) {
            auto end = buffer_.find('\n', scanned_);
            if (end != std::string::npos) {
                line.assign(buffer_, 0, end);
                buffer_.erase(0, end + 1);
                scanned_ = 0;
                return true;
            }
            scanned_ = buffer_.size();
            if (ended_) {
                if (buffer_.empty())
                    return false;
                line = std::exchange(buffer_, {});
                scanned_ = 0;
                return true;
            }
            ran = RunLoop::main().runUntilReadable(fd_) || ran;
            char chunk[4096];
            auto count = ::read(fd_, chunk, sizeof chunk);
            if (count > 0)
                buffer_.append(chunk, static_cast<std::size_t>(count));
            else if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
                ended_ = true;
        }
    }

private:
    int fd_;
    std::string buffer_;
    // How much of the buffer holds no line end.
    std::size_t scanned_ = 0;
    bool ended_ = false;
};

}

void Shell::run(std::istream& in, bool interactive)
{
    runLines([&in](std::string& line) { return static_cast<bool>(std::getline(in, line)); }, interactive);
}

void Shell::run(int fd, bool interactive)
{
    LineInput input(fd);
    runLines(
        [this, &input](std::string& line) {
            bool ran = false;
            bool got = input.next(line, ran);
            // What ran meanwhile may have changed the screen printed last.
            if (ran)
                printed_.reset();
            return got;
        },
        interactive);
}

void Shell::runLines(const std::function<bool(std::string& line)>& next, bool interactive)
{
    std::string line;
    while (!quit_) {
        if (interactive)
            out_ << "> " << std::flush;
        if (!next(line))
            break;
        if (!interactive) {
            auto trimmed = ScreenReader::trimmed(line);
            if (trimmed.empty() || trimmed.front() == '#')
                continue;
            out_ << "> " << trimmed << "\n";
        } else {
            // Whatever finished while the user was typing shows now.
            if (RunLoop::main().runPending())
                printed_.reset();
            if (expirePrintedHUD())
                printed_.reset();
        }
        execute(line);
        out_ << std::flush;
    }
}

// A manual clock stands still between commands, so a HUD's own hide would
// never come while the user reads and types; the time the user spent does.
// A HUD shown since, or one that hides by itself on the real clock, is left
// alone.
bool Shell::expirePrintedHUD()
{
    auto printed = std::exchange(printedHUD_, std::nullopt);
    if (!printed || !Clock::current().isManual() || !HUD::isVisible() || HUD::history().size() != printed->position)
        return false;
    if (std::chrono::steady_clock::now() - printed->at < std::chrono::duration<double>(printed->duration)) {
        printedHUD_ = printed;
        return false;
    }
    HUD::dismiss();
    return true;
}

void Shell::show()
{
    // The same HUD printed again keeps the time it was first printed.
    auto position = HUD::history().size();
    if (!HUD::isVisible() || HUD::duration() <= 0)
        printedHUD_.reset();
    else if (!printedHUD_ || printedHUD_->position != position)
        printedHUD_ = PrintedHUD { position, HUD::duration(), std::chrono::steady_clock::now() };
    auto shown = ScreenReader::read();
    if (showAll_) {
        // The whole content of lists and forms, each element read where it
        // lies and printed as it is read; what the next command finds is
        // still what shows.
        showAll_ = false;
        shown.renderWhole(out_);
    } else {
        out_ << shown.render();
    }
    // A payment app that waits for its answer is off the phone's screen but
    // is what the user must answer next, with the answers it can give.
    if (WeChatBridge::isWaiting())
        out_ << "PAY: WeChat is waiting \u2014 pay wechat 0|-1|-2\n";
    if (AlipayBridge::hasPaymentInProgress())
        out_ << "PAY: Alipay is waiting \u2014 pay alipay 9000|6001|8000|4000\n";
    printed_ = std::move(shown);
}

void Shell::saveScreenshotsTo(std::string folder) { screenshotFolder_ = std::move(folder); }

void Shell::takeNumberedScreenshot(bool settle)
{
    if (screenshotFolder_.empty())
        return;
    // The picture shows what the command led to once the network has
    // answered, as the printed screen does.
    if (settle)
        RunLoop::main().settle();
    char name[16];
    std::snprintf(name, sizeof name, "%03d.png", ++screenshotsTaken_);
    auto error = saveScreenshot((std::filesystem::path(screenshotFolder_) / name).string());
    if (!error.empty())
        out_ << "error: " << error << "\n";
}

}
