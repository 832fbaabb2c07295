/*
 * Cuts an address at the first '/', '?' or '#' after its "://".
 */
#include "server/Origin.h"

namespace server {

std::string originOf(const std::string& address)
{
    auto scheme = address.find("://");
    if (scheme == std::string::npos)
        return address;
    return address.substr(0, address.find_first_of("/?#", scheme + 3));
}

}
