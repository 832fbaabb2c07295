#pragma once
// The violation list of one car; its opener gives it the car's plate as
// title. FIXME: empty so far; the car (setModel) and the violation query come
// with the vehicle services.

#include "app/PKTableViewVC.h"

#include <string>

class JTEndorsementsVC : public PKTableViewVC {
public:
    using PKTableViewVC::PKTableViewVC;

    std::string typeName() const override { return "JTEndorsementsVC"; }
};
