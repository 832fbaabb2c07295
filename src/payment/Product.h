#pragma once
// The item an Alipay payment is for: the paying screen fills it from its
// amount and its subject text.

#include <string>

struct Product {
    float price = 0;
    std::string subject;
    std::string body;
    std::string orderId;
};
