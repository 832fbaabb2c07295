#pragma once
// carapp's own operator server, for a run not given --server: the
// OperatorServer in a module of its own (libcarapp-local-server.so), opened
// only by such a run, so that a run against another server loads none of
// what serving HTTP takes (the HTTP server library, its TLS and compression,
// the server's state database code).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace server {

// What carapp asks of its server; OperatorServer.h says what each does.
class LocalServer {
public:
    virtual ~LocalServer() = default;
    virtual void setClock(std::function<std::int64_t()> clock) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual std::string baseURL() const = 0;
    virtual std::string unifiedOrderURL() const = 0;
    virtual std::string paymentAppsURL() const = 0;
    virtual std::string answer(const std::string& handler, const std::map<std::string, std::string>& form) = 0;
    virtual void registerAlipayMerchant(const std::string& partner, const std::string& publicKeyPem) = 0;

    // Opens the module (one that cannot be opened ends the program, see
    // platform/runtime/Module.h) and makes the server over the seed files of
    // the default scenario and the state kept in `stateFolder`. Throws
    // std::runtime_error when the server cannot be made (a seed file missing
    // or malformed), saying why.
    static std::unique_ptr<LocalServer> open(const std::filesystem::path& stateFolder);

    // "scheme://host[:port]" of the server whose API base is `apiBase`.
    static std::string originOf(const std::string& apiBase);
    // Where the services an operator server plays beside its API answer
    // (the payment apps' stand-ins, WeChat Pay's unified order): at its
    // origin.
    static std::string paymentAppsURLOf(const std::string& apiBase);
    static std::string unifiedOrderURLOf(const std::string& apiBase);

    // The Alipay merchant key the app signs its orders with, as the
    // merchant configuration holds it, and its public half (PEM) to register
    // with the server; on failure `error` says why and `storageFull` whether
    // there was no room to keep a new key.
    struct AlipayKey {
        std::string privateKey;
        std::string publicKeyPem;
        std::string error;
        bool storageFull = false;
    };
    // The key in the PEM file `file`, made there (0600) when missing.
    static AlipayKey alipayKeyIn(const std::filesystem::path& file);
    // carapp's development key, kept in its server's `stateFolder`.
    static AlipayKey developmentAlipayKey(const std::filesystem::path& stateFolder);
};

}

// The module's entry point: the server, or null with `error` set.
extern "C" server::LocalServer* carapp_make_local_server(const char* stateFolder, std::string* error);
