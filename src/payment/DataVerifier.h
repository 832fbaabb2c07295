#pragma once
// Something that checks a signature the payment service made over a text.

#include <string>

class DataVerifier {
public:
    virtual ~DataVerifier() = default;
    virtual std::string algorithmName() const = 0;
    // Whether `signString` (Base64) is a valid signature of `string`.
    virtual bool verifyString(const std::string& string, const std::string& signString) = 0;
};
