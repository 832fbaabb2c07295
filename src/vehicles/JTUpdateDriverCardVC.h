#pragma once
// Adds a vehicle licence or edits one: "行驶证号" typed into the first row,
// a photo of the licence in the slot below. The form is in add mode unless
// it is given a record with setCard() before it loads. A saved licence marks
// the stored account as having one.

#include "vehicles/JTDocumentFormVC.h"
#include "vehicles/JTDriveCardModel.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

class JTUpdateDriverCardVC : public JTDocumentFormVC
    , public platform::TextFieldDelegate {
public:
    static constexpr const char* kAddHandler = "AddDLicense.ashx";
    static constexpr const char* kUpdateHandler = "UpdateDLicense.ashx";
    static constexpr const char* kNoNumberText = "请输入证号";

    using JTDocumentFormVC::JTDocumentFormVC;

    void viewDidLoad() override;

    const std::shared_ptr<JTDriveCardModel>& card() const { return card_; }
    void setCard(std::shared_ptr<JTDriveCardModel> card) { card_ = std::move(card); }
    // The licence number, made on first use.
    std::shared_ptr<platform::TextField> idNumber();

    void save() override;

    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    bool shouldReturn(platform::TextField& field) override;

    std::string typeName() const override { return "JTUpdateDriverCardVC"; }

protected:
    std::string photoURL() const override { return card_ ? card_->DLicensePic.str() : std::string(); }
    bool loadsEmptySlot() const override { return false; }
    void didSelectFormRow(int row) override;

private:
    std::shared_ptr<JTDriveCardModel> card_;
    std::shared_ptr<platform::TextField> idNumber_;
};
