// carapp: the app on this machine, used through the terminal shell.
//
//   carapp [--server URL] [--wechat-endpoint URL] [--data DIR] [--at "yyyy-MM-dd HH:mm:ss"]
//          [--tz ZONE] [--script FILE|-] [--log FILE|-] [--screenshots DIR] [--window]
//          [--alipay-key FILE]
//   carapp --help
//
// Without --server the local operator server starts in-process on a free
// loopback port, so the app works with no network; it keeps its state in
// the data folder's "sandbox" folder across runs and also plays the WeChat
// Pay unified-order service and the payment apps, which the app then uses;
// with --server they are asked at that server's origin. --wechat-endpoint
// sends WeChat Pay's unified orders elsewhere. With no Alipay key of the
// deployment's (CARAPP_ALIPAY_PRIVATE_KEY, or the PEM file --alipay-key
// names), the app signs Alipay orders with a development key made at the
// first payment and kept in the local server's folder; the Alipay stand-in
// checks every order's signature. --at runs on a manual
// clock standing at that local time, which only `wait` moves; otherwise the
// real clock runs. The phone keeps China time (Asia/Shanghai), as the
// operator's server does, whatever this machine's zone; --tz ZONE (an IANA
// name) sets another, and so does TZ without --at (a scripted run with --at
// reads the same whatever the machine's TZ). --script reads the commands from a
// file (or standard input) and exits at its end; without it the shell is
// interactive. The app's log (every request's parameters among others)
// goes to carapp.log in the data folder, where it does not break up the
// screens; --log names another file, or - for standard error.
// --screenshots writes a picture of the screen after every command into DIR
// (001.png, 002.png...). --window also shows the screen in a desktop window
// that takes clicks as taps, drags and the wheel as scrolls and typing as
// keys; the terminal shell keeps reading commands beside it.

#include "app/AppDelegate.h"
#include "base/PKConfig.h"
#include "base/KLAccountTool.h"
#include "payment/KMPayment.h"
#include "payment/payRequsestHandler.h"
#include "platform/device/PlaceSearch.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/Files.h"
#include "platform/net/HttpClient.h"
#include "platform/pay/AlipayBridge.h"
#include "platform/pay/StandInClient.h"
#include "platform/pay/WeChatBridge.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/shell/DesktopWindow.h"
#include "platform/shell/PaymentAnswers.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageLoader.h"
#include "server/LocalServer.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <chrono>
#include <deque>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct Options {
    std::optional<std::string> server;
    std::optional<std::string> wechatEndpoint;
    std::optional<std::string> data;
    std::optional<std::string> at;
    std::optional<std::string> tz;
    std::optional<std::string> script;
    std::optional<std::string> log;
    std::optional<std::string> screenshots;
    std::optional<std::string> alipayKey;
    bool window = false;
    bool help = false;
};

const char* const kUsage = "usage: carapp [--server URL] [--wechat-endpoint URL] [--data DIR] [--at \"yyyy-MM-dd HH:mm:ss\"] "
                           "[--tz ZONE] [--script FILE|-] [--log FILE|-] [--screenshots DIR] [--window] [--alipay-key FILE]\n";

// What --help prints beneath the usage line.
const char* const kOptionsHelp =
    "\n"
    "Runs the app in the terminal: it prints the screen after every command\n"
    "(type help for the commands). Without --server it starts the local\n"
    "operator server in-process.\n"
    "\n"
    "  --server URL            another operator server (its API base address)\n"
    "  --wechat-endpoint URL   WeChat Pay's unified-order service\n"
    "  --data DIR              the app's data folder (default ~/.local/share/carapp)\n"
    "  --at \"yyyy-MM-dd HH:mm:ss\"\n"
    "                          run on a manual clock standing at that time, moved by wait\n"
    "  --tz ZONE               the phone's time zone (default Asia/Shanghai)\n"
    "  --script FILE|-         run the commands of FILE (- standard input), then exit\n"
    "  --log FILE|-            where the log goes (default carapp.log in the data folder)\n"
    "  --screenshots DIR       a picture of the screen after every command\n"
    "  --window                the screen in a desktop window too\n"
    "  --alipay-key FILE       the Alipay merchant key (PEM) shared with a server run on its own\n"
    "  --help                  this text\n";

