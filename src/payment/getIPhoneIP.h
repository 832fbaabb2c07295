#pragma once
// The device's address on its Wi-Fi network.

#include <string>

class getIPhoneIP {
public:
    // The dotted IPv4 address of the interface "en0" (the last one listed
    // when it has several); "error" when the interface list cannot be read
    // or that interface has no IPv4 address.
    static std::string getIPAddress();
};
