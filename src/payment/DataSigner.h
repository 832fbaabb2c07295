#pragma once
// Something that signs an order string for the payment service.

#include <optional>
#include <string>

class DataSigner {
public:
    virtual ~DataSigner() = default;
    virtual std::string algorithmName() const = 0;
    // The URL-escaped signature, or nothing when signing failed.
    virtual std::optional<std::string> signString(const std::string& string) = 0;
};
