#pragma once
// The violation list of one car; its opener makes it grouped, gives it the
// car with setModel and the car's plate as title. FIXME: the violation query
// itself comes with the vehicle services.

#include "vehicles/JTMyCarListModel.h"
#include "app/PKTableViewVC.h"

#include <memory>
#include <string>

class JTEndorsementsVC : public PKTableViewVC {
public:
    using PKTableViewVC::PKTableViewVC;

    // The opener's own record: changes it makes after the push are what the
    // next query reads.
    const std::shared_ptr<JTMyCarListModel>& model() const { return model_; }
    void setModel(std::shared_ptr<JTMyCarListModel> model) { model_ = std::move(model); }

    std::string typeName() const override { return "JTEndorsementsVC"; }

private:
    std::shared_ptr<JTMyCarListModel> model_;
};
