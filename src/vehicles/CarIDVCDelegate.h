#pragma once
// What a screen implements to open the plate-province keypad.

#include <string>

class CarIDVCDelegate {
public:
    virtual ~CarIDVCDelegate() = default;
    // The chosen character, one Unicode character.
    virtual void backCarID(const std::string& carID) = 0;
};
