/*
 * Walks the platform's interface list for IPv4 entries on the Wi-Fi interface. Later matches
 * overwrite earlier ones, and "error" stays when none match.
 */
#include "payment/getIPhoneIP.h"

#include "platform/device/NetworkInterfaces.h"

using platform::InterfaceAddress;
using platform::NetworkInterfaces;

std::string getIPhoneIP::getIPAddress()
{
    std::string address = "error";
    auto addresses = NetworkInterfaces::addresses();
    if (!addresses)
        return address;
    for (const auto& entry : *addresses) {
        if (entry.family == InterfaceAddress::Family::IPv4 && entry.name == NetworkInterfaces::kWiFiName)
            address = entry.address;
    }
    return address;
}
