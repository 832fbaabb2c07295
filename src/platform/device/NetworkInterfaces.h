#pragma once
// The device's network interfaces and their addresses, as the phone lists
// them. On the phone "en0" is the Wi-Fi interface; this machine has no such
// name, so one of its interfaces plays that part and is listed as "en0":
// the one the setting names (setWiFiInterface, or the environment variable
// CARAPP_WIFI_INTERFACE), else the first interface that is not loopback and
// has an IPv4 address. Every other interface keeps its own name.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct InterfaceAddress {
    enum class Family { IPv4, IPv6, Other };
    std::string name;
    Family family = Family::Other;
    std::string address; // dotted quad or IPv6 text; "" for other families
    bool isLoopback = false;

    bool operator==(const InterfaceAddress&) const = default;
};

class NetworkInterfaces {
public:
    static constexpr const char* kWiFiName = "en0";

    // Every address of every interface in the system's order, the Wi-Fi
    // interface's under kWiFiName. Nothing when the list cannot be read.
    static std::optional<std::vector<InterfaceAddress>> addresses();

    // The machine's name of the interface that plays Wi-Fi; "" when there
    // is none.
    static std::string wiFiInterface();
    // An empty name goes back to the environment variable or the default.
    static void setWiFiInterface(std::string name);

    using Source = std::function<std::optional<std::vector<InterfaceAddress>>()>;
    // Replaces the system's list (getifaddrs) with another, under the
    // machine's names; an empty source restores the system's.
    static void setSource(Source source);
    static std::optional<std::vector<InterfaceAddress>> systemAddresses();
};

}
