#pragma once
// What a screen implements to open the query-area chooser.

#include "base/JTCarHouseModel.h"

#include <memory>
#include <string>

class JTChooseAreaVCDelegate {
public:
    virtual ~JTChooseAreaVCDelegate() = default;
    // A province-level area of the list.
    virtual void areaDidClickModel(const std::shared_ptr<JTCarHouseModel>&) { }
    virtual bool answersAreaDidClickModel() const { return true; }
    // The located province and its code.
    virtual void areaDidClickProvince(const std::string& /*province*/, const std::string& /*carorg*/) { }
    virtual bool answersAreaDidClickProvince() const { return true; }
};
