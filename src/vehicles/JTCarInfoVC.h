#pragma once
// One car of the user: its query area, plate, engine and frame numbers; the
// car list pushes it with the title "车辆信息" and the row's own record.
// FIXME: only the car so far; the four rows, the area rules, editing,
// deleting and the violation query come with the vehicle screens.

#include "vehicles/JTMyCarListModel.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class JTCarInfoVC : public platform::ViewController {
public:
    JTCarInfoVC() = default;

    void viewDidLoad() override;

    // The very record of the list row, not a copy.
    const std::shared_ptr<JTMyCarListModel>& model() const { return model_; }
    void setModel(std::shared_ptr<JTMyCarListModel> model) { model_ = std::move(model); }

    std::string typeName() const override { return "JTCarInfoVC"; }

private:
    std::shared_ptr<JTMyCarListModel> model_;
};
