#pragma once
// The wallet; its opener gives it the title "我的钱包". FIXME: empty so far; the
// balance, records and the account refresh come with orders and payment.

#include "app/PKTableViewVC.h"

#include <string>

class JTWalletVC : public PKTableViewVC {
public:
    using PKTableViewVC::PKTableViewVC;

    std::string typeName() const override { return "JTWalletVC"; }
};
