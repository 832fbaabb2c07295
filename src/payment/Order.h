#pragma once
// An Alipay order. description() is the unsigned order string: the set
// fields in a fixed order, each as key="value", joined by "&". Values go in
// unchanged; the paying flow refuses values that would break the quoting.

#include <optional>
#include <string>

struct Order {
    std::optional<std::string> partner;
    std::optional<std::string> seller;
    std::optional<std::string> tradeNO;
    std::optional<std::string> productName;
    std::optional<std::string> productDescription;
    std::optional<std::string> amount;
    std::optional<std::string> notifyURL;
    std::optional<std::string> service;
    std::optional<std::string> paymentType;
    std::optional<std::string> inputCharset;
    std::optional<std::string> itBPay;
    std::optional<std::string> showUrl;
    std::optional<std::string> rsaDate;
    std::optional<std::string> appID;

    std::string description() const;
    // Whether some set value holds a double quotation mark, which would end
    // its quoted value early and let the rest pose as further fields.
    bool hasQuoteInValues() const;
};
