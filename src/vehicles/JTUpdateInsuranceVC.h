#pragma once
// Adds a compulsory-insurance paper or edits one: the insured car's plate,
// chosen from the user's cars (the first row opens the car picker), and a
// photo of the paper. The form is in add mode unless it is given a record
// with setCard() before it loads.

#include "vehicles/JTDocumentFormVC.h"
#include "vehicles/JTInsuranceModel.h"
#include "vehicles/JTMyCarVCDelegate.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

class JTUpdateInsuranceVC : public JTDocumentFormVC
    , public JTMyCarVCDelegate {
public:
    static constexpr const char* kAddHandler = "AddInsurance.ashx";
    static constexpr const char* kUpdateHandler = "UpdateInsurance.ashx";
    static constexpr const char* kNoPlateText = "车牌号";

    using JTDocumentFormVC::JTDocumentFormVC;

    void viewDidLoad() override;

    const std::shared_ptr<JTInsuranceModel>& card() const { return card_; }
    void setCard(std::shared_ptr<JTInsuranceModel> card) { card_ = std::move(card); }
    // The plate, shown and never typed; made on first use.
    std::shared_ptr<platform::Label> idNumber();
    // The car last chosen in the picker.
    const std::shared_ptr<JTMyCarListModel>& car() const { return car_; }

    void save() override;

    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    void JTMyCarVCDidSelectCar(const std::shared_ptr<JTMyCarListModel>& car) override;

    std::string typeName() const override { return "JTUpdateInsuranceVC"; }

protected:
    std::string photoURL() const override { return card_ ? card_->InsurancePic.str() : std::string(); }
    bool loadsEmptySlot() const override { return true; }
    double emptySlotRatio() const override { return firstSlotRatio(); }
    void didSelectFormRow(int row) override;

private:
    std::shared_ptr<JTInsuranceModel> card_;
    std::shared_ptr<platform::Label> idNumber_;
    std::shared_ptr<JTMyCarListModel> car_;
};