std::optional<Options> parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::optional<std::string>* slot = nullptr;
        if (name == "--window") {
            options.window = true;
            continue;
        }
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (name == "--server")
            slot = &options.server;
        else if (name == "--wechat-endpoint")
            slot = &options.wechatEndpoint;
        else if (name == "--data")
            slot = &options.data;
        else if (name == "--at")
            slot = &options.at;
        else if (name == "--tz")
            slot = &options.tz;
        else if (name == "--script")
            slot = &options.script;
        else if (name == "--log")
            slot = &options.log;
        else if (name == "--screenshots")
            slot = &options.screenshots;
        else if (name == "--alipay-key")
            slot = &options.alipayKey;
        if (!slot || i + 1 >= argc) {
            std::cerr << (slot ? "missing value for " + name : "unknown option " + name) << "\n" << kUsage;
            return std::nullopt;
        }
        *slot = argv[++i];
    }
    return options;
}

constexpr const char* kChinaTime = "Asia/Shanghai";

// The phone's time zone: --tz, else (on the real clock) TZ, else China time.
// Nothing, with the reason printed, for a zone that is none.
std::optional<std::string> phoneTimeZone(const Options& options)
{
    if (options.tz) {
        if (platform::isKnownTimeZone(*options.tz))
            return *options.tz;
        std::cerr << "--tz wants a time zone such as Asia/Shanghai, not " << *options.tz << "\n";
        return std::nullopt;
    }
    const char* environment = options.at ? nullptr : std::getenv("TZ");
    if (!environment || !*environment)
        return kChinaTime;
    // TZ may name its zone file with a leading colon.
    std::string name = environment[0] == ':' ? environment + 1 : environment;
    if (platform::isKnownTimeZone(name))
        return name;
    std::cerr << "TZ=" << environment << " names no time zone; the phone keeps China time\n";
    return kChinaTime;
}

// The app's own commands that stand in for the outside world (the payment
// apps returning) are registered here.
void addAppCommands(platform::Shell& shell)
{
    auto appDelegate = [] { return std::dynamic_pointer_cast<AppDelegate>(platform::Application::shared().delegate()); };
    shell.addCommand(
        "pay",
        [](const std::string&) -> std::string {
            if (!platform::WeChatBridge::isWaiting() && !platform::AlipayBridge::hasPaymentInProgress())
                return "no payment app is waiting for a payment";
            return "answer the waiting payment app: pay wechat CODE | pay alipay STATUS";
        },
        "pay (what is waiting)");
    shell.addCommand(
        "pay wechat",
        [](const std::string& arguments) -> std::string {
            if (!platform::WeChatBridge::isWaiting())
                return "WeChat is not waiting for a payment (the app sent it none)";
            std::size_t used = 0;
            int code = 0;
            try {
                code = std::stoi(arguments, &used);
            } catch (const std::exception&) {
                return "pay wechat wants an integer code, not \"" + arguments + "\"";
            }
            if (used != arguments.size())
                return "pay wechat wants an integer code, not \"" + arguments + "\"";
            return platform::PaymentAnswers::answerWeChat(code);
        },
        "pay wechat CODE");
    shell.addCommand(
        "pay alipay",
        [](const std::string& arguments) -> std::string {
            if (!platform::AlipayBridge::hasPaymentInProgress())
                return "Alipay is not waiting for a payment (the app sent it none)";
            return platform::PaymentAnswers::answerAlipay(arguments);
        },
        "pay alipay STATUS");
    shell.addCommand(
        "openurl",
        [appDelegate](const std::string& arguments) -> std::string {
            if (arguments.empty())
                return "openurl wants a URL";
            auto delegate = appDelegate();
            if (!delegate)
                return "the app is not running";
            delegate->openURL(arguments, OpenURLOptions {});
            return {};
        },
        "openurl URL");
}

