/*
 * Lists the machine's interface addresses and renames the interface that plays Wi-Fi to kWiFiName.
 * machineAddresses takes the installed source when one is set, else the getifaddrs list. wiFiAmong
 * then picks the Wi-Fi interface in this order: the configured name, then CARAPP_WIFI_INTERFACE,
 * then the first IPv4 entry that is not loopback. addresses and wiFiInterface both run that pair,
 * and the two setters change the process-wide values they read.
 */
#include "platform/device/NetworkInterfaces.h"

#include "platform/runtime/ProcessState.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdlib>

namespace platform {

namespace {

NetworkInterfaces::Source& source()
{
    static Global<NetworkInterfaces::Source> source("network interfaces");
    return *source;
}

std::string& configuredWiFi()
{
    static Global<std::string> name("Wi-Fi interface");
    return *name;
}

std::optional<std::vector<InterfaceAddress>> machineAddresses()
{
    // An empty std::function tests false, so setSource with an empty source falls back to the
    // system list.
    return source() ? source()() : NetworkInterfaces::systemAddresses();
}

std::string wiFiAmong(const std::vector<InterfaceAddress>& addresses)
{
    // A configured name wins even when no listed entry carries it; addresses then renames nothing.
    if (!configuredWiFi().empty())
        return configuredWiFi();
    if (const char* name = std::getenv("CARAPP_WIFI_INTERFACE"); name && *name)
        return name;
    for (const auto& entry : addresses) {
        // Entries are checked in list order. For example, lo (IPv4, loopback), eth0 (IPv6), eth0
        // (IPv4) gives eth0.
        if (entry.family == InterfaceAddress::Family::IPv4 && !entry.isLoopback)
            return entry.name;
    }
    // An empty name means no interface plays Wi-Fi, and addresses leaves every name as it is.
    return {};
}

}

std::optional<std::vector<InterfaceAddress>> NetworkInterfaces::systemAddresses()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return std::nullopt;
    std::vector<InterfaceAddress> addresses;
    // getifaddrs gives one entry per address, so a name can repeat. Entries with no address, or of
    // another family, are still listed as Family::Other with "".
    for (auto* entry = list; entry; entry = entry->ifa_next) {
        InterfaceAddress address;
        address.name = entry->ifa_name ? entry->ifa_name : "";
        address.isLoopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        // Zeroed so that entries of other families keep an empty address text.
        char text[INET6_ADDRSTRLEN] = {};
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET) {
            address.family = InterfaceAddress::Family::IPv4;
            ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof text);
        } else if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET6) {
            address.family = InterfaceAddress::Family::IPv6;
            ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr, text, sizeof text);
        }
        address.address = text;
        addresses.push_back(std::move(address));
    }
    ::freeifaddrs(list);
    return addresses;
}

std::optional<std::vector<InterfaceAddress>> NetworkInterfaces::addresses()
{
    auto addresses = machineAddresses();
    if (!addresses)
        return std::nullopt;
    auto wiFi = wiFiAmong(*addresses);
    for (auto& entry : *addresses) {
        // Every entry of that interface is renamed, IPv4 and IPv6 alike.
        if (!wiFi.empty() && entry.name == wiFi)
            entry.name = kWiFiName;
    }
    return addresses;
}

std::string NetworkInterfaces::wiFiInterface()
{
    auto addresses = machineAddresses();
    // A failed read still yields the configured or environment name, since wiFiAmong checks those
    // before the list.
    return wiFiAmong(addresses ? *addresses : std::vector<InterfaceAddress> {});
}

void NetworkInterfaces::setWiFiInterface(std::string name) { configuredWiFi() = std::move(name); }

void NetworkInterfaces::setSource(Source replacement) { source() = std::move(replacement); }

}
