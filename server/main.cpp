// operator_server [--port N] [--scenario DIR] [--state DIR]
// [--alipay-merchant-key FILE]: runs the local operator server in the
// foreground until SIGINT or SIGTERM.

#include "server/AlipayKeys.h"
#include "server/OperatorServer.h"
#include "server/PaymentApps.h"

#include "platform/foundation/Files.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

// Defaults when an option is absent: port 8001, the server's default scenario folder, state kept
// in memory only, and no Alipay merchant key.
struct Options {
    int port = 8001;
    std::string scenario = server::OperatorServer::defaultScenarioDir();
    std::optional<std::filesystem::path> state;
    std::optional<std::string> alipayMerchantKey;
};

std::optional<int> portNumber(const std::string& text)
{
    try {
        std::size_t used = 0;
        // stoi throws on text without digits or on overflow, and the catch turns that into
        // nothing; used must reach the end, so "80x" is refused, and 0 is allowed so that a free
        // port is chosen.
        int port = std::stoi(text, &used);
        if (used == text.size() && port >= 0 && port <= 65535)
            return port;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

void printUsage(std::ostream& out)
{
    out << "usage: operator_server [--port N] [--scenario DIR] [--state DIR] [--alipay-merchant-key FILE]\n"
        << "  --port N        listen on 127.0.0.1:N (default 8001, 0 for a free port)\n"
        << "  --scenario DIR  seed files (default " << server::OperatorServer::defaultScenarioDir() << ")\n"
        << "  --state DIR     keep what users make in DIR across runs (default: in memory only)\n"
        << "  --alipay-merchant-key FILE\n"
        << "                  the merchant's Alipay key (PEM, public or private): the Alipay\n"
        << "                  stand-in checks the app's orders with its public half; a missing\n"
        << "                  FILE is made (a new private key, 0600) for carapp --alipay-key FILE\n";
}

// The public half of the merchant's key in `file`, which is made (a new
// private key) when it is missing. Throws std::runtime_error when the file
// holds no key.
std::string merchantPublicKey(const std::filesystem::path& file)
{
    // A file that already holds a public key is used as it is; a private key or a missing file
    // goes through AlipayKeys instead.
    auto pem = platform::Files::readFile(file, server::AlipayKeys::kMostKeyFileBytes, platform::Files::Links::Followed);
    if (pem && pem->find("-----BEGIN PUBLIC KEY-----") != std::string::npos)
        return *pem;
    // A bare file name has an empty parent path, so the key is read or made in the current folder.
    auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    // Read before loadOrCreate may create the file, so the message prints only for a newly made
    // key.
    bool made = !pem;
    auto key = server::AlipayKeys::loadOrCreate(folder, file.filename().c_str(), platform::Files::Links::Followed);
    if (made)
        std::cout << "made the Alipay merchant key " << file.string() << " (give it to carapp --alipay-key)" << std::endl;
    auto publicKey = server::AlipayKeys::publicKeyOf(key.privateKey);
    if (!publicKey)
        throw std::runtime_error(file.string() + " holds no RSA key");
    return *publicKey;
}

int usage(const std::string& problem)
{
    std::cerr << "operator_server: " << problem << "\n";
    printUsage(std::cerr);
    return 2;
}

}

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            printUsage(std::cout);
            return 0;
        }
        // Every option but --help takes a value, so a last argument with nothing after it is
        // refused with exit status 2 before it is even matched.
        if (i + 1 >= argc)
            return usage("unknown option or missing value: " + argument);
        // The value is consumed here, so the loop goes on at the option that follows it.
        std::string value = argv[++i];
        if (argument == "--port") {
            auto port = portNumber(value);
            if (!port)
                return usage("not a port number: " + value);
            options.port = *port;
        } else if (argument == "--scenario") {
            options.scenario = value;
        } else if (argument == "--state") {
            options.state = value;
        } else if (argument == "--alipay-merchant-key") {
            options.alipayMerchantKey = value;
        } else {
            return usage("unknown option: " + argument);
        }
    }

    // Blocked before the server's threads start, so they inherit the mask
    // and the signals wait for sigwait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Any exception from construction, key loading or start ends with exit status 1; usage errors
    // end with 2.
    try {
        server::OperatorServer server(options.scenario, options.state);
        // The merchant is registered before start, so the key is in place before the server takes
        // any request.
        if (options.alipayMerchantKey)
            server.registerAlipayMerchant(server::PaymentApps::kOperatorAlipayPartner, merchantPublicKey(*options.alipayMerchantKey));
        server.start(options.port);
        // The base URL goes to standard output first, so a caller that passed port 0 can learn
        // where the server listens.
        std::cout << server.baseURL() << std::endl;
        int received = 0;
        // The main thread sleeps here until SIGINT or SIGTERM arrives; with both blocked, neither
        // ends the process, so stop always runs before main returns.
        sigwait(&signals, &received);
        server.stop();
    } catch (const std::exception& e) {
        std::cerr << "operator_server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