// The payment services on this machine. The payment apps' stand-ins are
// services of the operator server in use (carapp's own, or the one --server
// names), reached over HTTP; they keep what they are handed and tell that
// server of each payment with a notice signed by a key of their own.
// Alipay: the merchant's key signs the orders (CARAPP_ALIPAY_PRIVATE_KEY,
// or the PEM file of --alipay-key); with carapp's own server and neither, a
// development key made at the first payment and kept in the server's
// folder, which it registers with that server as a merchant registers with
// Alipay. The stand-in checks every order with the registered key.
void setUpPaymentServices(const std::string& paymentAppsURL, server::LocalServer* localServer,
    const std::filesystem::path& stateFolder, const std::optional<std::string>& keyFile)
{
    // One question for both apps, and none from a phone that never handed
    // a payment over.
    auto waiting = platform::StandInClient::waitingPayments(paymentAppsURL);
    platform::AlipayBridge::setStandIn(paymentAppsURL, waiting);
    platform::WeChatBridge::setStandIn(paymentAppsURL, waiting);
    if (!KMPayment::alipayMerchant().privateKey.empty())
        return;
    KMPayment::setAlipayKeySource([localServer, stateFolder, keyFile]() -> KMPayment::AlipayKey {
        // The merchant's own key, registered with its server beforehand.
        server::LocalServer::AlipayKey key;
        if (keyFile)
            key = server::LocalServer::alipayKeyIn(*keyFile);
        else if (localServer)
            key = server::LocalServer::developmentAlipayKey(stateFolder);
        if (!key.error.empty()) {
            platform::Log::write("no Alipay key: " + key.error);
            return { {}, key.storageFull };
        }
        if (localServer && !key.publicKeyPem.empty())
            localServer->registerAlipayMerchant(KMPayment::alipayMerchant().partner, key.publicKeyPem);
        return { key.privateKey };
    });
}

// An account stored on the device that the local server does not know (its
// state was removed, or the account came from another server) would look
// signed in while every screen failed: the server's refusal is shown first.
std::string noticeOfUnknownAccount(server::LocalServer& server)
{
    auto account = KLAccountTool::GetAccount();
    if (!account)
        return {};
    auto reply = nlohmann::json::parse(server.answer("GetUserInfo.ashx", { { "UserID", account->UserID.str() } }), nullptr, false);
    if (!reply.is_object() || reply.value("Code", 0) == 1)
        return {};
    auto refusal = reply.value("Result", nlohmann::json()).is_string() ? reply["Result"].get<std::string>() : std::string();
    return "NOTICE: " + refusal + " (" + account->UserName.str() + ")\n";
}

// The shell beside the desktop window: the main thread pumps the window and
// runs the app's loop, and a reader thread hands it the command lines.
int runWithWindow(platform::Shell& shell, platform::DesktopWindow& window, std::istream& in, bool interactive)
{
    // The reader outlives this function when the terminal never ends its
    // input, so what it shares is held by both.
    struct Input {
        std::mutex mutex;
        std::deque<std::string> lines;
    };
    auto shared = std::make_shared<Input>();
    std::thread([shared, &in] {
        std::string line;
        while (std::getline(in, line)) {
            std::lock_guard lock(shared->mutex);
            shared->lines.push_back(line);
        }
    }).detach();
    if (interactive)
        std::cout << "> " << std::flush;
    while (!shell.hasQuit()) {
        if (!window.pump())
            break;
        std::deque<std::string> taken;
        {
            std::lock_guard lock(shared->mutex);
            taken.swap(shared->lines);
        }
        for (auto& line : taken) {
            if (!interactive) {
                auto trimmed = platform::ScreenReader::trimmed(line);
                if (trimmed.empty() || trimmed.front() == '#')
                    continue;
                std::cout << "> " << trimmed << "\n";
            }
            shell.execute(line);
            if (interactive && !shell.hasQuit())
                std::cout << "> ";
            std::cout << std::flush;
        }
        // At the end of a script the window stays until it is closed. The
        // transfers in flight move meanwhile: they run on this thread.
        platform::RunLoop::main().wait(0.015);
    }
    // The reader may still wait on the terminal; the process ends with it.
    return 0;
}

// What the operator server's address looks like, for the lines that say
// an address is not one.
const char* const kServerExample = "such as http://127.0.0.1:8001/API/";

// --server names the operator server's API base: an http(s) URL with a host.
std::string checkServerAddress(const std::string& url)
{
    std::string lower = url;
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t start = lower.rfind("http://", 0) == 0 ? 7 : lower.rfind("https://", 0) == 0 ? 8 : 0;
    if (start == 0 || start == url.size() || url[start] == '/')
        return "--server wants an http(s) URL of the operator server's API base, " + std::string(kServerExample) + ", not \"" + url + "\"";
    return {};
}

