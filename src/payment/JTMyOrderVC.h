#pragma once
// The user's orders; its opener gives it the title "我的订单". FIXME: empty so
// far; the four kinds of orders and their paging come with orders and
// payment.

#include "app/PKTableViewVC.h"

#include <string>

class JTMyOrderVC : public PKTableViewVC {
public:
    using PKTableViewVC::PKTableViewVC;

    std::string typeName() const override { return "JTMyOrderVC"; }
};
