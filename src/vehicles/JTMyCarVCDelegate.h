#pragma once
// What a screen implements to open the car list as a picker; kept apart
// so the opener needs only this, not the list screen.

#include "base/JTMyCarListModel.h"

#include <memory>

// The opener of the car list as a picker.
class JTMyCarVCDelegate {
public:
    virtual ~JTMyCarVCDelegate() = default;
    // The chosen car, sent before the list closes.
    virtual void JTMyCarVCDidSelectCar(const std::shared_ptr<JTMyCarListModel>& car) = 0;
    // Whether this delegate takes a car at all; one that does not leaves the
    // list in its list behaviour.
    virtual bool answersJTMyCarVCDidSelectCar() const { return true; }
};
