/*
 * Loads the operator server from its own shared module through its C entry point. It also offers
 * static helpers that need no module: the origin of an API base, the payment-apps and WeChat
 * unified-order addresses at that origin, and loading the Alipay merchant key. Failures while
 * loading a key come back in the AlipayKey's error field instead of as exceptions.
 */
#include "server/LocalServer.h"

#include "platform/runtime/Module.h"
#include "server/AlipayKeys.h"
#include "server/Origin.h"
#include "server/PaymentApps.h"
#include "server/WeChatPayService.h"

#include <stdexcept>

namespace server {

std::unique_ptr<LocalServer> LocalServer::open(const std::filesystem::path& stateFolder)
{
    // The entry's address is cast to the type of the declared carapp_make_local_server, so the
    // call below is checked against that declaration.
    auto make = reinterpret_cast<decltype(&carapp_make_local_server)>(
        platform::Module::entry("libcarapp-local-server.so", "carapp_make_local_server"));
    std::string error;
    std::unique_ptr<LocalServer> server(make(stateFolder.c_str(), &error));
    // A null server means the entry caught a failure and wrote its reason into error.
    if (!server)
        throw std::runtime_error(error);
    return server;
}

std::string LocalServer::originOf(const std::string& apiBase) { return server::originOf(apiBase); }

std::string LocalServer::paymentAppsURLOf(const std::string& apiBase) { return originOf(apiBase) + PaymentApps::kPrefix; }

std::string LocalServer::unifiedOrderURLOf(const std::string& apiBase) { return originOf(apiBase) + WeChatPayService::kPath; }

namespace {

LocalServer::AlipayKey keyIn(const std::filesystem::path& folder, const char* fileName, platform::Files::Links links)
{
    LocalServer::AlipayKey key;
    try {
        key.privateKey = AlipayKeys::loadOrCreate(folder, fileName, links).privateKey;
        // A key whose public half cannot be derived keeps its private key, with an empty
        // publicKeyPem and no error.
        key.publicKeyPem = AlipayKeys::publicKeyOf(key.privateKey).value_or("");
    } catch (const AlipayKeys::NotKept& error) {
        // NotKept is caught before std::exception so that its storageFull flag survives; any other
        // failure reports false.
        key = { {}, {}, error.what(), error.storageFull() };
    } catch (const std::exception& error) {
        key = { {}, {}, error.what(), false };
    }
    return key;
}

}

LocalServer::AlipayKey LocalServer::alipayKeyIn(const std::filesystem::path& file)
{
    std::error_code ignored;
    // Errors from exists are ignored, so a path that cannot be checked counts as absent.
    if (!std::filesystem::exists(file, ignored))
        return { {}, {}, file.string() + " does not exist", false };
    // A bare file name such as "key.pem" has an empty parent, which is read as the working folder.
    auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    // The key file the person named.
    return keyIn(folder, file.filename().c_str(), platform::Files::Links::Followed);
}

LocalServer::AlipayKey LocalServer::developmentAlipayKey(const std::filesystem::path& stateFolder)
{
    // Links are refused for the development key inside the state folder, while a file the person
    // named has its links followed.
    return keyIn(stateFolder, AlipayKeys::kDevelopmentKeyFile, platform::Files::Links::Refused);
}

}
