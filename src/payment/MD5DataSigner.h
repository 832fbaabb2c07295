#pragma once
// A signer by name only: it answers "MD5" and signs every text with the
// empty text.

#include "payment/DataSigner.h"

class MD5DataSigner : public DataSigner {
public:
    std::string algorithmName() const override { return "MD5"; }
    std::optional<std::string> signString(const std::string&) override { return std::string(); }
};
