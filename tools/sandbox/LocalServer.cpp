/*
 * Builds a LocalServer by looking up a factory function in a shared library at run time and
 * calling it with the state folder; a null result becomes a runtime_error that carries the
 * factory's message.
 */
#include "sandbox/LocalServer.h"

#include "platform/runtime/Module.h"

#include <stdexcept>

namespace sandbox {

std::unique_ptr<LocalServer> LocalServer::open(const std::filesystem::path& stateFolder)
{
    auto make = reinterpret_cast<decltype(&carapp_make_local_server)>(
        platform::Module::entry("libcarapp-local-server.so", "carapp_make_local_server"));
    std::string error;
    std::unique_ptr<LocalServer> server(make(stateFolder.c_str(), &error));
    if (!server)
        throw std::runtime_error(error);
    return server;
}

}