// An error status as the line about the server names it: "501 (not
// implemented)", or the number alone for one without a common name.
std::string statusNamed(int status)
{
    struct Named {
        int status;
        const char* name;
    };
    static constexpr Named kNames[] = {
        { 400, "bad request" }, { 401, "unauthorized" }, { 403, "forbidden" }, { 404, "not found" },
        { 405, "method not allowed" }, { 500, "internal server error" }, { 501, "not implemented" },
        { 502, "bad gateway" }, { 503, "service unavailable" }, { 504, "gateway timeout" },
    };
    for (const auto& named : kNames) {
        if (named.status == status)
            return std::to_string(status) + " (" + named.name + ")";
    }
    return std::to_string(status);
}

// The first request the app makes at start (the service phone) tells
// whether the server is an operator server's API base: one that refuses it
// with an error status ("not found", "not implemented"...), or does not
// answer at all, is not, and one line says so (the app goes on as it does
// offline, every request failing). The app's own request is watched rather
// than a request of its own sent ahead of the launch. The first screen
// waits for the launch's requests, so the line comes before it; from a
// server that takes the connection and never answers, when the request
// gives up.
void watchServerAnswers(const std::string& base)
{
    auto told = std::make_shared<bool>(false);
    platform::HttpClient::setWatcher([base, told](const platform::HttpRequest& request, const platform::HttpResponse* response,
                                         const platform::HttpError* error) {
        if (*told || request.url != base + "getservicephone.ashx")
            return;
        *told = true;
        std::string what;
        if (response && response->status >= 400)
            what = "answers " + statusNamed(response->status);
        else if (error && error->kind != platform::HttpError::Kind::Redirected)
            what = "does not answer";
        if (what.empty())
            return;
        std::cerr << "carapp: the server at " << base << " " << what << "; --server wants the operator server's API base, "
                  << kServerExample << " (going on offline)\n";
    });
}

// A script that cannot be read is told before anything starts.
bool isReadableScript(const std::string& path)
{
    std::error_code ignored;
    return !std::filesystem::is_directory(path, ignored) && ::access(path.c_str(), R_OK) == 0;
}

int runShell(const Options& options, const std::string& notice)
{
    platform::Shell shell(std::cout);
    addAppCommands(shell);
    if (options.screenshots) {
        std::error_code error;
        std::filesystem::create_directories(*options.screenshots, error);
        shell.saveScreenshotsTo(*options.screenshots);
    }

    // A window that cannot open is told before any screen is printed.
    std::optional<platform::DesktopWindow> window;
    if (options.window) {
        window.emplace(shell, std::cout);
        if (auto error = window->open(); !error.empty()) {
            std::cerr << "carapp --window: " << error << "\n";
            return 1;
        }
    }

    auto& application = platform::Application::shared();
    application.setDelegate(std::make_shared<AppDelegate>());
    application.launch({});
    // The first screen printed is the settled one: the start-up requests
    // (banners, notice, service phone) have answered or failed, as after
    // any command.
    platform::RunLoop::main().settle();
    std::cout << notice;
    shell.show();

    if (window) {
        int status = 0;
        if (options.script && *options.script != "-") {
            static std::ifstream file(*options.script);
            if (!file) {
                std::cerr << "cannot read " << *options.script << "\n";
                return 1;
            }
            status = runWithWindow(shell, *window, file, false);
        } else {
            status = runWithWindow(shell, *window, std::cin, !options.script);
        }
        application.terminate();
        return status;
    }
    // The shell reads its input itself, so the app goes on (replies,
    // timers) while it waits for the next line.
    if (!options.script) {
        shell.run(STDIN_FILENO, true);
    } else if (*options.script == "-") {
        shell.run(STDIN_FILENO, false);
    } else {
        int file = ::open(options.script->c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0) {
            std::cerr << "cannot read " << *options.script << "\n";
            return 1;
        }
        shell.run(file, false);
        ::close(file);
    }
    application.terminate();
    return 0;
}

}

