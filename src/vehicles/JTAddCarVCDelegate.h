#pragma once
// What a screen implements to open the add-car form for an edit.

#include "base/JTMyCarListModel.h"

#include <memory>

class JTAddCarVCDelegate {
public:
    virtual ~JTAddCarVCDelegate() = default;
    // The edited car, already holding its new values.
    virtual void backMyCarListModel(const std::shared_ptr<JTMyCarListModel>& car) = 0;
};
