// libcarapp-local-server.so: the OperatorServer behind carapp's LocalServer.

#include "server/LocalServer.h"
#include "server/OperatorServer.h"

#include <exception>

namespace {

// Each override passes the call on to the one OperatorServer it owns, so callers of the module see
// only the LocalServer interface.
class ModuleServer final : public server::LocalServer {
public:
    // The server is made over the default scenario folder; if that constructor throws, the
    // exception reaches the catch in carapp_make_local_server.
    explicit ModuleServer(const std::filesystem::path& stateFolder)
        : server_(server::OperatorServer::defaultScenarioDir(), stateFolder)
    {
    }

    // The clock is moved on, so the wrapper keeps no copy of it.
    void setClock(std::function<std::int64_t()> clock) override { server_.setClock(std::move(clock)); }
    void start() override { server_.start(); }
    void stop() override { server_.stop(); }
    std::string baseURL() const override { return server_.baseURL(); }
    std::string unifiedOrderURL() const override { return server_.unifiedOrderURL(); }
    std::string paymentAppsURL() const override { return server_.paymentAppsURL(); }
    std::string answer(const std::string& handler, const std::map<std::string, std::string>& form) override
    {
        return server_.answer(handler, form);
    }
    void registerAlipayMerchant(const std::string& partner, const std::string& publicKeyPem) override
    {
        server_.registerAlipayMerchant(partner, publicKeyPem);
    }

private:
    server::OperatorServer server_;
};

}

// error must point at a string; it is written only when making the server fails.
extern "C" server::LocalServer* carapp_make_local_server(const char* stateFolder, std::string* error)
{
    try {
        // Ownership of the new server passes to the caller, and LocalServer::open wraps it in a
        // unique_ptr.
        return new ModuleServer(stateFolder);
    } catch (const std::exception& failure) {
        *error = failure.what();
        return nullptr;
    }
}