int main(int argc, char** argv)
{
    auto options = parseOptions(argc, argv);
    if (!options)
        return 2;
    if (options->help) {
        std::cout << kUsage << kOptionsHelp;
        return 0;
    }

    if (options->server) {
        if (auto error = checkServerAddress(*options->server); !error.empty()) {
            std::cerr << error << "\n";
            return 2;
        }
    }
    if (options->script && *options->script != "-" && !isReadableScript(*options->script)) {
        std::cerr << "cannot read " << *options->script << "\n";
        return 1;
    }

    auto zone = phoneTimeZone(*options);
    if (!zone)
        return 2;
    if (options->at) {
        auto wall = platform::DateFormatter("yyyy-MM-dd HH:mm:ss", "zh_CN", *zone).parse(*options->at);
        if (!wall) {
            std::cerr << "--at wants \"yyyy-MM-dd HH:mm:ss\", not " << *options->at << "\n";
            return 2;
        }
        platform::Clock::setCurrent(std::make_shared<platform::ManualClock>(*wall, *zone));
    } else {
        auto clock = std::make_shared<platform::RealClock>();
        clock->setTimeZone(*zone);
        platform::Clock::setCurrent(clock);
    }
    // The log is opened before the data folder is taken up, so that what
    // taking it up finds (a damaged file) is said there.
    auto dataFolder = options->data ? std::filesystem::path(*options->data) : platform::Files::dataDirectory();
    if (options->log != "-") {
        std::error_code notMade;
        std::filesystem::create_directories(dataFolder, notMade);
        auto path = options->log ? std::filesystem::path(*options->log) : dataFolder / "carapp.log";
        // Only a regular file (made 0600 when missing) takes the log: a
        // device such as /dev/null, a pipe or a link is refused and left as
        // it is; - sends the log to standard error.
        if (!platform::Log::appendToFile(path.string())) {
            std::error_code ignored;
            auto status = std::filesystem::symlink_status(path, ignored);
            if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
                std::cerr << "cannot write the log to " << path.string() << ": not a regular file (--log - writes it to standard error)\n";
            else
                std::cerr << "cannot write the log to " << path.string() << "\n";
            return 1;
        }
    }
    platform::Files::setDataDirectory(options->data ? dataFolder : std::filesystem::path());
    loadBundleResources();
    // The map's place suggestions come from the bundle's table of places.
    platform::PlaceSearch::setAnswerer(platform::PlaceSearch::tableAnswererReadOnFirstSearch(resourcesDirectory() + "/places.json"));

    std::unique_ptr<server::LocalServer> localServer;
    auto stateFolder = platform::Files::dataDirectory() / "sandbox";
    if (options->server) {
        setServerBaseURL(*options->server);
        watchServerAnswers(ServerBaseURL());
        // The providers' services live where the operator's server does.
        payRequsestHandler::setUnifiedOrderURL(server::LocalServer::unifiedOrderURLOf(*options->server));
    } else {
        try {
            localServer = server::LocalServer::open(stateFolder);
            // The server dates its records by the app's clock, so a run with
            // --at writes the same records every time, and `wait` lets the
            // operator's review of an appeal come.
            localServer->setClock([] { return static_cast<std::int64_t>(platform::Clock::current().wallTime()); });
            localServer->start();
        } catch (const std::exception& error) {
            std::cerr << "cannot start the local operator server: " << error.what() << "\n";
            return 1;
        }
        setServerBaseURL(localServer->baseURL());
        payRequsestHandler::setUnifiedOrderURL(localServer->unifiedOrderURL());
        // Its pictures are kept by their path: it may listen on another port next run.
        platform::ImageLoader::shared().setLocalServer(server::LocalServer::originOf(localServer->baseURL()));
    }
    if (options->wechatEndpoint)
        payRequsestHandler::setUnifiedOrderURL(*options->wechatEndpoint);
    setUpPaymentServices(localServer ? localServer->paymentAppsURL() : server::LocalServer::paymentAppsURLOf(*options->server),
        localServer.get(), stateFolder, options->alipayKey);

    int status = runShell(*options, localServer ? noticeOfUnknownAccount(*localServer) : std::string());

    // Transfers end before the server they talk to.
    platform::RunLoop::main().settle(5);
    platform::HttpClient::shutdown();
    platform::Application::shared().reset();
    platform::RunLoop::main().reset();
    if (localServer)
        localServer->stop();
    platform::Log::setSink(nullptr);
    return status;
}
