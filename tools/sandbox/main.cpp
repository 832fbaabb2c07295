// operator_server [--port N] [--scenario DIR] [--state DIR]: runs the local
// operator server in the foreground until SIGINT or SIGTERM.

#include "sandbox/OperatorServer.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

// Defaults apply when no flag overrides them; state stays empty unless --state is given, which the
// usage text describes as keeping everything in memory only.
struct Options {
    int port = 8001;
    std::string scenario = sandbox::OperatorServer::defaultScenarioDir();
    std::optional<std::filesystem::path> state;
};

// Accepts only a string that is wholly a decimal number from 0 to 65535: "80x" fails because used
// is 2 of 3 characters, "70000" is out of range, and "abc" or an overflowing value makes std::stoi
// throw, which is caught and turned into nullopt.
std::optional<int> portNumber(const std::string& text)
{
    try {
        std::size_t used = 0;
        int port = std::stoi(text, &used);
        if (used == text.size() && port >= 0 && port <= 65535)
            return port;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

void printUsage(std::ostream& out)
{
    out << "usage: operator_server [--port N] [--scenario DIR] [--state DIR]\n"
        << "  --port N        listen on 127.0.0.1:N (default 8001, 0 for a free port)\n"
        << "  --scenario DIR  seed files (default " << sandbox::OperatorServer::defaultScenarioDir() << ")\n"
        << "  --state DIR     keep what users make in DIR across runs (default: in memory only)\n";
}

// Returns exit status 2 so callers can write return usage(...) directly.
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
        // Every option except help takes a value, so a final argument with nothing after it is
        // rejected here, even before its name is checked.
        if (i + 1 >= argc)
            return usage("unknown option or missing value: " + argument);
        // Consumes the value so the loop skips it; a repeated option simply overwrites the earlier
        // value.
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

    try {
        sandbox::OperatorServer server(options.scenario, options.state);
        server.start(options.port);
        // The base URL goes to standard output, so a caller that asked for port 0 can learn which
        // port was picked.
        std::cout << server.baseURL() << std::endl;
        int received = 0;
        // Waits until SIGINT or SIGTERM arrives, then stops the server and exits with status 0.
        sigwait(&signals, &received);
        server.stop();
    } catch (const std::exception& e) {
        std::cerr << "operator_server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
