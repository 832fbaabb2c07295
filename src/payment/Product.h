#pragma once
// The item an Alipay payment is for: the paying screen fills it from its
// amount and its subject text.

#include "platform/foundation/Money.h"

#include <string>

struct Product {
    platform::Money price;
    std::string subject;
    std::string body;
    std::string orderId;
};
